#pragma once
// `telimctl set FILE CH.FIELD=VALUE ... [-o OUT] [--force]`: opens a configuration file as
// the window does, enters each value through the configuration engine (the window's checks,
// repairs and messages) and saves it as Save As does; nothing is written when a value is
// refused.
#include "cli/CommandDispatcher.h"
#include "model/ChannelSchema.h"

#include <string>

namespace telim {

class SetCommand {
public:
    static constexpr const char* kName = "set";
    static constexpr const char* kUsage = "FILE CH.FIELD=VALUE... [-o OUT] [--force]";
    static constexpr const char* kSummary = "change fields of a .qcf file as the window would";
    /// The help; the field names come from the channel schema.
    static inline const std::string kHelp =
        "Opens FILE with the window's checks, enters each value into its field as a user "
        "does in the window, in the order given, and saves the result with Save As: into FILE "
        "itself (replaced at once, never half-written), or into OUT with -o.\n"
        "\n"
        "CH is a channel, 1 to 6, or 'all': every channel. A channel the window does not "
        "show (under the frame of a sub-band's unused rows, or hidden by the active "
        "channels) takes the value too, with a note on standard error. FIELD is a name as "
        "'telimctl show FILE --json' prints it: " +
        channelFieldNames() +
        ". VALUE is "
        "written as 'show --json' prints it: frequencies as the window shows them "
        "(869.412.50), numbers in decimal, baud as the rate (19200), parity N, E or O, power "
        "L, M or H, the other fields true or false (also yes/no, on/off, 1/0).\n"
        "\n"
        "The window's rules hold. A number above its field's maximum is entered as the "
        "maximum, with the window's message on standard error (pwSavOff 300 becomes 240). "
        "Refused, with exit status 1 and the reason on standard error: a field the window "
        "shows disabled (repeat while ack is off, the power of a sub-band with a fixed "
        "power), a frequency off the sub-band's band, text in a number field, a baud rate "
        "not in the list, an active channel the group's rules do not allow. When any value "
        "is refused nothing is written. A value the window enters in its own form (a "
        "frequency put on the raster) is noted on standard error.\n"
        "\n"
        "  -o, --output OUT  save into OUT and leave FILE as it is; OUT must not exist\n"
        "  --force  replace OUT when it exists\n"
        "\n"
        "The output is checked before anything is done: OUT must not exist (unless --force) "
        "and its folder must be writable. Exit status: 0 saved, 1 refused or failed, 2 wrong "
        "command line.\n"
        "\n"
        "Examples:\n"
        "    telimctl set site.qcf 1.sysCode=12 1.rxFreq=869.437.50\n"
        "    telimctl set site.qcf all.baud=19200 all.parity=E -o site-19200.qcf\n";

    static int run(const CommandDispatcher::Args& args, std::ostream& out, std::ostream& err);
};

} // namespace telim
