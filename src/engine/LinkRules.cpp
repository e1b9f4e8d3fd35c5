/*
 * Checks whether two modems' configurations, A and B, can reach each other, and works out the
 * settings B would need to change. kRules holds the rules in the order of LinkRuleId, so linkRule
 * can index it. Checker reads both sides through Side, finds the channel pairs whose frequencies
 * cross, then checks each rule in table order on those pairs, and records a RuleFinding with its
 * faults and proposed RemoteFix steps for B. remoteFixes gathers the steps of failed findings that
 * are not notes. withRemoteFixes applies them to B through a ConfigurationEngine, and
 * agreeingRemote repeats the check and the apply for up to three rounds.
 */
#include "engine/LinkRules.h"

#include "engine/ConfigurationEngine.h"
#include "model/RecordFields.h"
#include "model/Variants.h"

#include <algorithm>
#include <optional>

namespace telim {

namespace {

// The order here must match LinkRuleId's numbers, because linkRule indexes this vector by the id.
// Each entry gives the id, a name, the weight, then three texts: the title, the reason, and what
// the rule reads.
const std::vector<LinkRule> kRules = {
    {LinkRuleId::Frequencies, "frequencies", RuleWeight::Must,
     "Each receives what the other transmits",
     "A radio hears only its receive frequency: on a channel both may use, A's transmit "
     "frequency must be B's receive frequency, and B's transmit frequency A's receive "
     "frequency.",
     "receive and transmit frequency (bytes 4-9) of the channels each may use: the active "
     "channels, or with none active every channel of the sub-band"},
    {LinkRuleId::ModelFamily, "modelFamily", RuleWeight::Must, "Same band and model family",
     "Modems of different bands (169, 433, 868 MHz) or model families do not understand "
     "each other's radio. This is the modem's hardware: no setting changes it.",
     "the sub-band's band and the second-family flag (byte 3, bit 7, of channel 1)"},
    {LinkRuleId::Spacing, "spacing", RuleWeight::Must, "Same channel spacing",
     "A 25 kHz and a 12.5 kHz modem use different radio channels and filters, even on the "
     "same frequency.",
     "the channel spacing (byte 2, bit 7, of channel 1)"},
    {LinkRuleId::SystemCode, "systemCode", RuleWeight::Must, "Same system code",
     "A modem takes only packets of its own system code; a different code is silence. When "
     "a terminal sends the address with each frame (Address from DTE), the code it sends "
     "counts, so the rule is then a should.",
     "system code (byte 10) and Address from DTE (byte 17, bit 6)"},
    {LinkRuleId::AddressAToB, "addressAToB", RuleWeight::Must, "A sends to B's own address",
     "A modem takes packets addressed to its own address. A's target must be B's own "
     "address, unless A broadcasts, takes the address from its terminal, or answers the "
     "last address it heard while B addresses A.",
     "A's target address (byte 12), B's own address (byte 11), Broadcast, Use last "
     "received address, Address from DTE (byte 17, bits 0, 5, 6)"},
    {LinkRuleId::AddressBToA, "addressBToA", RuleWeight::Must, "B sends to A's own address",
     "The answer must find its way back: B's target must be A's own address, unless B "
     "broadcasts, takes the address from its terminal, or answers the last address it "
     "heard while A addresses B.",
     "B's target address (byte 12), A's own address (byte 11), Broadcast, Use last "
     "received address, Address from DTE (byte 17, bits 0, 5, 6)"},
    {LinkRuleId::DigipeaterOfA, "digipeaterOfA", RuleWeight::Must,
     "A relays through no third modem",
     "A digipeater address sends every packet through that relay; one that is neither A "
     "nor B makes the link depend on a third modem. Set it to 0 for a direct link.",
     "A's digipeater address (byte 13)"},
    {LinkRuleId::DigipeaterOfB, "digipeaterOfB", RuleWeight::Must,
     "B relays through no third modem",
     "A digipeater address sends every packet through that relay; one that is neither A "
     "nor B makes the link depend on a third modem. Set it to 0 for a direct link.",
     "B's digipeater address (byte 13)"},
    {LinkRuleId::Acknowledge, "acknowledge", RuleWeight::Should, "Both or neither acknowledge",
     "With packet acknowledge on one end only, that end waits for acknowledges the other "
     "may not send: it repeats each packet (Repetition) and, with NAK to DTE, tells its "
     "terminal of failures that did not happen.",
     "Ack and Nak to Dte (byte 17, bits 1 and 3), Repetition (byte 20)"},
    {LinkRuleId::Echo, "echo", RuleWeight::Should, "Both or neither echo",
     "A modem with Echo sends every packet it receives back to its sender. On one end only, "
     "the other end's terminal gets its own data back, or a test waits for echoes that do "
     "not come.",
     "Echo (byte 17, bit 2)"},
    {LinkRuleId::DateTime, "dateTime", RuleWeight::Should, "Both or neither add date and time",
     "With date and time added to every packet on one end only, the other end's terminal "
     "gets data in a form it may not expect.",
     "RTC upd (byte 18, bit 3)"},
    {LinkRuleId::SameAddress, "sameAddress", RuleWeight::Should, "Different own addresses",
     "Two modems with the same own address both take packets meant for either: answers "
     "cannot be told apart.",
     "own address (byte 11)"},
    {LinkRuleId::Broadcast, "broadcast", RuleWeight::Note, "No broadcast",
     "A modem that broadcasts sends to every modem of its system code, B among them; every "
     "other modem of the system takes the packets too, and nothing is acknowledged.",
     "Broadcast (byte 17, bit 0)"},
    {LinkRuleId::PowerSave, "powerSave", RuleWeight::Note, "Neither sleeps between packets",
     "A modem with a power-save off time listens only now and then: packets to it take "
     "longer, and a remote read or write needs its off time in the remote dialog.",
     "PwSavOff (byte 21)"},
};

/// One side's configuration, read through the schema.
class Side {
public:
    // The file's records are laid into the side's own table once; every read below goes through
    // the schema with this table and sub-band.
    explicit Side(const ConfigFileData& data) : subBand_(data.subBand) { data.applyTo(table_); }

