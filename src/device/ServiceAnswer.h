#pragma once
// Answers of the local modem to the service commands, each judged once by the service
// window's answer timer. Every answer ends with a carriage return (code 13).
#include "model/Bytes.h"

#include <array>
#include <string>

namespace telim {

/// What the service window waits for; the values are its mode byte.
enum class ServiceCommand { Lbt = 1, Ir = 2, PowerEntry = 3, PowerStore = 4 };

inline constexpr const char* kServiceNoAnswerMessage =
    "No answer from MODEM unit. Is the radiomodem in configuration ?";
inline constexpr const char* kServiceIncorrectMessage =
    "Incorrect answer. Check the connection and try again";

struct ServiceAnswer {
    enum class Outcome { Accepted, NoAnswer, Incorrect };

    Outcome outcome = Outcome::NoAnswer;
    /// The status text, success included.
    std::string message;
    /// Power store: the Low, Mid and High levels, and their text (" 10,  20,  30").
    std::array<int, 3> levels{};
    std::string levelsText;
    /// LBT: the value read directly and the threshold in dBm (round-half-even(raw / 2) - 130).
    int lbtRaw = 0;
    int lbtDbm = 0;

    /// True for an answer of the expected form.
    bool accepted() const { return outcome == Outcome::Accepted; }
};

/// Judges the answer to the power-setting entry: exactly "P", "W", CR.
ServiceAnswer judgePowerEntryAnswer(const Bytes& answer);

/// Judges the answer to the power store "f": exactly four bytes, the fourth CR.
ServiceAnswer judgePowerStoreAnswer(const Bytes& answer);

/// Judges the LBT answer: exactly two bytes, the second CR and the first not 0.
ServiceAnswer judgeLbtAnswer(const Bytes& answer);

/// Judges the IR calibration answer: exactly 255, CR.
ServiceAnswer judgeIrAnswer(const Bytes& answer);

/// Judges an answer by the command it answers.
ServiceAnswer judgeServiceAnswer(ServiceCommand command, const Bytes& answer);

} // namespace telim
