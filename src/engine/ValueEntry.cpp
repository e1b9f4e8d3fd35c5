/*
 * Enters user-given field values into a ChannelGrid the way the window's controls would take them,
 * and explains why a value cannot be entered. normalizedValue first brings a text into the form
 * the grid shows: true or false, an upper-case letter, or a number without leading zeros.
 * enterValue then picks a helper by the field's entry kind; the helper clicks a box, steps a
 * choice, or types text and leaves the field. Each helper compares the grid's state afterwards
 * with what was asked and returns a FieldEntryResult: accepted, repaired with the rules' message,
 * or refused with a RefusalReason. The wording helpers work out from the grid's state why a row is
 * hidden or a control disabled.
 */
#include "engine/ValueEntry.h"

#include "model/Frequency.h"
#include "model/Numbers.h"
#include "model/RecordFields.h"
#include "model/TextCase.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace telim {

namespace {

// A text made only of blanks gives an empty view, which normalizedValue reports as "no value
// given".
std::string_view trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

// "1, 2 and 3" style lists of channel numbers (1-based).
std::string channelList(const std::vector<int>& rows) {
    // Rows are 0-based and shown 1-based: {0, 1, 2} gives "1, 2 and 3", {3} gives "4", and an
    // empty list gives an empty text.
    std::string out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) out += i + 1 == rows.size() ? " and " : ", ";
        out += std::to_string(rows[i] + 1);
    }
    return out;
}

std::vector<int> activeRows(const ChannelGrid& grid) {
    std::vector<int> rows;
    for (int r = 0; r < ChannelGrid::kRows; ++r)
        if (grid.row(Ctl::ChAttivo, r).checked) rows.push_back(r);
    return rows;
}

std::string spacingText(const ChannelGrid& grid) {
    return grid.context().gridSpacing25() ? "25 kHz" : "12.5 kHz";
}

/// Why the field of a row is out of the user's reach, or nullopt when the window shows it.
std::optional<std::string> notShown(const ChannelGrid& grid, int row, const SchemaField& f) {
    const int usable = grid.usableChannels();
    // Rows past the usable count are explained first. With 4 usable channels, row 4 (channel 5)
    // gets "... (channels 1 to 4 are)".
    if (row >= usable) {
        const std::string inUse = usable == 1 ? "only channel 1 is"
                                  : usable == 2
                                      ? "channels 1 and 2 are"
                                      : "channels 1 to " + std::to_string(usable) + " are";
        return "not in use on sub-band " + std::to_string(grid.context().gridSubBand()) + " with " +
               spacingText(grid) + " spacing (" + inUse + ")";
    }
    if (grid.row(ctlOfField(f.id), row).visible) return std::nullopt;
    const std::vector<int> active = activeRows(grid);
    const std::string during = active.size() == 1
                                   ? " while channel " + channelList(active) + " is active"
                                   : " while channels " + channelList(active) + " are active";
    // An inactive row is hidden. An active row whose control is invisible is an active channel
    // that shows only its frequencies; the main channel named is the first active one.
    if (std::find(active.begin(), active.end(), row) == active.end())
        return "hidden" + during + " (only active channels are shown)";
    return "only the frequencies of this channel are shown" + during + " (channel " +
           std::to_string(active.front() + 1) + " is the main channel)";
}

std::string disabledReason(const ChannelGrid& grid, int row, const SchemaField& f) {
    const ControlState& s = grid.row(ctlOfField(f.id), row);
    // The first matching check wins: a locked control, then the power field, then the
    // second-family exceptions read from channel 0, then the field's blockers.
    if (s.locked)
        return "the frequencies are fixed on sub-band " +
               std::to_string(grid.context().gridSubBand());
    if (f.id == FieldId::Power)
        return "the power level is fixed on sub-band " +
               std::to_string(grid.context().gridSubBand());
    const bool secondFamily = field::kSecondFamily.on(grid.table().channel(0));
    if (secondFamily &&
        (f.id == FieldId::Rt485 || f.id == FieldId::Cts485 || f.id == FieldId::DigRepeatT))
        return "disabled on a modem of the second family";
    std::string reasons;
    for (const auto& b : f.blockers) {
        // A blocker counts when the box it names is in the state it blocks on. Several are joined
        // with "or", as in "disabled while X is on or Y is off". Null blockers are skipped.
        if (!b || grid.row(ctlOfField(b->by), row).checked != b->whenOn) continue;
        reasons += std::string(reasons.empty() ? "" : " or ") + schemaField(b->by).name + " is " +
                   (b->whenOn ? "on" : "off");
    }
    if (reasons.empty()) return "the window does not let it be changed here";
    return "disabled while " + reasons;
}

