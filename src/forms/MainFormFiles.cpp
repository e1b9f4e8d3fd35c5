// Configuration files: Open, Save, Save As, and the reader and writer behind them.
#include "forms/MainForm.h"

#include "files/ConfigFile.h"
#include "files/FileMessages.h"
#include "model/Variants.h"

namespace telim {

namespace {

// Returns the part after the last '/' or '\', so both path styles work. For example "C:\cfg\a.qcf"
// gives "a.qcf". A path with no separator comes back whole, and one ending in a separator gives
// "".
std::string baseName(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

// False only when the link-test step is Idle and reading and writing are disabled. Every other
// combination lets the file commands through; configport and aboutClick test the same condition.
bool MainForm::fileGateOpen() const {
    return !(sequence_.step() == LtStep::Idle && !readWriteEnabled_);
}

// Makes up to three attempts. Each attempt first copies the screen into the table, and a failure
// there returns false at once, with no message box. A failed write shows the result's own box and
// tries again. After three failures the method returns false.
bool MainForm::writeConfigFile() {
    // Set before any work, so every early return, including a failed storeChannelTable, leaves
    // Failed behind.
    fileWrite_ = FileWrite::Failed; // until an attempt succeeds
    for (int attempt = 1; attempt <= 3; ++attempt) {
        if (!storeChannelTable()) return false;
        const FileWriteResult result = ConfigFile::write(
            activeFileName_, ConfigFileData::fromTable(currentSubBand_, portNumber_, table_));
        if (result.ok) {
            fileWrite_ = FileWrite::Written;
            // The link test's own file keeps what was just read; that stays the baseline.
            if (!sequence_.keptFileStartsWrite()) markBaseline(Baseline::Saved);
            // During the sequence's kept-file step, the active name returns to the file that was
            // active before the temp name was set. Timer3 is then armed so the next step follows
            // after kKeptFileToWriteMs.
            if (sequence_.keptFileStartsWrite()) {
                activeFileName_ = savedFileName_;
                timer3_.setInterval(LinkTestRun::kKeptFileToWriteMs);
                timer3_.setEnabled(true);
            }
            return true;
        }
        view_.messageBox({result.messageBoxText(), result.title(), MsgIcon::None, MsgButtons::Ok,
                          MsgAnswer::Ok});
    }
    return false;
}

// On any error the table, sub-band and port stay as they were, and false is returned. Only
// BadFormat and BandNotSupported also disable Save. On success the file's sub-band and port
// replace the current ones, the table is filled and the menus are refreshed.
bool MainForm::readConfigFile() {
    const ConfigFileResult result = ConfigFile::read(activeFileName_);
    if (!result.ok()) {
        const ConfigFileError& e = result.error();
        switch (e.kind) {
        case ConfigFileError::Kind::BadFormat:
            it(Item::save).enabled = false;
            view_.messageBox(
                {e.messageBoxText, e.title, MsgIcon::None, MsgButtons::Ok, MsgAnswer::Ok});
            break;
        case ConfigFileError::Kind::BandNotSupported:
            setErrMsg1(e.statusText);
            it(Item::save).enabled = false;
            view_.messageBox(
                {e.messageBoxText, e.title, MsgIcon::None, MsgButtons::Ok, MsgAnswer::Ok});
            // The status line's time runs while the box waits for OK: shown again, the
            // message stays its full time once the box is closed.
            setErrMsg1(e.statusText);
            break;
        default:
            view_.messageBox(
                {e.messageBoxText, e.title, MsgIcon::None, MsgButtons::Ok, MsgAnswer::Ok});
            break;
        }
        return false;
    }
    const ConfigFileData& data = result.data();
    // As subBandItemClick does, paste is switched off when the sub-band changes, so copied channel
    // settings are not pasted into a table of another sub-band.
    if (data.subBand != currentSubBand_) {
        it(Item::paste).enabled = false;
        it(Item::paste_to_all).enabled = false;
    }
    currentSubBand_ = data.subBand;
    portNumber_ = data.port;
    data.applyTo(table_);
    // The variant goes first because showVariantSubBands decides which sub-band entries are
    // enabled and visible. selectSubBand then checks one of them.
    selectVariant(subBandToVariant(currentSubBand_));
    selectSubBand(currentSubBand_);
    for (const auto& m : modelItems())
        itemOf(m.item).enabled = true;
    showChannelTable();
    markBaseline(Baseline::Opened);
    // Here writeDataClick sends the table just read to the modem.
    if (sequence_.openedFileIsWrittenBack()) {
        // Exit / Restore: the kept configuration goes back into the modem.
        activeFileName_ = savedFileName_;
        writeDataClick();
    }
    return true;
}

// A cancelled dialog ends quietly, leaving the active file and caption unchanged.
void MainForm::fileOpen() {
    if (!fileGateOpen()) return;
    if (!mayReplaceChanges()) return;
    const auto chosen = view_.openFileDialog("*.qcf");
    if (!chosen) return;
    loadChosenFile(*chosen);
}

// For callers that already hold a path. It applies the same gate and unsaved-changes check, and
// returns whether the file was loaded.
bool MainForm::openFile(const std::string& path) {
    if (!fileGateOpen() || !mayReplaceChanges()) return false;
    return loadChosenFile(path);
}

// Loads another file's channels while keeping the active file name and the enabled state of Save.
// readConfigFile may disable Save, so that state is put back afterwards. Refused while the link
// test is shown.
bool MainForm::openCopyOf(const std::string& path) {
    if (sequence_.linkTestShown() || !fileGateOpen() || !mayReplaceChanges()) return false;
    const std::string active = activeFileName_;
    const bool saveEnabled = item(Item::save).enabled;
    activeFileName_ = path;
    const bool loaded = readConfigFile();
    activeFileName_ = active;
    it(Item::save).enabled = saveEnabled;
    return loaded;
}

// The name is set before the extension check, and Save is enabled before the read. readConfigFile
// may disable Save again for a bad format or an unsupported band.
bool MainForm::loadChosenFile(const std::string& path) {
    activeFileName_ = path;
    if (!ConfigFile::hasExtension(activeFileName_)) {
        view_.messageBox({kUnknownExtensionMessage, kFileErrorTitle, MsgIcon::Critical,
                          MsgButtons::Ok, MsgAnswer::Ok});
        return false;
    }
    if (!activeFileName_.empty())
        caption_ =
            std::string(kProgramName) + "          Active file: " + baseName(activeFileName_);
    it(Item::save).enabled = true;
    return readConfigFile();
}

void MainForm::fileSave() {
    writeConfigFile();
}

void MainForm::fileSaveAs() {
    // None, and not Failed, is left if the user cancels before any write is tried.
    fileWrite_ = FileWrite::None;
    if (!fileGateOpen()) return;
    for (;;) {
        const auto chosen = view_.saveFileDialog("*.qcf");
        if (!chosen) return;
        std::string path = *chosen;
        if (path.empty()) return;
        // Ask before replacing a file, also when it exists only under the name completed
        // with ".qcf".
        path = ConfigFile::completedName(path);
        if (ConfigFile::exists(path)) {
            const MsgAnswer answer =
                view_.messageBox({kOverwriteQuestion, kOverwriteTitle, MsgIcon::Critical,
                                  MsgButtons::YesNo, MsgAnswer::No});
            // Any answer other than Yes opens the dialog again instead of leaving.
            if (answer != MsgAnswer::Yes) continue;
        }
        activeFileName_ = path;
        break;
    }
    caption_ = std::string(kProgramName) + "          Active file: " + baseName(activeFileName_);
    writeConfigFile();
    // Enabled whatever writeConfigFile returned.
    it(Item::save).enabled = true;
}

} // namespace telim
