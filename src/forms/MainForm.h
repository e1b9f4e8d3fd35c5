#pragma once
// The presentation model of the main window: six channel rows of control states, the
// menus, buttons, status and help lines, the channel table behind them, and every event
// handler of the window. Plain C++: the Qt window renders this state and forwards the
// user's events; tests and the command line drive it directly.
#include "engine/ChannelGrid.h"
#include "engine/Controls.h"
#include "engine/GridHost.h"
#include "engine/ValueEntry.h"
#include "files/ConfigFileData.h"
#include "forms/FormSettings.h"
#include "forms/FormTimer.h"
#include "forms/LinkTestForm.h"
#include "forms/MainFormView.h"
#include "forms/MainItems.h"
#include "forms/RemoteDialogForm.h"
#include "model/Bytes.h"
#include "model/ChannelTable.h"
#include "model/Frequency.h"
#include "procedures/ConfigModeSwitch.h"
#include "procedures/ExchangeOutcome.h"
#include "procedures/LinkTestRun.h"
#include "procedures/LinkTestSequence.h"
#include "procedures/LocalExchange.h"
#include "procedures/RemoteExchange.h"

#include <array>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace telim {

class SerialLink;
struct LinkStatus;
struct ReceivedImage;

/// The local modem's power button: "Turn ON" (off), "Wait" (the configuration-mode switch
/// is under way), "Turn OFF" (on, in configuration mode).
enum class Power { Off, SwitchingOn, On };

/// Local or remote mode (the "Local" and "Remote" menu check marks).
enum class Mode { Local, Remote };

/// How the last save of the configuration file ended (Save, Save As, the link test's file).
enum class FileWrite { None, Written, Failed };

/// What the fields on screen are compared with to tell which ones the user changed: the
/// configuration last read, written, opened or saved (the defaults shown at start before
/// any of these).
enum class Baseline { Start, Read, Written, Opened, Saved };

/// Keys the main window's key preview reacts to.
enum class Key { Other, Enter, Left, Right, Up, Down, F5, F6, J };

/// What the window knows about the focused control when a key goes down.
struct KeyContext {
    Key key = Key::Other;
    bool shift = false;
    bool alt = false;
    bool ctrl = false;
    int caret = 0;      // caret position in the focused text field
    int textLength = 0; // length of its text
    bool hasSelection = false;
};

/// What the window must do after the key preview.
struct KeyOutcome {
    bool consumed = false; // the key must not reach the focused control
    int setCaret = -1;     // put the caret of the focused field here first (when >= 0)
};

class MainForm : private RemoteDialogHost, private LinkTestHost, private GridHost {
public:
    static constexpr const char* kProgramName = "Telim  Configuration Utility";
    static constexpr int kRows = ChannelTable::kChannels;

    explicit MainForm(MainFormView& view, FormSettings settings = {});
    // The form hands out references into itself (its settings, its timers): never copied.
    MainForm(const MainForm&) = delete;
    MainForm& operator=(const MainForm&) = delete;

    // ---- state for rendering --------------------------------------------------------
    const ControlState& row(Ctl c, int r) const;
    /// Button, label, frame or menu item.
    const ItemState& item(Item item) const;
    /// The same by name ("ReadData", "banda_nove"). Unknown names give a default state.
    const ItemState& item(const std::string& name) const;
    const std::string& windowCaption() const { return caption_; }
    /// Rows the covering frames leave usable (they cover rows usable+1..6).
    int usableChannels() const { return grid_.usableChannels(); }
    /// Takes the pending focus request (a handler that moves the focus sets one).
    std::optional<FocusTarget> takeFocusRequest();
    std::optional<FocusTarget> peekFocusRequest() const { return focusRequest_; }