/// Why the active group's rules cleared box `row` again.
std::string activeRefusal(const ChannelGrid& grid, int row) {
    // Called after a click left the box unchecked, it works out the cause from the other active
    // rows. It tests the neighbour rule of sub-bands 9 and 14, then the one-active-channel model,
    // then the limit of three. For example, on sub-band 9 with channel 3 active, asking for
    // channel 4 gives the neighbour message.
    std::vector<int> others = activeRows(grid);
    others.erase(std::remove(others.begin(), others.end(), row), others.end());
    const int subBand = grid.context().gridSubBand();
    if ((subBand == 9 || subBand == 14) && std::any_of(others.begin(), others.end(), [&](int o) {
            return o == row - 1 || o == row + 1;
        }))
        return "neighbouring channels cannot both be active on sub-band " + std::to_string(subBand);
    if (grid.context().gridOneActiveChannelModel() && subBand != 14 && !others.empty())
        return "only one channel can be active on this model outside sub-band 14 (channel " +
               std::to_string(others.front() + 1) + " is)";
    if (others.size() >= 3) return "at most three channels can be active";
    return "the active-channel rules refuse it";
}

/// Types `text` into a field and leaves it, as a user does; true when the rules gave the
/// focus back to the field (they repaired or refused the text).
bool typeAndLeave(ChannelGrid& grid, Ctl c, int r, const std::string& text) {
    grid.showFieldMessage(c);
    grid.textEdited(c, r, text);
    grid.keyUp(c, r);
    // Discards any focus hand-back produced while typing, so the one read after leaveField comes
    // from leaving the field.
    grid.takeFocusGiven();
    grid.leaveField(c, r);
    const auto back = grid.takeFocusGiven();
    // Only a hand-back to this same control and row counts as the rules repairing or refusing the
    // text.
    if (back && back->first == c && back->second == r) {
        grid.showFieldMessage(c); // shows the field's message again
        return true;
    }
    return false;
}

FieldEntryResult refused(RefusalReason reason, std::string why) {
    // Fields in order: accepted, message, repaired, reason.
    return {false, std::move(why), false, reason};
}

FieldEntryResult accepted(std::string note = {}) {
    return {true, std::move(note), false, RefusalReason::None};
}

FieldEntryResult repaired(std::string message) {
    return {true, std::move(message), true, RefusalReason::None};
}

FieldEntryResult enterBox(ChannelGrid& grid, int row, const SchemaField& f, bool want) {
    const Ctl ctl = ctlOfField(f.id);
    // A box already in the wanted state is accepted without a click, so entering the same value
    // twice changes nothing.
    if (grid.row(ctl, row).checked == want) return accepted();
    if (!grid.row(ctl, row).enabled)
        return refused(RefusalReason::Blocked, disabledReason(grid, row, f));
    grid.click(ctl, row);
    // Leaving the active box stores the table, as the window does.
    if (f.entry == FieldEntry::Active) grid.storeIfFit();
    // The box is checked again after the click because the rules can leave it in the other state.
    if (grid.row(ctl, row).checked == want) return accepted();
    if (f.entry == FieldEntry::Active)
        return refused(RefusalReason::ActiveGroup, activeRefusal(grid, row));
    return refused(RefusalReason::Blocked, "the window does not take it");
}

FieldEntryResult enterChoice(ChannelGrid& grid, int row, const SchemaField& f,
                             const std::string& value) {
    const Ctl ctl = ctlOfField(f.id);
    // The value is compared with the shown text as normalizedValue gives it: a single upper-case
    // letter.
    if (grid.row(ctl, row).text == value) return accepted();
    if (!grid.row(ctl, row).enabled)
        return refused(RefusalReason::Blocked, disabledReason(grid, row, f));
    // N -> E -> O and L -> M -> H step round: at most two clicks reach any letter.
    for (int i = 0; i < 3 && grid.row(ctl, row).text != value; ++i)
        grid.click(ctl, row);
    // From N, asking for O takes two clicks (E, then O). A letter not reached within three clicks,
    // which bring the choice back round, is refused.
    if (grid.row(ctl, row).text == value) return accepted();
    return refused(RefusalReason::Invalid, "the window cannot step it to " + value);
}

