// The local modem's answers to the service commands, as the service window judges them
// (judgeServiceAnswer for the LBT, IR, power-entry and power-store commands). Properties: no
// answer and a wrong answer have their own messages; each command takes exactly the form it
// expects; the LBT threshold is raw / 2 rounded halves to even, less 130; the stored power
// levels read back from their text.
#include "FuzzSupport.h"
#include "device/ServiceAnswer.h"
#include "model/Numbers.h"

using namespace telim;
using namespace telim::fuzz;

namespace {

constexpr std::uint8_t kCr = 13;

bool expectedForm(ServiceCommand command, const Bytes& answer) {
    switch (command) {
    case ServiceCommand::Lbt: return answer.size() == 2 && answer[0] != 0 && answer[1] == kCr;
    case ServiceCommand::Ir: return answer == Bytes{255, kCr};
    case ServiceCommand::PowerEntry: return answer == Bytes{'P', 'W', kCr};
    case ServiceCommand::PowerStore: return answer.size() == 4 && answer[3] == kCr;
    }
    return false;
}

/// raw / 2 rounded halves to even, less 130, in whole numbers.
int lbtDbm(std::uint8_t raw) {
    int half = raw / 2;
    if (raw % 2 == 1 && half % 2 == 1) ++half;
    return half - 130;
}

void checkAnswer(ServiceCommand command, const Bytes& answer) {
    const ServiceAnswer judged = judgeServiceAnswer(command, answer);
    FUZZ_CHECK(!judged.message.empty());
    if (answer.empty()) {
        FUZZ_CHECK(judged.outcome == ServiceAnswer::Outcome::NoAnswer);
        FUZZ_CHECK(judged.message == kServiceNoAnswerMessage);
        return;
    }
    const bool expected = expectedForm(command, answer);
    FUZZ_CHECK(judged.accepted() == expected);
    if (!expected) {
        FUZZ_CHECK(judged.outcome == ServiceAnswer::Outcome::Incorrect);
        FUZZ_CHECK(judged.message == kServiceIncorrectMessage);
        return;
    }
    if (command == ServiceCommand::Lbt) {
        FUZZ_CHECK(judged.lbtRaw == answer[0]);
        FUZZ_CHECK(judged.lbtDbm == lbtDbm(answer[0]));
    }
    if (command == ServiceCommand::PowerStore) {
        const std::vector<std::string> texts = splitText(judged.levelsText, ',');
        FUZZ_CHECK(texts.size() == 3);
        for (std::size_t i = 0; i < 3; ++i) {
            FUZZ_CHECK(judged.levels[i] == answer[i]);
            // " 10,  20,  30": each level with its leading blank, a blank after each comma.
            FUZZ_CHECK(texts[i] == (i == 0 ? "" : " ") + withLeadingBlank(answer[i]));
            FUZZ_CHECK(leadingNumber(texts[i]) == answer[i]);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Bytes answer = bytesOf(data, size);
    for (ServiceCommand command : {ServiceCommand::Lbt, ServiceCommand::Ir,
                                   ServiceCommand::PowerEntry, ServiceCommand::PowerStore})
        checkAnswer(command, answer);
    return 0;
}