    // Channels here count from 1, and the schema takes indices from 0, hence channel - 1.
    std::string text(FieldId f, int channel) const {
        return fieldText(schemaField(f), {table_, subBand_}, channel - 1);
    }
    long long number(FieldId f, int channel) const {
        return fieldValue(schemaField(f), {table_, subBand_}, channel - 1).number;
    }
    bool flag(FieldId f, int channel) const {
        return fieldValue(schemaField(f), {table_, subBand_}, channel - 1).flag;
    }
    // The frequency is read as the text the schema shows and then parsed; an empty result means no
    // frequency could be read, and such a channel never pairs up.
    std::optional<long long> hz(FieldId f, int channel) const {
        return frequencyHz(text(f, channel));
    }
    int subBand() const { return subBand_; }

    /// The channels the sub-band offers (1..n).
    int usable() const {
        // The spacing is read from channel 1. The floor of 1 keeps channels() from ever returning
        // an empty list, which intendedPair's front() calls rely on.
        return std::max(usableChannels(subBand_, flag(FieldId::Spacing25, 1)), 1);
    }
    /// The active channels, or every channel of the sub-band when none is active.
    std::vector<int> channels() const {
        std::vector<int> active;
        std::vector<int> all;
        // For example, with 4 usable channels and channels 2 and 3 active, the result is {2, 3};
        // with none active it is {1, 2, 3, 4}. Active flags above usable() are never looked at.
        for (int c = 1; c <= usable(); ++c) {
            all.push_back(c);
            if (flag(FieldId::Active, c)) active.push_back(c);
        }
        return active.empty() ? all : active;
    }

private:
    ChannelTable table_;
    int subBand_;
};

// Builds the text every fault message uses, e.g. "B channel 3".
std::string onChannel(const char* side, int channel) {
    return std::string(side) + " channel " + std::to_string(channel);
}

std::string pairText(const ChannelPair& p) {
    return onChannel("A", p.a) + " with " + onChannel("B", p.b);
}

std::string flagWord(bool on) {
    return on ? "on" : "off";
}

/// The checker of one pair of configurations.
class Checker {
public:
    // Pairs are formed from each channel A uses with each channel B uses whose frequencies cross.
    // The later rules run on considered_. These are the real pairs, or, when there are none, a
    // single pair: a B channel that would pair up (switchTo_ set), otherwise the intended pair.
    Checker(const ConfigFileData& a, const ConfigFileData& b) : a_(a), b_(b) {
        check_.channelsA = a_.channels();
        check_.channelsB = b_.channels();
        for (int ca : check_.channelsA)
            for (int cb : check_.channelsB)
                if (frequenciesPairUp(ca, cb)) check_.pairs.push_back({ca, cb});
        considered_ = check_.pairs;
        if (considered_.empty()) {
            switchTo_ = channelBCouldUse();
            considered_.push_back(switchTo_ ? *switchTo_ : intendedPair());
        }
    }

