#pragma once
// Switching the local modem into configuration mode. After a short delay the command is
// sent; then every poll reads what came back and, while no acknowledge has arrived, sends
// the command again. The switch ends on the acknowledge or on the last allowed poll (the
// modem is then taken as switched on all the same: a modem that never answers shows it on
// its first read). Every third poll of the wait toggles the blinking power button.
#include "device/SerialLink.h"
#include "model/Bytes.h"

namespace telim {

class ConfigModeSwitch {
public:
    enum class State { Idle, Polling };
    enum class Poll {
        Waiting,      ///< no acknowledge yet: the command was sent again
        Acknowledged, ///< the modem acknowledged
        GaveUp,       ///< the last poll passed without an acknowledge
        LineFailed,   ///< the line failed (the device is gone): see failure()
    };

    static constexpr int kStartDelayMs = 100;  ///< Turn ON to the first command
    static constexpr int kPollIntervalMs = 70; ///< between two polls
    static constexpr int kPollLimit = 60;      ///< polls before giving up
    static constexpr int kBlinkEvery = 3;      ///< polls between two blinks

    /// Empties the input and sends the command (when the line is open; otherwise the polls
    /// run out).
    void start(SerialLink* link);
    /// One poll. A line that fails ends the switch at once.
    Poll poll(SerialLink* link);
    /// True when the poll just made toggles the blinking button.
    bool blinkDue() const { return blinkDue_; }
    State state() const { return state_; }
    /// Why the line failed (after Poll::LineFailed).
    const LinkStatus& failure() const { return failure_; }
    int polls() const { return polls_; }

private:
    State state_ = State::Idle;
    Bytes frame_;
    int polls_ = 0;
    int blinkCountdown_ = kBlinkEvery;
    bool blinkDue_ = false;
    LinkStatus failure_;
};

} // namespace telim
