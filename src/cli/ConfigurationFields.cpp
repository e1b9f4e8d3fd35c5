/*
 * Puts command-line values into a configuration by driving the main window's form the way a user
 * would. `normalizedValue` turns the user's text into the form a field takes. `enterField` first
 * checks that the field is shown, then either clicks a box, steps a cycling label, or types into a
 * field and leaves it. It judges the outcome by reading back the control's state, the focus
 * request and the window's message labels. The reason helpers rebuild, from the form's current
 * state, the explanation given for a refusal. `ConfigurationEditor` owns a `HeadlessView` and a
 * `MainForm` built on it, loads the form once, and prints every message on `err`.
 */
#include "cli/ConfigurationFields.h"

#include "cli/SaveAs.h"
#include "model/Numbers.h"
#include "model/RecordFields.h"
#include "model/Variants.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <ostream>

namespace telim {

namespace {

// Each byte goes through unsigned char because `std::tolower` takes only an unsigned char value or
// EOF; a negative plain char would be undefined behaviour.
std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Returns a view into the caller's buffer, so it lives only as long as that storage. Example: "
// 42\n" gives first 2 and last 3, so substr(2, 2) is "42". An empty or all-blank input gives an
// empty view.
std::string_view trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

// "1, 2 and 3" style lists of channel numbers (1-based).
std::string channelList(const std::vector<int>& rows) {
    // Rows are 0-based and printed 1-based, and " and " comes only before the last item. Example:
    // {0, 2, 4} gives "1, 3 and 5", {1} gives "2", and an empty list gives "".
    std::string out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) out += i + 1 == rows.size() ? " and " : ", ";
        out += std::to_string(rows[i] + 1);
    }
    return out;
}

// Row indexes in ascending order whose active box is checked, whatever their visibility.
std::vector<int> activeRows(const MainForm& form) {
    std::vector<int> rows;
    for (int r = 0; r < MainForm::kRows; ++r)
        if (form.row(Ctl::ChAttivo, r).checked) rows.push_back(r);
    return rows;
}

std::string spacingText(const MainForm& form) {
    // Anything but a checked 25 kHz item is reported as 12.5 kHz.
    return form.item(Item::khz25).checked ? "25 kHz" : "12.5 kHz";
}

/// Why the field of a row is out of the user's reach, or nullopt when the window shows it.
std::optional<std::string> hiddenReason(const MainForm& form, int row, const SchemaField& f) {
    // Rows past the sub-band's usable count come first. Example: with 3 usable, row 4 gives "...
    // spacing (channels 1 to 3 are)".
    const int usable = form.usableChannels();
    if (row >= usable) {
        const std::string inUse = usable == 1 ? "only channel 1 is"
                                  : usable == 2
                                      ? "channels 1 and 2 are"
                                      : "channels 1 to " + std::to_string(usable) + " are";
        return "not in use on sub-band " + std::to_string(form.currentSubBand()) + " with " +
               spacingText(form) + " spacing (" + inUse + ")";
    }
    // The field's own control is what decides; a visible control needs no reason.
    if (form.row(ctlOfField(f.id), row).visible) return std::nullopt;
    // Otherwise the active group hides the row. Example: with active {0, 2}, `during` is " while
    // channels 1 and 3 are active".
    const std::vector<int> active = activeRows(form);
    const std::string during = active.size() == 1
                                   ? " while channel " + channelList(active) + " is active"
                                   : " while channels " + channelList(active) + " are active";
    if (std::find(active.begin(), active.end(), row) == active.end())
        return "hidden" + during + " (only active channels are shown)";
    // This is reached only when `row` is among the active rows, so `active` is not empty and
    // front() exists; the first active row is named as the main one.
    return "only the frequencies of this channel are shown" + during + " (channel " +
           std::to_string(active.front() + 1) + " is the main channel)";
}