    // ---- data -----------------------------------------------------------------------
    /// The channel rows and their rules.
    const ChannelGrid& grid() const { return grid_; }
    /// Enters `value` (as normalizedValue gives it) into `field` of channel `row` (0..5)
    /// through the rules, as `telimctl set` does; refused too for a field this window does
    /// not show (the Compare window takes only what the user can see).
    FieldEntryResult enterValue(int row, const SchemaField& field, const std::string& value);
    const ChannelTable& table() const { return table_; }
    ChannelTable& mutableTable() { return table_; }
    int currentSubBand() const { return currentSubBand_; }
    int currentVariant() const { return currentVariant_; }
    int portNumber() const { return portNumber_; }
    void setPortNumber(int port) { portNumber_ = port; }
    const std::string& variantCode() const { return variantCode_; }
    const std::string& activeFileName() const { return activeFileName_; }
    int popupChannel() const { return popupChannel_; }
    int currentTab() const { return tab_; }
    int ltTab() const { return ltTab_; }
    LtStep ltStep() const { return sequence_.step(); }
    const UnlockCodes& unlockCodes() const { return settings_.codes; }
    // ---- typed state: what the captions and check marks show ----
    Power power() const { return power_; }
    Mode mode() const { return mode_; }
    /// Read and Write can be clicked (they are disabled while an exchange runs and while
    /// the modem is off).
    bool readWriteEnabled() const { return readWriteEnabled_; }
    /// The last save into a configuration file: Written once an attempt succeeded.
    FileWrite lastFileWrite() const { return fileWrite_; }
    /// The last read or write, local or remote.
    const ExchangeOutcome& lastExchange() const { return exchange_; }
    /// The target of the last remote dialog closed with OK (nullopt before any).
    const std::optional<RemoteTarget>& remoteTargetInUse() const { return remoteTarget_; }

    // ---- fields changed since the configuration was last read, written, opened, saved --
    Baseline baseline() const { return baseline_; }
    /// True when control (c, r) shows another value (text, or check mark) than at the
    /// baseline. Labels of the channels are never changed.
    bool fieldChanged(Ctl c, int r) const;
    /// The changed fields of the rows the sub-band uses (the active box of a channel, shown
    /// on both tabs, counts once).
    int changedFieldCount() const;
    /// "3 fields changed since Read" ("1 field ...", "... since Write", "since Open",
    /// "since Save", "since start-up"); "" when none has changed.
    std::string changedFieldsText() const;
    /// Takes what the fields show now as the baseline (the window's Compare takes values
    /// into the fields and keeps them marked; tests and tools may reset the marks).
    void markBaseline(Baseline baseline);
    /// Reads the modem (local or remote, as Read does) without replacing what is on screen:
    /// an accepted answer goes to MainFormView::showModemComparison. Does nothing while
    /// Read cannot be clicked.
    void compareWithModem();
    /// Opens the configuration file `path` into the form as File > Open does, without its
    /// dialog (asks first about changed fields, as Open does); true when it was loaded.
    bool openFile(const std::string& path);
    /// Reads the configuration file `path` into the form as Open does, but leaves the active
    /// file (the one Save writes) as it was: a copy, such as an entry of the history, to
    /// look at or to write to the modem. Asks first about changed fields; refused while a
    /// link test's Exit / Restore is under way. True when it was loaded.
    bool openCopyOf(const std::string& path);
    /// The configuration the fields show, as Save would store it; nullopt (with the field's
    /// message shown, as Save shows it) when a field holds a value that cannot be stored.
    std::optional<ConfigFileData> onScreenConfiguration();
    /// The link test's measurements: the text test and the signal-strength measurement.
    const FormSettings& settings() const { return settings_; }

    /// The serial line to the local modem (owned by the caller; may be null: no port).
    void setLink(SerialLink* link) { link_ = link; }
    /// The line's device has gone away (the line saw a hang-up): what waits for the modem
    /// ends now with the port's message, and the window is back to switched off, as every
    /// exchange ends on a vanished device.
    void lineVanished();
    /// Offers the newest kept configuration not offered yet in this session (one that a
    /// link test could not write back): opened on Yes, to be written with Write, and
    /// forgotten once written. Only with FormSettings::guardKeptConfigurations.
    void offerKeptConfiguration();
    /// Turns FormSettings::guardKeptConfigurations on or off.
    void setGuardKeptConfigurations(bool on) { settings_.guardKeptConfigurations = on; }
    /// Turns FormSettings::askBeforeDiscard and FormSettings::keepHistory on or off.
    void setAskBeforeDiscard(bool on) { settings_.askBeforeDiscard = on; }
    void setKeepHistory(bool on) { settings_.keepHistory = on; }
    int linkOperation() const { return linkOperation_; }
    int ackPolls() const { return configMode_.polls(); }

