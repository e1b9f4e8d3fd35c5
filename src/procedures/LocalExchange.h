#pragma once
// Reading or writing the local modem's configuration: the input is emptied, the read
// command or the write frame is sent, and after a fixed wait the whole answer is taken and
// judged. The outcome says how it ended; the form shows its message and copies the image.
#include "device/ReadAnswer.h"
#include "device/SerialLink.h"
#include "device/WriteAck.h"
#include "model/Bytes.h"

#include <string>

namespace telim {

struct LocalReadOutcome {
    enum class Kind {
        Accepted,   ///< a sound image of a supported sub-band
        Refused,    ///< no answer, a wrong length, a checksum or band error
        LineFailed, ///< the line failed while the answer was taken
    };
    Kind kind = Kind::LineFailed;
    std::string message; ///< the status line's text
    ReadAnswer answer;   ///< the judged answer (not for LineFailed)
    LinkStatus line;     ///< why the line failed (LineFailed)
};

struct LocalWriteOutcome {
    enum class Kind {
        Accepted,     ///< the modem took the configuration
        BandMismatch, ///< the modem is of another variant or family
        Refused,      ///< no answer, a wrong length or code, a band error
        LineFailed,   ///< the line failed while the answer was taken
    };
    Kind kind = Kind::LineFailed;
    std::string message;
    WriteAck ack;    ///< the judged acknowledge (not for LineFailed)
    LinkStatus line; ///< why the line failed (LineFailed)
};

class LocalExchange {
public:
    enum class Kind { Read, Write };
    enum class State { Idle, AwaitingAnswer };

    static constexpr int kReadAnswerWaitMs = 350;   ///< the 145 bytes at 9600 bit/s and more
    static constexpr int kWriteAnswerWaitMs = 1200; ///< the modem stores before it answers

    /// Empties the input and sends the read command. A failed send leaves it idle.
    LinkStatus startRead(SerialLink& link);
    /// Empties the input and sends the write frame. A failed send leaves it idle.
    LinkStatus startWrite(SerialLink& link, const Bytes& frame);
    /// How long to wait before taking the answer.
    int answerWaitMs() const {
        return kind_ == Kind::Read ? kReadAnswerWaitMs : kWriteAnswerWaitMs;
    }

    /// Takes and judges the read answer (a null line has failed).
    LocalReadOutcome finishRead(SerialLink* link);
    /// Takes and judges the write acknowledge against the current variant (1..4) and the
    /// second-family flag of the table's first channel.
    LocalWriteOutcome finishWrite(SerialLink* link, int variant, bool secondFamilyFlag);

    Kind kind() const { return kind_; }
    State state() const { return state_; }

private:
    LinkStatus start(Kind kind, SerialLink& link, const Bytes& frame);
    /// The answer, or the failed line's status and message.
    bool take(SerialLink* link, Bytes& answer, LinkStatus& line, std::string& failure);

    Kind kind_ = Kind::Read;
    State state_ = State::Idle;
};

} // namespace telim