std::string disabledReason(const MainForm& form, int row, const SchemaField& f) {
    // The checks run in a fixed order: locked frequencies, power, the second-family fields, then
    // the field's blockers. The first one that applies gives the text.
    const ControlState& s = form.row(ctlOfField(f.id), row);
    if (s.locked)
        return "the frequencies are fixed on sub-band " + std::to_string(form.currentSubBand());
    if (f.id == FieldId::Power)
        return "the power level is fixed on sub-band " + std::to_string(form.currentSubBand());
    // The family flag is read from channel 1's record (index 0), whichever row is asked about.
    const bool secondFamily = field::kSecondFamily.on(form.table().channel(0));
    if (secondFamily &&
        (f.id == FieldId::Rt485 || f.id == FieldId::Cts485 || f.id == FieldId::DigRepeatT))
        return "disabled on a modem of the second family";
    std::string reasons;
    // A blocker counts when its box in the same row is in the blocking state (checked equals
    // whenOn); null entries are skipped. Example: two matching blockers give "disabled while A is
    // on or B is off".
    for (const auto& b : f.blockers) {
        if (!b || form.row(ctlOfField(b->by), row).checked != b->whenOn) continue;
        reasons += std::string(reasons.empty() ? "" : " or ") + schemaField(b->by).name + " is " +
                   (b->whenOn ? "on" : "off");
    }
    if (reasons.empty()) return "the window does not let it be changed here";
    return "disabled while " + reasons;
}

/// Why the active group's rules cleared box `row` again.
std::string activeRefusal(const MainForm& form, int row) {
    // The row itself is removed because the refused click may have left its box in either state;
    // the rules are checked against the other active rows, and the first rule that matches gives
    // the reason.
    std::vector<int> others = activeRows(form);
    others.erase(std::remove(others.begin(), others.end(), row), others.end());
    const int subBand = form.currentSubBand();
    // Example: on sub-band 9, row 3 with row 2 active is refused as a neighbour.
    if ((subBand == 9 || subBand == 14) && std::any_of(others.begin(), others.end(), [&](int o) {
            return o == row - 1 || o == row + 1;
        }))
        return "neighbouring channels cannot both be active on sub-band " + std::to_string(subBand);
    if (form.item(Item::kt868h).checked && subBand != 14 && !others.empty())
        return "only one channel can be active on this model outside sub-band 14 (channel " +
               std::to_string(others.front() + 1) + " is)";
    // Three others means the row would have been a fourth.
    if (others.size() >= 3) return "at most three channels can be active";
    return "the active-channel rules refuse it";
}

/// Types `text` into a field and leaves it, as a user does; true when the window gave the
/// focus back to the field (it repaired or refused the text).
bool typeAndLeave(MainForm& form, Ctl c, int r, const std::string& text) {
    // Drops any pending focus request first, and again before leaving, so the request read after
    // focusOut can come only from leaving the field.
    form.takeFocusRequest();
    form.focusIn(c, r);
    form.textEdited(c, r, text);
    form.keyUp(c, r);
    form.takeFocusRequest();
    form.focusOut(c, r);
    // A request to focus this same control and row again is the window's sign that it repaired or
    // refused the text.
    const auto back = form.takeFocusRequest();
    if (back && back->ctl == c && back->row == r) {
        form.focusIn(c, r); // shows the field's message again
        return true;
    }
    return false;
}

FieldEntryResult refused(std::string why) {
    return {false, std::move(why)};
}

FieldEntryResult accepted(std::string note = {}) {
    return {true, std::move(note)};
}

FieldEntryResult enterBox(MainForm& form, int row, const SchemaField& f, bool want) {
    const Ctl ctl = ctlOfField(f.id);
    // A box already in the wanted state is accepted without a click, even when it is disabled.
    if (form.row(ctl, row).checked == want) return accepted();
    if (!form.row(ctl, row).enabled) return refused(disabledReason(form, row, f));
    form.click(ctl, row);
    // Leaving the active box stores the table, as the window does.
    if (f.entry == FieldEntry::Active) form.focusOut(ctl, row);
    // One click toggles the box; the window's rules may have cleared it again, so its state is
    // read back.
    if (form.row(ctl, row).checked == want) return accepted();
    return refused(f.entry == FieldEntry::Active ? activeRefusal(form, row)
                                                 : "the window does not take it");
}

FieldEntryResult enterChoice(MainForm& form, int row, const SchemaField& f,
                             const std::string& value) {
    const Ctl ctl = ctlOfField(f.id);
    // A value already shown is accepted even on a disabled label.
    if (form.row(ctl, row).text == value) return accepted();
    if (!form.row(ctl, row).enabled) return refused(disabledReason(form, row, f));
    // N -> E -> O and L -> M -> H step round: at most two clicks reach any letter.
    for (int i = 0; i < 3 && form.row(ctl, row).text != value; ++i)
        form.click(ctl, row);
    // The loop stops after three clicks, so a value the label never shows ends in a refusal
    // instead of an endless loop.
    if (form.row(ctl, row).text == value) return accepted();
    return refused("the window cannot step it to " + value);
}

