#pragma once
// The main window's link test: the Timer3 machine that drives LinkTestSequence, Step 1
// (keep the modem's configuration, write the link-test one), the hand-over to Step 2
// (whose measurements LinkTestForm runs), Exit / Restore, and the configurations kept when
// a restore could not write the modem's own configuration back.
#include "forms/FormTimer.h"
#include "forms/LinkTestForm.h"
#include "forms/MainFormParts.h"
#include "procedures/ExchangeOutcome.h"
#include "procedures/LinkTestSequence.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace telim {

class LinkTestPresenter : private LinkTestHost {
public:
    explicit LinkTestPresenter(MainFormParts& parts);
    LinkTestPresenter(const LinkTestPresenter&) = delete;
    LinkTestPresenter& operator=(const LinkTestPresenter&) = delete;

    LinkTestSequence& sequence() { return sequence_; }
    const LinkTestSequence& sequence() const { return sequence_; }
    /// Step 2's measurements.
    LinkTestForm& form() { return form_; }
    const LinkTestForm& form() const { return form_; }
    /// Timer3: the link test's steps, and the switch into configuration mode.
    FormTimer& timer() { return timer3_; }
    void startTimer(int ms);
    void stopTimer();
    /// The link test's temporary configuration file.
    std::string tempFile() const;
    /// Milliseconds of a monotonic clock, for the cycle log (tests set their own).
    void setClock(std::function<std::int64_t()> clock) { clock_ = std::move(clock); }

    // ---- events -----------------------------------------------------------------------------
    /// Timer3 fired: the sequence's next step.
    void tick();
    /// True when the step the next tick takes looks at the line (a vanished device ends it).
    bool tickReadsLine() const;
    /// Shows tab `tab` and link-test step page `ltTab`; the sequence takes its page from them.
    void showTabs(int tab, int ltTab);
    /// Step 1's OK, and Exit / Restore.
    void okClick();
    void exitRestoreClick();

    // ---- what the exchanges tell ------------------------------------------------------------
    /// A read or write ended (`localWrite`: a write to the local modem).
    void exchangeEnded(ExchangeResult result, bool localWrite);
    /// The local modem took a write: Step 2 follows Step 1, the restore is done, or nothing.
    void writeAccepted();
    /// The modem is in configuration mode, or the line failed on the way there.
    void switchedOn();
    void switchOnFailed();
    /// Offers the newest kept configuration not offered yet in this session (one that a
    /// link test could not write back): opened on Yes, to be written with Write, and
    /// forgotten once written. Only with FormSettings::guardKeptConfigurations.
    void offerKeptConfiguration();

private:
    void restoreFailed();
    // what the link test's Step 2 uses of this window
    ItemState& linkTestItem(Item item) override;
    SerialLink* openLinkTestLine() override;
    SerialLink* linkTestLine() override;
    FormTimer& linkTestTimer() override { return timer3_; }
    LtStep linkTestStep() const override { return sequence_.step(); }
    void setLinkTestStep(LtStep step) override { sequence_.setStep(step); }
    bool linkTestWideSpacing() const override;
    void showStatus(const std::string& text) override;
    void focusLinkTestItem(Item item) override;
    void linkTextTestEnded() override;
    void linkTestLineFailed(const LinkStatus& status) override;
    std::int64_t linkTestNow() override { return clock_(); }

    MainFormParts& parts_;
    LinkTestSequence sequence_;
    LinkTestForm form_{*this};
    FormTimer timer3_;
    std::function<std::int64_t()> clock_;
    bool restoring_ = false;               // Exit / Restore is under way
    std::string keptThisSession_;          // kept when this session's Exit / Restore failed
    std::string restoringKept_;            // a kept configuration opened to be written back
    std::vector<std::string> keptOffered_; // kept configurations offered (or told of)
};

} // namespace telim
