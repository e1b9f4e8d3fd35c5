/*
 * Keeps faults as bits of one mask and the exchange kinds they act on as bits of another, with one
 * setting each for late, short and drop. addList and setScopeList parse command-line text,
 * forExchange and merge combine the simulator's set with a remote's, and describe writes the set
 * back in addList's form.
 */
#include "sim/FaultSet.h"

#include "sim/OptionValues.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace telim {

namespace {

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
    // Works on a copy assigned only after every item parsed, so any failure leaves the set
    // untouched.
    FaultSet next = *this;
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    for (std::string_view item : splitItems(list)) {
        if (item.empty()) return fail("empty fault name in \"" + std::string(list) + "\"");
        const auto eq = item.find('=');
        const std::string_view name = trimBlanks(item.substr(0, eq));
        // A present '=' with nothing after still counts as a value, so "silent=" fails as taking
        // no value.
        const bool hasValue = eq != std::string_view::npos;
        const std::string_view value =
            hasValue ? trimBlanks(item.substr(eq + 1)) : std::string_view{};
        const auto fault = faultFromName(name);
        if (!fault)
            return fail("unknown fault \"" + std::string(name) + "\" (known: " + knownFaultNames() +
                        ")");
        // Repeating a name is harmless: the bit is set again and a later value replaces an earlier
        // one, so "late=900,late=1200" ends at 1200 ms.
        next.add(*fault);
        if (!hasValue) continue;
        long n = 0;
        double share = 0;
        switch (*fault) {
        case Fault::Late:
            if (!parseWholeNumber(value, 0, kMaxLateMs, n))
                return fail("late=MS needs milliseconds 0.." + std::to_string(kMaxLateMs) +
                            ", not \"" + std::string(value) + "\"");
            next.lateMs_ = static_cast<int>(n);
            break;
        case Fault::Short:
            if (!parseWholeNumber(value, 1, kMaxShortBy, n))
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
        default: return fail("fault \"" + std::string(name) + "\" takes no value");
        }
    }
    *this = next;
    return true;
}

bool FaultSet::setScopeList(std::string_view list, std::string* error) {
    if (trimBlanks(list) == "all") {
        actOnAll();
        return true;
    }
    // The scope is rebuilt from the list, not added to, and stored only once every name is known.
    unsigned scope = 0;
    for (std::string_view item : splitItems(list)) {
        const auto kind = exchangeKindFromName(item);
        if (!kind) {
            if (error)
                *error = "unknown exchange \"" + std::string(item) +
                         "\" (known: read, write, config, remote, service, all)";
            return false;
        }
        scope |= bit(*kind);
    }
    scope_ = scope;
    // Naming all five kinds counts as unlimited, so a later limitTo starts again from nothing.
    scopeLimited_ = scope != kAllKinds;
    return true;
}

// The copy keeps the settings and loses every fault when this set does not act on the kind, so
// callers test it with has(fault) alone.
FaultSet FaultSet::forExchange(ExchangeKind kind) const {
    FaultSet out = *this;
    out.actOnAll();
    if (!actsOn(kind)) out.faults_ = 0;
    return out;
}

// Settings are copied only for faults the other set has: merging late=200 into a set with late=800
// and drop gives late=200 and keeps the drop rate.
void FaultSet::merge(const FaultSet& other) {
    for (Fault f : kAllFaults) {
        if (!other.has(f)) continue;
        add(f);
        if (f == Fault::Late) lateMs_ = other.lateMs_;
        if (f == Fault::Short) shortBy_ = other.shortBy_;
        if (f == Fault::Drop) dropRate_ = other.dropRate_;
    }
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

// The first call on an unlimited set drops the full scope; later kinds accumulate, so
// limitTo(Read) then limitTo(Write) leaves 0x02 | 0x04 = 0x06.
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
    // NaN or infinity falls back to the default 0.5 rather than being clamped.
    dropRate_ = std::isfinite(rate) ? std::clamp(rate, 0.0, 1.0) : kDefaultDropRate;
}

std::string FaultSet::describe() const {
    if (empty()) return "none";
    std::ostringstream out;
    bool first = true;
    // Faults come out in kAllFaults order, not the order added.
    for (Fault f : kAllFaults) {
        if (!has(f)) continue;
        if (!first) out << ',';
        first = false;
        out << faultName(f);
        if (f == Fault::Late) out << '=' << lateMs_;
        if (f == Fault::Short) out << '=' << shortBy_;
        if (f == Fault::Drop) out << '=' << dropRate_;
    }
    // Tests scope_ rather than scopeLimited_, so a limit covering every kind prints no suffix.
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
