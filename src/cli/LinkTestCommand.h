#pragma once
// `telimctl link-test`: the whole procedure a technician runs on the "Link Test" tab:
// switch on, Step 1 (keep the modem's configuration, write the link-test one), N cycles of
// the text test or of the signal-strength measurement, then Exit / Restore, which writes
// the kept configuration back, also when the run is interrupted (Ctrl+C) or fails half-way.
#include "cli/CommandDispatcher.h"

namespace telim {

class LinkTestCommand {
public:
    static constexpr const char* kName = "link-test";
    static constexpr const char* kUsage =
        "(--port N | --device PATH) --target T [--digi A,B,...] [--text S] [--cycles N] [--rssi] "
        "[--csv FILE]";
    static constexpr const char* kSummary = "test the radio link to a remote modem";

    static int run(const CommandDispatcher::Args& args, std::ostream& out, std::ostream& err);
};

} // namespace telim
