#pragma once
// Entering one value into a field of a channel, through the rules of the channel grid: a
// number or frequency is typed and checked as when its field is left, a box is set with its
// click rules, a parity or power label is stepped. The result is typed: accepted (perhaps
// in the field's own form), repaired with the rule's message, or refused with the message
// and the reason. `telimctl set` and `import` and the window's Compare take values with it.
#include "engine/ChannelGrid.h"
#include "model/ChannelSchema.h"

#include <optional>
#include <string>
#include <string_view>

namespace telim {

/// Why a value was refused.
enum class RefusalReason {
    None,
    Blocked,     ///< an option box, the sub-band or the model keeps the field as it is
    Invalid,     ///< the value cannot be one of the field's (text for a number, 4800x baud)
    OffBand,     ///< a frequency outside the band's limits: the field would hold the limit
    ActiveGroup, ///< the active group's rules clear the box again
    NotShown,    ///< the main window does not show the field (only the window refuses this)
};

/// What became of a value.
struct FieldEntryResult {
    bool accepted = false;
    /// Refused: why (the rule's message when it gave one). Accepted: the rule's message when
    /// it repaired the value ("Maximum allowed value: 240"), or what the field shows when
    /// that is not the value given ("entered as 869.412.50"); "" otherwise.
    std::string message;
    /// Accepted with a repair: the field holds the repaired value, `message` says which.
    bool repaired = false;
    RefusalReason reason = RefusalReason::None;
};

/// A value as a user writes it, in the form fieldText gives: blanks around it dropped,
/// "yes"/"on"/"1" -> "true" and "no"/"off"/"0" -> "false", parity and power letters upper
/// case, leading zeros of a number dropped. Numbers and frequencies are otherwise kept as
/// written: the rules judge them. nullopt (with `problem`) when the value cannot be one of
/// the field's (an empty value, "maybe" for a flag, "X" for parity).
std::optional<std::string> normalizedValue(const SchemaField& field, std::string_view value,
                                           std::string& problem);

/// Why the main window does not show the field of channel `row` (0..5): under the frame that
/// covers the rows a sub-band does not use, or hidden by the active group; nullopt when it
/// shows it. The engine takes values for hidden channels: this only names them.
std::optional<std::string> notShownReason(const ChannelGrid& grid, int row,
                                          const SchemaField& field);

/// Enters `value` (as normalizedValue gives it) into channel `row` (0..5). Refused: a field an
/// option box, the sub-band or the model keeps as it is (unless it already holds the value),
/// a frequency the rules clamp to the band's limit or cannot read, a number field given text
/// or a baud rate not in the list, an active box the group's rules clear again. Accepted: a
/// number repaired to its field's maximum (with the rule's message); a value entered in the
/// field's own form.
FieldEntryResult enterValue(ChannelGrid& grid, int row, const SchemaField& field,
                            const std::string& value);

} // namespace telim
