#pragma once
// The ways a simulated modem (or a fake serial line in the tests) can misbehave, and the
// exchange kinds a fault may be limited to. The names are the ones typed after --fault.
#include <optional>
#include <string_view>

namespace telim {

enum class Fault {
    Silent,      ///< never answers
    Late,        ///< answers, but only after the late delay (800 ms unless told)
    Short,       ///< the answer loses its last bytes (1 unless told)
    BadChecksum, ///< the read answer carries a record with a broken checksum
    WrongBand,   ///< the write acknowledge names another variant's sub-band; the read image
                 ///< says sub-band 15
    Garbage,     ///< random bytes of the answer's length instead of the answer
    Hangup,      ///< sends half of the answer, then the line goes dead
    Drop,        ///< a share of the answers is lost
    WrongSender, ///< a remote modem's answer names another address
    WrongEcho,   ///< a remote modem echoes other bytes: record 0 of a write, the text of a
                 ///< link-test frame
};

/// The exchanges a fault can be limited to: the local modem's own (configuration mode, read,
/// write), everything a remote modem answers over the air (link test, remote read and write),
/// and the service commands.
enum class ExchangeKind { Config, Read, Write, Remote, Service };

inline constexpr Fault kAllFaults[] = {
    Fault::Silent,  Fault::Late,   Fault::Short, Fault::BadChecksum, Fault::WrongBand,
    Fault::Garbage, Fault::Hangup, Fault::Drop,  Fault::WrongSender, Fault::WrongEcho};

inline constexpr ExchangeKind kAllExchangeKinds[] = {ExchangeKind::Config, ExchangeKind::Read,
                                                     ExchangeKind::Write, ExchangeKind::Remote,
                                                     ExchangeKind::Service};

/// The name of a fault as typed on the command line ("bad-checksum").
std::string_view faultName(Fault fault);

/// The fault of a name ("silent", "late", "short", "bad-checksum", "wrong-band", "garbage",
/// "hangup", "drop", "wrong-sender", "wrong-echo"); nullopt for any other text.
std::optional<Fault> faultFromName(std::string_view name);

/// The name of an exchange kind ("config", "read", "write", "remote", "service").
std::string_view exchangeKindName(ExchangeKind kind);

/// The exchange kind of a name; nullopt for any other text.
std::optional<ExchangeKind> exchangeKindFromName(std::string_view name);

} // namespace telim