    LinkCheck run() {
        for (const LinkRule& rule : linkRules()) {
            RuleFinding f;
            f.rule = &rule;
            f.weight = rule.weight;
            // faults_ counts the faults of one rule, so it is reset before each rule.
            faults_ = 0;
            check(rule.id, f);
            // With kFaultsTold at 2 and five faults, the detail holds two of them and ends with ";
            // and 3 more like it".
            if (faults_ > kFaultsTold)
                f.detail += "; and " + std::to_string(faults_ - kFaultsTold) + " more like it";
            check_.findings.push_back(std::move(f));
        }
        return check_;
    }

private:
    bool frequenciesPairUp(int ca, int cb) const {
        const auto aTx = a_.hz(FieldId::TxFreq, ca), aRx = a_.hz(FieldId::RxFreq, ca);
        const auto bTx = b_.hz(FieldId::TxFreq, cb), bRx = b_.hz(FieldId::RxFreq, cb);
        // Both directions must match exactly in Hz. For example, A sending on 433100000 and
        // receiving on 433200000 pairs with a B that receives on 433100000 and sends on 433200000.
        return aTx && aRx && bTx && bRx && *aTx == *bRx && *bTx == *aRx;
    }

    /// Without a pair: a channel of A and one of B that B does not use but that pairs up.
    std::optional<ChannelPair> channelBCouldUse() const {
        // Every usable B channel is searched, whether active or not, in the order of A's channels;
        // the first match wins.
        for (int ca : check_.channelsA)
            for (int cb = 1; cb <= b_.usable(); ++cb)
                if (frequenciesPairUp(ca, cb)) return ChannelPair{ca, cb};
        return std::nullopt;
    }

    /// Without a pair: A's first channel, with B's channel of the same number when B may
    /// use it, else B's first.
    ChannelPair intendedPair() const {
        const int ca = check_.channelsA.front();
        const auto& bs = check_.channelsB;
        // For example, if A uses {2} and B uses {1, 2}, the pair is (2, 2); if B uses {1, 3}, the
        // pair is (2, 1).
        const int cb = std::find(bs.begin(), bs.end(), ca) != bs.end() ? ca : bs.front();
        return {ca, cb};
    }

    void fix(RuleFinding& f, int channel, FieldId field, std::string value) {
        const RemoteFix step{channel, field, std::move(value)};
        // A step produced by several pairs or rules is kept once; RemoteFix's == decides what
        // counts as the same step.
        if (std::find(f.fixes.begin(), f.fixes.end(), step) == f.fixes.end())
            f.fixes.push_back(step);
    }

    /// Adds a failing pair's words to the finding.
    /// Adds what was found to the finding: the first two in full, then how many more
    /// (the same fault on every channel of a pair need not be told six times).
    void fail(RuleFinding& f, const std::string& words) {
        f.holds = false;
        // holds turns false on the first fault; past kFaultsTold only the count grows.
        if (++faults_ <= kFaultsTold) f.detail += (f.detail.empty() ? "" : "; ") + words;
    }

