#pragma once
// `telimctl frame FILE`: the bytes "Write" sends right after opening FILE, as one line of
// upper-case hexadecimal.
#include "cli/CommandDispatcher.h"

namespace telim {

class FrameCommand {
public:
    static constexpr const char* kName = "frame";
    static constexpr const char* kUsage = "FILE";
    static constexpr const char* kSummary = "print the write frame of a .qcf file in hexadecimal";
    static constexpr const char* kHelp =
        "Opens FILE with the window's checks and prints the bytes \"Write\" would send for "
        "it, as one line of upper-case hexadecimal. No modem is spoken to.\n";

    static int run(const CommandDispatcher::Args& args, std::ostream& out, std::ostream& err);
};

} // namespace telim
