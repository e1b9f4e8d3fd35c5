// The link test's sequence without a form: each event moves it as the state table says, and
// the decisions the form asks of it follow the page the window shows.
#include "procedures/LinkTestSequence.h"

#include <gtest/gtest.h>

namespace telim {
namespace {

using Tick = LinkTestSequence::Tick;
using After = LinkTestSequence::AfterWrite;

// Each case puts one step in place and ticks once in local mode. ToStep2, Restore and the Idle
// text cycle end at Idle, ReopenPort hands over to SwitchOn, and SwitchOn, AwaitConfigMode and
// SignalCycle keep their step for the next tick.
TEST(LinkTestSequence, TicksWalkTheTimerWorkInLocalMode) {
    struct Case {
        LtStep step;
        Tick work;
        LtStep next;
    };
    const Case cases[] = {
        {LtStep::Restore, Tick::ReadKeptBack, LtStep::Idle},
        {LtStep::ReopenPort, Tick::ReopenForSwitch, LtStep::SwitchOn},
        {LtStep::ToStep2, Tick::ShowStep2, LtStep::Idle},
        {LtStep::SwitchOn, Tick::SwitchOn, LtStep::SwitchOn},
        {LtStep::AwaitConfigMode, Tick::AwaitConfigMode, LtStep::AwaitConfigMode},
        {LtStep::SignalCycle, Tick::SignalCycle, LtStep::SignalCycle},
        {LtStep::Idle, Tick::TextCycle, LtStep::Idle},
    };
    for (const Case& c : cases) {
        // A fresh sequence for every case, so no step left by an earlier case changes what this
        // tick picks.
        LinkTestSequence s;
        s.setStep(c.step);
        EXPECT_EQ(s.tick(true), c.work) << static_cast<int>(c.step);
        EXPECT_EQ(s.step(), c.next) << static_cast<int>(c.step);
    }
    // In remote mode the timer only echoes text, whatever step is pending.
    LinkTestSequence remote;
    remote.setStep(LtStep::Restore);
    EXPECT_EQ(remote.tick(false), Tick::TextCycle);
    // The remote tick does not take the pending step away: Restore is still there after it.
    EXPECT_EQ(remote.step(), LtStep::Restore);
}

// On Step 1 the read counts as Step 1's and the kept file starts a write, and OK is not enabled
// when the modem is on.
TEST(LinkTestSequence, Step1WritesTheLinkTestConfigurationOnlyWhileOkHasTheFocus) {
    LinkTestSequence s;
    s.pageShown(StepShown::Step1);
    s.setStep(LtStep::Idle);
    EXPECT_TRUE(s.readIsStep1());
    EXPECT_TRUE(s.keptFileStartsWrite());
    EXPECT_FALSE(s.okEnabledWhenOn());
    // Being Idle on Step 1 is not enough: without the focus on OK the tick only runs the text
    // cycle.
    EXPECT_EQ(s.tick(true), Tick::TextCycle) << "OK has not got the focus";
    s.okFocused(true);
    EXPECT_EQ(s.tick(true), Tick::WriteLinkTest);
    EXPECT_TRUE(s.writesLinkTestConfiguration());
    // An accepted link-test write moves the step to ToStep2, and the next tick shows Step 2.
    EXPECT_EQ(s.writeAccepted(), After::ToStep2);
    EXPECT_EQ(s.step(), LtStep::ToStep2);
    EXPECT_EQ(s.tick(true), Tick::ShowStep2);
    s.okFocused(false); // the user moved on before the tick
    s.pageShown(StepShown::Step1);
    // With the focus gone, showing Step 1 again gives back the text cycle, so every write waits
    // for OK's focus anew.
    EXPECT_EQ(s.tick(true), Tick::TextCycle);
}

// The click sets ReopenPort, so the first tick reopens the port and the second turns the modem on.
TEST(LinkTestSequence, ExitRestoreReopensSwitchesOnAndWritesBack) {
    LinkTestSequence s;
    s.pageShown(StepShown::Step2);
    s.setStep(LtStep::Idle);
    s.exitRestoreClicked();
    EXPECT_EQ(s.tick(true), Tick::ReopenForSwitch);
    EXPECT_EQ(s.tick(true), Tick::SwitchOn);
    s.setStep(LtStep::AwaitConfigMode); // the switch polls
    // Because Step 2 is shown, switchedOn turns the switch's step into Restore. Its tick reads the
    // kept file, which then goes back to the modem instead of the link-test configuration.
    EXPECT_TRUE(s.switchedOn()) << "on Step 2 the kept configuration goes back";
    EXPECT_EQ(s.step(), LtStep::Restore);
    EXPECT_EQ(s.tick(true), Tick::ReadKeptBack);
    EXPECT_TRUE(s.openedFileIsWrittenBack());
    EXPECT_FALSE(s.writesLinkTestConfiguration());
    // A write accepted during Restore reports RestoreDone, not ToStep2 as it does on Step 1.
    EXPECT_EQ(s.writeAccepted(), After::RestoreDone);
}

// On a page outside the link test, switchedOn reports false and drops the pending switch step to
// Idle. Each link-test answer is negative, OK stays enabled, and an accepted write leads nowhere.
TEST(LinkTestSequence, OutsideTheLinkTestNothingOfItHappens) {
    LinkTestSequence s;
    s.pageShown(StepShown::Other);
    s.setStep(LtStep::AwaitConfigMode);
    EXPECT_FALSE(s.switchedOn());
    EXPECT_EQ(s.step(), LtStep::Idle);
    EXPECT_FALSE(s.readIsStep1());
    EXPECT_FALSE(s.openedFileIsWrittenBack());
    EXPECT_TRUE(s.okEnabledWhenOn());
    EXPECT_FALSE(s.linkTestShown());
    EXPECT_EQ(s.writeAccepted(), After::Nothing);
    EXPECT_EQ(s.step(), LtStep::Idle);
}

} // namespace
} // namespace telim
