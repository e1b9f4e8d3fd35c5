// Menus, buttons, variants and sub-bands, defaults, copy and paste, the code dialog.
#include "forms/MainForm.h"

#include "model/DefaultPlan.h"
#include "model/Variants.h"

#include <cstring>

namespace telim {

const char* subBandItemName(int k); // MainForm.cpp

namespace {
int subBandOfItem(const std::string& name) {
    for (int k = 1; k <= 15; ++k)
        if (name == subBandItemName(k)) return k;
    return 0;
}
} // namespace

void MainForm::menu(const std::string& name) {
    const ItemState& m = item(name);
    if (!m.enabled || !m.visible) return;
    runMenuItem(name);
}

void MainForm::runMenuItem(const std::string& name) {
    if (name == "open") fileOpen();
    else if (name == "save") fileSave();
    else if (name == "saveas") fileSaveAs();
    else if (name == "exit") view_.quit();
    else if (name == "locale") localModeClick();
    else if (name == "remoto") remoteModeClick();
    else if (name == "configport") {
        // Refused while a read or write is under way.
        const bool busy = !readWriteEnabled_ && ltStep_ == LtStep::Idle;
        if (!busy) view_.openPortSelector();
    } else if (name == "khz12_5") spacingItemClick(false);
    else if (name == "khz25") spacingItemClick(true);
    else if (name == "italiano") view_.openHelp();
    else if (name == "about") aboutClick();
    else if (name == "copy") copyChannel();
    else if (name == "paste") pasteChannel(false);
    else if (name == "paste_to_all") pasteChannel(true);
    else if (const int k = subBandOfItem(name)) subBandItemClick(k);
    else modelItemClick(name);
}

void MainForm::button(const std::string& name) {
    if (!item(name).enabled || !item(name).visible) return;
    if (name == "LoadDef" || name == "LoadDef2") loadDefault();
    else if (name == "ReadData" || name == "ReadData2") readDataClick();
    else if (name == "WriteData" || name == "WriteData2") writeDataClick();
    else if (name == "TurnOnOff" || name == "TurnOnOff2") turnOnOffClick();
    else if (name == "LTSaveCfg") ltSaveCfgClick();
    else if (name == "LTExitRestore") ltExitRestoreClick();
    else if (name == "LTStartTest") ltStartTestClick();
    else if (name == "LTRSSIStartStop") ltRssiClick();
    else if (name == "LTCounterReset") ltCounterReset();
    else if (name == "Uscita" || name == "Uscita2") view_.quit();
    else if (name == "Image1" || name == "Image2" || name == "Image3") {
        if (readWriteEnabled_) view_.openWebPage();
    } else if (name == "PassOption") {
        if (readWriteEnabled_) {
            closePortIfOpen();
            view_.openServiceWindow();
        }
    }
}

namespace {
struct ItemHelp {
    const char* item;
    const char* label;
    const char* text;
};
const ItemHelp kItemHelps[] = {{"LoadDef", "Info1", "Load default values in all channels"},
                               {"LoadDef2", "Info2", "Load default values in all channels"},
                               {"Uscita", "Info1", "Exit from Program"},
                               {"Uscita2", "Info2", "Exit from program"},
                               {"ReadData", "Info1", "Read all channels"},
                               {"ReadData2", "Info2", "Read all channels"},
                               {"WriteData", "Info1", "Write all channels"},
                               {"WriteData2", "Info2", "Write all channels"}};
} // namespace

std::string MainForm::itemHelpText(const std::string& name) const {
    for (const auto& h : kItemHelps)
        if (name == h.item) return h.text;
    if (name == "Image1" || name == "Image2" || name == "Image3") return settings_.webAddress;
    if (name == "TurnOnOff" || name == "TurnOnOff2") {
        if (mode_ == Mode::Local)
            return power_ == Power::Off ? "Turn ON the radio modem and put it in configuration mode"
                   : power_ == Power::SwitchingOn ? "Wait until stop blinking"
                                                  : "Turn OFF the radio modem";
        return power_ == Power::Off ? "Turn ON the radio modem" : "Turn OFF the radio modem";
    }
    return {};
}

void MainForm::mouseMoveItem(const std::string& name) {
    for (const auto& h : kItemHelps)
        if (name == h.item) {
            it(h.label).caption = h.text;
            return;
        }
    if (name == "Image1" || name == "Image2" || name == "Image3")
        it(name == "Image1"   ? "Info1"
           : name == "Image2" ? "Info2"
                              : "Info3")
            .caption = itemHelpText(name);
    else if (name == "TurnOnOff" || name == "TurnOnOff2")
        it(name == "TurnOnOff" ? "Info1" : "Info2").caption = itemHelpText(name);
}

// ---- variants and sub-bands --------------------------------------------------------------------

void MainForm::selectVariant(int variant) {
    const bool second = (table_.at(0, 3) & 0x80) != 0;
    const char* checkedItem = nullptr;
    switch (variant) {
    case 1: checkedItem = "kt169"; break;
    case 2: checkedItem = "kt433"; break;
    case 3: checkedItem = "kt868"; break;
    case 4: checkedItem = second ? "meridan868" : "kt868h"; break;
    default: break;
    }
    if (checkedItem)
        for (const auto& m : modelItems())
            it(m.item).checked = std::strcmp(m.item, checkedItem) == 0;
    currentVariant_ = variant;
    showVariantSubBands(variant);
}

void MainForm::showVariantSubBands(int variant) {
    const auto rule = variantMenuRule(variant);
    if (!rule) return;
    for (int k : rule->enabled)
        it(subBandItemName(k)).enabled = true;
    for (int k : rule->disabled)
        it(subBandItemName(k)).enabled = false;
    for (int k : rule->madeVisible)
        it(subBandItemName(k)).visible = true;
    for (int k : rule->madeHidden)
        it(subBandItemName(k)).visible = false;
}

void MainForm::selectSubBand(int subBand) {
    const bool free = subBand == 1 || subBand == 9 || subBand == 14;
    if (!free) {
        for (int r = 0; r < kRows; ++r) {
            ControlState& p = at(Ctl::PowerSel, r);
            if (variantCode_ == settings_.codes.power) {
                p.text = "L";
                p.enabled = true;
            } else {
                p.text.clear();
                p.enabled = false;
            }
        }
    }
    if (subBand >= 1 && subBand <= 14)
        for (int k = 1; k <= 14; ++k)
            it(subBandItemName(k)).checked = k == subBand;
    if (subBand == 1) {
        for (int r = 0; r < kRows; ++r) {
            ControlState& p = at(Ctl::PowerSel, r);
            p.enabled = true;
            switch (table_.at(r, 18) & 0x03) {
            case 1: p.text = "L"; break;
            case 2: p.text = "M"; break;
            case 3: p.text = "H"; break;
            default: break;
            }
        }
    }
    for (int r = 0; r < kRows; ++r) {
        at(Ctl::RxFreq, r).locked = subBand == 1;
        at(Ctl::TxFreq, r).locked = subBand == 1;
    }
}

void MainForm::modelItemClick(const std::string& name) {
    const ModelItem* model = nullptr;
    for (const auto& m : modelItems())
        if (name == m.item) model = &m;
    if (!model) return;
    if (!model->secondFamily && model->variant != 4 && item(name).checked) return;
    if (model->secondFamily) table_.at(0, 3) |= 0x80;
    else table_.at(0, 3) &= 0x7F;
    selectVariant(model->variant);
    subBandItemClick(model->defaultSubBand);
}

void MainForm::subBandItemClick(int k) {
    if (k < 1 || k > 14) return; // the hidden entry 15 does nothing
    selectSubBand(k);
    if (k <= 11 && currentSubBand_ == k) return;
    currentSubBand_ = k;
    spacingItemClick(k != 1);
    it("paste").enabled = false;
    it("paste_to_all").enabled = false;
}

void MainForm::spacingItemClick(bool to25) {
    it("khz12_5").checked = !to25;
    it("khz25").checked = to25;
    for (int r = 0; r < kRows; ++r) {
        setChecked(Ctl::ChAttivo, r, false);
        std::uint8_t& b2 = table_.at(r, 2);
        b2 = static_cast<std::uint8_t>(to25 ? (b2 | 0x80) : (b2 & 0x7F));
    }
    loadDefault();
}

void MainForm::loadDefault() {
    freqPreset_ = true;
    runChannelPlan(currentSubBand_, spacing25(), [this](int c, float value) {
        rxFreqValue_ = value;
        txFreqValue_ = value;
        checkFrequency(true, c);
        checkFrequency(false, c);
        return rxFreqValue_;
    });
    freqPreset_ = false;
    writeDefaultRecords(table_, currentSubBand_);
    showChannelTable();
}

// ---- copy and paste
// ------------------------------------------------------------------------------

void MainForm::copyChannel() {
    if (!storeChannelTable()) return;
    for (int b = 2; b <= 22; ++b)
        copyBuffer_[static_cast<std::size_t>(b - 1)] = table_.at(popupChannel_, b);
    it("paste").enabled = true;
    it("paste_to_all").enabled = true;
}

void MainForm::pasteChannel(bool toAll) {
    for (int c = 0; c < kRows; ++c) {
        if (!toAll && c != popupChannel_) continue;
        for (int b = 2; b <= 22; ++b)
            table_.at(c, b) = copyBuffer_[static_cast<std::size_t>(b - 1)];
    }
    showChannelTable();
}

// ---- modes, about, code dialog
// -----------------------------------------------------------------------

void MainForm::localModeClick() {
    setMode(Mode::Local);
    closePortIfOpen();
    setPower(Power::Off);
    ltStep_ = LtStep::SwitchOn;
    disableReadWriteButtons();
}

void MainForm::remoteModeClick() {
    setMode(Mode::Remote);
    if (power_ == Power::On) {
        closePortIfOpen();
        setPower(Power::Off);
        ltStep_ = LtStep::SwitchOn;
        disableReadWriteButtons();
    }
}

void MainForm::aboutClick() {
    if (ltStep_ == LtStep::Idle && !readWriteEnabled_) return;
    view_.openAbout();
}

void MainForm::codeDialogEnter(const std::string& text) {
    variantCode_ = text;
    const bool free = currentSubBand_ == 1 || currentSubBand_ == 9 || currentSubBand_ == 14;
    if (text == settings_.codes.power || text == settings_.codes.lab) {
        for (int r = 0; r < kRows; ++r) {
            at(Ctl::RxFreq, r).locked = false;
            at(Ctl::TxFreq, r).locked = false;
            at(Ctl::PowerSel, r).enabled = true;
            if (!free) at(Ctl::PowerSel, r).text = "L";
        }
        it("PassOption").visible = true;
    } else {
        if (!free)
            for (int r = 0; r < kRows; ++r) {
                at(Ctl::PowerSel, r).text.clear();
                at(Ctl::PowerSel, r).enabled = false;
            }
        it("PassOption").visible = false;
    }
}

void MainForm::codeDialogClosed(const std::string& text) {
    variantCode_ = text;
}

} // namespace telim
