/*
 * Turns the simulator's argument list into a SimSettings and supplies the help text. parse walks
 * the arguments once. It splits a "--name=value" argument, or takes the value from the next
 * argument, then dispatches on the name. Each option checks its value and fills one field. The
 * first bad option ends the walk with Outcome::UsageError and a message. -h, --help and --version
 * end it at once with their own outcome. Two checks that span options run only after every
 * argument has been read. helpText returns the fixed usage text.
 */
#include "sim/SimCommandLine.h"

#include "sim/OptionValues.h"

#include <cmath>
#include <cstdlib>

namespace telim {

namespace {

// Every whole-number option goes through this, with its own bounds, so the accepted number syntax
// is set in one place by parseWholeNumber.
bool parseLong(const std::string& text, long low, long high, long& out) {
    return parseWholeNumber(text, low, high, out);
}

// The text of --stream with its escapes: \r \n \t \\ and \xHH (two hex digits). False for
// an unknown or cut escape.
bool unescapeStream(const std::string& text, std::string& out) {
    // out is cleared first, so a repeated --stream replaces the text rather than adding to it;
    // after a false return out holds only the part decoded so far.
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out.push_back(text[i]);
            continue;
        }
        // A backslash as the last character is a cut escape: "ab\" fails.
        if (++i >= text.size()) return false;
        switch (text[i]) {
        case 'r': out.push_back('\r'); break;
        case 'n': out.push_back('\n'); break;
        case 't': out.push_back('\t'); break;
        case '\\': out.push_back('\\'); break;
        case 'x': {
            // substr stops at the end of the text, so fewer than two characters after "x" gives a
            // shorter string and fails: "\x4" is rejected, while "\x0d" gives byte 13.
            const std::string digits = text.substr(i + 1, 2);
            if (digits.size() != 2 ||
                digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
                return false;
            // The two digits are already checked as hex, so strtol cannot fail here, and the value
            // is 0..255.
            out.push_back(static_cast<char>(std::strtol(digits.c_str(), nullptr, 16)));
            // Skips the two digits; the loop's ++i then moves past the last one.
            i += 2;
            break;
        }
        // Any other escaped character, including a quote, rejects the whole text.
        default: return false;
        }
    }
    return true;
}

bool parseSeconds(const std::string& text, double& out) {
    // Only digits and dots pass, so signs, exponents, spaces and "inf" are rejected before strtod:
    // "1.5" passes this test, while "1e3" and "-2" fail.
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos) return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // strtod stops at a second dot, so "1.2.3" leaves end at ".3" and fails. A lone "." parses
    // nothing, leaving end at the start. Zero fails v <= 0. The limit is 10,000,000 seconds.
    if (*end != '\0' || !std::isfinite(v) || v <= 0 || v > 1e7) return false;
    out = v;
    return true;
}

// Upper bound for both ends of --delay: 600,000 ms is ten minutes.
constexpr long kMaxDelayMs = 600000;

} // namespace