    void check(LinkRuleId id, RuleFinding& f) {
        switch (id) {
        case LinkRuleId::Frequencies: return frequencies(f);
        case LinkRuleId::ModelFamily: return modelFamily(f);
        case LinkRuleId::Spacing: return spacing(f);
        case LinkRuleId::SystemCode: return systemCode(f);
        case LinkRuleId::AddressAToB: return address(f, true);
        case LinkRuleId::AddressBToA: return address(f, false);
        case LinkRuleId::DigipeaterOfA: return digipeater(f, true);
        case LinkRuleId::DigipeaterOfB: return digipeater(f, false);
        case LinkRuleId::Acknowledge: return sameFlag(f, FieldId::Ack, "Ack");
        case LinkRuleId::Echo: return sameFlag(f, FieldId::Echo, "Echo");
        case LinkRuleId::DateTime: return sameFlag(f, FieldId::RtcUpd, "RTC upd");
        case LinkRuleId::SameAddress: return sameAddress(f);
        case LinkRuleId::Broadcast: return broadcast(f);
        case LinkRuleId::PowerSave: return powerSave(f);
        }
    }

    std::string frequencyWords(const Side& s, const char* side, int c) const {
        return onChannel(side, c) + " sends on " + s.text(FieldId::TxFreq, c) +
               " and receives on " + s.text(FieldId::RxFreq, c);
    }

    void frequencies(RuleFinding& f) {
        // Nothing is failed here; the detail only lists the pairs, e.g. "A channel 1 with B
        // channel 2, A channel 2 with B channel 2".
        if (!check_.pairs.empty()) {
            for (const ChannelPair& p : check_.pairs)
                f.detail += (f.detail.empty() ? "" : ", ") + pairText(p);
            return;
        }
        const ChannelPair p = considered_.front();
        if (switchTo_) {
            // A channel of B that B does not use pairs up: B is to use it (the other rules
            // are checked on it).
            fail(f, onChannel("B", p.b) + " pairs up with " + onChannel("A", p.a) +
                        ", but B uses " + channelWords(check_.channelsB));
            // p.b is never among channelsB here, because any channel of channelsB that paired up
            // would already be a pair. So the "false" steps never clash with the "true" one.
            for (int other : check_.channelsB)
                fix(f, other, FieldId::Active, "false");
            fix(f, p.b, FieldId::Active, "true");
            return;
        }
        // The message shows the frequencies of the considered pair on both sides, so a reader sees
        // which values differ.
        fail(f, frequencyWords(a_, "A", p.a) + "; " + frequencyWords(b_, "B", p.b) +
                    "; no channel of B pairs up with a channel of A");
        // Another band's frequencies are outside B's: nothing to type. Another spacing
        // changes what B's frequencies are: it is mended first, and its frequencies after.
        if (subBandToVariant(a_.subBand()) != subBandToVariant(b_.subBand()) ||
            a_.flag(FieldId::Spacing25, 1) != b_.flag(FieldId::Spacing25, 1))
            return;
        // B's receive takes A's transmit, and B's transmit takes A's receive, so the frequencies
        // cross.
        fix(f, p.b, FieldId::RxFreq, a_.text(FieldId::TxFreq, p.a));
        fix(f, p.b, FieldId::TxFreq, a_.text(FieldId::RxFreq, p.a));
    }

    void modelFamily(RuleFinding& f) {
        // Only the band that subBandToVariant gives is compared, so two sub-bands of one band
        // pass. No fix step is added for this rule, nor for the family.
        const int bandA = subBandToVariant(a_.subBand()), bandB = subBandToVariant(b_.subBand());
        const bool familyA = a_.flag(FieldId::SecondFamily, 1);
        const bool familyB = b_.flag(FieldId::SecondFamily, 1);
        if (bandA != bandB)
            fail(f, "A is on sub-band " + std::to_string(a_.subBand()) + ", B on sub-band " +
                        std::to_string(b_.subBand()) + ": different bands");
        if (familyA != familyB)
            fail(f, std::string("A is of the ") + (familyA ? "second" : "first") +
                        " model family, B of the " + (familyB ? "second" : "first"));
    }

