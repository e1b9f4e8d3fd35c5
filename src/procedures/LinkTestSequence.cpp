/*
 * Maps the pending LtStep and the page shown to what the form does next. The events named in the
 * header, together with switchedOn and writeAccepted, set the step; tick reads it and moves it on.
 */
#include "procedures/LinkTestSequence.h"

namespace telim {

LinkTestSequence::Tick LinkTestSequence::tick(bool localMode) {
    if (localMode) {
        switch (step_) {
        // Restore and ToStep2 fire once and go back to Idle. SwitchOn, AwaitConfigMode and
        // SignalCycle repeat until something sets another step.
        case LtStep::Restore: step_ = LtStep::Idle; return Tick::ReadKeptBack;
        case LtStep::ReopenPort: step_ = LtStep::SwitchOn; return Tick::ReopenForSwitch;
        case LtStep::ToStep2: step_ = LtStep::Idle; return Tick::ShowStep2;
        case LtStep::SwitchOn: return Tick::SwitchOn;
        case LtStep::AwaitConfigMode: return Tick::AwaitConfigMode;
        case LtStep::SignalCycle: return Tick::SignalCycle;
        case LtStep::Idle: break;
        }
    }
    // Idle in local mode, and every tick outside local mode, is decided by the page and the focus.
    if (page_ == StepShown::Step1 && okFocused_) return Tick::WriteLinkTest;
    return Tick::TextCycle;
}

bool LinkTestSequence::switchedOn() {
    // The step is cleared first, so on any page but Step 2 nothing stays pending.
    step_ = LtStep::Idle;
    if (page_ != StepShown::Step2) return false;
    step_ = LtStep::Restore;
    return true;
}

LinkTestSequence::AfterWrite LinkTestSequence::writeAccepted() {
    switch (page_) {
    case StepShown::Step1: step_ = LtStep::ToStep2; return AfterWrite::ToStep2;
    case StepShown::Step2: return AfterWrite::RestoreDone;
    case StepShown::Other: break;
    }
    // On another page the step is left as it was.
    return AfterWrite::Nothing;
}

} // namespace telim
