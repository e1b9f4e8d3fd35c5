/*
 * Tests the number helpers and the byte helpers. Rounding is half to even and saturates at the
 * int64 range; leadingNumber reads as much of a number as it can and ignores blanks inside it.
 * Byte data round-trips through text and prints as upper-case hex.
 */
#include "model/Numbers.h"
#include "model/Bytes.h"

#include <gtest/gtest.h>

using namespace telim;

TEST(Numbers, RoundsHalvesToEven) {
    struct Case {
        double in;
        std::int64_t out;
    };
    // Exact halves go to the even neighbour, so 85.5 and 86.5 both give 86. Values beyond the
    // int64 range saturate, e.g. 1e30 gives INT64_MAX.
    const Case cases[] = {{0.5, 0},   {1.5, 2},    {2.5, 2},         {3.5, 4},    {-0.5, 0},
                          {-1.5, -2}, {2.4999, 2}, {2.5001, 3},      {1.5625, 2}, {659.6, 660},
                          {85.5, 86}, {86.5, 86},  {1e30, INT64_MAX}};
    for (const auto& c : cases)
        EXPECT_EQ(roundHalfEven(c.in), c.out) << c.in;
}

TEST(Numbers, NonNegativeNumbersGetOneLeadingBlank) {
    EXPECT_EQ(withLeadingBlank(15), " 15");
    EXPECT_EQ(withLeadingBlank(0), " 0");
    EXPECT_EQ(withLeadingBlank(-3), "-3");
}

TEST(Numbers, LeadingNumberReadsLikeTheFieldReader) {
    struct Case {
        const char* text;
        double value;
    };
    // Blanks are skipped even between digits, and reading stops at the first character that cannot
    // continue a number, such as a comma. A bare "e" or "+" adds nothing, and an overflowing
    // exponent is held at 1e300.
    const Case cases[] = {{"", 0},    {"abc", 0},         {"12a", 12}, {" 1 2 3", 123},
                          {"-7", -7}, {"2.5x", 2.5},      {"007", 7},  {"1e3", 1000},
                          {"1e", 1},  {".5", 0.5},        {"+", 0},    {"412,37", 412},
                          {"9", 9},   {"1e999999", 1e300}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(leadingNumber(c.text), c.value) << c.text;
}

TEST(Numbers, AllDigits) {
    EXPECT_TRUE(isAllDigits("007"));
    EXPECT_FALSE(isAllDigits(""));
    EXPECT_FALSE(isAllDigits("-1"));
    EXPECT_FALSE(isAllDigits("1 "));
}

TEST(Bytes, HexAndTextRoundTrip) {
    Bytes b{0x00, 0x0A, 0x90, 0xFF};
    EXPECT_EQ(hexUpper(b), "000A90FF");
    EXPECT_EQ(bytesFromText(textFromBytes(b)), b);
    EXPECT_EQ(bytesFromText("PW\r"), (Bytes{'P', 'W', 13}));
}
