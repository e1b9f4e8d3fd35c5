/*
 * Holds the field table as one constexpr array indexed by FieldId and answers every field question
 * from it: lookup by id or name, the ordered per-channel and configuration lists, and the report
 * columns. A value reader takes a row and a configuration and reads the row's raw code from the
 * chosen channel's record. It then turns that code into text or a typed value through the row's
 * codec and the code tables. Frequencies are decoded with the sub-band and the 25 kHz flag from
 * channel index 0's record, and their hertz value is parsed back from that text.
 */
#include "model/ChannelSchema.h"

#include "model/CodeTables.h"
#include "model/Frequency.h"

#include <algorithm>
#include <cassert>

namespace telim {

namespace {

using Id = FieldId;
using S = FieldScope;
using C = FieldCodec;
using E = FieldEntry;
using T = ReportTable;
using K = FieldKind;
// Fills the kind column of rows that run no number checks.
constexpr std::nullopt_t none = std::nullopt;

// The blockers column uses these: on(X) blocks a field while box X is checked, and off(X) blocks
// it while X is unchecked, as Repeat and Nak2Dte are blocked while Ack is off.
constexpr FieldBlocker on(Id by) {
    return {by, true};
}
constexpr FieldBlocker off(Id by) {
    return {by, false};
}

// clang-format off
constexpr std::array<SchemaField, kFieldIdCount> kSchema{{
//   field             place                  scope           codec           name          order  control        entry        kind           report table   heading       col  extra value           blockers
    {Id::Header,       field::kHeader,        S::Computed,    C::Raw,         nullptr,      0,  nullptr,          E::None,      none,          T::None,     nullptr,      0,  nullptr, 0, 0,         {}},
    {Id::DigRepeatT,   field::kDigRepeat,     S::Channel,     C::Number,      "digRepeatT", 26, "DigRepeatT",     E::Number,    K::DigRepeatT, T::Advanced, "DigRepeatT", 15, nullptr, 0, 0,         {}},
    {Id::Spacing25,    field::kSpacing25,     S::Configuration, C::Flag,      "spacing25",  1,  nullptr,          E::None,      none,          T::None,     nullptr,      0,  nullptr, 0, 0,         {}},
    {Id::Active,       field::kActiveChannels, S::Configuration, C::ActiveBit, "active",    21, "ChAttivo",       E::Active,    none,          T::Basic,    "Active",     1,  nullptr, 0, 0,         {}},
    {Id::SecondFamily, field::kSecondFamily,  S::Configuration, C::Flag,      "secondFamily", 2, nullptr,         E::None,      none,          T::None,     nullptr,      0,  nullptr, 0, 0,         {}},
    {Id::RxFreq,       field::kRxWord,        S::Channel,     C::Frequency,   "rxFreq",     1,  "RxFreq",         E::Frequency, none,          T::Basic,    "RxFreq",     2,  "rxHz", 2.1, 0,        {}},
    {Id::TxFreq,       field::kTxWord,        S::Channel,     C::Frequency,   "txFreq",     2,  "TxFreq",         E::Frequency, none,          T::Basic,    "TxFreq",     3,  "txHz", 2.2, 0,        {}},
    {Id::SysCode,      field::kSysCode,       S::Channel,     C::Number,      "sysCode",    3,  "SysCode",        E::Number,    K::SysCode,    T::Basic,    "SysCode",    4,  nullptr, 0, 0,         {on(Id::AddFromDte)}},
    {Id::ItsAdr,       field::kItsAdr,        S::Channel,     C::Number,      "itsAdr",     4,  "ItsAdr",         E::Number,    K::ItsAdr,     T::Basic,    "ItsAdr",     5,  nullptr, 0, 0,         {}},
    {Id::TarAdr,       field::kTarAdr,        S::Channel,     C::Number,      "tarAdr",     5,  "TarAdr",         E::Number,    K::TarAdr,     T::Basic,    "TarAdr",     6,  nullptr, 0, 0,         {on(Id::AddFromDte), on(Id::RxAddForTx)}},
    {Id::DigAdr,       field::kDigAdr,        S::Channel,     C::Number,      "digAdr",     6,  "DigAdr",         E::Number,    K::DigAdr,     T::Basic,    "DigAdr",     7,  nullptr, 0, 0,         {on(Id::AddFromDte), on(Id::RxAddForTx)}},
    {Id::Baud,         field::kBaud,          S::Channel,     C::Baud,        "baud",       7,  "BaudDte",        E::Number,    K::BaudDte,    T::Basic,    "Baud",       9,  nullptr, 0, 0,         {}},
    {Id::Parity,       field::kParity,        S::Channel,     C::Parity,      "parity",     8,  "ParityLabel",    E::Choice,    none,          T::Basic,    "Parity",     10, nullptr, 0, 0,         {}},
    {Id::PwSavOffTicks, field::kPwSavOffTicks, S::Computed,   C::Raw,         nullptr,      0,  nullptr,          E::None,      none,          T::None,     nullptr,      0,  nullptr, 0, 0,         {}},
    {Id::Broad,        field::kBroad,         S::Channel,     C::Flag,        "broad",      10, "Broad",          E::Flag,      none,          T::Advanced, "Broad",      1,  nullptr, 0, 0,         {on(Id::Ack), on(Id::Echo), on(Id::AddFromDte)}},
    {Id::Ack,          field::kAck,           S::Channel,     C::Flag,        "ack",        11, "Ack",            E::Flag,      none,          T::Advanced, "Ack",        2,  nullptr, 0, 0,         {on(Id::Broad), on(Id::Echo)}},
    {Id::Echo,         field::kEcho,          S::Channel,     C::Flag,        "echo",       12, "Echo",           E::Flag,      none,          T::Advanced, "Echo",       3,  nullptr, 0, 0,         {on(Id::Broad), on(Id::Ack)}},
    {Id::Nak2Dte,      field::kNak2Dte,       S::Channel,     C::Flag,        "nak2Dte",    13, "Nak2Dte",        E::Flag,      none,          T::Advanced, "Nak2Dte",    4,  nullptr, 0, 0,         {off(Id::Ack)}},
    {Id::Add2Dte,      field::kAdd2Dte,       S::Channel,     C::Flag,        "add2Dte",    14, "Add2Dte",        E::Flag,      none,          T::Advanced, "Add2Dte",    5,  nullptr, 0, 0,         {on(Id::Broad)}},
    {Id::RxAddForTx,   field::kRxAddForTx,    S::Channel,     C::Flag,        "rxAddForTx", 15, "RxAddForTx",     E::Flag,      none,          T::Advanced, "RxAddForTx", 6,  nullptr, 0, 0,         {on(Id::Broad), on(Id::AddFromDte)}},
    {Id::AddFromDte,   field::kAddFromDte,    S::Channel,     C::Flag,        "addFromDte", 16, "AddFromDte",     E::Flag,      none,          T::Advanced, "AddFromDte", 7,  nullptr, 0, 0,         {on(Id::Broad), on(Id::RxAddForTx)}},
    {Id::Cts485,       field::kCts485,        S::Channel,     C::Flag,        "cts485",     17, "Cts485",         E::Flag,      none,          T::Advanced, "Cts485",     8,  nullptr, 0, 0,         {on(Id::Rt485)}},
    {Id::Power,        field::kPower,         S::Channel,     C::Power,       "power",      9,  "PowerSel",       E::Choice,    none,          T::Basic,    "Power",      11, nullptr, 0, 0,         {}},
    {Id::Lbt,          field::kLbt,           S::Channel,     C::Flag,        "lbt",        18, "Lbt",            E::Flag,      none,          T::Advanced, "Lbt",        9,  nullptr, 0, 0,         {}},
    {Id::RtcUpd,       field::kRtcUpd,        S::Channel,     C::Flag,        "rtcUpd",     19, "RtcUpd",         E::Flag,      none,          T::Advanced, "RtcUpd",     10, nullptr, 0, 0,         {}},
    {Id::Rt485,        field::kRt485,         S::Channel,     C::Flag,        "rt485",      20, "Rt485",          E::Flag,      none,          T::Advanced, "Rt485",      11, nullptr, 0, 0,         {}},
    {Id::Spare18,      field::kSpare18,       S::Spare,       C::Raw,         nullptr,      0,  nullptr,          E::None,      none,          T::None,     nullptr,      0,  nullptr, 0, 0,         {}},
    {Id::TimeDtx,      field::kTimeDtx,       S::Channel,     C::Number,      "timeDtx",    22, "TimeDtx",        E::Number,    K::TimeDtx,    T::Advanced, "TimeDtx",    12, nullptr, 0, 0,         {on(Id::Cts485)}},
    {Id::Repeat,       field::kRepeat,        S::Channel,     C::Number,      "repeat",     23, "Repeat",         E::Number,    K::Repeat,     T::Basic,    "Repeat",     8,  nullptr, 0, 0,         {off(Id::Ack)}},
    {Id::PwSavOff,     field::kPwSavOff,      S::Channel,     C::Number,      "pwSavOff",   24, "PwSavOff",       E::Number,    K::PwSavOff,   T::Advanced, "PwSavOff",   13, "pwSavOffMs", 24.5, 10, {}},
    {Id::PwSava,       field::kPwSava,        S::Channel,     C::Number,      "pwSava",     25, "PwSava",         E::Number,    K::PwSava,     T::Advanced, "PwSava",     14, "pwSavaMs", 25.5, 100,  {}},
    {Id::Checksum,     field::kChecksum,      S::Computed,    C::Raw,         nullptr,      0,  nullptr,          E::None,      none,          T::None,     nullptr,      0,  nullptr, 0, 0,         {}},
}};
// clang-format on

/// True for the fields every channel has a value of (the active flag is kept in channel
/// 1's record, one bit a channel).
bool perChannel(const SchemaField& f) {
    // Active has configuration scope, but each channel owns one bit of its mask. Its ActiveBit
    // codec therefore puts it among the per-channel fields and keeps it out of
    // configurationFields.
    return f.scope == FieldScope::Channel || f.codec == FieldCodec::ActiveBit;
}

/// The named rows that `keep` takes, in their order.
template <class Keep> std::vector<const SchemaField*> namedInOrder(Keep keep) {
    std::vector<const SchemaField*> out;
    // Unnamed rows (header, ticks, spare bits, checksum) are dropped whatever keep says.
    for (const SchemaField& f : kSchema)
        if (f.name != nullptr && keep(f)) out.push_back(&f);
    // std::sort is not stable, so order values within one list must differ. The per-channel rows
    // use 1..26 once each, and the configuration rows use 1 and 2.
    std::sort(out.begin(), out.end(),
              [](const SchemaField* a, const SchemaField* b) { return a->order < b->order; });
    return out;
}

// A code with no caption prints as its number; for example, baud code 3 gives "code 3".
std::string codeText(const std::optional<std::string>& text, int code) {
    return text ? *text : "code " + std::to_string(code);
}

// Keeps nullopt for an unknown code so that codeText can fall back to "code N".
std::optional<std::string> letter(std::optional<char> c) {
    if (!c) return std::nullopt;
    return std::string(1, *c);
}

bool spacing25Of(const ChannelTable& table) {
    // The spacing flag is configuration-wide and lives in channel index 0's record, whichever
    // channel is being read.
    return field::kSpacing25.on(table.channel(0));
}

} // namespace

const std::array<SchemaField, kFieldIdCount>& channelSchema() {
    return kSchema;
}

const SchemaField& schemaField(FieldId id) {
    // The array is indexed by the enum value, so its rows must stay in FieldId order; the assert
    // catches a row out of place.
    const SchemaField& f = kSchema[static_cast<std::size_t>(id)];
    assert(f.id == id);
    return f;
}

const std::vector<const SchemaField*>& channelFields() {
    // Built once on the first call as a function-local static, then shared; the returned reference
    // stays valid for the program's life.
    static const std::vector<const SchemaField*> fields = namedInOrder(perChannel);
    return fields;
}

const std::vector<const SchemaField*>& configurationFields() {
    // The named rows that are not per-channel: here spacing25, then secondFamily.
    static const std::vector<const SchemaField*> fields =
        namedInOrder([](const SchemaField& f) { return !perChannel(f); });
    return fields;
}

const SchemaField* findChannelField(std::string_view name) {
    // A configuration-wide name such as spacing25 is not in this list and gives nullptr.
    for (const SchemaField* f : channelFields())
        if (name == f->name) return f;
    return nullptr;
}

std::string channelFieldNames() {
    std::string names;
    for (const SchemaField* f : channelFields())
        names += std::string(names.empty() ? "" : ", ") + f->name;
    return names;
}

std::vector<const SchemaField*> reportColumns(ReportTable table) {
    std::vector<const SchemaField*> out;
    // Selects rows by table tag and sorts them by column; for Basic this gives Active, RxFreq,
    // TxFreq and so on, up to Power at column 11.
    for (const SchemaField& f : kSchema)
        if (f.table == table) out.push_back(&f);
    std::sort(out.begin(), out.end(),
              [](const SchemaField* a, const SchemaField* b) { return a->column < b->column; });
    return out;
}

std::string fieldText(const SchemaField& f, const StoredConfiguration& cfg, int c) {
    const ChannelRecord& rec = cfg.table.channel(c);
    // The raw code is read from record c for every codec, even ActiveBit, which does not use it.
    const int code = f.at.get(rec);
    switch (f.codec) {
    case FieldCodec::Raw:
    case FieldCodec::Number: return std::to_string(code);
    case FieldCodec::Flag: return code != 0 ? "true" : "false";
    // The active flag is channel c's bit of the mask kept in channel index 0's record, not a field
    // of record c.
    case FieldCodec::ActiveBit: return f.at.bitOf(cfg.table.channel(0), c) ? "true" : "false";
    case FieldCodec::Baud: {
        // Code 6 gives "9600"; code 3, which has no rate, gives "code 3".
        const auto baud = baudFromCode(code);
        return codeText(baud ? std::optional<std::string>(std::to_string(*baud)) : std::nullopt,
                        code);
    }
    // Parity code 1 gives "E"; power code 0 has no letter and gives "code 0".
    case FieldCodec::Parity: return codeText(letter(parityFromCode(code)), code);
    case FieldCodec::Power: return codeText(letter(powerFromCode(code)), code);
    case FieldCodec::Frequency:
        // The decode needs the sub-band and the configuration's spacing; the second argument is
        // true only for the RxFreq row.
        return storedFrequencyText(rec, f.id == FieldId::RxFreq, cfg.subBand,
                                   spacing25Of(cfg.table));
    }
    return {};
}

FieldValue fieldValue(const SchemaField& f, const StoredConfiguration& cfg, int c) {
    const ChannelRecord& rec = cfg.table.channel(c);
    const int code = f.at.get(rec);
    FieldValue v;
    // Both helpers leave v as Null when given nullopt, so an uncaptioned code becomes JSON null
    // instead of "code N".
    auto number = [&v](std::optional<long long> n) {
        if (!n) return;
        v.type = FieldValue::Type::Number;
        v.number = *n;
    };
    auto text = [&v](std::optional<std::string> t) {
        if (!t) return;
        v.type = FieldValue::Type::Text;
        v.text = std::move(*t);
    };
    switch (f.codec) {
    case FieldCodec::Raw:
    // Raw and Number codes always become numbers.
    case FieldCodec::Number: number(code); break;
    case FieldCodec::Flag:
    case FieldCodec::ActiveBit:
        v.type = FieldValue::Type::Bool;
        // Flag rows test the record's own code for nonzero, while ActiveBit rows read channel c's
        // bit of channel index 0's mask.
        v.flag = f.codec == FieldCodec::Flag ? code != 0 : f.at.bitOf(cfg.table.channel(0), c);
        break;
    case FieldCodec::Baud: {
        const auto baud = baudFromCode(code);
        // The JSON number is the rate, not the code: code 6 gives 9600, and code 5 gives Null.
        number(baud ? std::optional<long long>(*baud) : std::nullopt);
        break;
    }
    case FieldCodec::Parity: text(letter(parityFromCode(code))); break;
    case FieldCodec::Power: text(letter(powerFromCode(code))); break;
    // Frequencies stay text, the same string the window shows.
    case FieldCodec::Frequency: text(fieldText(f, cfg, c)); break;
    }
    return v;
}

FieldValue fieldExtraValue(const SchemaField& f, const StoredConfiguration& cfg, int c) {
    FieldValue v;
    if (f.extraName == nullptr) return v;
    if (f.codec == FieldCodec::Frequency) {
        // The hertz value is parsed back from the displayed text, so a text that frequencyHz
        // rejects leaves the result Null.
        if (const auto hz = frequencyHz(fieldText(f, cfg, c))) {
            v.type = FieldValue::Type::Number;
            v.number = *hz;
        }
        return v;
    }
    v.type = FieldValue::Type::Number;
    // Other rows scale the stored code by extraFactor. A PwSavOff code of 7 (factor 10) gives 70,
    // and a PwSava code of 7 (factor 100) gives 700.
    v.number = static_cast<long long>(f.at.get(cfg.table.channel(c))) * f.extraFactor;
    return v;
}

std::optional<long long> frequencyHz(std::string_view text) {
    // "868.612.50": MHz, kHz and the tens of hertz, each group of the stated width.
    if (text.size() != 10 || text[3] != '.' || text[7] != '.') return std::nullopt;
    long long hz = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The dots are skipped, so the eight digits build up as one decimal number.
        if (i == 3 || i == 7) continue;
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        hz = hz * 10 + (text[i] - '0');
    }
    // The last group counts tens of hertz: "868.612.50" builds 86861250, which times ten is
    // 868612500 Hz.
    return hz * 10;
}

} // namespace telim
