#pragma once
// The main window's channel grid: the six rows of both tabs, their rules (through the
// engine's ChannelGrid), the active group, the frequencies, the model and sub-band menus
// that choose the defaults, copy and paste, and the code dialog that unlocks fields.
#include "engine/ChannelGrid.h"
#include "engine/Controls.h"
#include "engine/GridHost.h"
#include "engine/ValueEntry.h"
#include "forms/MainFormParts.h"
#include "forms/MainItems.h"
#include "model/ChannelTable.h"

#include <optional>
#include <string>

namespace telim {

struct ConfigFileData;
struct ReceivedImage;
struct WriteAck;

class ChannelGridPresenter : private GridHost {
public:
    static constexpr int kRows = ChannelTable::kChannels;

    explicit ChannelGridPresenter(MainFormParts& parts);
    ChannelGridPresenter(const ChannelGridPresenter&) = delete;
    ChannelGridPresenter& operator=(const ChannelGridPresenter&) = delete;

    // ---- data -----------------------------------------------------------------------
    const ChannelGrid& grid() const { return grid_; }
    ChannelGrid& grid() { return grid_; }
    const ChannelTable& table() const { return table_; }
    ChannelTable& table() { return table_; }
    const ControlState& row(Ctl c, int r) const { return grid_.row(c, r); }
    /// Rows the covering frames leave usable (they cover rows usable+1..6).
    int usableChannels() const { return grid_.usableChannels(); }
    int currentSubBand() const { return currentSubBand_; }
    void setCurrentSubBand(int subBand) { currentSubBand_ = subBand; }
    int currentVariant() const { return currentVariant_; }
    const std::string& variantCode() const { return variantCode_; }
    /// The channel the Edit pop-up's copy and paste work on.
    int popupChannel() const { return popupChannel_; }
    /// True when the 25 kHz spacing is checked.
    bool spacing25() const;

    // ---- field events -----------------------------------------------------------------
    void textEdited(Ctl c, int r, const std::string& text) { grid_.textEdited(c, r, text); }
    void keyUp(Ctl c, int r) { grid_.keyUp(c, r); }
    void focusIn(Ctl c) { grid_.showFieldMessage(c); }
    void focusOut(Ctl c, int r);
    void click(Ctl c, int r) { grid_.click(c, r); }
    void mouseMove(Ctl c, int r);
    std::string helpText(Ctl c, int r) const;
    void labelMousePress(bool rightButton);
    void labelMouseRelease(int r, bool rightButton);
    /// Up or Down in a field: the focus goes to the same field of the next usable row in
    /// that direction; false when no other row has it.
    bool focusNextRow(const FocusTarget& focused, int step);
    /// F5 or F6 in a frequency field: one channel step down or up.
    void stepFrequency(const FocusTarget& focused, bool up);

    // ---- procedures -------------------------------------------------------------------
    /// Sets a check box from code: runs its click rules, nested, when the value changes.
    void setChecked(Ctl c, int r, bool value) { grid_.setChecked(c, r, value); }
    /// Sets a field's text from code (no validation runs).
    void setText(Ctl c, int r, const std::string& text) { grid_.at(c, r).text = text; }
    /// Table to form, for all six channels, with the model and spacing marks.
    void showChannelTable();
    /// Form to table, for all six channels. Refuses (returns false, with the field's
    /// message, a beep and the focus on it) when a number field holds a value that does
    /// not fit its byte; the table is then left as it was.
    bool storeChannelTable();
    /// Enters a value through the rules, as `telimctl set` does; refused for a field the
    /// window does not show.
    FieldEntryResult enterValue(int row, const SchemaField& field, const std::string& value);
    /// The power-save ticks of the table, from the fields and the active channels.
    void computeTicks();

    // ---- model and sub-band ------------------------------------------------------------
    void selectVariant(int variant);
    void showVariantSubBands(int variant);
    void selectSubBand(int subBand);
    /// Only the model of `variant` stays enabled in the Model menu (the modem's own).
    void lockModelItems(int variant);
    void modelItemClick(const std::string& name);
    void subBandItemClick(int k);
    void spacingItemClick(bool to25);
    /// True when the menu entry loads the default channels: a spacing, another sub-band, or
    /// a model whose sub-band is another.
    bool menuEntryReloadsDefaults(Item chosen) const;
    void loadDefault();
    void copyChannel();
    void pasteChannel(bool toAll);
    /// The configuration of a file, on screen.
    void showFileData(const ConfigFileData& data);
    /// A configuration read from a modem, on screen.
    void showReceivedImage(const ReceivedImage& image);
    /// A modem took the write: its sub-band's model and menu marks.
    void showWrittenSubBand(int subBand);
    /// A modem refused the write for its band: the table takes the modem's family and
    /// sub-band, with that sub-band's defaults.
    void takeModemBand(const WriteAck& ack);
    /// Enter in the code dialog, and its closing.
    void codeDialogEnter(const std::string& text);
    void codeDialogClosed(const std::string& text) { variantCode_ = text; }

private:
    std::optional<Item> variantItem(int variant) const;
    void forbidPaste();
    // what the channel grid asks of this window
    int gridSubBand() const override { return currentSubBand_; }
    bool gridSpacing25() const override { return spacing25(); }
    bool gridOneActiveChannelModel() const override;
    const std::string& gridVariantCode() const override { return variantCode_; }
    const UnlockCodes& gridUnlockCodes() const override;
    void gridBeep() override;
    void gridFocus(Ctl c, int r) override;
    void gridStatus(int label, const std::string& text) override;
    void gridActiveGroupChanged(bool editItemsVisible, std::optional<int> popupChannel) override;

    MainFormParts& parts_;
    ChannelGrid grid_{*this};
    ChannelTable& table_ = grid_.table();
    ChannelRecord copyBuffer_;
    int currentSubBand_ = 1;
    int currentVariant_ = 1;
    int popupChannel_ = 0;
    std::string variantCode_;
};

} // namespace telim
