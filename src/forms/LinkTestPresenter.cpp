// The link test: the Timer3 machine, Step 1 (keep the modem's configuration, write the
// link-test one), the hand-over to Step 2, Exit / Restore, and kept configurations.
#include "forms/LinkTestPresenter.h"

#include "files/KeptConfigurations.h"
#include "forms/ChannelGridPresenter.h"
#include "forms/ExchangePresenter.h"
#include "forms/FilePresenter.h"
#include "forms/FormSettings.h"
#include "forms/MainFormView.h"
#include "forms/ScreenState.h"
#include "model/RecordFields.h"
#include "procedures/LinkTestRun.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace telim {

// Milliseconds of steady_clock, which never goes back when the system time is changed.
LinkTestPresenter::LinkTestPresenter(MainFormParts& parts) : parts_(parts) {
    clock_ = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
}

// The modem's own configuration is held in LTtemp.qcf, in the work folder or in the system's
// temporary folder when no work folder is set. Step 1, the read-back and restoreFailed all use
// this same path.
std::string LinkTestPresenter::tempFile() const {
    const std::string& work = parts_.settings.workFolder;
    std::filesystem::path folder =
        work.empty() ? std::filesystem::temp_directory_path() : std::filesystem::path(work);
    return (folder / "LTtemp.qcf").string();
}

// The interval is set first, so enabling a stopped timer starts one count of ms.
void LinkTestPresenter::startTimer(int ms) {
    timer3_.setInterval(ms);
    timer3_.setEnabled(true);
}

// Both are cleared, so the timer stays stopped until startTimer sets a new interval and enables it
// again.
void LinkTestPresenter::stopTimer() {
    timer3_.setInterval(0);
    timer3_.setEnabled(false);
}

// ---- the Timer3 machine -------------------------------------------------------------------------

void LinkTestPresenter::tick() {
    ExchangePresenter& exchanges = parts_.exchanges;
    FilePresenter& files = parts_.files;
    // The sequence picks the step from the tick and from whether the exchange is in local mode;
    // each case then acts on the exchange, the files, the screen or the form.
    switch (sequence_.tick(exchanges.mode() == Mode::Local)) {
    case LinkTestSequence::Tick::ReadKeptBack: // restore the kept configuration
        // The temp file becomes the active file before it is read. If the read fails, the file
        // active before comes back, and a guarded restore counts as failed.
        files.useLinkTestFile(tempFile());
        stopTimer();
        if (!files.readConfigFile()) {
            files.backToSavedFile();
            if (restoring_) restoreFailed();
        }
        return;
    case LinkTestSequence::Tick::ReopenForSwitch: // reopen the port before restoring
        exchanges.reopenKeptPort();
        // The port kept since Exit / Restore is open again, and Timer3 waits kReopenToSwitchOnMs
        // before its next step.
        startTimer(LinkTestRun::kReopenToSwitchOnMs);
        return;
    case LinkTestSequence::Tick::ShowStep2: // hand-over to Step 2
        stopTimer();
        exchanges.reopenKeptPort();
        // The main tab stays as it is and Step 2 is shown; showTabs also tells the sequence which
        // step is on show.
        showTabs(parts_.screen.tab(), 1);
        return;
    case LinkTestSequence::Tick::SwitchOn: exchanges.configModeStep(); return;
    case LinkTestSequence::Tick::AwaitConfigMode: exchanges.configModeWait(); return;
    case LinkTestSequence::Tick::SignalCycle: form_.signalCycle(); return;
    case LinkTestSequence::Tick::WriteLinkTest:
        // OK stays disabled while the link-test configuration is written; RestoreDone or
        // switchedOn can enable it again.
        parts_.screen.it(Item::LTSaveCfg).enabled = false;
        stopTimer();
        exchanges.writeDataClick();
        return;
    case LinkTestSequence::Tick::TextCycle: form_.textCycle(); return;
    }
}

// True for the ticks that read the serial line: waiting for configuration mode, a signal cycle, or
// any tick while the text test runs.
bool LinkTestPresenter::tickReadsLine() const {
    return sequence_.step() == LtStep::AwaitConfigMode || sequence_.step() == LtStep::SignalCycle ||
           form_.textTestRunning();
}

void LinkTestPresenter::showTabs(int tab, int ltTab) {
    parts_.screen.setTabs(tab, ltTab);
    // Main tab 2 is the link test, where inner tab 0 is Step 1 and any other inner tab is Step 2;
    // any other main tab counts as Other.
    sequence_.pageShown(tab != 2     ? StepShown::Other
                        : ltTab == 0 ? StepShown::Step1
                                     : StepShown::Step2);
}

// ---- Step 1 and Exit / Restore ----------------------------------------------------------------

void LinkTestPresenter::okClick() {
    sequence_.okFocused(true); // a click focuses the button
    parts_.exchanges.setMode(Mode::Local);
    parts_.exchanges.readDataClick();
    // From here on the active file is the temp path, which the restore later reads back.
    parts_.files.useLinkTestFile(tempFile());
}

void LinkTestPresenter::exitRestoreClick() {
    parts_.exchanges.setMode(Mode::Local);
    // A failed restore is handled (the configuration kept and the user told) only when the window
    // guards kept configurations.
    restoring_ = parts_.settings.guardKeptConfigurations;
    sequence_.exitRestoreClicked();
    parts_.exchanges.closePortIfOpen(
        true); // kept: no other program gets the port before the restore
    startTimer(LinkTestRun::kCloseToReopenMs);
}

