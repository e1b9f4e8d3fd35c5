#pragma once
// How a value of a configuration's field (as the channel schema names it) is entered into
// the main window's form the way a user enters it (typed into a field and left, a check box
// or a cycling label clicked), so that every value goes through the window's checks and
// repairs. `ConfigurationEditor` opens a file in the form, enters values and saves it with
// Save As: what `telimctl set` and `telimctl import` do.
#include "cli/HeadlessView.h"
#include "engine/Controls.h"
#include "forms/MainForm.h"
#include "model/ChannelSchema.h"
#include "model/FieldRules.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace telim {

/// A value as a user writes it, in the form fieldText gives: blanks around it
/// dropped, "yes"/"on"/"1" -> "true" and "no"/"off"/"0" -> "false", parity and power letters
/// upper case, leading zeros of a number dropped. Numbers and frequencies are otherwise kept
/// as written: the window judges them. nullopt (with `problem`) when the value cannot be one
/// of the field's (an empty value, "maybe" for a flag, "X" for parity).
std::optional<std::string> normalizedValue(const SchemaField& field, std::string_view value,
                                           std::string& problem);

/// What became of a value entered into the window.
struct FieldEntryResult {
    bool accepted = false;
    /// Refused: why (the window's message when it gave one). Accepted: the window's message
    /// when it repaired the value ("Maximum allowed value: 240"), or what the field shows
    /// when that is not the value given ("entered as 869.412.50"); "" otherwise.
    std::string message;
};

/// Why the window keeps the field of channel `row` (0..5) out of a user's reach: under the
/// frame that covers the rows a sub-band does not use, or hidden by the active group;
/// nullopt when the window shows it. A shown field may still be disabled.
std::optional<std::string> fieldHidden(const MainForm& form, int row, const SchemaField& field);

/// Enters `value` (as normalizedValue gives it) into channel `row` (0..5) as a user does,
/// and judges what the window made of it. Refused: a field the window does not show or
/// has disabled (unless it already shows the value), a frequency the window clamps to the
/// band's limit or cannot read, a number field given text or a baud rate not in the list,
/// an active box the group's rules clear again. Accepted: a number repaired to its field's
/// maximum (with the window's message); a value the window enters in its own form.
FieldEntryResult enterField(MainForm& form, int row, const SchemaField& field,
                            const std::string& value);

/// A configuration file in the main window's form, for the command line: opened with
/// File/Open, edited field by field as a user would, saved with Save As. Message boxes go
/// to `err`.
class ConfigurationEditor {
public:
    explicit ConfigurationEditor(std::ostream& err);
    ConfigurationEditor(const ConfigurationEditor&) = delete;
    ConfigurationEditor& operator=(const ConfigurationEditor&) = delete;

    /// File/Open. False (with the window's message on `err`) when the window does not open
    /// it. A status message the window shows after opening (a stored frequency outside the
    /// band) is printed as "NAME: message", NAME being `shownAs` or else the path.
    bool open(const std::string& path, const std::string& shownAs = {});

    /// Enters `value` (as the user writes it) into `field` of channel `row` (0..5). Prints
    /// "channel N FIELD: message" on `err` for a repair or a refusal; false when refused.
    bool set(int row, const SchemaField& field, std::string_view value);

    /// The port selector's OK on port 1..16; false (message on `err`) for another number.
    bool setPort(int port);

    /// Save As into `path` (replacing it only with `force`); false when nothing was written.
    bool saveAs(const std::string& path, bool force);

    MainForm& form() { return form_; }
    const MainForm& form() const { return form_; }

private:
    std::ostream& err_;
    HeadlessView view_;
    MainForm form_;
};

/// The file Save As writes for `path`: the path itself when it exists or ends in ".qcf",
/// otherwise the path with ".qcf" added, as the window's save dialog completes it.
std::string savedFileName(const std::string& path);

} // namespace telim
