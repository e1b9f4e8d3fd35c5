#pragma once
// The presentation model of the main window: the thin main presenter. It owns what the
// screen shows and one presenter per concern (the channel grid, the files and the
// changed-field baseline, the exchanges with modems, the link test), takes the window's
// events, and hands each to the presenter whose concern it is. Plain C++: the Qt window
// renders the state and forwards the user's events; tests and the command line drive it
// directly.
#include "forms/ChannelGridPresenter.h"
#include "forms/ExchangePresenter.h"
#include "forms/FilePresenter.h"
#include "forms/FormSettings.h"
#include "forms/FormTimer.h"
#include "forms/LinkTestPresenter.h"
#include "forms/MainFormParts.h"
#include "forms/MainFormView.h"
#include "forms/MainItems.h"
#include "forms/ScreenState.h"

#include <optional>
#include <string>

namespace telim {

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

class MainForm {
public:
    static constexpr const char* kProgramName = ScreenState::kProgramName;
    static constexpr int kRows = ChannelGridPresenter::kRows;

    explicit MainForm(MainFormView& view, FormSettings settings = {});
    // The presenters hold references into the form: never copied.
    MainForm(const MainForm&) = delete;
    MainForm& operator=(const MainForm&) = delete;

    // ---- state for rendering --------------------------------------------------------
    const ControlState& row(Ctl c, int r) const { return channels_.row(c, r); }
    /// Button, label, frame or menu item.
    const ItemState& item(Item item) const { return screen_.item(item); }
    /// The same by name ("ReadData", "banda_nove"). Unknown names give a default state.
    const ItemState& item(const std::string& name) const { return screen_.item(name); }
    const std::string& windowCaption() const { return screen_.caption(); }
    /// Takes the pending focus request (a handler that moves the focus sets one).
    std::optional<FocusTarget> takeFocusRequest() { return screen_.takeFocusRequest(); }
    std::optional<FocusTarget> peekFocusRequest() const { return screen_.peekFocusRequest(); }

    // ---- the parts ----------------------------------------------------------------------
    ScreenState& screen() { return screen_; }
    const ScreenState& screen() const { return screen_; }
    /// The channel rows, their rules, the model and sub-band menus.
    ChannelGridPresenter& channels() { return channels_; }
    const ChannelGridPresenter& channels() const { return channels_; }
    /// The configuration files and the fields changed since the baseline.
    FilePresenter& files() { return files_; }
    const FilePresenter& files() const { return files_; }
    /// The port, the power button, local and remote read and write.
    ExchangePresenter& exchanges() { return exchanges_; }
    const ExchangePresenter& exchanges() const { return exchanges_; }
    /// The link test: its steps, Step 2's measurements, Exit / Restore.
    LinkTestPresenter& linkTester() { return linkTest_; }
    const LinkTestPresenter& linkTester() const { return linkTest_; }
    FormSettings& settings() { return settings_; }
    const FormSettings& settings() const { return settings_; }

    /// Timer1 (a modem's answer), Timer2 (the status lines), Timer3 (the link test's steps).
    FormTimer& timer1() { return exchanges_.answerTimer(); }
    FormTimer& timer2() { return screen_.messageTimer(); }
    FormTimer& timer3() { return linkTest_.timer(); }

    // ---- events -----------------------------------------------------------------------
    /// The main window's load sequence.
    void load();
    /// The user changed a field's text (every keystroke).
    void textEdited(Ctl c, int r, const std::string& text) { channels_.textEdited(c, r, text); }
    void keyUp(Ctl c, int r) { channels_.keyUp(c, r); }
    void focusIn(Ctl c, int r);
    void focusOut(Ctl c, int r) { channels_.focusOut(c, r); }
    /// A named control (button) got the focus.
    void focusInItem(Item item);
    /// The link test's tab strip of the two steps got the focus (it is no item).
    void focusInStepTabs();
    /// A click on a per-channel control: check boxes toggle, the cycling labels step.
    void click(Ctl c, int r) { channels_.click(c, r); }
    void mouseMove(Ctl c, int r) { channels_.mouseMove(c, r); }
    void mouseMoveItem(Item item);
    /// The pointer over logo 1, 2 or 3 (pictures, not items): the web address in a help line.
    void mouseMoveLogo(int logo);
    /// The help text the pointer over control (c, r) shows in its help line.
    std::string helpText(Ctl c, int r) const { return channels_.helpText(c, r); }
    /// The help text the pointer over a named control shows ("" when it shows none).
    std::string itemHelpText(Item item) const;
    /// The help text of the logos: the web address.
    std::string logoHelpText() const { return settings_.webAddress; }
    /// The main window's key preview; `focused` is the control that has the focus.
    KeyOutcome keyDown(const KeyContext& key, const std::optional<FocusTarget>& focused);
    void labelMousePress(Ctl, int, bool rightButton) { channels_.labelMousePress(rightButton); }
    void labelMouseRelease(Ctl, int r, bool rightButton) {
        channels_.labelMouseRelease(r, rightButton);
    }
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
    void messageLabelClick(Item item) { screen_.messageLabelClick(item); }
    void tabChanged(int tab) { linkTest_.showTabs(tab, screen_.ltTab()); }
    void ltTabChanged(int tab) { linkTest_.showTabs(screen_.tab(), tab); }
    void tabMousePress();
    void tabMouseRelease();
    void timer1Tick() { exchanges_.answerTick(); }
    void timer2Tick() { screen_.messageTick(); }
    void timer3Tick() { linkTest_.tick(); }
    /// The window is being closed with its close box: unsaved changes go to the history,
    /// the port is closed.
    void windowClosing();

private:
    /// Ends the program (Exit), keeping unsaved changes first.
    void quit();

    MainFormView& view_;
    FormSettings settings_;
    MainFormParts parts_{view_, settings_, screen_, channels_, files_, exchanges_, linkTest_};
    ScreenState screen_{view_};
    ChannelGridPresenter channels_{parts_};
    FilePresenter files_{parts_};
    ExchangePresenter exchanges_{parts_};
    LinkTestPresenter linkTest_{parts_};
};

} // namespace telim
