/*
 * Tests judgeWriteAck on the two-byte acknowledgement of a local write, and
 * applyFamilyAfterMismatch on a channel record. The first byte's low nibble is the code, 6 or 7,
 * and its high nibble is the sub-band, with code 7 marking the second family. Emptiness is judged
 * first, then length, code, band, and finally the variant's sub-bands and the family flag. The
 * second byte's value changes no outcome here.
 */
#include "device/WriteAck.h"

#include <gtest/gtest.h>

using namespace telim;

TEST(WriteAck, Cases) {
    using O = WriteAck::Outcome;
    struct Case {
        Bytes answer;
        int variant;
        bool familyFlag;
        O outcome;
        int subBand; // checked when the code was 6 or 7
        bool x;
        const char* message;
    };
    // In these cases variant 1 accepts sub-band 1, variant 2 accepts sub-band 3, and variant 4
    // accepts 12 and 14. Any other valid sub-band, or code 7 without familyFlag, gives the
    // mismatch message.
    const char* ok = "All channels are successfully written";
    const char* bad = "Bands do not match, please reinsert values and press WRITE again";
    // WrongCode messages print the whole first byte in upper-case hex without a leading zero, so
    // 0x05 shows "5" and 0xA8 shows "A8".
    const Case cases[] = {
        {{}, 1, false, O::NoAnswer, 0, false, "No answer from MODEM unit"},
        {{0x16},
         1,
         false,
         O::WrongLength,
         0,
         false,
         "The number of the answer byte are  1 Expected 2 byte"},
        {{0x06},
         1,
         false,
         O::WrongLength,
         0,
         false,
         "The number of the answer byte are  1 Expected 2 byte"},
        {{0x16, 0, 0},
         1,
         false,
         O::WrongLength,
         0,
         false,
         "The number of the answer byte are  3 Expected 2 byte"},
        {{0x05, 0}, 1, false, O::WrongCode, 0, false, "Answer: 5 Expected 6 (ACK)"},
        {{0x00, 0}, 1, false, O::WrongCode, 0, false, "Answer: 0 Expected 6 (ACK)"},
        {{0xA8, 0}, 3, false, O::WrongCode, 0, false, "Answer: A8 Expected 6 (ACK)"},
        {{0x1F, 0}, 1, false, O::WrongCode, 0, false, "Answer: 1F Expected 6 (ACK)"},
        {{0x06, 0},
         1,
         false,
         O::BandError,
         0,
         false,
         "Error: band is  0; not supported in this version"},
        {{0xF7, 0},
         4,
         true,
         O::BandError,
         15,
         true,
         "Error: band is  15; not supported in this version"},
        // Variant 3 covers sub-bands 4..11: any of them is accepted.
        {{0x56, 0}, 3, false, O::Accepted, 5, false, ok},
        {{0x46, 0xFF}, 3, false, O::Accepted, 4, false, ok},
        {{0xB6, 0x00}, 3, false, O::Accepted, 11, false, ok},
        {{0x56, 0}, 4, false, O::Mismatch, 5, false, bad},
        {{0x36, 0}, 2, false, O::Accepted, 3, false, ok},
        {{0x36, 0}, 1, false, O::Mismatch, 3, false, bad},
        {{0xC6, 0}, 4, false, O::Accepted, 12, false, ok},
        // Family: code 7 on a table of the first family is a mismatch, not the reverse.
        {{0x17, 0}, 1, false, O::Mismatch, 1, true, bad},
        {{0x17, 0}, 1, true, O::Accepted, 1, true, ok},
        {{0x16, 0}, 1, true, O::Accepted, 1, false, ok},
        {{0xE7, 0}, 4, true, O::Accepted, 14, true, ok},
        {{0xE7, 0}, 4, false, O::Mismatch, 14, true, bad},
    };
    for (const auto& c : cases) {
        const WriteAck r = judgeWriteAck(c.answer, c.variant, c.familyFlag);
        const std::string where = c.message;
        EXPECT_EQ(r.outcome, c.outcome) << where;
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.accepted(), c.outcome == O::Accepted) << where;
        EXPECT_EQ(r.mismatch(), c.outcome == O::Mismatch) << where;
        // Sub-band and family are only checked for outcomes reached after the code was decoded.
        if (c.outcome == O::Accepted || c.outcome == O::Mismatch || c.outcome == O::BandError) {
            EXPECT_EQ(r.answerSubBand, c.subBand) << where;
            EXPECT_EQ(r.secondFamily, c.x) << where;
        }
    }
}

TEST(WriteAck, FamilyAfterMismatchKeepsTheSixActiveFlagsOnly) {
    struct Case {
        std::uint8_t byte3;
        bool secondFamily;
        std::uint8_t after;
    };
    // Byte 3 keeps its low six bits, bit 6 is cleared, and bit 7 follows secondFamily. So 0x41
    // with the second family becomes 0x81, and 0x80 without it becomes 0x00.
    const Case cases[] = {
        {0xFF, false, 0x3F}, {0xFF, true, 0xBF}, {0x41, true, 0x81}, {0x80, false, 0x00}};
    for (const Case& c : cases) {
        ChannelRecord first;
        first.byte(3) = c.byte3;
        first.byte(2) = 0xA5; // a neighbour byte stays as it is
        applyFamilyAfterMismatch(first, c.secondFamily);
        EXPECT_EQ(first.byte(3), c.after) << int(c.byte3) << " " << c.secondFamily;
        EXPECT_EQ(first.byte(2), 0xA5);
    }
}