FieldEntryResult enterNumber(ChannelGrid& grid, int row, const SchemaField& f,
                             const std::string& value) {
    const Ctl ctl = ctlOfField(f.id);
    if (grid.row(ctl, row).text == value) return accepted();
    if (!grid.row(ctl, row).enabled)
        return refused(RefusalReason::Blocked, disabledReason(grid, row, f));
    // The text is typed before it is checked for digits, so a non-number is refused only after the
    // grid's rules have acted on the field.
    const bool wasRepaired = typeAndLeave(grid, ctl, row, value);
    const std::string message = wasRepaired ? grid.fieldMessage(ctl) : std::string();
    // Text where a number belongs: the rules empty the field; that is no value to store.
    if (!isAllDigits(value))
        return refused(RefusalReason::Invalid,
                       message.empty() ? "a whole number is needed" : message);
    // A baud rate outside the list becomes 9600: another rate, not a repair of this one.
    if (wasRepaired && f.kind == FieldKind::BaudDte)
        return refused(RefusalReason::Invalid, message);
    // A number above the field's maximum becomes the maximum, with the rule's message.
    if (wasRepaired) return repaired(message);
    // A value the rules reformatted without handing the focus back is accepted, with a note of
    // what the field now shows.
    const std::string& shown = grid.row(ctl, row).text;
    if (shown != value) return accepted("entered as " + shown);
    return accepted();
}

FieldEntryResult enterFrequency(ChannelGrid& grid, int row, const SchemaField& f,
                                const std::string& value) {
    const Ctl ctl = ctlOfField(f.id);
    const ControlState& s = grid.row(ctl, row);
    if (s.text == value) return accepted();
    if (!s.enabled || s.locked)
        return refused(RefusalReason::Blocked, disabledReason(grid, row, f));
    // Off the band the window puts the limit in the field and gives the focus back: the
    // value asked for is not what would be stored.
    if (typeAndLeave(grid, ctl, row, value)) {
        const std::string& message = grid.fieldMessage(ctl);
        // An empty message or the generic input error means the text could not be read as a
        // frequency (Invalid); any other message is taken as the band limit (OffBand). An empty
        // message is replaced with the input error text.
        const bool unreadable = message.empty() || message == kFrequencyInputError;
        return refused(unreadable ? RefusalReason::Invalid : RefusalReason::OffBand,
                       message.empty() ? std::string(kFrequencyInputError) : message);
    }
    const std::string& shown = grid.row(ctl, row).text;
    if (shown != value) return accepted("entered as " + shown);
    return accepted();
}

} // namespace

std::optional<std::string> normalizedValue(const SchemaField& field, std::string_view value,
                                           std::string& problem) {
    // problem is written only when nullopt is returned.
    const std::string_view v = trimmed(value);
    if (v.empty()) {
        problem = "no value given";
        return std::nullopt;
    }
    switch (field.entry) {
    case FieldEntry::Flag:
    case FieldEntry::Active: {
        // Case does not matter: "Yes", "ON" and "1" all give "true".
        const std::string word = asciiLower(v);
        if (word == "true" || word == "yes" || word == "on" || word == "1") return "true";
        if (word == "false" || word == "no" || word == "off" || word == "0") return "false";
        problem = "'" + std::string(v) + "' is not true or false (nor yes/no, on/off, 1/0)";
        return std::nullopt;
    }
    case FieldEntry::Choice: {
        const bool parity = field.id == FieldId::Parity;
        const std::string letters = parity ? "NEO" : "LMH";
        // Only a single letter is taken, upper-cased: for parity "e" gives "E", while "even" is
        // refused.
        if (v.size() == 1) {
            const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(v[0])));
            if (letters.find(c) != std::string::npos) return std::string(1, c);
        }
        problem = "'" + std::string(v) + "' is not " +
                  (parity ? "N, E or O (none, even, odd)" : "L, M or H (low, medium, high)");
        return std::nullopt;
    }
    case FieldEntry::Number:
        // "0012" gives "12" and "000" gives "0". A text with other characters is returned trimmed,
        // and enterNumber refuses it later.
        if (isAllDigits(v)) {
            const auto first = v.find_first_not_of('0');
            return first == std::string_view::npos ? "0" : std::string(v.substr(first));
        }
        return std::string(v);
    case FieldEntry::Frequency:
    case FieldEntry::None: return std::string(v);
    }
    return std::string(v);
}

std::optional<std::string> notShownReason(const ChannelGrid& grid, int row,
                                          const SchemaField& field) {
    return notShown(grid, row, field);
}

FieldEntryResult enterValue(ChannelGrid& grid, int row, const SchemaField& field,
                            const std::string& value) {
    // Expects a value in normalizedValue's form: a box is set only by the exact text "true", and
    // any other text clears it.
    switch (field.entry) {
    case FieldEntry::Flag:
    case FieldEntry::Active: return enterBox(grid, row, field, value == "true");
    case FieldEntry::Choice: return enterChoice(grid, row, field, value);
    case FieldEntry::Number: return enterNumber(grid, row, field, value);
    case FieldEntry::Frequency: return enterFrequency(grid, row, field, value);
    case FieldEntry::None: break;
    }
    // Fields of entry kind None are not typed by the user, so they are refused as Blocked.
    return refused(RefusalReason::Blocked, "the field is not entered by the user");
}

} // namespace telim
