// The thin main presenter: the window's load sequence, and the events no single concern
// owns (menus, buttons, help lines, the key preview, tabs, the window closing).
#include "forms/MainForm.h"

#include "model/Variants.h"

namespace telim {

// The screen state runs this hook whenever a handler asks for the focus on a field. The link
// test's sequence is then told that its OK button has lost the focus, so okFocused stays true to
// where the focus goes, even when code moves it.
MainForm::MainForm(MainFormView& view, FormSettings settings)
    : view_(view), settings_(std::move(settings)) {
    // The focus moved to a field: the link test's OK button does not have it.
    screen_.onFieldFocusRequest([this] { linkTest_.sequence().okFocused(false); });
}

// ---- start-up -----------------------------------------------------------------------

void MainForm::load() {
    // All three message labels start empty and hidden, so no status line shows before the first
    // exchange or file action.
    for (Item l : {Item::ErrMsg1, Item::ErrMsg2, Item::ErrMsg3}) {
        screen_.it(l).caption.clear();
        screen_.it(l).visible = false;
    }
    // Save, both pastes and the link test's OK start disabled. Other handlers enable them later;
    // configModeWait, for one, enables OK once the modem is on and the sequence allows it.
    for (Item i : {Item::save, Item::paste, Item::paste_to_all, Item::LTSaveCfg})
        screen_.it(i).enabled = false;
    screen_.it(Item::PassOption).visible = false;
    // writeDataClick passes keep the same pair it takes from the link-test configuration (system
    // code, power-save off). Here Step 2 starts from 1 and 0 until Step 1 writes.
    linkTest_.form().keep(1, 0);
    linkTest_.form().resetSignalCaption();
    channels_.grid().resetMessages();
    exchanges_.load();
    // The spacing, the three band checks and setCurrentSubBand must agree, because later handlers
    // read the current sub-band rather than the checks.
    screen_.it(Item::khz12_5).checked = true;
    screen_.it(Item::ChBlanked).visible = true;
    screen_.it(Item::ChBlanked2).visible = true;
    screen_.it(Item::banda_due).checked = false;
    screen_.it(Item::banda_tre).checked = false;
    screen_.it(Item::banda_uno).checked = true;
    channels_.setCurrentSubBand(1);
    channels_.selectVariant(1);
    channels_.showVariantSubBands(1);
    // SwitchOn is also the step that switchOff and portSelectorOk go back to, so start-up looks
    // like a modem that is switched off.
    linkTest_.sequence().setStep(LtStep::SwitchOn);

    // showStartup reads the khz25 check after the spacing was set above, so the grid starts in
    // 12.5 kHz mode.
    channels_.grid().showStartup(screen_.item(Item::khz25).checked);
    channels_.showChannelTable();
    // The baseline is taken last, with the table already on screen, so changedFieldCount starts at
    // zero. Taken earlier, it would count the start-up defaults as user changes.
    files_.markBaseline(Baseline::Start);
}

// ---- focus ---------------------------------------------------------------------------------

void MainForm::focusIn(Ctl c, int) {
    linkTest_.sequence().okFocused(false);
    channels_.focusIn(c);
}

void MainForm::focusInItem(Item item) {
    // Only LTSaveCfg marks the link test's OK as focused; any other named control clears the mark.
    linkTest_.sequence().okFocused(item == Item::LTSaveCfg);
}

void MainForm::focusInStepTabs() {
    linkTest_.sequence().okFocused(false);
}

// ---- menus -----------------------------------------------------------------------------------

void MainForm::menu(Item chosen) {
    const ItemState& m = item(chosen);
    if (!m.enabled || !m.visible) return;
    runMenuItem(chosen);
}

void MainForm::runMenuItem(Item chosen) {
    // Entries that reload defaults ask about unsaved changes first. A Cancel, or a Save that did
    // not write the file, drops the menu choice entirely.
    if (channels_.menuEntryReloadsDefaults(chosen) && !files_.mayReplaceChanges()) return;
    const bool idle = linkTest_.sequence().step() == LtStep::Idle;
    switch (chosen) {
    case Item::open: files_.fileOpen(); return;
    case Item::save: files_.fileSave(); return;
    case Item::saveas: files_.fileSaveAs(); return;
    case Item::exit: quit(); return;
    case Item::locale: exchanges_.localModeClick(); return;
    case Item::remoto: exchanges_.remoteModeClick(); return;
    case Item::configport:
        // Refused while a read or write is under way.
        if (exchanges_.readWriteEnabled() || !idle) view_.openPortSelector();
        return;
    case Item::khz12_5: channels_.spacingItemClick(false); return;
    case Item::khz25: channels_.spacingItemClick(true); return;
    case Item::italiano: view_.openHelp(); return;
    case Item::about:
        if (!idle || exchanges_.readWriteEnabled()) view_.openAbout();
        return;
    case Item::copy: channels_.copyChannel(); return;
    case Item::paste: channels_.pasteChannel(false); return;
    case Item::paste_to_all: channels_.pasteChannel(true); return;
    default: break;
    }
    // Items the switch leaves alone are matched by name. An item whose name equals
    // subBandItemName(9) selects sub-band 9, and any name outside 1..15 is handed to
    // modelItemClick as a model.
    const std::string name = itemName(chosen);
    for (int k = 1; k <= 15; ++k)
        if (name == subBandItemName(k)) {
            channels_.subBandItemClick(k);
            return;
        }
    channels_.modelItemClick(name);
}

// ---- buttons ---------------------------------------------------------------------------------

void MainForm::button(Item clicked) {
    if (!item(clicked).enabled || !item(clicked).visible) return;
    LinkTestForm& step2 = linkTest_.form();
    switch (clicked) {
    case Item::LoadDef:
    case Item::LoadDef2:
        // Load defaults and Read both replace the grid, so they ask first; Write sends the grid
        // and does not ask.
        if (files_.mayReplaceChanges()) channels_.loadDefault();
        break;
    case Item::ReadData:
    case Item::ReadData2:
        if (files_.mayReplaceChanges()) exchanges_.readDataClick();
        break;
    case Item::WriteData:
    case Item::WriteData2: exchanges_.writeDataClick(); break;
    case Item::TurnOnOff:
    case Item::TurnOnOff2: exchanges_.turnOnOffClick(); break;
    case Item::LTSaveCfg: linkTest_.okClick(); break;
    case Item::LTExitRestore: linkTest_.exitRestoreClick(); break;
    case Item::LTStartTest: step2.startStopTextTest(); break;
    case Item::LTRSSIStartStop: step2.startStopSignalTest(); break;
    case Item::LTCounterReset: step2.resetCounters(); break;
    case Item::Uscita:
    case Item::Uscita2: quit(); break;
    case Item::PassOption:
        // The port is closed before the service window opens, and only while Read and Write can be
        // clicked.
        if (exchanges_.readWriteEnabled()) {
            exchanges_.closePortIfOpen();
            view_.openServiceWindow();
        }
        break;
    default: break;
    }
}

void MainForm::logoClicked() {
    if (exchanges_.readWriteEnabled()) view_.openWebPage();
}

// ---- help lines ------------------------------------------------------------------------------

namespace {
struct ItemHelp {
    Item item;
    Item label;
    const char* text;
};
// Each button is paired with the help line on its own tab: the first tab's buttons write Info1,
// and the buttons ending in 2 write Info2.
const ItemHelp kItemHelps[] = {{Item::LoadDef, Item::Info1, "Load default values in all channels"},
                               {Item::LoadDef2, Item::Info2, "Load default values in all channels"},
                               {Item::Uscita, Item::Info1, "Exit from Program"},
                               {Item::Uscita2, Item::Info2, "Exit from program"},
                               {Item::ReadData, Item::Info1, "Read all channels"},
                               {Item::ReadData2, Item::Info2, "Read all channels"},
                               {Item::WriteData, Item::Info1, "Write all channels"},
                               {Item::WriteData2, Item::Info2, "Write all channels"}};
} // namespace

std::string MainForm::itemHelpText(Item pointed) const {
    for (const auto& h : kItemHelps)
        if (pointed == h.item) return h.text;
    // The power button's text follows the mode and the power state. In Local mode with SwitchingOn
    // it says to wait for the blinking. In Remote mode any state other than Off gives "Turn OFF".
    if (pointed == Item::TurnOnOff || pointed == Item::TurnOnOff2) {
        const Power power = exchanges_.power();
        if (exchanges_.mode() == Mode::Local)
            return power == Power::Off ? "Turn ON the radio modem and put it in configuration mode"
                   : power == Power::SwitchingOn ? "Wait until stop blinking"
                                                 : "Turn OFF the radio modem";
        return power == Power::Off ? "Turn ON the radio modem" : "Turn OFF the radio modem";
    }
    // An empty string means the item shows no help.
    return {};
}

void MainForm::mouseMoveItem(Item pointed) {
    for (const auto& h : kItemHelps)
        if (pointed == h.item) {
            screen_.it(h.label).caption = h.text;
            return;
        }
    // This reuses itemHelpText, so the hover caption and the looked-up text cannot differ. Items
    // that are not in the table leave every caption as it was.
    if (pointed == Item::TurnOnOff || pointed == Item::TurnOnOff2)
        screen_.it(pointed == Item::TurnOnOff ? Item::Info1 : Item::Info2).caption =
            itemHelpText(pointed);
}

void MainForm::mouseMoveLogo(int logo) {
    // Logo 1 writes Info1, logo 2 writes Info2, and any other number writes Info3.
    screen_.it(logo == 1   ? Item::Info1
               : logo == 2 ? Item::Info2
                           : Item::Info3)
        .caption = logoHelpText();
}

// ---- key preview -----------------------------------------------------------------------------

KeyOutcome MainForm::keyDown(const KeyContext& key, const std::optional<FocusTarget>& focused) {
    // By default the key is not consumed, and a setCaret of -1 leaves the caret where it is.
    KeyOutcome out;
    // Only the fields of the channel rows take the arrows and F5 / F6; the window passes
    // the control that has the focus on the tab on show.
    const bool onTextField = focused && focused->ctl != Ctl::Count && ctlIsTextField(focused->ctl);
    switch (key.key) {
    // Enter becomes a Tab on every control, not only on text fields.
    case Key::Enter:
        view_.sendTab(false);
        out.consumed = true;
        break;
    case Key::Right:
        // Right moves on only at the end of the text. A caret at 5 with textLength 5 tabs forward;
        // a caret at 3 leaves the key to the field.
        if (onTextField && key.caret == key.textLength) {
            view_.sendTab(false);
            out.consumed = true;
        }
        break;
    case Key::Left: {
        if (!onTextField) break;
        int caret = key.caret;
        // With a selection the caret is first set to 1 and the key passes through, so Left lands
        // at 0 inside the field instead of tabbing back.
        if (key.hasSelection) {
            caret = 1;
            out.setCaret = 1;
        }
        if (caret == 0) {
            view_.sendTab(true);
            out.consumed = true;
        }
        break;
    }
    case Key::Up:
    case Key::Down:
        // Ignored while the link test is on show.
        if (!onTextField || linkTest_.sequence().linkTestShown()) break;
        // When focusNextRow finds no row to move to, the arrow becomes a Tab; either way the field
        // never sees the key.
        if (!channels_.focusNextRow(*focused, key.key == Key::Up ? -1 : 1)) view_.sendTab(false);
        out.consumed = true;
        break;
    case Key::F5:
    case Key::F6:
        // F6 passes true and F5 passes false, and only on the two frequency fields.
        if (focused && (focused->ctl == Ctl::RxFreq || focused->ctl == Ctl::TxFreq)) {
            channels_.stepFrequency(*focused, key.key == Key::F6);
            out.consumed = true;
        }
        break;
    case Key::J:
        if (key.shift && key.alt && exchanges_.readWriteEnabled()) {
            view_.openCodeDialog();
            out.consumed = true;
        }
        break;
    case Key::Other: break;
    }
    return out;
}

// ---- tabs ------------------------------------------------------------------------------

void MainForm::tabMousePress() {
    for (Item l : {Item::Info1, Item::Info2, Item::Info3})
        screen_.it(l).caption.clear();
}

void MainForm::tabMouseRelease() {
    // Away from the link test, its page goes back to Step 1.
    if (!linkTest_.sequence().linkTestShown()) linkTest_.showTabs(screen_.tab(), 0);
}

// ---- ending ------------------------------------------------------------------------------

void MainForm::windowClosing() {
    // The unsaved values are stored while the port is still open. Quitting leaves the port to
    // view_.quit.
    files_.keepUnsavedChanges();
    exchanges_.closePortIfOpen();
}

void MainForm::quit() {
    // Changes are kept before the view ends the program, so the history receives what is still on
    // screen.
    files_.keepUnsavedChanges();
    view_.quit();
}

} // namespace telim
