#include "sim/FaultSet.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace telim {

namespace {

std::string_view trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::vector<std::string_view> splitList(std::string_view list) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const auto comma = list.find(',', start);
        parts.push_back(trim(list.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start)));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return parts;
}

// A whole decimal number in [low, high]; nothing else may follow it.
bool parseInt(std::string_view text, long low, long high, long& out) {
    const std::string s(text);
    if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos) return false;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > high) return false;
    out = v;
    return true;
}

// A share 0..1 ("0.25") or a percentage 0..100 ("25%").
bool parseShare(std::string_view text, double& out) {
    std::string s(text);
    bool percent = false;
    if (!s.empty() && s.back() == '%') {
        percent = true;
        s.pop_back();
    }
    if (s.empty() || s.find_first_not_of("0123456789.") != std::string::npos) return false;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (*end != '\0' || !std::isfinite(v)) return false;
    if (percent) v /= 100.0;
    if (v < 0.0 || v > 1.0) return false;
    out = v;
    return true;
}

std::string knownFaultNames() {
    std::string out;
    for (Fault f : kAllFaults) {
        if (!out.empty()) out += ", ";
        out += faultName(f);
    }
    return out;
}

} // namespace

bool FaultSet::addList(std::string_view list, std::string* error) {
    FaultSet next = *this;
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    for (std::string_view item : splitList(list)) {
        if (item.empty()) return fail("empty fault name in \"" + std::string(list) + "\"");
        const auto eq = item.find('=');
        const std::string_view name = trim(item.substr(0, eq));
        const bool hasValue = eq != std::string_view::npos;
        const std::string_view value = hasValue ? trim(item.substr(eq + 1)) : std::string_view{};
        const auto fault = faultFromName(name);
        if (!fault)
            return fail("unknown fault \"" + std::string(name) + "\" (known: " + knownFaultNames() +
                        ")");
        next.add(*fault);
        if (!hasValue) continue;
        long n = 0;
        double share = 0;
        switch (*fault) {
        case Fault::Late:
            if (!parseInt(value, 0, kMaxLateMs, n))
                return fail("late=MS needs milliseconds 0.." + std::to_string(kMaxLateMs) +
                            ", not \"" + std::string(value) + "\"");
            next.lateMs_ = static_cast<int>(n);
            break;
        case Fault::Short:
            if (!parseInt(value, 1, kMaxShortBy, n))
                return fail("short=N needs a byte count 1.." + std::to_string(kMaxShortBy) +
                            ", not \"" + std::string(value) + "\"");
            next.shortBy_ = static_cast<int>(n);
            break;
        case Fault::Drop:
            if (!parseShare(value, share))
                return fail("drop=P needs a share 0..1 or a percentage, not \"" +
                            std::string(value) + "\"");
            next.dropRate_ = share;
            break;
        default:
            return fail("fault \"" + std::string(name) + "\" takes no value");
        }
    }
    *this = next;
    return true;
}

bool FaultSet::setScopeList(std::string_view list, std::string* error) {
    if (trim(list) == "all") {
        actOnAll();
        return true;
    }
    unsigned scope = 0;
    for (std::string_view item : splitList(list)) {
        const auto kind = exchangeKindFromName(item);
        if (!kind) {
            if (error)
                *error = "unknown exchange \"" + std::string(item) +
                         "\" (known: read, write, config, all)";
            return false;
        }
        scope |= bit(*kind);
    }
    scope_ = scope;
    scopeLimited_ = scope != kAllKinds;
    return true;
}

void FaultSet::add(Fault fault) {
    faults_ |= bit(fault);
}

void FaultSet::remove(Fault fault) {
    faults_ &= ~bit(fault);
}

bool FaultSet::has(Fault fault) const {
    return (faults_ & bit(fault)) != 0;
}

bool FaultSet::has(Fault fault, ExchangeKind kind) const {
    return has(fault) && actsOn(kind);
}

void FaultSet::limitTo(ExchangeKind kind) {
    if (!scopeLimited_) scope_ = 0;
    scopeLimited_ = true;
    scope_ |= bit(kind);
}

bool FaultSet::actsOn(ExchangeKind kind) const {
    return (scope_ & bit(kind)) != 0;
}

void FaultSet::setLateMs(int ms) {
    lateMs_ = std::clamp(ms, 0, kMaxLateMs);
}

void FaultSet::setShortBy(int bytes) {
    shortBy_ = std::clamp(bytes, 1, kMaxShortBy);
}

void FaultSet::setDropRate(double rate) {
    dropRate_ = std::isfinite(rate) ? std::clamp(rate, 0.0, 1.0) : kDefaultDropRate;
}

std::string FaultSet::describe() const {
    if (empty()) return "none";
    std::ostringstream out;
    bool first = true;
    for (Fault f : kAllFaults) {
        if (!has(f)) continue;
        if (!first) out << ',';
        first = false;
        out << faultName(f);
        if (f == Fault::Late) out << '=' << lateMs_;
        if (f == Fault::Short) out << '=' << shortBy_;
        if (f == Fault::Drop) out << '=' << dropRate_;
    }
    if (scope_ != kAllKinds) {
        out << " on ";
        bool firstKind = true;
        for (ExchangeKind k : kAllExchangeKinds) {
            if (!actsOn(k)) continue;
            if (!firstKind) out << ',';
            firstKind = false;
            out << exchangeKindName(k);
        }
    }
    return out.str();
}

} // namespace telim
