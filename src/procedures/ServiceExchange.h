#pragma once
// The service window's line to the modem. Opening, the window waits, opens the line, waits
// again and sends the configuration-mode command (its acknowledge is left in the input for
// the next command's emptying read). A command empties the input, sends its frame and,
// after a fixed wait, takes and judges the answer. The power keys send one character each,
// with no answer awaited.
#include "device/SerialLink.h"
#include "device/ServiceAnswer.h"
#include "model/Bytes.h"

namespace telim {

/// What the service window's answer timer does next. The numbers are the modem
/// documentation's ServiceMode: 1..4 take the answer of that command.
enum class ServiceStep {
    Lbt = 1,
    Ir = 2,
    PowerEntry = 3,
    PowerStore = 4,
    OpenPort = 5,
    ConfigMode = 6
};

struct ServiceResult {
    enum class Kind {
        NotAwaited, ///< no command's answer was awaited: nothing happened
        Accepted,   ///< the answer is the expected one (values in `answer`)
        Refused,    ///< no answer or an incorrect one (message in `answer`)
        LineFailed, ///< the line is closed or failed (see `line`)
    };
    Kind kind = Kind::NotAwaited;
    ServiceCommand command = ServiceCommand::Lbt;
    ServiceAnswer answer;
    LinkStatus line;
};

class ServiceExchange {
public:
    static constexpr int kOpenDelayMs = 50;        ///< window shown → open the line
    static constexpr int kConfigModeDelayMs = 150; ///< line open → configuration mode
    static constexpr int kAnswerDelayMs = 300;     ///< command sent → take the answer

    ServiceStep step() const { return step_; }
    /// The window opens: the next tick opens the line.
    void restart() { step_ = ServiceStep::OpenPort; }
    /// Opens the line on `port` unless it is open; then the next tick switches the modem
    /// into configuration mode.
    LinkStatus openLine(SerialLink& link, int port);
    /// Sends the configuration-mode command (when the line is open); the next answer
    /// awaited is the LBT threshold's.
    LinkStatus enterConfigMode(SerialLink* link);
    /// Sends `command`'s frame; its answer is taken on the next tick.
    LinkStatus startCommand(SerialLink& link, ServiceCommand command, const Bytes& frame);
    /// Takes and judges the answer of the command awaited. The step stays as it was.
    ServiceResult takeAnswer(SerialLink* link) const;

    /// Empties the input, then sends `bytes`.
    static LinkStatus sendDiscarding(SerialLink& link, const Bytes& bytes);

private:
    ServiceStep step_ = ServiceStep::OpenPort;
};

} // namespace telim
