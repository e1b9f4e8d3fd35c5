// The link test: the Timer3 machine, Step 1 (keep the modem's configuration, write the
// link-test one), Step 2 (text echo and signal-strength cycles) and Exit / Restore.
#include "forms/MainForm.h"

#include "device/LinkTestAnswer.h"
#include "device/LinkTestFrame.h"
#include "device/LinkTestInput.h"
#include "device/SerialLink.h"
#include "model/Numbers.h"

#include <filesystem>

namespace telim {

std::string MainForm::linkTestTempFile() const {
    std::filesystem::path folder = settings_.workFolder.empty()
                                       ? std::filesystem::temp_directory_path()
                                       : std::filesystem::path(settings_.workFolder);
    return (folder / "LTtemp.qcf").string();
}

// ---- the Timer3 machine -------------------------------------------------------------------------

void MainForm::timer3Tick() {
    if (mode_ == Mode::Local) {
        switch (ltStep_) {
        case LtStep::Restore: // restore the kept configuration
            savedFileName_ = activeFileName_;
            activeFileName_ = linkTestTempFile();
            ltStep_ = LtStep::Idle;
            timer3_.setInterval(0);
            timer3_.setEnabled(false);
            if (!readConfigFile()) activeFileName_ = savedFileName_;
            return;
        case LtStep::ReopenPort: // reopen the port before restoring
            if (link_ && !link_->isOpen()) {
                const LinkStatus s = link_->open(portNumber_);
                if (!s.ok()) showLinkError(s);
            }
            ltStep_ = LtStep::SwitchOn;
            timer3_.setInterval(LinkTestRun::kReopenToSwitchOnMs);
            timer3_.setEnabled(true);
            return;
        case LtStep::ToStep2: // hand-over to Step 2
            ltStep_ = LtStep::Idle;
            timer3_.setInterval(0);
            timer3_.setEnabled(false);
            if (link_ && !link_->isOpen()) {
                const LinkStatus s = link_->open(portNumber_);
                if (!s.ok()) showLinkError(s);
            }
            ltTab_ = 1;
            return;
        case LtStep::SwitchOn: configModeStep(); return;
        case LtStep::AwaitConfigMode: configModeWait(); return;
        case LtStep::SignalCycle: linkTestForm_.signalCycle(); return;
        default: break;
        }
    }
    const bool onSaveCfg =
        focused_ && focused_->ctl == Ctl::Count && focused_->name == itemName(Item::LTSaveCfg);
    if (tab_ == 2 && ltTab_ == 0 && onSaveCfg) {
        it(Item::LTSaveCfg).enabled = false;
        timer3_.setInterval(0);
        timer3_.setEnabled(false);
        writeDataClick();
        return;
    }
    linkTestForm_.textCycle();
}

// ---- Step 1 and Exit / Restore ----------------------------------------------------------------

void MainForm::ltSaveCfgClick() {
    focused_ = FocusTarget{Ctl::Count, 0, itemName(Item::LTSaveCfg)}; // a click focuses the button
    setMode(Mode::Local);
    readDataClick();
    savedFileName_ = activeFileName_;
    activeFileName_ = linkTestTempFile();
}

void MainForm::ltExitRestoreClick() {
    setMode(Mode::Local);
    ltStep_ = LtStep::ReopenPort;
    closePortIfOpen();
    timer3_.setInterval(LinkTestRun::kCloseToReopenMs);
    timer3_.setEnabled(true);
}

SerialLink* MainForm::openLinkTestLine() {
    return openPortIfClosed(false) ? link_ : nullptr;
}

} // namespace telim
