// Configuration files: Open, Save, Save As and the reader and writer behind them; fields
// changed since the configuration was last read, written, opened or saved, the question
// before they are replaced, and the user's history of configurations.
#include "forms/FilePresenter.h"

#include "files/ConfigFile.h"
#include "files/ConfigHistory.h"
#include "files/FileMessages.h"
#include "files/HistoryLine.h"
#include "forms/ChannelGridPresenter.h"
#include "forms/ExchangePresenter.h"
#include "forms/FormSettings.h"
#include "forms/LinkTestPresenter.h"
#include "forms/MainFormView.h"
#include "forms/ScreenState.h"
#include "procedures/LinkTestRun.h"

namespace telim {

namespace {

std::string baseName(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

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

// ---- the active file ------------------------------------------------------------------------

bool FilePresenter::fileGateOpen() const {
    return !(parts_.linkTest.sequence().step() == LtStep::Idle &&
             !parts_.exchanges.readWriteEnabled());
}

bool FilePresenter::writeConfigFile() {
    ChannelGridPresenter& channels = parts_.channels;
    const LinkTestSequence& sequence = parts_.linkTest.sequence();
    fileWrite_ = FileWrite::Failed; // until an attempt succeeds
    for (int attempt = 1; attempt <= 3; ++attempt) {
        if (!channels.storeChannelTable()) return false;
        const FileWriteResult result = ConfigFile::write(
            activeFileName_,
            ConfigFileData::fromTable(channels.currentSubBand(), parts_.exchanges.portNumber(),
                                      channels.table()));
        if (result.ok) {
            fileWrite_ = FileWrite::Written;
            // The link test's own file keeps what was just read; that stays the baseline.
            if (!sequence.keptFileStartsWrite()) markBaseline(Baseline::Saved);
            if (sequence.keptFileStartsWrite()) {
                activeFileName_ = savedFileName_;
                parts_.linkTest.startTimer(LinkTestRun::kKeptFileToWriteMs);
            }
            return true;
        }
        parts_.view.messageBox({result.messageBoxText(), result.title(), MsgIcon::None,
                                MsgButtons::Ok, MsgAnswer::Ok});
    }
    return false;
}

bool FilePresenter::readConfigFile() {
    ScreenState& screen = parts_.screen;
    const ConfigFileResult result = ConfigFile::read(activeFileName_);
    if (!result.ok()) {
        const ConfigFileError& e = result.error();
        switch (e.kind) {
        case ConfigFileError::Kind::BadFormat:
            screen.it(Item::save).enabled = false;
            parts_.view.messageBox(
                {e.messageBoxText, e.title, MsgIcon::None, MsgButtons::Ok, MsgAnswer::Ok});
            break;
        case ConfigFileError::Kind::BandNotSupported:
            screen.setErrMsg1(e.statusText);
            screen.it(Item::save).enabled = false;
            parts_.view.messageBox(
                {e.messageBoxText, e.title, MsgIcon::None, MsgButtons::Ok, MsgAnswer::Ok});
            // The status line's time runs while the box waits for OK: shown again, the
            // message stays its full time once the box is closed.
            screen.setErrMsg1(e.statusText);
            break;
        default:
            parts_.view.messageBox(
                {e.messageBoxText, e.title, MsgIcon::None, MsgButtons::Ok, MsgAnswer::Ok});
            break;
        }
        return false;
    }
    const ConfigFileData& data = result.data();
    parts_.exchanges.setPortNumber(data.port);
    parts_.channels.showFileData(data);
    markBaseline(Baseline::Opened);
    if (parts_.linkTest.sequence().openedFileIsWrittenBack()) {
        // Exit / Restore: the kept configuration goes back into the modem.
        activeFileName_ = savedFileName_;
        parts_.exchanges.writeDataClick();
    }
    return true;
}

bool FilePresenter::readAsActive(const std::string& path) {
    const std::string before = activeFileName_;
    activeFileName_ = path;
    if (readConfigFile()) return true;
    activeFileName_ = before;
    return false;
}

void FilePresenter::useLinkTestFile(const std::string& path) {
    savedFileName_ = activeFileName_;
    activeFileName_ = path;
}

void FilePresenter::fileOpen() {
    if (!fileGateOpen()) return;
    if (!mayReplaceChanges()) return;
    const auto chosen = parts_.view.openFileDialog("*.qcf");
    if (!chosen) return;
    loadChosenFile(*chosen);
}

bool FilePresenter::openFile(const std::string& path) {
    if (!fileGateOpen() || !mayReplaceChanges()) return false;
    return loadChosenFile(path);
}

bool FilePresenter::openCopyOf(const std::string& path) {
    if (parts_.linkTest.sequence().linkTestShown() || !fileGateOpen() || !mayReplaceChanges())
        return false;
    const std::string active = activeFileName_;
    ItemState& save = parts_.screen.it(Item::save);
    const bool saveEnabled = save.enabled;
    activeFileName_ = path;
    const bool loaded = readConfigFile();
    activeFileName_ = active;
    save.enabled = saveEnabled;
    return loaded;
}

void FilePresenter::showActiveFileInCaption() {
    parts_.screen.setCaption(std::string(ScreenState::kProgramName) +
                             "          Active file: " + baseName(activeFileName_));
}

bool FilePresenter::loadChosenFile(const std::string& path) {
    activeFileName_ = path;
    if (!ConfigFile::hasExtension(activeFileName_)) {
        parts_.view.messageBox({kUnknownExtensionMessage, kFileErrorTitle, MsgIcon::Critical,
                                MsgButtons::Ok, MsgAnswer::Ok});
        return false;
    }
    if (!activeFileName_.empty()) showActiveFileInCaption();
    parts_.screen.it(Item::save).enabled = true;
    return readConfigFile();
}

void FilePresenter::fileSaveAs() {
    fileWrite_ = FileWrite::None;
    if (!fileGateOpen()) return;
    for (;;) {
        const auto chosen = parts_.view.saveFileDialog("*.qcf");
        if (!chosen) return;
        std::string path = *chosen;
        if (path.empty()) return;
        // Ask before replacing a file, also when it exists only under the name completed
        // with ".qcf".
        path = ConfigFile::completedName(path);
        if (ConfigFile::exists(path)) {
            const MsgAnswer answer =
                parts_.view.messageBox({kOverwriteQuestion, kOverwriteTitle, MsgIcon::Critical,
                                        MsgButtons::YesNo, MsgAnswer::No});
            if (answer != MsgAnswer::Yes) continue;
        }
        activeFileName_ = path;
        break;
    }
    showActiveFileInCaption();
    writeConfigFile();
    parts_.screen.it(Item::save).enabled = true;
}

std::optional<ConfigFileData> FilePresenter::onScreenConfiguration() {
    ChannelGridPresenter& channels = parts_.channels;
    if (!channels.storeChannelTable()) return std::nullopt;
    return ConfigFileData::fromTable(channels.currentSubBand(), parts_.exchanges.portNumber(),
                                     channels.table());
}

// ---- fields changed since the baseline
// -----------------------------------------------------------

bool FilePresenter::fieldChanged(Ctl c, int r) const {
    if (!isField(c) || r < 0 || r >= ChannelGridPresenter::kRows) return false;
    const ControlState& now = parts_.channels.row(c, r);
    const ControlState& then =
        baselineValues_[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)];
    return ctlIsCheckBox(c) ? now.checked != then.checked : now.text != then.text;
}

int FilePresenter::changedFieldCount() const {
    int count = 0;
    const int usable = parts_.channels.usableChannels();
    for (int c = 0; c < kCtlCount; ++c) {
        const Ctl ctl = static_cast<Ctl>(c);
        if (ctl == Ctl::ChAttivo2) continue;
        for (int r = 0; r < usable; ++r)
            if (fieldChanged(ctl, r)) ++count;
    }
    return count;
}

std::string FilePresenter::changedFieldsText() const {
    const int count = changedFieldCount();
    if (count == 0) return {};
    return std::to_string(count) + (count == 1 ? " field" : " fields") + " changed since " +
           baselineWord(baseline_);
}

void FilePresenter::markBaseline(Baseline baseline) {
    baselineValues_ = parts_.channels.grid().rows();
    baseline_ = baseline;
}

void FilePresenter::noteWrittenValues() {
    writtenValues_ = parts_.channels.grid().rows();
}

void FilePresenter::markWritten() {
    baselineValues_ = writtenValues_;
    baseline_ = Baseline::Written;
}

bool FilePresenter::mayReplaceChanges() {
    if (!parts_.settings.askBeforeDiscard) return true;
    const std::string changed = changedFieldsText();
    if (changed.empty()) return true;
    const MsgAnswer answer = parts_.view.messageBox(
        {changed + ". Save them to a file before they are replaced?", "Unsaved changes",
         MsgIcon::None, MsgButtons::SaveDiscardCancel, MsgAnswer::Save});
    if (answer == MsgAnswer::Discard) return true;
    if (answer != MsgAnswer::Save) return false;
    if (!activeFileName_.empty() && parts_.screen.item(Item::save).enabled) writeConfigFile();
    else fileSaveAs();
    return fileWrite_ == FileWrite::Written;
}

void FilePresenter::keepInUserHistory(const char* origin) {
    if (!parts_.settings.keepHistory) return;
    std::string problem;
    // The window says nothing when the history cannot be kept: the exchange itself
    // succeeded, and the history is a convenience. A port number outside 1..16 (from a file)
    // names no line: the entry is kept without one.
    const int port = parts_.exchanges.portNumber();
    keepInHistory(
        ConfigFileData::fromTable(parts_.channels.currentSubBand(), port, parts_.channels.table()),
        HistoryLine::onPort(port), origin, problem);
}

void FilePresenter::keepUnsavedChanges() {
    if (!parts_.settings.keepHistory || changedFieldCount() == 0) return;
    // The program ends without a question; what is on screen goes to the history instead,
    // as a Write would send it. Each store that fails has repaired one number that did not
    // fit its byte, without a sound.
    parts_.screen.setQuiet(true);
    bool stored = false;
    for (int attempt = 0; attempt < ChannelGridPresenter::kRows * kCtlCount && !stored; ++attempt)
        stored = parts_.channels.storeChannelTable();
    parts_.screen.setQuiet(false);
    if (stored) keepInUserHistory("unsaved at exit");
}

} // namespace telim
