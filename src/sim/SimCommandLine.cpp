#include "sim/SimCommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace telim {

namespace {

bool parseLong(const std::string& text, long low, long high, long& out) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > high) return false;
    out = v;
    return true;
}

bool parseSeconds(const std::string& text, double& out) {
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos) return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (*end != '\0' || !std::isfinite(v) || v <= 0 || v > 1e7) return false;
    out = v;
    return true;
}

constexpr long kMaxDelayMs = 600000;

} // namespace

SimCommandLine::Result SimCommandLine::parse(const std::vector<std::string>& args) {
    Result r;
    SimSettings& s = r.settings;
    bool bandGiven = false;
    auto usage = [&](std::string why) {
        r.outcome = Outcome::UsageError;
        r.error = std::move(why);
        return r;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::string value;
        bool hasValue = false;
        if (name.rfind("--", 0) == 0) {
            const auto eq = name.find('=');
            if (eq != std::string::npos) {
                value = name.substr(eq + 1);
                name = name.substr(0, eq);
                hasValue = true;
            }
        }
        auto takeValue = [&]() -> bool {
            if (hasValue) return true;
            if (i + 1 >= args.size()) return false;
            value = args[++i];
            return true;
        };
        auto flag = [&]() { return !hasValue; };

        if (name == "-h" || name == "--help") {
            r.outcome = Outcome::Help;
            return r;
        }
        if (name == "--version") {
            r.outcome = Outcome::Version;
            return r;
        }
        if (name == "-v" || name == "--verbose") {
            if (!flag()) return usage(name + " takes no value");
            s.verbose = true;
        } else if (name == "--second-family") {
            if (!flag()) return usage(name + " takes no value");
            s.secondFamily = true;
        } else if (name == "--line-rate") {
            if (!flag()) return usage(name + " takes no value");
            s.timing.lineRate = true;
        } else if (name == "--band") {
            long n = 0;
            if (!takeValue()) return usage("--band needs a sub-band 1..14");
            if (!parseLong(value, 1, 14, n))
                return usage("--band needs a sub-band 1..14, not \"" + value + "\"");
            s.band = static_cast<int>(n);
            bandGiven = true;
        } else if (name == "--file") {
            if (!takeValue() || value.empty()) return usage("--file needs a configuration file");
            s.loadFile = value;
        } else if (name == "--save") {
            if (!takeValue() || value.empty()) return usage("--save needs a file name");
            s.saveFile = value;
        } else if (name == "--link") {
            if (!takeValue() || value.empty()) return usage("--link needs a path");
            s.linkPath = value;
        } else if (name == "--fault") {
            std::string why;
            if (!takeValue()) return usage("--fault needs a fault name");
            if (!s.faults.addList(value, &why)) return usage("--fault: " + why);
        } else if (name == "--fault-on") {
            std::string why;
            if (!takeValue()) return usage("--fault-on needs read, write, config or all");
            if (!s.faults.setScopeList(value, &why)) return usage("--fault-on: " + why);
        } else if (name == "--late-ms") {
            long n = 0;
            if (!takeValue() || !parseLong(value, 0, FaultSet::kMaxLateMs, n))
                return usage("--late-ms needs milliseconds 0.." +
                             std::to_string(FaultSet::kMaxLateMs));
            s.faults.setLateMs(static_cast<int>(n));
        } else if (name == "--delay") {
            if (!takeValue()) return usage("--delay needs MS or MIN-MAX milliseconds");
            const auto dash = value.find('-');
            long lo = 0, hi = 0;
            const bool ok = dash == std::string::npos
                                ? parseLong(value, 0, kMaxDelayMs, lo) && (hi = lo, true)
                                : parseLong(value.substr(0, dash), 0, kMaxDelayMs, lo) &&
                                      parseLong(value.substr(dash + 1), 0, kMaxDelayMs, hi) &&
                                      lo <= hi;
            if (!ok)
                return usage("--delay needs MS or MIN-MAX milliseconds, not \"" + value + "\"");
            s.timing.delayMinMs = static_cast<int>(lo);
            s.timing.delayMaxMs = static_cast<int>(hi);
        } else if (name == "--idle-gap") {
            long n = 0;
            if (!takeValue() || !parseLong(value, 1, 10000, n))
                return usage("--idle-gap needs milliseconds 1..10000");
            s.timing.idleGapMs = static_cast<int>(n);
        } else if (name == "--seed") {
            long n = 0;
            if (!takeValue() || !parseLong(value, 0, 4294967295L, n))
                return usage("--seed needs a number 0..4294967295");
            s.seed = static_cast<std::uint32_t>(n);
        } else if (name == "--exit-after") {
            if (!takeValue() || !parseSeconds(value, s.exitAfterSeconds))
                return usage("--exit-after needs a number of seconds above 0");
        } else {
            return usage("unknown option \"" + args[i] + "\" (see --help)");
        }
    }
    if (bandGiven && !s.loadFile.empty())
        return usage("--band and --file exclude each other: the file brings its own sub-band");
    return r;
}

