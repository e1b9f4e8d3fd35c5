/*
 * Converts faults and exchange kinds to the names typed on the command line and back.
 */
#include "sim/Fault.h"

namespace telim {

std::string_view faultName(Fault fault) {
    switch (fault) {
    case Fault::Silent: return "silent";
    case Fault::Late: return "late";
    case Fault::Short: return "short";
    case Fault::BadChecksum: return "bad-checksum";
    case Fault::WrongBand: return "wrong-band";
    case Fault::Garbage: return "garbage";
    case Fault::Hangup: return "hangup";
    case Fault::Drop: return "drop";
    case Fault::WrongSender: return "wrong-sender";
    case Fault::WrongEcho: return "wrong-echo";
    }
    // Reached only for a value outside the enumerators, such as one cast from an integer.
    return "";
}

std::optional<Fault> faultFromName(std::string_view name) {
    // Each entry of kAllFaults is compared through faultName, so parsing accepts exactly the
    // printed names, case-sensitively.
    for (Fault f : kAllFaults)
        if (faultName(f) == name) return f;
    return std::nullopt;
}

std::string_view exchangeKindName(ExchangeKind kind) {
    switch (kind) {
    case ExchangeKind::Config: return "config";
    case ExchangeKind::Read: return "read";
    case ExchangeKind::Write: return "write";
    case ExchangeKind::Remote: return "remote";
    case ExchangeKind::Service: return "service";
    }
    return "";
}

std::optional<ExchangeKind> exchangeKindFromName(std::string_view name) {
    for (ExchangeKind k : kAllExchangeKinds)
        if (exchangeKindName(k) == name) return k;
    return std::nullopt;
}

} // namespace telim