    void spacing(RuleFinding& f) {
        const bool wideA = a_.flag(FieldId::Spacing25, 1), wideB = b_.flag(FieldId::Spacing25, 1);
        if (wideA == wideB) return;
        const auto words = [](bool wide) { return wide ? "25 kHz" : "12.5 kHz"; };
        fail(f, std::string("A uses ") + words(wideA) + ", B " + words(wideB));
        // Channel 0 stands for the whole configuration here; withRemoteFixes writes this step into
        // every record before any other step.
        fix(f, 0, FieldId::Spacing25, wideA ? "true" : "false");
    }

    void systemCode(RuleFinding& f) {
        // Each considered pair compares its own channels' codes, so a mismatch on two pairs counts
        // as two faults.
        for (const ChannelPair& p : considered_) {
            const long long codeA = a_.number(FieldId::SysCode, p.a);
            const long long codeB = b_.number(FieldId::SysCode, p.b);
            if (codeA == codeB) continue;
            // The terminal that sends the address decides the code the packets carry.
            if (a_.flag(FieldId::AddFromDte, p.a) || b_.flag(FieldId::AddFromDte, p.b))
                f.weight = RuleWeight::Should;
            fail(f, onChannel("A", p.a) + " has system code " + std::to_string(codeA) + ", " +
                        onChannel("B", p.b) + " " + std::to_string(codeB));
            // With the address from B's terminal B's own code is not used (nor can be set).
            if (!b_.flag(FieldId::AddFromDte, p.b))
                fix(f, p.b, FieldId::SysCode, std::to_string(codeA));
        }
    }

    /// Whether `from` reaches `to`'s own address on its channel (fromA: A sends).
    void address(RuleFinding& f, bool fromA) {
        const Side& from = fromA ? a_ : b_;
        const Side& to = fromA ? b_ : a_;
        const char* fromName = fromA ? "A" : "B";
        const char* toName = fromA ? "B" : "A";
        for (const ChannelPair& p : considered_) {
            const int cf = fromA ? p.a : p.b, ct = fromA ? p.b : p.a;
            // Broadcast or an address taken from the terminal skips this pair's check entirely.
            if (from.flag(FieldId::Broad, cf) || from.flag(FieldId::AddFromDte, cf)) continue;
            const long long target = from.number(FieldId::TarAdr, cf);
            const long long own = to.number(FieldId::ItsAdr, ct);
            if (from.flag(FieldId::RxAddForTx, cf)) {
                // It answers the last address it heard: fine once the other end speaks first.
                // (A target shown beside "use last received address" is not used.)
                const bool otherSpeaks =
                    to.flag(FieldId::Broad, ct) || to.flag(FieldId::AddFromDte, ct) ||
                    (!to.flag(FieldId::RxAddForTx, ct) &&
                     to.number(FieldId::TarAdr, ct) == from.number(FieldId::ItsAdr, cf));
                if (otherSpeaks) continue;
                // Two ends that both answer the last address they heard, with neither speaking
                // first, fail only as a should.
                f.weight = RuleWeight::Should;
                fail(f, onChannel(fromName, cf) + " answers the last address it heard, and " +
                            onChannel(toName, ct) + " does not address it");
                continue;
            }
            if (target == own) continue;
            fail(f, onChannel(fromName, cf) + " sends to address " + std::to_string(target) + "; " +
                        onChannel(toName, ct) + "'s own address is " + std::to_string(own));
            // B mends it: its own address to A's target, or its target to A's own address.
            if (fromA) fix(f, p.b, FieldId::ItsAdr, std::to_string(target));
            else fix(f, p.b, FieldId::TarAdr, std::to_string(own));
        }
    }

    void digipeater(RuleFinding& f, bool ofA) {
        const Side& self = ofA ? a_ : b_;
        const char* name = ofA ? "A" : "B";
        for (const ChannelPair& p : considered_) {
            const int c = ofA ? p.a : p.b;
            const long long digi = self.number(FieldId::DigAdr, c);
            // 0 means no relay. A relay that is the own address of either end keeps the link
            // between the two.
            if (digi == 0 || digi == a_.number(FieldId::ItsAdr, p.a) ||
                digi == b_.number(FieldId::ItsAdr, p.b))
                continue;
            fail(f, onChannel(name, c) + " relays through digipeater " + std::to_string(digi) +
                        ", which is neither A nor B");
            // Only B's digipeater is set back to 0; a relay on A fails with no step, since every
            // step is for B.
            if (!ofA) fix(f, p.b, FieldId::DigAdr, "0");
        }
    }

