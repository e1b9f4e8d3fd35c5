#pragma once
// A set of faults with their settings and the exchanges they act on. Shared by the simulated
// modem and the tests' fake serial line, so one list of names drives both.
//   text form: NAME[=VALUE][,NAME[=VALUE]...]
//     silent  late[=MS]  short[=N]  bad-checksum  wrong-band  garbage  hangup  drop[=P]
//     wrong-sender  wrong-echo
//   P is a share 0..1 ("0.25") or a percentage ("25%").
#include "sim/Fault.h"

#include <string>
#include <string_view>

namespace telim {

class FaultSet {
public:
    static constexpr int kDefaultLateMs = 800;
    static constexpr int kDefaultShortBy = 1;
    static constexpr double kDefaultDropRate = 0.5;
    static constexpr int kMaxLateMs = 600000;
    static constexpr int kMaxShortBy = 1000;

    /// Adds the faults of a text list; on a bad list returns false with the reason in
    /// `error` and leaves the set as it was.
    bool addList(std::string_view list, std::string* error);

    /// Limits the faults to a list of exchange kinds ("read", "write,config", "remote",
    /// "service") or "all".
    /// On a bad list returns false with the reason and leaves the scope as it was.
    bool setScopeList(std::string_view list, std::string* error);

    /// The faults that act on exchanges of this kind, acting on every exchange.
    FaultSet forExchange(ExchangeKind kind) const;

    /// Adds the faults of another set, with that set's settings for them (its scope is not
    /// looked at).
    void merge(const FaultSet& other);

    /// Adds one fault with its default setting (the settings already made are kept).
    void add(Fault fault);
    /// Removes one fault.
    void remove(Fault fault);
    /// True when the fault is in the set, whatever its scope.
    bool has(Fault fault) const;
    /// True when the fault is in the set and acts on exchanges of this kind.
    bool has(Fault fault, ExchangeKind kind) const;
    /// True when no fault is set.
    bool empty() const { return faults_ == 0; }

    /// Limits the faults to one exchange kind (call again to add another kind).
    void limitTo(ExchangeKind kind);
    /// Lets the faults act on every exchange again.
    void actOnAll() {
        scope_ = kAllKinds;
        scopeLimited_ = false;
    }
    /// True when the faults act on exchanges of this kind.
    bool actsOn(ExchangeKind kind) const;

    /// Delay of a late answer, in milliseconds.
    int lateMs() const { return lateMs_; }
    /// Sets the delay of a late answer (clamped to 0..kMaxLateMs).
    void setLateMs(int ms);
    /// How many bytes a short answer loses.
    int shortBy() const { return shortBy_; }
    /// Sets how many bytes a short answer loses (clamped to 1..kMaxShortBy).
    void setShortBy(int bytes);
    /// Share of answers lost by the drop fault, 0..1.
    double dropRate() const { return dropRate_; }
    /// Sets the share of lost answers (clamped to 0..1).
    void setDropRate(double rate);

    /// The set as text, in the form addList reads ("late=800,drop=0.25"), then " on read,write"
    /// when the scope is limited; "none" for an empty set.
    std::string describe() const;

private:
    static constexpr unsigned kAllKinds = 0x1F;
    static unsigned bit(Fault fault) { return 1u << static_cast<unsigned>(fault); }
    static unsigned bit(ExchangeKind kind) { return 1u << static_cast<unsigned>(kind); }

    unsigned faults_ = 0;
    unsigned scope_ = kAllKinds;
    bool scopeLimited_ = false;
    int lateMs_ = kDefaultLateMs;
    int shortBy_ = kDefaultShortBy;
    double dropRate_ = kDefaultDropRate;
};

} // namespace telim