SimCommandLine::Result SimCommandLine::parse(const std::vector<std::string>& args) {
    // Result starts as Outcome::Run with default settings; options only overwrite the fields they
    // name.
    Result r;
    SimSettings& s = r.settings;
    // Remembered for the checks after the loop, which compare options that may come in any order.
    bool bandGiven = false;
    bool streamIntervalGiven = false;
    // Returns a copy of r with the error set, so each branch can write `return usage(...)`. Fields
    // set by earlier options stay in that copy, and the caller tells them apart by the outcome.
    auto usage = [&](std::string why) {
        r.outcome = Outcome::UsageError;
        r.error = std::move(why);
        return r;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::string value;
        bool hasValue = false;
        // The '=' split applies only to names beginning with "--": "-v=1" stays whole and ends as
        // an unknown option. "--band=" gives hasValue with an empty value.
        if (name.rfind("--", 0) == 0) {
            const auto eq = name.find('=');
            if (eq != std::string::npos) {
                value = name.substr(eq + 1);
                name = name.substr(0, eq);
                hasValue = true;
            }
        }
        // Without an '=' value, the next argument is consumed whatever it looks like: "--file
        // --save x" makes "--save" the file and then rejects "x" as unknown.
        auto takeValue = [&]() -> bool {
            if (hasValue) return true;
            if (i + 1 >= args.size()) return false;
            value = args[++i];
            return true;
        };
        // Options without a value reject the '=' form: "--verbose=1" is a usage error.
        auto flag = [&]() { return !hasValue; };

        // These return before later arguments are looked at, so "--help --bogus" prints help,
        // while "--bogus --help" is a usage error. A value is not checked here, so "--help=x" also
        // gives Help.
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
            // A missing value and a bad value get separate messages; only the second quotes the
            // value.
            if (!takeValue()) return usage("--band needs a sub-band 1..14");
            if (!parseLong(value, 1, 14, n))
                return usage("--band needs a sub-band 1..14, not \"" + value + "\"");
            s.band = static_cast<int>(n);
            bandGiven = true;
        } else if (name == "--file") {
            // The empty check rejects "--file=" and a following empty argument; --save and --link
            // do the same.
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
            // Every --fault adds its list to the same FaultSet, and addList's reason is put after
            // the option name.
            if (!s.faults.addList(value, &why)) return usage("--fault: " + why);
        } else if (name == "--fault-on") {
            std::string why;
            if (!takeValue()) return usage("--fault-on needs read, write, config or all");
            if (!s.faults.setScopeList(value, &why)) return usage("--fault-on: " + why);
        } else if (name == "--late-ms") {
            long n = 0;
            // The upper bound comes from FaultSet::kMaxLateMs, so the message and the check share
            // one limit.
            if (!takeValue() || !parseLong(value, 0, FaultSet::kMaxLateMs, n))
                return usage("--late-ms needs milliseconds 0.." +
                             std::to_string(FaultSet::kMaxLateMs));
            s.faults.setLateMs(static_cast<int>(n));
        } else if (name == "--delay") {
            if (!takeValue()) return usage("--delay needs MS or MIN-MAX milliseconds");
            // The first dash splits the range: "20-60" gives 20 and 60, and "40" gives 40 for both
            // ends. "60-20" fails lo <= hi.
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
            // The value is checked against 0..4294967295 first, so the cast to 32 bits keeps it
            // unchanged.
            s.seed = static_cast<std::uint32_t>(n);
        } else if (name == "--exit-after") {
            // parseSeconds writes exitAfterSeconds only on success, so a rejected value leaves the
            // default in place.
            if (!takeValue() || !parseSeconds(value, s.exitAfterSeconds))
                return usage("--exit-after needs a number of seconds above 0");
        } else if (name == "--remote") {
            std::string why;
            if (!takeValue()) return usage("--remote needs ADDR[:key=value,...]");
            // The text after the address is parsed by RemoteModemSetup; its reason comes back
            // through why.
            const auto remoteSetup = RemoteModemSetup::parse(value, &why);
            if (!remoteSetup) return usage("--remote " + value + ": " + why);
            // Addresses must differ across every --remote given so far: "--remote 7 --remote
            // 7:rssi=-90" is rejected at the second one.
            for (const auto& other : s.remotes)
                if (other.address == remoteSetup->address)
                    return usage("--remote: two remote modems with the address " +
                                 std::to_string(remoteSetup->address));
            s.remotes.push_back(*remoteSetup);
        } else if (name == "--digipeater") {
            if (!takeValue()) return usage("--digipeater needs addresses 1..255");
            // Every comma item must be a valid address, and a failure quotes the whole value.
            // Items from repeated options accumulate, and duplicates are not checked.
            for (std::string_view item : splitItems(value)) {
                long n = 0;
                if (!parseLong(std::string(item), 1, 255, n))
                    return usage("--digipeater needs addresses 1..255, not \"" + value + "\"");
                s.digipeaters.push_back(static_cast<std::uint8_t>(n));
            }
        } else if (name == "--remote-band") {
            long n = 0;
            // Same range as --band, but without its exclusion with --file.
            if (!takeValue() || !parseLong(value, 1, 14, n))
                return usage("--remote-band needs a sub-band 1..14");
            s.remoteBand = static_cast<int>(n);
        } else if (name == "--remote-read-byte") {
            long n = 0;
            if (!takeValue() || !parseLong(value, 0, 255, n))
                return usage("--remote-read-byte needs a byte value 0..255");
            s.remoteReadByte = static_cast<std::uint8_t>(n);
        } else if (name == "--lbt-raw") {
            long n = 0;
            // 0 is refused here, matching the 1..255 clamp that ServiceFunctions applies to the
            // threshold.
            if (!takeValue() || !parseLong(value, 1, 255, n))
                return usage("--lbt-raw needs a raw threshold 1..255 (0 is never sent)");
            s.service.lbtRaw = static_cast<int>(n);
        } else if (name == "--power-levels") {
            // Every failure of this option gives the same message, which includes an example.
            const auto bad = [&] {
                return usage("--power-levels needs three levels 0..255: L,M,H (for example "
                             "10,20,30)");
            };
            if (!takeValue()) return bad();
            const auto items = splitItems(value);
            // Exactly three items: "10,20" and "1,2,3,4" both fail. Levels that parsed before a
            // failure stay written, but the outcome is already UsageError.
            if (items.size() != 3) return bad();
            for (std::size_t k = 0; k < 3; ++k) {
                long n = 0;
                if (!parseLong(std::string(items[k]), 0, 255, n)) return bad();
                s.service.powerLevels[k] = static_cast<int>(n);
            }
        } else if (name == "--stream") {
            if (!takeValue() || value.empty()) return usage("--stream needs a text");
            // An empty value is rejected before decoding, so the streamText checked after the loop
            // is empty only when no --stream was given.
            if (!unescapeStream(value, s.streamText))
                return usage("--stream: unknown escape in \"" + value +
                             "\" (known: \\r \\n \\t \\\\ \\xHH)");
        } else if (name == "--stream-interval") {
            long n = 0;
            if (!takeValue() || !parseLong(value, 1, 60000, n))
                return usage("--stream-interval needs milliseconds 1..60000");
            s.streamIntervalMs = static_cast<int>(n);
            // Remembered because the stream text may come later on the command line.
            streamIntervalGiven = true;
        } else {
            // args[i] is quoted unsplit, so "--bnad=3" is reported with its value.
            return usage("unknown option \"" + args[i] + "\" (see --help)");
        }
    }
    // Checked after the loop, so "--stream-interval 50 --stream X" is accepted in either order.
    if (streamIntervalGiven && s.streamText.empty())
        return usage("--stream-interval goes with --stream TEXT");
    // Only an explicit --band counts; the default band with --file is fine.
    if (bandGiven && !s.loadFile.empty())
        return usage("--band and --file exclude each other: the file brings its own sub-band");
    return r;
}

