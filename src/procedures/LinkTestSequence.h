#pragma once
// The link test's sequence as one machine. Step 1 (OK): the modem's configuration is read
// and kept in a file, then the link-test configuration is written; the port is reopened and
// Step 2 shows; Step 2 runs the measurements' cycles; Exit / Restore reopens the port,
// switches the modem on and writes the kept configuration back. The machine also walks the
// work of Timer3, which the configuration-mode switch shares (LtStep).
//
// Its inputs are typed events: the page the window shows (the link test's Step 1 or Step 2,
// or another tab), whether OK has the focus, the clicks, the ends of the exchanges and the
// ticks. Its outputs say what the form does next; the delays are LinkTestRun's. The table
// is in docs/architecture.md.
#include "procedures/LinkTestRun.h"

namespace telim {

/// The page of the window the link test takes its step from.
enum class StepShown { Other, Step1, Step2 };

class LinkTestSequence {
public:
    /// What a Timer3 tick does.
    enum class Tick {
        ReadKeptBack,    ///< Exit / Restore: open the kept file; it is written back
        ReopenForSwitch, ///< Exit / Restore: reopen the port; switch on next (kReopenToSwitchOnMs)
        ShowStep2,       ///< Step 1 is written: reopen the port and show Step 2
        SwitchOn,        ///< send the configuration-mode command
        AwaitConfigMode, ///< poll for its acknowledge
        SignalCycle,     ///< one cycle of the signal-strength measurement
        WriteLinkTest,   ///< Step 1: the kept file is saved, write the link-test configuration
        TextCycle,       ///< one cycle of the text echo (when it runs)
    };
    /// What follows an accepted write.
    enum class AfterWrite {
        Nothing,
        ToStep2,    ///< Step 1 written: close the port (kept) and show Step 2 (kToStep2Ms)
        RestoreDone ///< the kept configuration is back in the modem
    };

    // ---- typed events ----
    /// The window shows `page` (the tab strips changed).
    void pageShown(StepShown page) { page_ = page; }
    /// OK (Step 1) got the focus (true) or another control did (false).
    void okFocused(bool focused) { okFocused_ = focused; }
    /// The Timer3 work to do next (the configuration-mode switch and the measurements set it).
    void setStep(LtStep step) { step_ = step; }
    /// Exit / Restore was clicked: the port is reopened after kCloseToReopenMs.
    void exitRestoreClicked() { step_ = LtStep::ReopenPort; }
    /// A Timer3 tick, in local mode or not; what it does (the step moves on).
    Tick tick(bool localMode);
    /// The configuration-mode switch ended (acknowledged or given up): true when the kept
    /// configuration is to be written back now (after kOnToRestoreMs).
    bool switchedOn();
    /// A write was accepted by the modem.
    AfterWrite writeAccepted();

    // ---- what the sequence decides ----
    LtStep step() const { return step_; }
    /// A read accepted now is Step 1's: it is kept in the history as "link test" and saved
    /// into the link test's file.
    bool readIsStep1() const { return page_ == StepShown::Step1; }
    /// The link test's file was just saved by Step 1: the link-test configuration is written
    /// after kKeptFileToWriteMs.
    bool keptFileStartsWrite() const { return page_ == StepShown::Step1; }
    /// A write starting now writes the link-test configuration, not what the fields show.
    bool writesLinkTestConfiguration() const { return page_ == StepShown::Step1; }
    /// A configuration file opened now is the kept one of Exit / Restore: it is written back.
    bool openedFileIsWrittenBack() const { return page_ == StepShown::Step2; }
    /// OK may be enabled once the modem is on (not while Step 1 is shown).
    bool okEnabledWhenOn() const { return page_ != StepShown::Step1; }
    /// The link-test tab is shown (either step).
    bool linkTestShown() const { return page_ != StepShown::Other; }
    /// The page on show, as the window last said.
    StepShown page() const { return page_; }

private:
    LtStep step_ = LtStep::SwitchOn;
    StepShown page_ = StepShown::Other;
    bool okFocused_ = false;
};

} // namespace telim
