#include "forms/MainForm.h"

#include "device/SerialLink.h"

#include "model/DefaultPlan.h"
#include "model/Variants.h"
#include <chrono>

namespace telim {

namespace {
const char* const kSubBandItems[15] = {
    "banda_uno",    "banda_due",    "banda_tre",     "banda_quattro",     "banda_cinque",
    "banda_sei",    "banda_sette",  "banda_otto",    "banda_nove",        "banda_dieci",
    "banda_undici", "banda_dodici", "banda_tredici", "banda_quattordici", "banda_quindici"};
} // namespace

MainForm::MainForm(MainFormView& view, FormSettings settings)
    : view_(view), settings_(std::move(settings)) {
    // Design-time state of the named controls.
    const char* buttons[][2] = {{"ReadData", "Read"},
                                {"ReadData2", "Read"},
                                {"WriteData", "Write"},
                                {"WriteData2", "Write"},
                                {"LoadDef", "Load Default"},
                                {"LoadDef2", "Load Default"},
                                {"Uscita", "Exit"},
                                {"Uscita2", "Exit"},
                                {"TurnOnOff", "Turn ON"},
                                {"TurnOnOff2", "Turn ON"},
                                {"PassOption", "Lab Options"},
                                {"LTSaveCfg", "OK"},
                                {"LTExitRestore", "Exit / Restore"}};
    for (auto& b : buttons)
        it(b[0]).caption = b[1];
    // The link test's "Step 2" controls.
    const char* linkTest[][2] = {{"LTStartTest", "Start Test"},
                                 {"LTRSSIStartStop", "Start"},
                                 {"LTCounterReset", "Counters Reset"},
                                 {"LTTXCounter", " 0"},
                                 {"LTRXCounter", " 0"},
                                 {"LTTargetInput", ""},
                                 {"LTTextInput", ""},
                                 {"LTTextOutput", ""},
                                 {"LTRSSIRem", ""},
                                 {"LTVBattRem", ""},
                                 {"LTRSSILoc", ""}};
    for (auto& l : linkTest)
        it(l[0]).caption = l[1];
    for (int i = 1; i <= 7; ++i)
        it("LTDigiInput" + std::to_string(i));
    it("LTTargetInput").background = 0xFFC6C6; // light red while empty
    clock_ = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    for (const char* l : {"ErrMsg1", "ErrMsg2", "ErrMsg3", "Info1", "Info2", "Info3"})
        it(l);
    it("ChBlanked");
    it("ChBlanked2");
    const char* menus[][2] = {{"file", "&File"},
                              {"open", "&Open"},
                              {"save", "&Save"},
                              {"saveas", "Save &As"},
                              {"exit", "&Exit"},
                              {"options", "&Options"},
                              {"mode", "&Mode"},
                              {"locale", "&Local"},
                              {"remoto", "&Remote"},
                              {"configport", "&Serial port selector"},
                              {"model", "&Model"},
                              {"bandsel", "&Sub-band selector"},
                              {"canalization", "&Canalization"},
                              {"khz12_5", "12.5 KHz"},
                              {"khz25", "25 KHz"},
                              {"help", "&Help"},
                              {"italiano", "&Index   F1"},
                              {"about", "&About"},
                              {"edit", "Edit"},
                              {"copy", "Copy"},
                              {"paste", "Paste"},
                              {"paste_to_all", "Paste to all channels"}};
    for (auto& m : menus)
        it(m[0]).caption = m[1];
    it("titolo").caption = kSubBandHeading;
    for (const auto& m : modelItems()) {
        ItemState& s = it(m.item);
        s.caption = m.caption;
        const bool first = std::string(m.item) == "kt169";
        s.visible = first;
        s.enabled = first;
    }
    for (int k = 1; k <= 15; ++k) {
        ItemState& s = it(kSubBandItems[k - 1]);
        if (const SubBandInfo* info = subBandInfo(k)) s.caption = info->caption;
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

const char* subBandItemName(int k) {
    return (k >= 1 && k <= 15) ? kSubBandItems[k - 1] : "";
}

ControlState& MainForm::at(Ctl c, int r) {
    return rows_[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)];
}

const ControlState& MainForm::row(Ctl c, int r) const {
    return rows_[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)];
}

ItemState& MainForm::it(const std::string& name) {
    return items_[name];
}

const ItemState& MainForm::item(const std::string& name) const {
    static const ItemState none{};
    auto found = items_.find(name);
    return found == items_.end() ? none : found->second;
}

std::optional<FocusTarget> MainForm::takeFocusRequest() {
    auto r = focusRequest_;
    focusRequest_.reset();
    return r;
}

void MainForm::requestFocus(Ctl c, int r) {
    focusRequest_ = FocusTarget{c, r, {}};
}

void MainForm::requestFocusItem(const std::string& name) {
    focusRequest_ = FocusTarget{Ctl::Count, 0, name};
}

void MainForm::setText(Ctl c, int r, const std::string& text) {
    at(c, r).text = text;
}

// ---- start-up -----------------------------------------------------------------------

void MainForm::load() {
    for (const char* l : {"ErrMsg1", "ErrMsg2", "ErrMsg3"}) {
        it(l).caption.clear();
        it(l).visible = false;
    }
    it("save").enabled = false;
    it("paste").enabled = false;
    it("paste_to_all").enabled = false;
    fieldKind_ = 1;
    it("PassOption").visible = false;
    ltSysCode_ = 1;
    ltPowerSaveOff_ = 0;
    setLinkSignalTestRunning(false);
    fieldMessages_.fill(std::string());
    setMode(Mode::Local);
    it("khz12_5").checked = true;
    it("ChBlanked").visible = true;
    it("ChBlanked2").visible = true;
    it("banda_due").checked = false;
    it("banda_tre").checked = false;
    it("banda_uno").checked = true;
    portNumber_ = 1;
    answerSubBand_ = 1;
    currentSubBand_ = 1;
    selectVariant(1);
    showVariantSubBands(1);
    setPower(Power::Off);
    ltStep_ = LtStep::SwitchOn;
    disableReadWriteButtons();
    it("LTSaveCfg").enabled = false;

    if (currentSubBand_ == 1) {
        freqPreset_ = true;
        const bool wide = it("khz25").checked;
        const int count = wide ? 3 : 6;
        for (int c = 0; c < count; ++c) {
            const float v = wide ? 169412.5f + 25.0f * static_cast<float>(c)
                                 : 169406.25f + 12.5f * static_cast<float>(c);
            rxFreqValue_ = v;
            txFreqValue_ = v;
            checkFrequency(true, c);
            checkFrequency(false, c);
        }
        freqPreset_ = false;
        for (int r = 0; r < kRows; ++r) {
            at(Ctl::RxFreq, r).locked = true;
            at(Ctl::TxFreq, r).locked = true;
        }
    }
    writeStartupRecords(table_, currentSubBand_);
    for (int r = 0; r < kRows; ++r)
        at(Ctl::PowerSel, r).text = "H";
    showChannelTable();
}

// ---- status and help lines ---------------------------------------------------------------

void MainForm::setErrMsg1(const std::string& text) {
    ItemState& l = it("ErrMsg1");
    l.caption = text;
    if (text.empty()) return;
    // A new message (even the same text again) shows for another 14 ticks.
    l.visible = true;
    timer2_.setInterval(300);
    messageCountdown_ = 14;
    if (tab_ == 1) setErrMsg2(text);
    if (tab_ == 2) {
        it("ErrMsg3").visible = true;
        it("ErrMsg3").caption = text;
    }
}

void MainForm::setErrMsg2(const std::string& text) {
    ItemState& l = it("ErrMsg2");
    l.caption = text;
    if (text.empty()) return;
    l.visible = true;
    timer2_.setInterval(300);
    messageCountdown_ = 14;
}

void MainForm::messageLabelClick(const std::string& name) {
    if (name == "ErrMsg1" || name == "ErrMsg2") {
        it(name).caption.clear();
        it(name).visible = false;
    } else if (name == "ErrMsg3" && !it("ErrMsg3").caption.empty()) {
        it("ErrMsg3").visible = true;
        timer2_.setInterval(300);
        messageCountdown_ = 14;
    }
}

void MainForm::timer2Tick() {
    if (messageCountdown_ <= 1) {
        timer2_.setInterval(0);
        for (const char* l : {"ErrMsg1", "ErrMsg2", "ErrMsg3"}) {
            it(l).caption.clear();
            it(l).visible = false;
        }
        messageCountdown_ = 0;
    } else {
        --messageCountdown_;
    }
}

void MainForm::enableReadWriteButtons() {
    readWriteEnabled_ = true;
    for (const char* b : {"ReadData", "ReadData2", "WriteData", "WriteData2"})
        it(b).enabled = true;
}

void MainForm::disableReadWriteButtons() {
    readWriteEnabled_ = false;
    for (const char* b : {"ReadData", "ReadData2", "WriteData", "WriteData2"})
        it(b).enabled = false;
}

// ---- typed state and what shows it -------------------------------------------------------

void MainForm::setPower(Power power) {
    power_ = power;
    const char* caption = power == Power::Off           ? "Turn ON"
                          : power == Power::SwitchingOn ? "Wait"
                                                        : "Turn OFF";
    it("TurnOnOff").caption = caption;
    it("TurnOnOff2").caption = caption;
}

void MainForm::setMode(Mode mode) {
    mode_ = mode;
    it("locale").checked = mode == Mode::Local;
    it("remoto").checked = mode == Mode::Remote;
}

void MainForm::beginExchange() {
    exchange_ = {ExchangeResult::Running, {}};
}

void MainForm::endExchange(ExchangeResult result) {
    if (!exchangeRunning()) return;
    exchange_ = {result, item("ErrMsg1").caption};
}

void MainForm::setLinkTextTestRunning(bool running) {
    ltTextRunning_ = running;
    it("LTStartTest").caption = running ? "Stop Test" : "Start Test";
}

void MainForm::setLinkSignalTestRunning(bool running) {
    ltSignalRunning_ = running;
    it("LTRSSIStartStop").caption = running ? "Stop" : "Start";
}

// ---- tabs ------------------------------------------------------------------------------

void MainForm::tabChanged(int tab) {
    tab_ = tab;
}

void MainForm::ltTabChanged(int tab) {
    ltTab_ = tab;
}

void MainForm::tabMousePress() {
    for (const char* l : {"Info1", "Info2", "Info3"})
        it(l).caption.clear();
}

void MainForm::tabMouseRelease() {
    if (tab_ == 0 || tab_ == 1) ltTab_ = 0;
}

// ---- ending ------------------------------------------------------------------------------

void MainForm::closePortIfOpen() {
    if (link_ && link_->isOpen()) link_->close();
}

void MainForm::windowClosing() {
    closePortIfOpen();
}

} // namespace telim
