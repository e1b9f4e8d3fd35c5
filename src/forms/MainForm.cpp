#include "forms/MainForm.h"

#include "files/KeptConfigurations.h"

#include "device/SerialLink.h"

#include "model/DefaultPlan.h"
#include "model/Variants.h"
#include <chrono>

namespace telim {

namespace {
// A status message stays for 14 ticks of 300 ms (a remote exchange stretches the tick).
constexpr int kMessageTickMs = 300;
constexpr int kMessageTicks = 14;
} // namespace

MainForm::MainForm(MainFormView& view, FormSettings settings)
    : view_(view), settings_(std::move(settings)) {
    // Design-time state of the named controls.
    struct Initial {
        Item item;
        const char* caption;
    };
    const Initial buttons[] = {{Item::ReadData, "Read"},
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
                               {Item::LTExitRestore, "Exit / Restore"}};
    for (auto& b : buttons)
        it(b.item).caption = b.caption;
    // The link test's "Step 2" controls.
    const Initial linkTest[] = {{Item::LTStartTest, "Start Test"},
                                {Item::LTRSSIStartStop, "Start"},
                                {Item::LTCounterReset, "Counters Reset"},
                                {Item::LTTXCounter, " 0"},
                                {Item::LTRXCounter, " 0"},
                                {Item::LTTargetInput, ""},
                                {Item::LTTextInput, ""},
                                {Item::LTTextOutput, ""},
                                {Item::LTRSSIRem, ""},
                                {Item::LTVBattRem, ""},
                                {Item::LTRSSILoc, ""}};
    for (auto& l : linkTest)
        it(l.item).caption = l.caption;
    it(Item::LTTargetInput).background = 0xFFC6C6; // light red while empty
    clock_ = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    const Initial menus[] = {{Item::file, "&File"},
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
                             {Item::paste_to_all, "Paste to all channels"}};
    for (auto& m : menus)
        it(m.item).caption = m.caption;
    it(Item::titolo).caption = kSubBandHeading;
    for (const auto& m : modelItems()) {
        ItemState& s = itemOf(m.item);
        s.caption = m.caption;
        const bool first = itemNamed(m.item) == Item::kt169;
        s.visible = first;
        s.enabled = first;
    }
    for (int k = 1; k <= 15; ++k) {
        ItemState& s = itemOf(subBandItemName(k));
        s.caption = subBandInfo(k)->caption;
        if (k == 15) {
            s.visible = false;
            s.enabled = false;
        }
    }
    for (int r = 0; r < kRows; ++r) {
        at(Ctl::LabelChan, r).text = "Channel " + std::to_string(r + 1);
        at(Ctl::LabelChan2, r).text = "Channel " + std::to_string(r + 1);
    }
    timer2_.setEnabled(true);
}

ControlState& MainForm::at(Ctl c, int r) {
    return grid_.at(c, r);
}

const ControlState& MainForm::row(Ctl c, int r) const {
    return grid_.row(c, r);
}

ItemState& MainForm::it(Item item) {
    return items_[static_cast<std::size_t>(item)];
}

ItemState& MainForm::itemOf(std::string_view name) {
    if (const auto item = itemNamed(name)) return it(*item);
    scratch_ = ItemState{}; // a name the window does not have: nothing shows it
    return scratch_;
}

const ItemState& MainForm::item(Item item) const {
    return items_[static_cast<std::size_t>(item)];
}

const ItemState& MainForm::item(const std::string& name) const {
    static const ItemState none{};
    const auto found = itemNamed(name);
    return found ? item(*found) : none;
}

std::optional<FocusTarget> MainForm::takeFocusRequest() {
    auto r = focusRequest_;
    focusRequest_.reset();
    return r;
}

void MainForm::requestFocus(Ctl c, int r) {
    focusRequest_ = FocusTarget{c, r, {}};
}

void MainForm::requestFocusItem(Item item) {
    focusRequest_ = FocusTarget{Ctl::Count, 0, itemName(item)};
}

void MainForm::setText(Ctl c, int r, const std::string& text) {
    at(c, r).text = text;
}

// ---- start-up -----------------------------------------------------------------------

void MainForm::load() {
    for (Item l : {Item::ErrMsg1, Item::ErrMsg2, Item::ErrMsg3}) {
        it(l).caption.clear();
        it(l).visible = false;
    }
    it(Item::save).enabled = false;
    it(Item::paste).enabled = false;
    it(Item::paste_to_all).enabled = false;
    it(Item::PassOption).visible = false;
    linkTestForm_.keep(1, 0);
    linkTestForm_.resetSignalCaption();
    grid_.resetMessages();
    setMode(Mode::Local);
    it(Item::khz12_5).checked = true;
    it(Item::ChBlanked).visible = true;
    it(Item::ChBlanked2).visible = true;
    it(Item::banda_due).checked = false;
    it(Item::banda_tre).checked = false;
    it(Item::banda_uno).checked = true;
    portNumber_ = 1;
    answerSubBand_ = 1;
    currentSubBand_ = 1;
    selectVariant(1);
    showVariantSubBands(1);
    setPower(Power::Off);
    sequence_.setStep(LtStep::SwitchOn);
    disableReadWriteButtons();
    it(Item::LTSaveCfg).enabled = false;

    grid_.showStartup(it(Item::khz25).checked);
    showChannelTable();
    markBaseline(Baseline::Start);
}

// ---- status and help lines ---------------------------------------------------------------

void MainForm::setErrMsg1(const std::string& text, const std::string& detail) {
    ItemState& l = it(Item::ErrMsg1);
    l.caption = text;
    l.detail = detail;
    if (text.empty()) return;
    // A new message (even the same text again) shows for another 14 ticks.
    l.visible = true;
    timer2_.setInterval(kMessageTickMs);
    messageCountdown_ = kMessageTicks;
    if (tab_ == 1) {
        setErrMsg2(text);
        it(Item::ErrMsg2).detail = detail;
    }
    if (tab_ == 2) {
        it(Item::ErrMsg3).visible = true;
        it(Item::ErrMsg3).caption = text;
        it(Item::ErrMsg3).detail = detail;
    }
}

void MainForm::setErrMsg2(const std::string& text) {
    ItemState& l = it(Item::ErrMsg2);
    l.caption = text;
    l.detail.clear();
    if (text.empty()) return;
    l.visible = true;
    timer2_.setInterval(kMessageTickMs);
    messageCountdown_ = kMessageTicks;
}

void MainForm::messageLabelClick(Item clicked) {
    if (clicked == Item::ErrMsg1 || clicked == Item::ErrMsg2) {
        it(clicked).caption.clear();
        it(clicked).detail.clear();
        it(clicked).visible = false;
    } else if (clicked == Item::ErrMsg3 && !it(Item::ErrMsg3).caption.empty()) {
        it(Item::ErrMsg3).visible = true;
        timer2_.setInterval(kMessageTickMs);
        messageCountdown_ = kMessageTicks;
    }
}

void MainForm::timer2Tick() {
    if (messageCountdown_ <= 1) {
        timer2_.setInterval(0);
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

void MainForm::enableReadWriteButtons() {
    readWriteEnabled_ = true;
    for (Item b : {Item::ReadData, Item::ReadData2, Item::WriteData, Item::WriteData2})
        it(b).enabled = true;
}

void MainForm::disableReadWriteButtons() {
    readWriteEnabled_ = false;
    for (Item b : {Item::ReadData, Item::ReadData2, Item::WriteData, Item::WriteData2})
        it(b).enabled = false;
}

// ---- typed state and what shows it -------------------------------------------------------

void MainForm::setPower(Power power) {
    power_ = power;
    const char* caption = power == Power::Off           ? "Turn ON"
                          : power == Power::SwitchingOn ? "Wait"
                                                        : "Turn OFF";
    it(Item::TurnOnOff).caption = caption;
    it(Item::TurnOnOff2).caption = caption;
}

void MainForm::setMode(Mode mode) {
    mode_ = mode;
    it(Item::locale).checked = mode == Mode::Local;
    it(Item::remoto).checked = mode == Mode::Remote;
}

void MainForm::beginExchange() {
    exchange_ = {ExchangeResult::Running, {}};
}

void MainForm::endExchange(ExchangeResult result) {
    if (!exchangeRunning()) return;
    exchange_ = {result, item(Item::ErrMsg1).caption};
    if (restoring_ && result != ExchangeResult::Succeeded) restoreFailed();
    if (result == ExchangeResult::Succeeded && linkOperation_ == 0 && mode_ == Mode::Local &&
        !restoringKept_.empty() && activeFileName_ == restoringKept_) {
        // A kept configuration is written back: it has done its work.
        forgetKeptConfiguration(restoringKept_);
        restoringKept_.clear();
    }
}

// ---- tabs ------------------------------------------------------------------------------

void MainForm::tabChanged(int tab) {
    showTabs(tab, ltTab_);
}

void MainForm::ltTabChanged(int tab) {
    showTabs(tab_, tab);
}

void MainForm::tabMousePress() {
    for (Item l : {Item::Info1, Item::Info2, Item::Info3})
        it(l).caption.clear();
}

void MainForm::tabMouseRelease() {
    if (tab_ == 0 || tab_ == 1) showTabs(tab_, 0);
}

// ---- ending ------------------------------------------------------------------------------

void MainForm::closePortIfOpen(bool keepPort) {
    if (!link_) return;
    link_->keepPortBetweenOpens(keepPort);
    if (link_->isOpen()) link_->close();
}

void MainForm::reopenKeptPort() {
    if (!link_) return;
    if (!link_->isOpen()) {
        const LinkStatus s = link_->open(portNumber_);
        if (!s.ok()) showLinkError(s);
    }
    link_->keepPortBetweenOpens(false);
}

void MainForm::windowClosing() {
    keepUnsavedChanges();
    closePortIfOpen();
}

void MainForm::quit() {
    keepUnsavedChanges();
    view_.quit();
}

} // namespace telim
