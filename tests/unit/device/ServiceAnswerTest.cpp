/*
 * Checks judgeServiceAnswer for the four service commands, and judgePowerStoreAnswer and
 * judgeLbtAnswer on their own. Every command treats an empty answer as NoAnswer and anything other
 * than its exact expected bytes as Incorrect. Each expected answer has a fixed length ending in
 * byte 13, so extra, missing or differently terminated bytes are refused.
 */
#include "device/ServiceAnswer.h"

#include <gtest/gtest.h>

using namespace telim;

namespace {
const char* kNo = "No answer from MODEM unit. Is the radiomodem in configuration ?";
const char* kWrong = "Incorrect answer. Check the connection and try again";
} // namespace

TEST(ServiceAnswer, EveryCommandAnswersEmptyAndWrongTheSameWay) {
    for (auto cmd : {ServiceCommand::Lbt, ServiceCommand::Ir, ServiceCommand::PowerEntry,
                     ServiceCommand::PowerStore}) {
        const ServiceAnswer none = judgeServiceAnswer(cmd, {});
        EXPECT_EQ(none.outcome, ServiceAnswer::Outcome::NoAnswer);
        EXPECT_EQ(none.message, kNo);
        // Five zero bytes match no command's expected answer.
        const ServiceAnswer junk = judgeServiceAnswer(cmd, {0x00, 0x00, 0x00, 0x00, 0x00});
        EXPECT_EQ(junk.outcome, ServiceAnswer::Outcome::Incorrect);
        EXPECT_EQ(junk.message, kWrong);
    }
}

TEST(ServiceAnswer, AnswersJudgedByCommand) {
    struct Case {
        ServiceCommand cmd;
        Bytes answer;
        const char* message; // success text, or kWrong
    };
    const char* entry =
        "Mode = Power level setting. Press: Up, Down or Low, Mid, High ; Exit by Store";
    const char* stored = "Succesfully completed: See power levels stored values";
    const char* lbt = "Succesfully completed";
    const char* ir = "Succesfully completed: IR Calibration flag deleted";
    // PowerEntry wants exactly upper-case 'P', 'W', 13, and PowerStore wants three level bytes
    // then 13. Lbt wants a raw byte then 13, and a raw byte of 0 is refused. Ir wants only 255
    // then 13.
    const Case cases[] = {
        {ServiceCommand::PowerEntry, {'P', 'W', 13}, entry},
        {ServiceCommand::PowerEntry, {'P', 'W', 13, 'x'}, kWrong},
        {ServiceCommand::PowerEntry, {'P', 'W'}, kWrong},
        {ServiceCommand::PowerEntry, {'p', 'w', 13}, kWrong},
        {ServiceCommand::PowerEntry, {'P', 'W', 10}, kWrong},
        {ServiceCommand::PowerStore, {10, 20, 30, 13}, stored},
        {ServiceCommand::PowerStore, {10, 20, 13}, kWrong},
        {ServiceCommand::PowerStore, {10, 20, 30, 10}, kWrong},
        {ServiceCommand::PowerStore, {10, 20, 30, 13, 0}, kWrong},
        {ServiceCommand::Lbt, {170, 13}, lbt},
        {ServiceCommand::Lbt, {0, 13}, kWrong},
        {ServiceCommand::Lbt, {170, 13, 0}, kWrong},
        {ServiceCommand::Lbt, {170, 10}, kWrong},
        {ServiceCommand::Lbt, {170}, kWrong},
        {ServiceCommand::Ir, {255, 13}, ir},
        {ServiceCommand::Ir, {254, 13}, kWrong},
        {ServiceCommand::Ir, {255, 13, 13}, kWrong},
        // The same bytes mean nothing to another command.
        {ServiceCommand::Ir, {'P', 'W', 13}, kWrong},
        {ServiceCommand::PowerEntry, {255, 13}, kWrong},
    };
    for (const auto& c : cases) {
        const ServiceAnswer r = judgeServiceAnswer(c.cmd, c.answer);
        EXPECT_EQ(r.message, c.message) << static_cast<int>(c.cmd) << " " << hexUpper(c.answer);
        // accepted() holds exactly when a success text was expected.
        EXPECT_EQ(r.accepted(), c.message != kWrong);
    }
}

TEST(ServiceAnswer, StoredLevelsKeepTheirLeadingBlanks) {
    const ServiceAnswer r = judgePowerStoreAnswer({10, 20, 30, 13});
    ASSERT_TRUE(r.accepted());
    // Each level gets one leading blank and the levels are joined by ", ", so 10, 20 and 30 read "
    // 10,  20,  30". A 13 before the closing 13 still counts as a level.
    EXPECT_EQ(r.levelsText, " 10,  20,  30");
    EXPECT_EQ(r.levels, (std::array<int, 3>{10, 20, 30}));
    EXPECT_EQ(judgePowerStoreAnswer({0, 255, 13, 13}).levelsText, " 0,  255,  13");
}

TEST(ServiceAnswer, LbtThresholdRoundsHalvesToEven) {
    struct Case {
        std::uint8_t raw;
        int dbm;
    };
    // The threshold is raw / 2 rounded half to even, minus 130. For example, 171 gives 85.5, which
    // rounds to 86 for -44, 173 gives 86.5, which also rounds to 86 for -44, and 175 gives 87.5,
    // which rounds to 88 for -42.
    const Case cases[] = {{170, -45}, {171, -44}, {172, -44}, {173, -44},
                          {175, -42}, {1, -130},  {3, -128},  {255, -2}};
    for (const auto& c : cases) {
        const ServiceAnswer r = judgeLbtAnswer({c.raw, 13});
        ASSERT_TRUE(r.accepted()) << int(c.raw);
        EXPECT_EQ(r.lbtRaw, c.raw);
        EXPECT_EQ(r.lbtDbm, c.dbm) << int(c.raw);
    }
}