// A raw string, so "\r", "\xHH" and the other escapes appear in the help exactly as they are to be
// typed.
std::string SimCommandLine::helpText() {
    return R"(usage: telim-modem-sim [options]

A simulated radio modem for training, demonstrations and tests. It opens a
pseudo-terminal, prints the device to use as a serial port on the FIRST line
of its output (for example /dev/pts/3), and answers on it like a local modem
connected at 9600,n,8,1: the configuration-mode command (Turn ON), Read and
Write, the service window's commands, and - over a simulated air link - the
link test and the remote read and write of remote modems. Point the
utility's port 1 at it:

    TELIM_PORTS="1=/dev/pts/3" telim-config

The modem keeps its configuration in memory while it runs. It must be put in
configuration mode (Turn ON) before it answers Read, Write and the service
commands; closing the port (Turn OFF) takes it out of configuration mode
again, as on a real modem. A configuration written for a modem of another
variant (or a first-family one written into a second-family modem) is not
stored: the modem keeps its own and answers with its own band, so the utility
says "Bands do not match".
Frames that are malformed (wrong length, wrong checksum, unknown command) get
no answer and are reported on the error output.

Out of configuration mode (the utility's Remote mode, or the link test once
its configuration is written) the modem is a radio: what the utility sends
goes on the air to the remote modems, and their answers come back. Without
--remote there is no one on the air and nothing answers.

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
      wrong-sender    a remote modem answers with another address
                                                    -> no echo counted; remote read
                                                       and write retried, then "No
                                                       answer from MODEM unit"
      wrong-echo      a remote modem echoes other bytes (the text, or channel
                      1's bytes in a remote write)  -> as wrong-sender
      (on remote modems silent, drop, late, short, garbage and hangup act as
      above; bad-checksum breaks a remote read's image, wrong-band makes a
      remote write answer a band mismatch and a remote read say sub-band 15)
  --fault-on KINDS    limit the faults to read, write, config, remote (all that
                      remote modems answer) or service (comma list; default all)
  --late-ms MS        delay of the late fault (default 800)

Remote modems (the link test, Remote read and write):
  --remote ADDR[:key=value,...]   a remote modem with the address ADDR (1..254);
                      may be given more than once. Keys:
      sys=N           the system code it listens to, 0..255 (default: the local
                      modem's, channel 1); frames of another code are not for it
      band=N          sub-band 1..14 of its configuration (default --remote-band)
      second-family   a modem of the second model family
      rssi=DBM        how strong the local modem is heard at its end (default -80)
      local-rssi=DBM  how strong it is heard at the local end (default: rssi)
      noise=DB        Gaussian noise on every RSSI measurement, standard
                      deviation in dB (default 0)
      battery=V       its battery voltage (default 3.6)
      loss=P          share of the frames lost each way, 0..1 or a percentage
      pwsavoff=N      its power-save off time in 10 ms steps: answers wait
                      N x 10 ms more (default 0)
      fault=NAME[=V]  a fault of this modem alone (the names of --fault);
                      repeat the key for more than one
      takes-identity  once a configuration is written to it, it answers to
                      that configuration's own address and system code (of
                      its first active channel, or channel 1), as a real
                      modem does; without it keeps ADDR and sys=
    Its configuration (the defaults of its sub-band, with ADDR as own address,
    sys= as system code and pwsavoff=) can be set to disagree with the local
    modem's, for link checks:
      spacing25=BOOL  its channel spacing (true: 25 kHz)
      active=N        its active channel 1..6 (0: none, the default)
      FIELD=VALUE     a number, flag or frequency of every channel, by its name
                      in telimctl show --json: tarAdr=9, digAdr=5, broad=false,
                      ack=true, rxFreq=869.437.50
  --digipeater ADDR[,ADDR...]   relay addresses that exist (1..255); a frame
                      through any other digipeater is lost
  --remote-band N     sub-band of the remote modems that name none (default:
                      the local modem's)
  --remote-read-byte N   the byte the remote read command repeats 22 times, as
                      set in the utility (default 3)

  The remote modem answers:
      link-test text       its address, then the text
      signal request "U"   4 bytes: its address (not used), remote RSSI code
                           (dBm + 130) x 2, battery code V x 21.1, local RSSI
      remote read          its address, then its 144-byte configuration
      remote write         its address, then bytes 1-6 of its channel 1; an
                           image of another variant's sub-band is not stored
                           and gets one byte more (-> "Bands do not match ...")
  Timing: a link-test answer comes at 40-70 % of the cycle time the utility
  computes from the local modem's configuration (spacing and PwSavOff of
  channel 1), or later when the remote sleeps longer (pwsavoff=). A remote
  read or write is answered after hops x (air time of the frame + air time of
  the answer) + pwsavoff x 10 ms + the --delay jitter; the air time of L bytes
  is 2.09 x (L + 15) + 15 ms at 12.5 kHz, 1.05 x (L + 15) + 15 ms at 25 kHz.
  Without digipeaters a remote read takes at most about 0.6 s (the utility
  waits 1 s per hop).

Service window (after the configuration-mode command):
  --power-levels L,M,H   the stored Low, Mid and High power levels, 0..255
                      (default 10,20,30); keys a/b/c select a level, d/e step
                      it down/up, f stores and sends them back
  --lbt-raw N         the raw LBT threshold the modem reports, 1..255
                      (default 170, shown as -45 dBm)
  --stream TEXT       while a client has the port open, send the characters
                      of TEXT one at a time, over and over (for the viewer);
                      escapes \r \n \t \\ \xHH. The stream holds back while
                      the client sends and for 1.5 s after, so the answers to
                      commands are not mixed with it
  --stream-interval MS   one character every MS ms (default 100)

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
  telim-modem-sim --remote 7                 one remote modem, address 7
  telim-modem-sim --remote 7:rssi=-95,local-rssi=-88,noise=2,battery=3.4
  telim-modem-sim --remote 7:loss=20% --remote 12:sys=5,pwsavoff=10
  telim-modem-sim --digipeater 3,4 --remote 7     reach 7 through 3 and 4
  telim-modem-sim --remote 7:band=1          a 169 MHz remote: a write from a
                                             sub-band 9 table is a mismatch
  telim-modem-sim --remote 7:fault=wrong-echo,fault=drop=0.3
  telim-modem-sim --fault silent --fault-on remote --remote 7
  telim-modem-sim --power-levels 12,40,90 --lbt-raw 171
  telim-modem-sim --stream "T=21.5 V=3.61\r\n" --stream-interval 50
)";
}

} // namespace telim