FieldEntryResult enterNumber(MainForm& form, int row, const SchemaField& f,
                             const std::string& value) {
    const Ctl ctl = ctlOfField(f.id);
    if (form.row(ctl, row).text == value) return accepted();
    if (!form.row(ctl, row).enabled) return refused(disabledReason(form, row, f));
    const bool repaired = typeAndLeave(form, ctl, row, value);
    // `f.kind` is dereferenced here, so a number field must carry a kind. messageLabelOf giving 1
    // selects ErrMsg1; any other result selects ErrMsg2.
    const Item label = messageLabelOf(*f.kind) == 1 ? Item::ErrMsg1 : Item::ErrMsg2;
    // The caption is read only when the window took the focus back, so a message left from an
    // earlier entry is not reported.
    const std::string message = repaired ? form.item(label).caption : std::string();
    // Text where a number belongs: the window empties the field; that is no value to store.
    if (!isAllDigits(value)) return refused(message.empty() ? "a whole number is needed" : message);
    // A baud rate outside the list becomes 9600: another rate, not a repair of this one.
    if (repaired && f.kind == FieldKind::BaudDte) return refused(message);
    // A number above the field's maximum becomes the maximum, with the window's message.
    if (repaired) return accepted(message);
    // Not repaired, but the window shows its own form of the value: the value is accepted, and
    // that form is reported.
    const std::string& shown = form.row(ctl, row).text;
    if (shown != value) return accepted("entered as " + shown);
    return accepted();
}

FieldEntryResult enterFrequency(MainForm& form, int row, const SchemaField& f,
                                const std::string& value) {
    const Ctl ctl = ctlOfField(f.id);
    const ControlState& s = form.row(ctl, row);
    if (s.text == value) return accepted();
    // A locked frequency is refused even when it is enabled.
    if (!s.enabled || s.locked) return refused(disabledReason(form, row, f));
    // Off the band the window puts the limit in the field and gives the focus back: the
    // value asked for is not what would be stored.
    if (typeAndLeave(form, ctl, row, value)) {
        const std::string& message = form.item(Item::ErrMsg1).caption;
        // The fallback text is used when the window gave the focus back without a caption.
        return refused(message.empty() ? std::string(kFrequencyInputError) : message);
    }
    const std::string& shown = form.row(ctl, row).text;
    if (shown != value) return accepted("entered as " + shown);
    return accepted();
}

} // namespace

std::optional<std::string> normalizedValue(const SchemaField& field, std::string_view value,
                                           std::string& problem) {
    // Blanks are trimmed before every check, so "  " counts as no value at all.
    const std::string_view v = trimmed(value);
    if (v.empty()) {
        problem = "no value given";
        return std::nullopt;
    }
    switch (field.entry) {
    case FieldEntry::Flag:
    case FieldEntry::Active: {
        // Matching ignores case: "YES" and "On" both give "true".
        const std::string word = lower(v);
        if (word == "true" || word == "yes" || word == "on" || word == "1") return "true";
        if (word == "false" || word == "no" || word == "off" || word == "0") return "false";
        problem = "'" + std::string(v) + "' is not true or false (nor yes/no, on/off, 1/0)";
        return std::nullopt;
    }
    case FieldEntry::Choice: {
        // Only the parity field takes N/E/O; every other choice field is read as L/M/H. Example:
        // "e" for parity gives "E".
        const bool parity = field.id == FieldId::Parity;
        const std::string letters = parity ? "NEO" : "LMH";
        if (v.size() == 1) {
            const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(v[0])));
            if (letters.find(c) != std::string::npos) return std::string(1, c);
        }
        problem = "'" + std::string(v) + "' is not " +
                  (parity ? "N, E or O (none, even, odd)" : "L, M or H (low, medium, high)");
        return std::nullopt;
    }
    case FieldEntry::Number:
        // Example: "007" gives "7", and "000" (no non-zero digit) gives "0". Text that is not all
        // digits is passed on unchanged for the window to refuse.
        if (isAllDigits(v)) {
            const auto first = v.find_first_not_of('0');
            return first == std::string_view::npos ? "0" : std::string(v.substr(first));
        }
        return std::string(v);
    case FieldEntry::Frequency:
    case FieldEntry::None: return std::string(v);
    }
    // Reached only for an entry value the switch does not list.
    return std::string(v);
}