    FormTimer& timer1() { return timer1_; }
    FormTimer& timer2() { return timer2_; }
    FormTimer& timer3() { return timer3_; }

    // ---- procedures shared with the rest of the program ------------------------------
    /// Table to form, for all six channels.
    void showChannelTable();
    /// Form to table, for all six channels. Refuses (returns false, with the field's
    /// message, a beep and the focus on it) when a number field holds a value that does
    /// not fit its byte; the table is then left as it was.
    bool storeChannelTable();
    /// Status label text (mirrored to the visible tab's label), with the cause and the cure
    /// beside it when there is more to say (see ItemState::detail).
    void setErrMsg1(const std::string& text, const std::string& detail = {});
    void setErrMsg2(const std::string& text);
    void enableReadWriteButtons();
    void disableReadWriteButtons();
    void selectVariant(int variant);
    void showVariantSubBands(int variant);
    void selectSubBand(int subBand);
    void setCurrentSubBand(int subBand) { currentSubBand_ = subBand; }
    /// Sets a check box from code: runs its click rules, nested, when the value changes.
    void setChecked(Ctl c, int r, bool value);
    /// Sets a field's text from code (no validation runs).
    void setText(Ctl c, int r, const std::string& text);

    // ---- events -----------------------------------------------------------------------
    /// The main window's load sequence.
    void load();
    /// The user changed a field's text (every keystroke).
    void textEdited(Ctl c, int r, const std::string& text);
    void keyUp(Ctl c, int r);
    void focusIn(Ctl c, int r);
    void focusOut(Ctl c, int r);
    /// A named control (button) got the focus.
    void focusInItem(Item item);
    /// The link test's tab strip of the two steps got the focus (it is no item).
    void focusInStepTabs();
    /// A click on a per-channel control: check boxes toggle, the cycling labels step.
    void click(Ctl c, int r);
    void mouseMove(Ctl c, int r);
    void mouseMoveItem(Item item);
    /// The pointer over logo 1, 2 or 3 (pictures, not items): the web address in a help line.
    void mouseMoveLogo(int logo);
    /// The help text the pointer over control (c, r) shows in its help line.
    std::string helpText(Ctl c, int r) const;
    /// The help text the pointer over a named control shows ("" when it shows none).
    std::string itemHelpText(Item item) const;
    /// The help text of the logos: the web address.
    std::string logoHelpText() const;
    /// The main window's key preview; `focused` is the control that has the focus.
    KeyOutcome keyDown(const KeyContext& key, const std::optional<FocusTarget>& focused);
    void labelMousePress(Ctl label, int r, bool rightButton);
    void labelMouseRelease(Ctl label, int r, bool rightButton);
    /// A menu item was chosen (Item::open, Item::banda_nove, Item::khz25, Item::copy, ...).
    /// Hidden or disabled items do nothing.
    void menu(Item item);
    /// Runs a menu item's handler even when the window does not offer the item (the
    /// command line may choose any model and sub-band).
    void runMenuItem(Item item);
    /// A button was clicked (Item::LoadDef, Item::Uscita2, ...).
    void button(Item item);
    /// A logo was clicked: the web page opens (while Read and Write can be clicked).
    void logoClicked();
    /// A message label was clicked (Item::ErrMsg1, ErrMsg2, ErrMsg3).
    void messageLabelClick(Item item);
    void tabChanged(int tab);
    void ltTabChanged(int tab);
    void tabMousePress();
    void tabMouseRelease();
    void timer1Tick();
    void timer2Tick();
    void timer3Tick();
    /// Enter in the code dialog's text box, and the dialog closing (either way).
    void codeDialogEnter(const std::string& text);
    void codeDialogClosed(const std::string& text);
    /// The window is being closed with its close box: unsaved changes go to the history,
    /// the port is closed.
    void windowClosing();
    // ---- the link test's Step 2 ----
    LinkTestForm& linkTest() { return linkTestForm_; }
    const LinkTestForm& linkTest() const { return linkTestForm_; }
    // ---- the remote address dialog ----
    RemoteDialogForm& remoteDialog() { return remoteDialog_; }
    const RemoteDialogForm& remoteDialog() const { return remoteDialog_; }
    int remoteAttempts() const { return remote_.attempts(); }