void LinkTestPresenter::exchangeEnded(ExchangeResult result, bool localWrite) {
    // Any unsuccessful exchange during a guarded restore counts as a failed restore.
    if (restoring_ && result != ExchangeResult::Succeeded) restoreFailed();
    // Only a successful local write of the very file opened as a kept configuration forgets it;
    // writing any other file leaves it kept.
    if (result == ExchangeResult::Succeeded && localWrite && !restoringKept_.empty() &&
        parts_.files.activeFileName() == restoringKept_) {
        // A kept configuration is written back: it has done its work.
        forgetKeptConfiguration(restoringKept_);
        restoringKept_.clear();
    }
}

void LinkTestPresenter::writeAccepted() {
    switch (sequence_.writeAccepted()) {
    case LinkTestSequence::AfterWrite::ToStep2:
        // Step 1 done: Step 2 opens after the port was reopened; it stays ours meanwhile.
        parts_.exchanges.closePortIfOpen(true);
        startTimer(LinkTestRun::kToStep2Ms);
        break;
    case LinkTestSequence::AfterWrite::RestoreDone:
        // The restore is written: back to the first tab.
        parts_.screen.it(Item::LTSaveCfg).enabled = true;
        showTabs(0, parts_.screen.ltTab());
        restoring_ = false;
        if (!keptThisSession_.empty()) { // an earlier attempt failed and kept a copy
            forgetKeptConfiguration(keptThisSession_);
            keptThisSession_.clear();
        }
        break;
    case LinkTestSequence::AfterWrite::Nothing: break;
    }
}

void LinkTestPresenter::switchedOn() {
    if (sequence_.okEnabledWhenOn()) parts_.screen.it(Item::LTSaveCfg).enabled = true;
    stopTimer();
    // When the sequence has a restore pending, Timer3 waits kOnToRestoreMs before the kept file is
    // read back; otherwise a kept configuration may be offered.
    if (sequence_.switchedOn()) startTimer(LinkTestRun::kOnToRestoreMs);
    else offerKeptConfiguration();
}

void LinkTestPresenter::switchOnFailed() {
    if (restoring_) restoreFailed();
}

void LinkTestPresenter::restoreFailed() {
    // Cleared first, so that later failures in the same restore neither keep the configuration nor
    // report it again.
    restoring_ = false;
    std::string problem;
    // Returns the path of the kept copy, or an empty string with problem saying why.
    const std::string kept = keepConfiguration(tempFile(), problem);
    if (!kept.empty()) {
        keptThisSession_ = kept;
        keptOffered_.push_back(kept); // told now; offered again at the next start
    }
    // The message's details take the status line's caption and, when there is one, its detail on a
    // new line.
    const ItemState& status = parts_.screen.item(Item::ErrMsg1);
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
    parts_.view.messageBox(
        {text, "Exit / Restore failed", MsgIcon::Critical, MsgButtons::Ok, MsgAnswer::Ok, details});
}

void LinkTestPresenter::offerKeptConfiguration() {
    // Nothing is offered without the guard, or while the link test is on show.
    if (!parts_.settings.guardKeptConfigurations || sequence_.linkTestShown()) return;
    for (const KeptConfiguration& k : keptConfigurations()) {
        // Files already offered are skipped, except the one kept in this session: it was told
        // about already and is offered exactly once more.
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
        const MsgAnswer answer = parts_.view.messageBox(
            {text, "Kept configuration", MsgIcon::Information, MsgButtons::YesNo, MsgAnswer::Yes});
        // At most one kept configuration is offered per call: No ends the offer, and Yes reads the
        // file as the active one.
        if (answer != MsgAnswer::Yes) return;
        // restoringKept_ is set only after a successful read; exchangeEnded forgets the file once
        // it has been written back.
        if (parts_.files.readAsActive(k.path)) restoringKept_ = k.path;
        return;
    }
}

// ---- what Step 2 uses of this window ----------------------------------------------------------

ItemState& LinkTestPresenter::linkTestItem(Item item) {
    return parts_.screen.it(item);
}

SerialLink* LinkTestPresenter::openLinkTestLine() {
    // Null when the port cannot be opened; LinkTestForm then leaves its test stopped.
    return parts_.exchanges.openPortIfClosed(false) ? parts_.exchanges.link() : nullptr;
}

SerialLink* LinkTestPresenter::linkTestLine() {
    return parts_.exchanges.link();
}

bool LinkTestPresenter::linkTestWideSpacing() const {
    // Only channel 0's 25 kHz flag is read; the form uses it for its cycle lengths.
    return field::kSpacing25.on(parts_.channels.table().channel(0));
}

void LinkTestPresenter::showStatus(const std::string& text) {
    // Status text goes to ErrMsg1, the same line whose caption restoreFailed copies into its
    // message details.
    parts_.screen.setErrMsg1(text);
}

void LinkTestPresenter::focusLinkTestItem(Item item) {
    parts_.screen.requestFocusItem(item);
}

void LinkTestPresenter::linkTextTestEnded() {
    parts_.exchanges.enableReadWriteButtons();
}

void LinkTestPresenter::linkTestLineFailed(const LinkStatus& status) {
    parts_.exchanges.showLinkError(status);
}

} // namespace telim