    void sameFlag(RuleFinding& f, FieldId field, const char* label) {
        for (const ChannelPair& p : considered_) {
            // B takes A's value: A with Ack on and B with it off gives the step of channel p.b,
            // Ack, "true".
            const bool onA = a_.flag(field, p.a), onB = b_.flag(field, p.b);
            if (onA == onB) continue;
            fail(f, onChannel("A", p.a) + " has " + label + " " + flagWord(onA) + ", " +
                        onChannel("B", p.b) + " " + flagWord(onB));
            fix(f, p.b, field, onA ? "true" : "false");
        }
    }

    void sameAddress(RuleFinding& f) {
        for (const ChannelPair& p : considered_) {
            const long long own = a_.number(FieldId::ItsAdr, p.a);
            // No step is added, so remoteFixes changes no own address for this rule.
            if (own != b_.number(FieldId::ItsAdr, p.b)) continue;
            fail(f, onChannel("A", p.a) + " and " + onChannel("B", p.b) +
                        " both have the own address " + std::to_string(own));
        }
    }

    void broadcast(RuleFinding& f) {
        for (const ChannelPair& p : considered_) {
            // Each end that broadcasts is told separately. This rule is a note, which remoteFixes
            // skips, and it adds no steps anyway.
            if (a_.flag(FieldId::Broad, p.a)) fail(f, onChannel("A", p.a) + " broadcasts");
            if (b_.flag(FieldId::Broad, p.b)) fail(f, onChannel("B", p.b) + " broadcasts");
        }
    }

    void powerSave(RuleFinding& f) {
        const auto sleeps = [this, &f](const Side& side, const char* name, int c) {
            // The off time counts in steps of 10 ms.
            const long long ms = side.number(FieldId::PwSavOff, c) * 10;
            if (ms != 0)
                fail(f, onChannel(name, c) + " sleeps " + std::to_string(ms) +
                            " ms between listening");
        };
        for (const ChannelPair& p : considered_) {
            sleeps(a_, "A", p.a);
            sleeps(b_, "B", p.b);
        }
    }