std::string SimCommandLine::helpText() {
    return R"(usage: telim-modem-sim [options]

A simulated radio modem for training, demonstrations and tests. It opens a
pseudo-terminal, prints the device to use as a serial port on the FIRST line
of its output (for example /dev/pts/3), and answers on it like a local modem
connected at 9600,n,8,1: the configuration-mode command (Turn ON), Read and
Write. Point the utility's port 1 at it:

    TELIM_PORTS="1=/dev/pts/3" telim-config

The modem keeps its configuration in memory while it runs. It must be put in
configuration mode (Turn ON) before it answers Read and Write; closing the
port (Turn OFF) takes it out of configuration mode again, as on a real modem.
Frames that are malformed (wrong length, wrong checksum, unknown command) get
no answer and are reported on the error output.

Configuration at start:
  --band N            sub-band 1..14 of the default configuration (default 9).
                      Channel spacing 25 kHz, except 12.5 kHz on sub-band 1.
  --second-family     a modem of the second model family: it acknowledges a
                      write with code 7 instead of 6.
  --file FILE.qcf     start from a configuration file instead of the defaults
                      (the file gives the sub-band; not with --band).
  --save FILE.qcf     write the configuration to this file when the simulator
                      stops (Ctrl-C, kill, Ctrl-D on its terminal, --exit-after).
                      The file may be the one given to --file.

Timing:
  --delay MS|MIN-MAX  how long after a frame the answer starts, in ms; a value
                      between MIN and MAX is drawn for every answer
                      (default 20-60).
  --line-rate         send answers at the real line speed, about 1.04 ms a
                      byte (a read answer then takes about 150 ms on the line;
                      the utility waits 350 ms).
  --idle-gap MS       silence that ends an incomplete or unknown frame
                      (default 50).
  --seed N            start value of the random delays, drops and garbage, so a
                      run can be repeated exactly (default 1).

Faults, to see how the utility reacts when a modem misbehaves:
  --fault NAME[,NAME...]   may be given more than once
      silent          never answers                 -> "No answer from MODEM unit"
      late            answers after --late-ms       -> "No answer from MODEM unit" on
                                                       Read (Write waits 1200 ms)
      short[=N]       answer cut short by N bytes (default 1)
                                                    -> "String lenght error: bytes are  144"
      bad-checksum    read answer with a broken record checksum
                                                    -> "Checksum Error: not programmed radiomodem"
      wrong-band      write acknowledge names a sub-band of another variant
                      (-> "Bands do not match ..."), read image says sub-band 15
                      (-> "Error: band is  15; not supported in this version")
      garbage         random bytes of the answer's length instead of the answer
                                                    -> checksum or "Answer: ..." messages
      hangup          sends half of the answer, then the line goes dead (the
                      port vanishes as when a cable is pulled); a new device is
                      opened at once and its path printed as a new line
      drop[=P]        loses a share P of the answers: 0..1 or a percentage
                      (default 0.5)
  --fault-on KINDS    limit the faults to read, write or config (comma list;
                      default all)
  --late-ms MS        delay of the late fault (default 800)

Running:
  --link PATH         keep a symbolic link at PATH pointing to the current
                      device (useful with hangup, whose new device has a new
                      name); removed on exit
  --exit-after SEC    stop after this many seconds
  -v, --verbose       log every frame received and every answer, in hex
  -h, --help          this text
      --version       the program's version

Output: the device path on the first line of standard output (and again on a
new line after every hangup); a short banner, malformed frames and, with -v,
the log on standard error.

Examples:
  telim-modem-sim                         a sub-band 9 modem, first family
  telim-modem-sim --band 1 -v             a 169 MHz modem, every frame logged
  telim-modem-sim --file site.qcf --save site.qcf
  telim-modem-sim --fault bad-checksum --fault-on read
  telim-modem-sim --fault drop=25%,late --late-ms 500
)";
}

} // namespace telim