std::optional<std::string> fieldHidden(const MainForm& form, int row, const SchemaField& field) {
    return hiddenReason(form, row, field);
}

FieldEntryResult enterField(MainForm& form, int row, const SchemaField& field,
                            const std::string& value) {
    // The hidden check comes first for every kind, so a hidden field is refused even when it
    // already holds the value.
    if (auto why = hiddenReason(form, row, field)) return refused(*why);
    switch (field.entry) {
    case FieldEntry::Flag:
    // Only the exact "true" ticks the box; any other value clears it, so `value` is expected to
    // come from normalizedValue.
    case FieldEntry::Active: return enterBox(form, row, field, value == "true");
    case FieldEntry::Choice: return enterChoice(form, row, field, value);
    case FieldEntry::Number: return enterNumber(form, row, field, value);
    case FieldEntry::Frequency: return enterFrequency(form, row, field, value);
    case FieldEntry::None: break;
    }
    return refused("the field is not entered by the user");
}

// ---- the editor ---------------------------------------------------------------------------

ConfigurationEditor::ConfigurationEditor(std::ostream& err) : err_(err), view_(err), form_(view_) {
    form_.load();
}

bool ConfigurationEditor::open(const std::string& path, const std::string& shownAs) {
    const std::string& name = shownAs.empty() ? path : shownAs;
    view_.openPath = path;
    // Success needs both signs: no new message box appeared, and the form's active file is the
    // path asked for.
    const std::size_t boxes = view_.boxes.size();
    form_.runMenuItem("open");
    const std::string& status = form_.item(Item::ErrMsg1).caption;
    if (view_.boxes.size() != boxes || form_.activeFileName() != path) {
        // The message box is on err already; the band error says more on the status line.
        if (!status.empty() && view_.takeLastPrinted() != status)
            err_ << name << ": " << status << "\n";
        if (view_.boxes.size() == boxes) err_ << name << ": not opened\n";
        return false;
    }
    // The file did open; a status message (such as a band error) is still printed, and the result
    // is true.
    if (!status.empty()) err_ << name << ": " << status << "\n";
    return true;
}

bool ConfigurationEditor::set(int row, const SchemaField& field, std::string_view value) {
    // Example: row 2 of the "Power" field gives the prefix "channel 3 Power: ".
    const std::string where = "channel " + std::to_string(row + 1) + " " + field.name + ": ";
    std::string problem;
    const auto v = normalizedValue(field, value, problem);
    if (!v) {
        err_ << where << problem << "\n";
        return false;
    }
    const FieldEntryResult result = enterField(form_, row, field, *v);
    if (!result.message.empty()) err_ << where << result.message << "\n";
    // A repaired value prints its message and still returns true.
    return result.accepted;
}

bool ConfigurationEditor::setPort(int port) {
    if (port < 1 || port > 16) {
        err_ << "port " << port << ": the port selector offers ports 1 to 16\n";
        return false;
    }
    // The selector takes a 0-based index; the port already in use skips the selector.
    if (port != form_.portNumber()) form_.portSelectorOk(port - 1);
    return true;
}

bool ConfigurationEditor::saveAs(const std::string& path, bool force) {
    if (telim::saveAs(form_, view_, path, force, err_)) return true;
    // A number that does not fit its byte stops the save with a message on the status line.
    const std::string& status = form_.item(Item::ErrMsg1).caption;
    // As in open, the status line is printed only when the view did not just print it.
    if (!status.empty() && view_.takeLastPrinted() != status) err_ << status << "\n";
    return false;
}

std::string savedFileName(const std::string& path) {
    std::error_code ec;
    // The error_code overload reports a missing path as "not a regular file" instead of throwing.
    // An existing file keeps its name whatever its extension.
    if (std::filesystem::is_regular_file(path, ec)) return path;
    // The extension test ignores case: "A.QCF" is kept, and "conf" becomes "conf.qcf".
    if (path.size() >= 4 && lower(path.substr(path.size() - 4)) == ".qcf") return path;
    return path + ".qcf";
}

} // namespace telim
