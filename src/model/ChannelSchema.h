#pragma once
// The channel record as one table, in the way a memory-layout table declares a radio's
// memory: one row per field of bytes 1..24, in byte order, every bit of the record in
// exactly one row. A row gives the field's place (byte and bits, or a run of bytes), its
// name in JSON and CSV and its place among the named fields, the main window's control and
// how a user enters it, the numeric kind whose checks it runs, its text codec, its column
// in the report's tables, and the option boxes that keep it from being changed.
//
// The window's table binding, the configuration report (text, JSON, CSV), `telimctl set`,
// `import`, `export` and `diff` and the Compare window are all made from this table: a new
// field is one more row.
#include "model/ChannelTable.h"
#include "model/FieldRules.h"
#include "model/RecordFields.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace telim {

/// Every field of a channel record, in byte order.
enum class FieldId {
    Header,
    DigRepeatT,
    Spacing25,
    Active,
    SecondFamily,
    RxFreq,
    TxFreq,
    SysCode,
    ItsAdr,
    TarAdr,
    DigAdr,
    Baud,
    Parity,
    PwSavOffTicks,
    Broad,
    Ack,
    Echo,
    Nak2Dte,
    Add2Dte,
    RxAddForTx,
    AddFromDte,
    Cts485,
    Power,
    Lbt,
    RtcUpd,
    Rt485,
    Spare18,
    TimeDtx,
    Repeat,
    PwSavOff,
    PwSava,
    Checksum,
    Count
};
constexpr int kFieldIdCount = static_cast<int>(FieldId::Count);

/// Whose value a field holds.
enum class FieldScope {
    Channel,       ///< the channel's own value, in every record
    Configuration, ///< one value for the whole configuration, kept in channel 1's record
    Computed,      ///< made when the configuration is sent or saved (header, ticks, checksum)
    Spare,         ///< bits the program keeps as they are
};

/// How a field's stored bits read as text and as a typed value.
enum class FieldCodec {
    Raw,       ///< a number with no text of its own (computed bytes)
    Number,    ///< a decimal number
    Flag,      ///< true / false
    ActiveBit, ///< channel n's bit of the active-channel mask in channel 1's record
    Baud,      ///< baud-rate code: the rate, or "code N" for a code without one
    Parity,    ///< parity code: N, E, O, or "code N"
    Power,     ///< power code: L, M, H, or "code N"
    Frequency, ///< synthesizer word: the frequency as the window shows it
};

/// How the main window takes a field's value.
enum class FieldEntry {
    None,      ///< not entered by the user
    Frequency, ///< typed into a frequency field, checked when the field is left
    Number,    ///< typed into a number field, checked (and repaired) when the field is left
    Choice,    ///< a label clicked until it shows the value (parity N/E/O, power L/M/H)
    Flag,      ///< a check box
    Active,    ///< the active-channel box, with the rules of the active group
};

/// The table of the text report a field is a column of.
enum class ReportTable { None, Basic, Advanced };

/// An option box that keeps a field from being changed: while `by` is checked (`whenOn`)
/// or while it is not.
struct FieldBlocker {
    FieldId by;
    bool whenOn;
};

/// One row of the schema.
struct SchemaField {
    FieldId id;
    RecordField at;
    FieldScope scope;
    FieldCodec codec;
    /// The name in `show --json`, CSV, `set` and `diff` ("sysCode"); nullptr for none.
    const char* name;
    /// Place among the named fields of its scope, from 1; 0 for a field without a name.
    int order;
    /// The main window's control array ("SysCode"); nullptr for none.
    const char* control;
    FieldEntry entry;
    /// For numbers: the kind whose checks run when the field is left.
    std::optional<FieldKind> kind;
    ReportTable table;
    const char* heading; ///< the column heading in the report's table
    int column;          ///< place in that table, from 1
    /// A second JSON value made from this one ("rxHz", "pwSavOffMs"), its place (between the
    /// places of the named fields) and, for a number, the factor it is multiplied by.
    const char* extraName;
    double extraOrder;
    int extraFactor;
    std::array<std::optional<FieldBlocker>, 3> blockers;
};

/// Every row, in byte order.
const std::array<SchemaField, kFieldIdCount>& channelSchema();
/// The row of a field.
const SchemaField& schemaField(FieldId id);
/// The per-channel fields a user can set, in the order of `show --json`.
const std::vector<const SchemaField*>& channelFields();
/// The configuration-wide record fields with a name (spacing25, secondFamily), in order.
const std::vector<const SchemaField*>& configurationFields();
/// The per-channel field of a name (exact, case-sensitive); nullptr for any other name.
const SchemaField* findChannelField(std::string_view name);
/// Every per-channel field name, separated by ", " (for messages).
std::string channelFieldNames();
/// The fields of a report table, in column order.
std::vector<const SchemaField*> reportColumns(ReportTable table);

/// A field's value as a typed value for JSON: nothing (a code without a meaning), a
/// number, a flag or a text.
struct FieldValue {
    enum class Type { Null, Number, Bool, Text };
    Type type = Type::Null;
    long long number = 0;
    bool flag = false;
    std::string text;
};

/// What a configuration holds, read through the schema: the table and the sub-band the
/// frequencies are decoded for.
struct StoredConfiguration {
    const ChannelTable& table;
    int subBand;
};

/// The field's value in channel index `c` (0..5) as text: decimal numbers, "true" /
/// "false", the frequency as the window shows it, the parity or power letter, the baud
/// rate; a baud, parity or power code without a text as "code N".
std::string fieldText(const SchemaField& f, const StoredConfiguration& cfg, int c);
/// The same as a typed value: a code without a text is Null.
FieldValue fieldValue(const SchemaField& f, const StoredConfiguration& cfg, int c);
/// The field's second value (see SchemaField::extraName) as a typed value.
FieldValue fieldExtraValue(const SchemaField& f, const StoredConfiguration& cfg, int c);

/// A frequency as the window shows it ("868.612.50") in hertz (868612500); nullopt for a
/// text that is not one.
std::optional<long long> frequencyHz(std::string_view text);

} // namespace telim
