/*
 * Keeps the state of every named control, seeded on construction from the design captions and the
 * model and sub-band tables. setErrMsg1 and setErrMsg2 fill the status lines and restart a 14-tick
 * countdown; messageTick, run by the message timer, counts down and at the end clears and hides
 * all three lines and sets the timer's interval to 0. A focus request waits until the window takes
 * it, and a field request also calls the listener. Beeps go to the view unless the state is quiet.
 */
#include "forms/ScreenState.h"

#include "forms/MainFormView.h"

namespace telim {

namespace {
// A status message stays for 14 ticks of 300 ms (a remote exchange stretches the tick).
constexpr int kMessageTickMs = 300;
// With the normal tick, 14 ticks of 300 ms keep a message up for about 4.2 s.
constexpr int kMessageTicks = 14;

struct Initial {
    Item item;
    const char* caption;
};
// Design-time captions of the named controls.
const Initial kInitialCaptions[] = {
    // buttons
    {Item::ReadData, "Read"},
    {Item::ReadData2, "Read"},
    {Item::WriteData, "Write"},
    {Item::WriteData2, "Write"},
    {Item::LoadDef, "Load Default"},
    {Item::LoadDef2, "Load Default"},
    {Item::Uscita, "Exit"},
    {Item::Uscita2, "Exit"},
    {Item::TurnOnOff, "Turn ON"},
    {Item::TurnOnOff2, "Turn ON"},
    {Item::PassOption, "Lab Options"},
    {Item::LTSaveCfg, "OK"},
    {Item::LTExitRestore, "Exit / Restore"},
    // the link test's "Step 2" controls
    {Item::LTStartTest, "Start Test"},
    {Item::LTRSSIStartStop, "Start"},
    {Item::LTCounterReset, "Counters Reset"},
    {Item::LTTXCounter, " 0"},
    {Item::LTRXCounter, " 0"},
    // menus
    {Item::file, "&File"},
    {Item::open, "&Open"},
    {Item::save, "&Save"},
    {Item::saveas, "Save &As"},
    {Item::exit, "&Exit"},
    {Item::options, "&Options"},
    {Item::mode, "&Mode"},
    {Item::locale, "&Local"},
    {Item::remoto, "&Remote"},
    {Item::configport, "&Serial port selector"},
    {Item::model, "&Model"},
    {Item::bandsel, "&Sub-band selector"},
    {Item::canalization, "&Canalization"},
    {Item::khz12_5, "12.5 KHz"},
    {Item::khz25, "25 KHz"},
    {Item::help, "&Help"},
    {Item::italiano, "&Index   F1"},
    {Item::about, "&About"},
    {Item::edit, "Edit"},
    {Item::copy, "Copy"},
    {Item::paste, "Paste"},
    {Item::paste_to_all, "Paste to all channels"},
    {Item::titolo, kSubBandHeading}};
} // namespace

ScreenState::ScreenState(MainFormView& view) : view_(view) {
    for (const auto& i : kInitialCaptions)
        it(i.item).caption = i.caption;
    it(Item::LTTargetInput).background = 0xFFC6C6; // light red while empty
    for (const auto& m : modelItems()) {
        ItemState& s = itemOf(m.item);
        s.caption = m.caption;
        // Of the Model menu's entries, only kt169 starts visible and enabled.
        const bool first = itemNamed(m.item) == Item::kt169;
        s.visible = first;
        s.enabled = first;
    }
    for (int k = 1; k <= 15; ++k) {
        ItemState& s = itemOf(subBandItemName(k));
        s.caption = subBandInfo(k)->caption;
        // Sub-band 15's entry starts hidden and disabled; the other entries only get their
        // captions.
        if (k == 15) {
            s.visible = false;
            s.enabled = false;
        }
    }
    messageTimer_.setEnabled(true);
}

const ItemState& ScreenState::item(const std::string& name) const {
    static const ItemState none{};
    const auto found = itemNamed(name);
    return found ? item(*found) : none;
}

ItemState& ScreenState::itemOf(std::string_view name) {
    if (const auto found = itemNamed(name)) return it(*found);
    // The scratch state is reset on each call, so writes made through an unknown name never carry
    // over to the next caller.
    scratch_ = ItemState{}; // a name the window does not have: nothing shows it
    return scratch_;
}

void ScreenState::requestFocus(Ctl c, int r) {
    focusRequest_ = FocusTarget{c, r, {}};
    if (fieldFocusListener_) fieldFocusListener_();
}

void ScreenState::requestFocusItem(Item item) {
    // An item request carries the item's name with Ctl::Count as its control, and it does not call
    // the field-focus listener.
    focusRequest_ = FocusTarget{Ctl::Count, 0, itemName(item)};
}

std::optional<FocusTarget> ScreenState::takeFocusRequest() {
    // The request is handed over only once; a second take gives nullopt.
    auto r = focusRequest_;
    focusRequest_.reset();
    return r;
}

// ---- status and help lines ---------------------------------------------------------------

void ScreenState::showMessageFullTime() {
    messageTimer_.setInterval(kMessageTickMs);
    messageCountdown_ = kMessageTicks;
}

void ScreenState::setErrMsg1(const std::string& text, const std::string& detail) {
    ItemState& l = it(Item::ErrMsg1);
    l.caption = text;
    l.detail = detail;
    // Empty text clears the caption and the detail but neither hides the line nor restarts the
    // countdown.
    if (text.empty()) return;
    // A new message (even the same text again) shows for another 14 ticks.
    l.visible = true;
    showMessageFullTime();
    // The tab on show has a status line of its own: it shows the same.
    if (tab_ == 1) {
        // setErrMsg2 clears ErrMsg2's detail, so the detail is set again after it.
        setErrMsg2(text);
        it(Item::ErrMsg2).detail = detail;
    }
    if (tab_ == 2) {
        it(Item::ErrMsg3).visible = true;
        it(Item::ErrMsg3).caption = text;
        it(Item::ErrMsg3).detail = detail;
    }
}

void ScreenState::setErrMsg2(const std::string& text) {
    ItemState& l = it(Item::ErrMsg2);
    l.caption = text;
    l.detail.clear();
    if (text.empty()) return;
    l.visible = true;
    showMessageFullTime();
}

void ScreenState::messageLabelClick(Item clicked) {
    if (clicked == Item::ErrMsg1 || clicked == Item::ErrMsg2) {
        it(clicked).caption.clear();
        it(clicked).detail.clear();
        it(clicked).visible = false;
    } else if (clicked == Item::ErrMsg3 && !it(Item::ErrMsg3).caption.empty()) {
        it(Item::ErrMsg3).visible = true;
        showMessageFullTime();
    }
}

void ScreenState::messageTick() {
    // After a new message sets the count to 14, each tick lowers it by one until it reaches 1; the
    // 14th tick then clears the lines. A tick with no message pending clears them at once.
    if (messageCountdown_ <= 1) {
        messageTimer_.setInterval(0);
        for (Item l : {Item::ErrMsg1, Item::ErrMsg2, Item::ErrMsg3}) {
            it(l).caption.clear();
            it(l).detail.clear();
            it(l).visible = false;
        }
        messageCountdown_ = 0;
    } else {
        --messageCountdown_;
    }
}

void ScreenState::showHelpLines(const std::string& text) {
    it(Item::Info1).caption = text;
    it(Item::Info2).caption = text;
}

void ScreenState::beep() {
    if (!quiet_) view_.beep();
}

} // namespace telim