    // ---- the link test ("Link Test" tab) ----
    /// The link test's temporary configuration file.
    std::string linkTestTempFile() const;
    /// Milliseconds of a monotonic clock, for the cycle log (tests set their own).
    void setClock(std::function<std::int64_t()> clock) { clock_ = std::move(clock); }

    /// The port selector closed with OK on list position `index` (0 = "COM 1").
    void portSelectorOk(int index);

    /// Reads the active configuration file into the form; true when it was loaded.
    bool readConfigFile();
    /// Writes the form's configuration into the active file (three attempts); true when written.
    bool writeConfigFile();

private:
    ControlState& at(Ctl c, int r);
    ItemState& it(Item item);
    /// An item by a name from the model's tables or the window's events; a name the window
    /// does not have gives a scratch state nothing shows.
    ItemState& itemOf(std::string_view name);
    void requestFocus(Ctl c, int r);
    void requestFocusItem(Item item);

    bool spacing25() const;
    // what the channel grid asks of this window
    int gridSubBand() const override;
    bool gridSpacing25() const override;
    bool gridOneActiveChannelModel() const override;
    const std::string& gridVariantCode() const override;
    const UnlockCodes& gridUnlockCodes() const override;
    void gridBeep() override;
    void gridFocus(Ctl c, int r) override;
    void gridStatus(int label, const std::string& text) override;
    void gridActiveGroupChanged(bool editItemsVisible, std::optional<int> popupChannel) override;

    // commands
    void loadDefault();
    void modelItemClick(const std::string& name);
    void subBandItemClick(int k);
    void spacingItemClick(bool to25);
    void copyChannel();
    void pasteChannel(bool toAll);
    void localModeClick();
    void remoteModeClick();
    void aboutClick();
    void fileOpen();
    /// Open's steps after its dialog: the extension, the caption, the reader.
    bool loadChosenFile(const std::string& path);
    void fileSave();
    void fileSaveAs();
    bool fileGateOpen() const;
    /// Closes the port when open. With `keepPort`, the port stays this program's until the
    /// procedure opens it again (the link test's hand-overs); without, it is given up.
    void closePortIfOpen(bool keepPort = false);
    /// Opens the port again after a hand-over that kept it (a failure is shown in the
    /// status line). Either way the port is no longer kept for a closed line.
    void reopenKeptPort();

    // device link
    bool openPortIfClosed(bool settle);
    void showLinkError(const LinkStatus& status);
    void readDataClick();
    void writeDataClick();
    void turnOnOffClick();
    void endOfSequence(bool failed);
    /// Turn OFF: the port closed, the modem off, Read and Write disabled.
    void switchOff();
    /// A read found the device gone: back to switched off (other line errors change nothing).
    void lineLost(const LinkStatus& status);
    void applyReadOutcome(const LocalReadOutcome& outcome);
    void applyReceivedImage(const ReceivedImage& image);
    void computeTicksFromForm();
    bool takeRemoteAnswer(Bytes& answer);
    void afterAcceptedWrite(int subBand);
    void applyWriteOutcome(const LocalWriteOutcome& outcome);
    void lockModelItems(int variant);
    /// The Model menu item of a variant (4: by the second-family flag of the table).
    std::optional<Item> variantItem(int variant) const;
    void configModeStep();
    void configModeWait();
    void setPower(Power power);
    void setMode(Mode mode);
    /// Starts or ends an exchange's outcome: Running while it goes on, then its result.
    void beginExchange();
    void endExchange(ExchangeResult result);
    bool exchangeRunning() const { return exchange_.result == ExchangeResult::Running; }
    void ltSaveCfgClick();
    void ltExitRestoreClick();
    /// Shows tab `tab` and link-test step page `ltTab`; the sequence takes its page from them.
    void showTabs(int tab, int ltTab);
    // what the link test's Step 2 uses of this window
    ItemState& linkTestItem(Item item) override { return it(item); }
    SerialLink* openLinkTestLine() override;
    SerialLink* linkTestLine() override { return link_; }
    FormTimer& linkTestTimer() override { return timer3_; }
    LtStep linkTestStep() const override { return sequence_.step(); }
    void setLinkTestStep(LtStep step) override { sequence_.setStep(step); }
    bool linkTestWideSpacing() const override;
    void focusLinkTestItem(Item item) override { requestFocusItem(item); }
    void linkTextTestEnded() override { enableReadWriteButtons(); }
    void linkTestLineFailed(const LinkStatus& status) override { showLinkError(status); }
    std::int64_t linkTestNow() override { return clock_(); }
    void remoteClick(bool read);
    // what the remote dialog shows in this window
    void showHelpLines(const std::string& text) override;
    void showStatus(const std::string& text) override;
    void remoteSendPath();
    void remoteReadStep();
    void remoteWriteStep();
    void endRemote();

