// Fields changed since the configuration was last read, written, opened or saved, the
// question before they are replaced, and the user's history of configurations.
#include "forms/MainForm.h"

#include "device/ReceivedImage.h"
#include "files/ConfigFileData.h"
#include "files/ConfigHistory.h"
#include "files/HistoryLine.h"

namespace telim {

namespace {

/// The channel labels name the rows; the active box of the "Advanced" tab shows the same
/// value as the one of the "Basic" tab.
bool isField(Ctl c) {
    return c != Ctl::LabelChan && c != Ctl::LabelChan2;
}

const char* baselineWord(Baseline baseline) {
    switch (baseline) {
    case Baseline::Start: return "start-up";
    case Baseline::Read: return "Read";
    case Baseline::Written: return "Write";
    case Baseline::Opened: return "Open";
    case Baseline::Saved: return "Save";
    }
    return "";
}

} // namespace

bool MainForm::fieldChanged(Ctl c, int r) const {
    if (!isField(c) || r < 0 || r >= kRows) return false;
    const ControlState& now = row(c, r);
    const ControlState& then =
        baselineValues_[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)];
    return ctlIsCheckBox(c) ? now.checked != then.checked : now.text != then.text;
}

int MainForm::changedFieldCount() const {
    int count = 0;
    for (int c = 0; c < kCtlCount; ++c) {
        const Ctl ctl = static_cast<Ctl>(c);
        if (ctl == Ctl::ChAttivo2) continue;
        for (int r = 0; r < grid_.usableChannels(); ++r)
            if (fieldChanged(ctl, r)) ++count;
    }
    return count;
}

std::string MainForm::changedFieldsText() const {
    const int count = changedFieldCount();
    if (count == 0) return {};
    return std::to_string(count) + (count == 1 ? " field" : " fields") + " changed since " +
           baselineWord(baseline_);
}

void MainForm::markBaseline(Baseline baseline) {
    baselineValues_ = grid_.rows();
    baseline_ = baseline;
}

bool MainForm::mayReplaceChanges() {
    if (!settings_.askBeforeDiscard) return true;
    const std::string changed = changedFieldsText();
    if (changed.empty()) return true;
    const MsgAnswer answer = view_.messageBox(
        {changed + ". Save them to a file before they are replaced?", "Unsaved changes",
         MsgIcon::None, MsgButtons::SaveDiscardCancel, MsgAnswer::Save});
    if (answer == MsgAnswer::Discard) return true;
    if (answer != MsgAnswer::Save) return false;
    if (!activeFileName_.empty() && item(Item::save).enabled) writeConfigFile();
    else fileSaveAs();
    return fileWrite_ == FileWrite::Written;
}

void MainForm::keepInUserHistory(const char* origin) {
    if (!settings_.keepHistory) return;
    std::string problem;
    // The window says nothing when the history cannot be kept: the exchange itself
    // succeeded, and the history is a convenience. A port number outside 1..16 (from a file)
    // names no line: the entry is kept without one.
    keepInHistory(ConfigFileData::fromTable(currentSubBand_, portNumber_, table_),
                  HistoryLine::onPort(portNumber_), origin, problem);
}

void MainForm::keepUnsavedChanges() {
    if (!settings_.keepHistory || changedFieldCount() == 0) return;
    // The program ends without a question; what is on screen goes to the history instead,
    // as a Write would send it. Each store that fails has repaired one number that did not
    // fit its byte, without a sound.
    quiet_ = true;
    bool stored = false;
    for (int attempt = 0; attempt < kRows * kCtlCount && !stored; ++attempt)
        stored = storeChannelTable();
    quiet_ = false;
    if (stored) keepInUserHistory("unsaved at exit");
}

void MainForm::beep() {
    if (!quiet_) view_.beep();
}

void MainForm::compareWithModem() {
    if (!readWriteEnabled_) return;
    readForComparison_ = true;
    readDataClick();
    // A read that could not start has ended the comparison with its message.
    if (exchange_.result != ExchangeResult::Running) readForComparison_ = false;
}

void MainForm::showComparison(const ReceivedImage& image) {
    ChannelTable modem = table_; // bytes 23-24 are not in the image
    image.copyInto(modem);
    readForComparison_ = false;
    view_.showModemComparison(ConfigFileData::fromTable(image.subBand, portNumber_, modem));
}

std::optional<ConfigFileData> MainForm::onScreenConfiguration() {
    if (!storeChannelTable()) return std::nullopt;
    return ConfigFileData::fromTable(currentSubBand_, portNumber_, table_);
}

} // namespace telim
