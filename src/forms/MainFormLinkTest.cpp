// The link test: the Timer3 machine, Step 1 (keep the modem's configuration, write the
// link-test one), Step 2 (text echo and signal-strength cycles) and Exit / Restore.
#include "forms/MainForm.h"

#include "files/KeptConfigurations.h"

#include "device/LinkTestAnswer.h"
#include "device/LinkTestFrame.h"
#include "device/LinkTestInput.h"
#include "device/SerialLink.h"
#include "model/Numbers.h"
#include "model/RecordFields.h"

#include <algorithm>
#include <filesystem>

namespace telim {

// Only channel 0's 25 kHz flag decides; the other channels are not consulted.
bool MainForm::linkTestWideSpacing() const {
    return field::kSpacing25.on(table_.channel(0));
}

// Uses the configured work folder, or the system temp folder when none is set. The fixed name
// means every link test reuses the same file. std::filesystem::temp_directory_path throws
// filesystem_error if no temp folder can be found.
std::string MainForm::linkTestTempFile() const {
    std::filesystem::path folder = settings_.workFolder.empty()
                                       ? std::filesystem::temp_directory_path()
                                       : std::filesystem::path(settings_.workFolder);
    return (folder / "LTtemp.qcf").string();
}

// ---- the Timer3 machine -------------------------------------------------------------------------

void MainForm::timer3Tick() {
    // Each tick's outcome comes from the sequence, which is told whether the form is in Local
    // mode. Some branches stop Timer3 and wait for another action; others rearm it for the next
    // step.
    switch (sequence_.tick(mode_ == Mode::Local)) {
    case LinkTestSequence::Tick::ReadKeptBack: // restore the kept configuration
        // The user's file name is kept in savedFileName_ while the temp file is read. Timer3 stops
        // first, because a successful read can go on into writeDataClick. On failure the name
        // returns, and restoreFailed runs only during a guarded restore.
        savedFileName_ = activeFileName_;
        activeFileName_ = linkTestTempFile();
        timer3_.setInterval(0);
        timer3_.setEnabled(false);
        if (!readConfigFile()) {
            activeFileName_ = savedFileName_;
            if (restoring_) restoreFailed();
        }
        return;
    case LinkTestSequence::Tick::ReopenForSwitch: // reopen the port before restoring
        reopenKeptPort();
        timer3_.setInterval(LinkTestRun::kReopenToSwitchOnMs);
        timer3_.setEnabled(true);
        return;
    case LinkTestSequence::Tick::ShowStep2: // hand-over to Step 2
        timer3_.setInterval(0);
        timer3_.setEnabled(false);
        reopenKeptPort();
        showTabs(tab_, 1);
        return;
    case LinkTestSequence::Tick::SwitchOn: configModeStep(); return;
    case LinkTestSequence::Tick::AwaitConfigMode: configModeWait(); return;
    case LinkTestSequence::Tick::SignalCycle: linkTestForm_.signalCycle(); return;
    case LinkTestSequence::Tick::WriteLinkTest:
        it(Item::LTSaveCfg).enabled = false;
        timer3_.setInterval(0);
        timer3_.setEnabled(false);
        writeDataClick();
        return;
    case LinkTestSequence::Tick::TextCycle: linkTestForm_.textCycle(); return;
    }
}

// The page shown is mapped for the sequence. Tab 2 with ltTab 0 is Step1, tab 2 with any other
// ltTab is Step2, and every other tab is Other. For example showTabs(2, 1) reports Step2.
void MainForm::showTabs(int tab, int ltTab) {
    tab_ = tab;
    ltTab_ = ltTab;
    sequence_.pageShown(tab_ != 2     ? StepShown::Other
                        : ltTab_ == 0 ? StepShown::Step1
                                      : StepShown::Step2);
}

// ---- Step 1 and Exit / Restore ----------------------------------------------------------------

void MainForm::ltSaveCfgClick() {
    sequence_.okFocused(true); // a click focuses the button
    setMode(Mode::Local);
    // The modem's configuration is read into the table first. Then the user's file name goes to
    // savedFileName_ and the active name points at the temp file. writeConfigFile later writes
    // there and puts the saved name back.
    readDataClick();
    savedFileName_ = activeFileName_;
    activeFileName_ = linkTestTempFile();
}

void MainForm::ltExitRestoreClick() {
    setMode(Mode::Local);
    // restoreFailed only acts when this is true, so with the guard off a failed restore shows no
    // kept-configuration message.
    restoring_ = settings_.guardKeptConfigurations;
    sequence_.exitRestoreClicked();
    closePortIfOpen(true); // kept: no other program gets the port before the restore
    // Timer3 starts the close, reopen and restore steps after kCloseToReopenMs.
    timer3_.setInterval(LinkTestRun::kCloseToReopenMs);
    timer3_.setEnabled(true);
}

void MainForm::restoreFailed() {
    restoring_ = false;
    std::string problem;
    // Copies the temp file into the kept store. An empty result means it could not be kept, and
    // problem then holds the reason.
    const std::string kept = keepConfiguration(linkTestTempFile(), problem);
    if (!kept.empty()) {
        keptThisSession_ = kept;
        keptOffered_.push_back(kept); // told now; offered again at the next start
    }
    const ItemState& status = item(Item::ErrMsg1);
    // The status line's caption, plus its detail when present, goes into the box's details.
    const std::string details =
        status.detail.empty() ? status.caption : status.caption + "\n" + status.detail;
    const std::string text =
        kept.empty() ? "Exit / Restore could not write the modem's own configuration back, and "
                       "it could not be kept: " +
                           problem + "."
                     : "Exit / Restore could not write the modem's own configuration back: the "
                       "modem may still hold the link-test configuration.\n\nIts own "
                       "configuration is kept in\n" +
                           kept +
                           "\n\nIt is offered again when the modem is next switched on; or "
                           "open it with File > Open and press Write.";
    view_.messageBox(
        {text, "Exit / Restore failed", MsgIcon::Critical, MsgButtons::Ok, MsgAnswer::Ok, details});
}

// Offers at most one kept configuration per call. It skips ones already offered, except the one
// kept in this session, which was only told about. Answering No ends the call. Answering Yes reads
// it into the table, and on success records its path in restoringKept_.
void MainForm::offerKeptConfiguration() {
    if (!settings_.guardKeptConfigurations || sequence_.linkTestShown()) return;
    for (const KeptConfiguration& k : keptConfigurations()) {
        if (std::find(keptOffered_.begin(), keptOffered_.end(), k.path) != keptOffered_.end() &&
            k.path != keptThisSession_)
            continue;
        if (k.path == keptThisSession_) keptThisSession_.clear(); // told once, offered once
        keptOffered_.push_back(k.path);
        const std::string text =
            "A link test could not write a modem's own configuration back. It was kept on " +
            keptTimeText(k.keptAt) + " in\n" + k.path +
            "\n\nOpen it now (in place of the table on screen), to write it back to the modem "
            "with Write?";
        const MsgAnswer answer = view_.messageBox(
            {text, "Kept configuration", MsgIcon::Information, MsgButtons::YesNo, MsgAnswer::Yes});
        if (answer != MsgAnswer::Yes) return;
        const std::string before = activeFileName_;
        activeFileName_ = k.path;
        if (readConfigFile()) restoringKept_ = k.path;
        else activeFileName_ = before;
        return;
    }
}

// Returns link_ after opening the port if needed (with false), or nullptr when the port cannot be
// opened.
SerialLink* MainForm::openLinkTestLine() {
    return openPortIfClosed(false) ? link_ : nullptr;
}

} // namespace telim