    Side a_;
    Side b_;
    LinkCheck check_;
    std::vector<ChannelPair> considered_;
    std::optional<ChannelPair> switchTo_; ///< B is to use another of its channels
    static constexpr int kFaultsTold = 2;
    int faults_ = 0; ///< of the rule being checked
};

} // namespace

const char* ruleWeightName(RuleWeight weight) {
    switch (weight) {
    case RuleWeight::Must: return "must";
    case RuleWeight::Should: return "should";
    case RuleWeight::Note: return "note";
    }
    // Reached only with a value outside the three the switch names.
    return "";
}

const std::vector<LinkRule>& linkRules() {
    return kRules;
}

const LinkRule& linkRule(LinkRuleId id) {
    // Relies on kRules listing the rules in the order of LinkRuleId's numbers, starting at 0.
    return kRules[static_cast<std::size_t>(id)];
}

bool LinkCheck::passes() const {
    // Failed should and note findings leave the check passing; only a finding whose failsMust is
    // true stops it.
    return std::none_of(findings.begin(), findings.end(),
                        [](const RuleFinding& f) { return f.failsMust(); });
}

std::vector<RemoteFix> LinkCheck::remoteFixes() const {
    std::vector<RemoteFix> out;
    for (const RuleFinding& f : findings) {
        // Steps from findings that hold, and from notes, are dropped; a failed should still gives
        // its steps. Steps repeated across rules are kept once, in the order first seen.
        if (f.holds || f.weight == RuleWeight::Note) continue;
        for (const RemoteFix& step : f.fixes)
            if (std::find(out.begin(), out.end(), step) == out.end()) out.push_back(step);
    }
    return out;
}

AnsweringIdentity answeringIdentity(const ConfigFileData& data) {
    ChannelTable table;
    data.applyTo(table);
    // The identity comes from the record at the index that mainChannelIndex derives from the first
    // record, which need not be channel 1.
    const ChannelRecord& main = table.channel(mainChannelIndex(table.channel(0)));
    return {field::kSysCode.get(main), field::kItsAdr.get(main)};
}

std::string channelWords(const std::vector<int>& channels) {
    // For example, {2} gives "channel 2" and {1, 3} gives "channels 1, 3".
    std::string out = channels.size() == 1 ? "channel " : "channels ";
    for (std::size_t i = 0; i < channels.size(); ++i)
        out += (i ? ", " : "") + std::to_string(channels[i]);
    return out;
}

const char* resultWord(const RuleFinding& finding) {
    // A holding finding reads "ok"; otherwise the word follows its weight, so a failed must reads
    // "FAILS".
    return finding.holds ? "ok" : failingWord(finding.weight);
}

const char* failingWord(RuleWeight weight) {
    switch (weight) {
    case RuleWeight::Must: return "FAILS";
    case RuleWeight::Should: return "warn";
    case RuleWeight::Note: return "note";
    }
    return "";
}

std::string verdictText(const LinkCheck& check) {
    const auto musts = std::count_if(check.findings.begin(), check.findings.end(),
                                     [](const RuleFinding& f) { return f.failsMust(); });
    // Two failing musts give "The link cannot work: 2 "must" rules fail."
    if (musts == 0) return "The link can work: no \"must\" rule fails.";
    return "The link cannot work: " + std::to_string(musts) + " \"must\" rule" +
           (musts == 1 ? " fails." : "s fail.");
}

std::optional<ConfigFileData> withRemoteFixes(const ConfigFileData& b,
                                              const std::vector<RemoteFix>& fixes,
                                              std::string& problem) {
    // The spacing changes what the frequencies mean: it goes first, into every record.
    ConfigFileData start = b;
    // Each spacing step rewrites every record through a table and rebuilds the file with the same
    // sub-band and port; with several such steps, the last one wins.
    for (const RemoteFix& fix : fixes) {
        if (fix.field != FieldId::Spacing25) continue;
        ChannelTable table;
        start.applyTo(table);
        for (int c = 0; c < ChannelTable::kChannels; ++c)
            field::kSpacing25.setOn(table.channel(c), fix.value == "true");
        start = ConfigFileData::fromTable(start.subBand, start.port, table);
    }
    // The other steps go through the engine's enter, so they meet the same rules as typing a value
    // into the field. The first refused step stops everything and names its channel and field in
    // problem.
    ConfigurationEngine engine;
    engine.load(start);
    for (const RemoteFix& fix : fixes) {
        if (fix.field == FieldId::Spacing25) continue;
        const SchemaField& f = schemaField(fix.field);
        // fix.channel counts from 1; spacing steps, whose channel is 0, never reach this point.
        const FieldEntryResult result = engine.enter(fix.channel - 1, f, fix.value);
        if (!result.accepted) {
            problem =
                "channel " + std::to_string(fix.channel) + " " + f.name + ": " + result.message;
            return std::nullopt;
        }
    }
    // problem is passed on, so a failure to build the configuration is reported the same way as a
    // refused step.
    return engine.configuration(problem);
}

std::optional<ConfigFileData> agreeingRemote(const ConfigFileData& a, const ConfigFileData& b,
                                             std::vector<RemoteFix>& applied,
                                             std::string& problem) {
    ConfigFileData now = b;
    // Fixing one rule can change what another rule sees, such as a new active channel or spacing,
    // so the check and the apply repeat for at most 3 rounds. applied gathers every round's steps.
    // After the third round, B is returned even when fixes remain.
    for (int round = 0; round < 3; ++round) {
        const std::vector<RemoteFix> fixes = checkLink(a, now).remoteFixes();
        if (fixes.empty()) break;
        const auto next = withRemoteFixes(now, fixes, problem);
        if (!next) return std::nullopt;
        applied.insert(applied.end(), fixes.begin(), fixes.end());
        now = *next;
    }
    return now;
}

LinkCheck checkLink(const ConfigFileData& a, const ConfigFileData& b) {
    // The Checker and the copies of both sides it holds live only for this call.
    return Checker(a, b).run();
}

} // namespace telim
