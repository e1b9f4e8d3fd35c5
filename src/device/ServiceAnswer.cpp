/*
 * Checks the local modem's answers to the service commands byte for byte. Each answer becomes an
 * outcome, a status text and, for power store and LBT, the values read. Every judge shares the
 * failure helper, so a wrong answer reads the same whichever judge found it; judgeServiceAnswer
 * picks the judge by command.
 */
#include "device/ServiceAnswer.h"

#include "model/Numbers.h"

namespace telim {

namespace {

constexpr std::uint8_t kCr = 13;

/// The common frame of every judge: empty and wrong answers share their texts.
ServiceAnswer failure(const Bytes& answer) {
    ServiceAnswer out;
    // No bytes means no answer; bytes of any wrong form mean an incorrect answer.
    if (answer.empty()) {
        out.outcome = ServiceAnswer::Outcome::NoAnswer;
        out.message = kServiceNoAnswerMessage;
    } else {
        out.outcome = ServiceAnswer::Outcome::Incorrect;
        out.message = kServiceIncorrectMessage;
    }
    return out;
}

ServiceAnswer success(const char* message) {
    ServiceAnswer out;
    out.outcome = ServiceAnswer::Outcome::Accepted;
    out.message = message;
    return out;
}

} // namespace

ServiceAnswer judgePowerEntryAnswer(const Bytes& answer) {
    if (answer != Bytes{'P', 'W', kCr}) return failure(answer);
    return success("Mode = Power level setting. Press: Up, Down or Low, Mid, High ; Exit by Store");
}

ServiceAnswer judgePowerStoreAnswer(const Bytes& answer) {
    if (answer.size() != 4 || answer[3] != kCr) return failure(answer);
    ServiceAnswer out = success("Succesfully completed: See power levels stored values");
    for (std::size_t i = 0; i < 3; ++i) {
        // The three bytes before CR are Low, Mid and High; bytes 10, 20, 30 give levelsText " 10,
        // 20,  30".
        out.levels[i] = answer[i];
        if (i > 0) out.levelsText += ", ";
        out.levelsText += withLeadingBlank(answer[i]);
    }
    return out;
}

ServiceAnswer judgeLbtAnswer(const Bytes& answer) {
    if (answer.size() != 2 || answer[1] != kCr || answer[0] == 0) return failure(answer);
    ServiceAnswer out = success("Succesfully completed");
    out.lbtRaw = answer[0];
    // Raw 81 gives 40.5, which rounds to the even 40, so -90 dBm; raw 83 gives 41.5, which rounds
    // to 42, so -88 dBm.
    out.lbtDbm = static_cast<int>(roundHalfEven(answer[0] / 2.0)) - 130;
    return out;
}

ServiceAnswer judgeIrAnswer(const Bytes& answer) {
    if (answer != Bytes{255, kCr}) return failure(answer);
    return success("Succesfully completed: IR Calibration flag deleted");
}

ServiceAnswer judgeServiceAnswer(ServiceCommand command, const Bytes& answer) {
    switch (command) {
    case ServiceCommand::Lbt: return judgeLbtAnswer(answer);
    case ServiceCommand::Ir: return judgeIrAnswer(answer);
    case ServiceCommand::PowerEntry: return judgePowerEntryAnswer(answer);
    case ServiceCommand::PowerStore: return judgePowerStoreAnswer(answer);
    }
    // Reached only by a value outside the four commands; it is judged as no answer or as
    // incorrect.
    return failure(answer);
}

} // namespace telim
