#pragma once
// The six channel rows of a configuration as the user edits them: per control the text,
// check mark and enabled state, the channel table behind them, and every rule of the rows
// (the option interlocks, the active channel group, the number and frequency checks and
// repairs, table to rows and back). Plain C++ with no window: the main window's presenter
// holds one and renders it, the headless engine holds one for the command line, and both
// run these very rules. What a rule needs of its holder, and the effects it has beyond the
// rows (a beep, the focus, a status message), go through GridHost.
#include "engine/Controls.h"
#include "engine/GridHost.h"
#include "model/ChannelTable.h"
#include "model/Frequency.h"

#include <array>
#include <optional>
#include <string>
#include <utility>

namespace telim {

class ChannelGrid {
public:
    static constexpr int kRows = ChannelTable::kChannels;
    /// The state of every control of every row.
    using Rows = std::array<std::array<ControlState, kRows>, kCtlCount>;

    explicit ChannelGrid(GridHost& host) : host_(host) {}
    ChannelGrid(const ChannelGrid&) = delete;
    ChannelGrid& operator=(const ChannelGrid&) = delete;

    const ControlState& row(Ctl c, int r) const;
    ControlState& at(Ctl c, int r);
    const Rows& rows() const { return rows_; }
    const ChannelTable& table() const { return table_; }
    ChannelTable& table() { return table_; }
    /// Rows the covering frames leave usable (they cover rows usable+1..6).
    int usableChannels() const { return usableChannels_; }
    /// The frequency limits of the last check.
    const FrequencyLimits& limits() const { return limits_; }

    // ---- table to rows and back ----
    /// Table to rows for all six channels: the active boxes, every field with its option
    /// interlocks, the covered rows and the frequencies.
    void showTable();
    /// The first number field that holds a value that does not fit its byte.
    std::optional<std::pair<Ctl, int>> firstUnfitNumberField() const;
    /// Rows to table for all six channels. Callers make sure every number fits its byte
    /// (firstUnfitNumberField).
    void storeTable();
    /// The rows as a sub-band shows them: the power selectors (fixed, or free to choose) and
    /// the frequencies (fixed on sub-band 1).
    void showSubBand(int subBand);
    /// The rows of the program's start on sub-band 1 (with 25 kHz spacing or not): its
    /// records and frequencies, the frequencies fixed, power "H". The table is shown next.
    void showStartup(bool spacing25);
    /// Rows to table, as leaving the active box does: a number that does not fit its byte
    /// is repaired as if it had been left, with its message, and keeps the focus (false).
    bool storeIfFit();
    /// Shows `value` (kHz) in both frequency fields of row `r` as a stored frequency is
    /// shown (checked against the limits); the receive value as checked.
    float presetFrequencies(int r, float value);
    /// Checks the frequency field's text against the limits and stores it in the table.
    void checkFrequency(bool receive, int r);

    // ---- the user's edits ----
    /// Sets a check box: runs its click rules, nested, when the value changes.
    void setChecked(Ctl c, int r, bool value);
    /// The field's text changed (every keystroke).
    void textEdited(Ctl c, int r, const std::string& text);
    void keyUp(Ctl c, int r);
    /// A field got the focus: the status label shows its last message.
    void showFieldMessage(Ctl c);
    /// A number or frequency field was left: checked, repaired or refused with its message.
    void leaveField(Ctl c, int r);
    /// A click: check boxes toggle, the parity and power labels step.
    void click(Ctl c, int r);
    /// The last message of a number field's kind, or of a frequency field.
    const std::string& fieldMessage(Ctl c) const;
    /// Forgets every field's message.
    void resetMessages();
    /// Takes the last control a rule gave the focus back to (since the last take).
    std::optional<std::pair<Ctl, int>> takeFocusGiven();
    /// What the rules know of the configuration beyond the rows.
    const GridHost& context() const { return host_; }

private:
    /// Recounts the rows the covering frames leave usable on `subBand`.
    void updateRowBlanking(int subBand);
    void applyOptionInterlocks(int c);
    void clearAndDisable(Ctl c, int r);
    void showStored(Ctl c, int r);
    void runClickRules(Ctl c, int r);
    void activeClick(int i);
    void setRowVisible(int r, bool visible, bool frequenciesToo = true);
    void showFrequencies(bool receive);
    void frequencyLeft(Ctl c, int r);
    void numberLeft(Ctl c, int r);
    FrequencyLimits currentLimits();
    bool powerChoice() const;
    bool wideLimits() const;
    void giveFocus(Ctl c, int r);

    GridHost& host_;
    Rows rows_{};
    ChannelTable table_;
    int usableChannels_ = 6;

    // frequency working values
    float rxFreqValue_ = 0.0f;
    float txFreqValue_ = 0.0f;
    bool freqPreset_ = false;
    FrequencyLimits limits_{};
    std::string frequencyStatus_; // what the last check showed on status label 1
    std::string rxFreqMessage_;
    std::string txFreqMessage_;

    // number field messages, by kind code 1..19
    std::array<std::string, 19> fieldMessages_{};
    int fieldKind_ = 1;
    std::optional<std::pair<Ctl, int>> focusGiven_;
};

} // namespace telim
