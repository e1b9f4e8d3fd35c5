#pragma once
// Reading or writing a remote modem over the air, through the local one. Each attempt
// empties the input and sends the frame; after a wait that grows with the digipeaters and
// the remote modem's power-save time, the answer is taken and judged: a final answer ends
// the exchange, anything else sends the frame again, up to five attempts.
#include "device/RemoteReadAnswer.h"
#include "device/RemoteWriteAnswer.h"
#include "device/SerialLink.h"
#include "model/Bytes.h"
#include "model/ChannelTable.h"

#include <cstdint>
#include <vector>

namespace telim {

/// The remote modem addressed, as the remote dialog confirmed it.
struct RemoteTarget {
    std::uint8_t system = 0;
    std::vector<std::uint8_t> digipeaters;
    std::uint8_t address = 1;
    int pwSavOff = 0;
};

class RemoteExchange {
public:
    enum class Kind { Read, Write };
    enum class State { Idle, AwaitingAnswer };
    enum class Send {
        Sent,              ///< the frame is on its way: take the answer after answerWaitMs()
        AttemptsExhausted, ///< five attempts passed without a final answer
        LineFailed,        ///< the send failed (see the status it gave)
    };

    static constexpr int kAttemptLimit = 5;
    /// The status message's timer tick while the attempts run (14 ticks keep it shown).
    static constexpr int kMessageTickMs = 2000;

    /// A new target: the attempts count from zero.
    void setTarget(const RemoteTarget& target);
    const RemoteTarget& target() const { return target_; }
    /// Starts an exchange of this kind with the target (the first attempt is still to send).
    void begin(Kind kind);
    Kind kind() const { return kind_; }
    State state() const { return state_; }
    int attempts() const { return attempts_; }

    /// The frame of this exchange (the read command byte; the table to write).
    Bytes frame(std::uint8_t readCommandByte, const ChannelTable& table) const;
    /// One attempt: empties the input and sends `frame`, unless the attempts are used up.
    Send sendAttempt(SerialLink& link, const Bytes& frame, LinkStatus& failure);
    /// How long to wait for the answer to an attempt.
    int answerWaitMs() const;

    /// The remote read answer judged against the target.
    RemoteReadAnswer judgeRead(const Bytes& answer) const;
    /// The remote write answer judged against the target, the table's first record and the
    /// current variant.
    RemoteWriteAnswer judgeWrite(const Bytes& answer, const ChannelRecord& record0,
                                 int variant) const;
    /// Ends the exchange (the attempts stay counted until the next target).
    void end() { state_ = State::Idle; }

private:
    RemoteTarget target_;
    Kind kind_ = Kind::Read;
    State state_ = State::Idle;
    int attempts_ = 0;
};

} // namespace telim