    MainFormView& view_;
    FormSettings settings_;
    SerialLink* link_ = nullptr;

    ChannelGrid grid_{*this};
    ChannelTable& table_ = grid_.table();
    std::array<ItemState, kItemCount> items_{};
    ItemState scratch_;
    std::string caption_ = kProgramName;
    std::optional<FocusTarget> focusRequest_;

    ChannelRecord copyBuffer_;
    int currentSubBand_ = 1;
    int currentVariant_ = 1;
    int portNumber_ = 1;
    int answerSubBand_ = 1;
    LinkTestSequence sequence_;
    int popupChannel_ = 0;
    int tab_ = 0;
    int ltTab_ = 0;
    int messageCountdown_ = 0;
    std::string variantCode_;
    std::string activeFileName_;
    std::string savedFileName_;
    bool restoring_ = false;               // Exit / Restore is under way
    std::string keptThisSession_;          // kept when this session's Exit / Restore failed
    std::string restoringKept_;            // a kept configuration opened to be written back
    std::vector<std::string> keptOffered_; // kept configurations offered (or told of)
    void restoreFailed();
    // changed fields and the question before they are replaced (MainFormChanges.cpp)
    using FieldValues = ChannelGrid::Rows;
    FieldValues baselineValues_{};
    FieldValues writtenValues_{}; // what the write under way sends, the baseline once accepted
    Baseline baseline_ = Baseline::Start;
    std::optional<RemoteTarget> remoteTarget_;
    /// True when what is on screen may be replaced: nothing changed, the question is off,
    /// or the user saved the changes (and the save succeeded) or chose to discard them.
    bool mayReplaceChanges();
    /// True when the menu entry `name` loads the default channels: a spacing, another
    /// sub-band, or a model whose sub-band is another.
    bool menuEntryReloadsDefaults(Item item) const;
    bool readForComparison_ = false; // the read under way is for compareWithModem
    /// An accepted read for a comparison: hands the image to the view.
    void showComparison(const ReceivedImage& image);
    /// Keeps the configuration of the table in the user's history (with keepHistory).
    void keepInUserHistory(const char* origin);
    /// At the program's end: keeps what is on screen in the history, as "unsaved at exit",
    /// when fields changed since the baseline (with keepHistory).
    void keepUnsavedChanges();
    /// Ends the program (Exit), keeping unsaved changes first.
    void quit();
    /// Sounds the view's beep unless the form works quietly.
    void beep();
    bool quiet_ = false; // keepUnsavedChanges at work: no beeps

    RemoteDialogForm remoteDialog_{*this};
    LinkTestForm linkTestForm_{*this};
    // the procedures the form drives
    ConfigModeSwitch configMode_;
    LocalExchange local_;
    RemoteExchange remote_;
    std::function<std::int64_t()> clock_;
    Power power_ = Power::Off;
    Mode mode_ = Mode::Local;
    bool readWriteEnabled_ = false;
    ExchangeOutcome exchange_;
    FileWrite fileWrite_ = FileWrite::None;
    int linkOperation_ = 1;

    FormTimer timer1_;
    FormTimer timer2_;
    FormTimer timer3_;
};

} // namespace telim
