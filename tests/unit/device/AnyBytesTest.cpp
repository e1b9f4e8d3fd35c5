// Every judge must take whatever the serial line delivers: random lengths and contents,
// including lengths that pass the first checks, without crashing or accepting nonsense.
#include "device/ConfigModeFrame.h"
#include "device/ConfigurationImage.h"
#include "device/LinkTestAnswer.h"
#include "device/ReadAnswer.h"
#include "device/RemoteReadAnswer.h"
#include "device/RemoteWriteAnswer.h"
#include "device/ServiceAnswer.h"
#include "device/WriteAck.h"

#include <gtest/gtest.h>

#include <random>

using namespace telim;

namespace {

/// Whether the six records of a 144-byte image starting at p carry their sums.
bool checksumsHold(const std::uint8_t* p) {
    // Record c holds its sum at offsets 24c+22 (low byte) and 24c+23 (high byte). A sum of 5610 is
    // stored as 234 and 21.
    for (int c = 0; c < 6; ++c)
        if (recordChecksum(p + 24 * c) != p[24 * c + 22] + 256u * p[24 * c + 23]) return false;
    return true;
}

std::vector<Bytes> samples() {
    // The fixed seed gives the same samples on every run, so a failure can be repeated.
    std::mt19937 rng(20240611);
    std::vector<Bytes> out;
    // The lengths sit around the sizes the judges test for, 2, 4, 7 and 145 among them. There are
    // 40 random samples of each length.
    const std::size_t lengths[] = {0, 1, 2, 3, 4, 6, 7, 8, 144, 145, 146, 500, 4096};
    for (std::size_t len : lengths) {
        for (int i = 0; i < 40; ++i) {
            Bytes b(len);
            for (auto& x : b)
                x = static_cast<std::uint8_t>(rng());
            out.push_back(b);
        }
    }
    // Images with sound checksums but random headers reach the sub-band check.
    for (int i = 0; i < 64; ++i) {
        ChannelTable t;
        for (int c = 0; c < 6; ++c)
            for (int b = 1; b <= 22; ++b)
                t.at(c, b) = static_cast<std::uint8_t>(rng());
        Bytes a = imageWithChecksums(t);
        // One random byte brings the image to 145 bytes. The second sample puts 7 before the
        // image's first 143 bytes, the layout that the remote read for address 7 is judged on.
        a.push_back(static_cast<std::uint8_t>(rng()));
        out.push_back(a);
        Bytes r{7};
        r.insert(r.end(), a.begin(), a.end() - 1);
        out.push_back(r);
    }
    return out;
}

} // namespace

TEST(AnyBytes, JudgesNeverAcceptNonsense) {
    // A fixed record, bytes 13, 26 and so on, that the remote write judge compares answers with.
    ChannelRecord rec0;
    for (int b = 1; b <= 24; ++b)
        rec0.byte(b) = static_cast<std::uint8_t>(b * 13);
    int acceptedReads = 0;
    for (const Bytes& a : samples()) {
        const ReadAnswer read = judgeReadAnswer(a);
        EXPECT_FALSE(read.message.empty());
        // An accepted read must be exactly 145 bytes, with every record's sum in place and a
        // sub-band from 1 to 14.
        if (read.accepted()) {
            ++acceptedReads;
            EXPECT_EQ(a.size(), 145u);
            EXPECT_TRUE(checksumsHold(a.data()));
            EXPECT_GE(read.image.subBand, 1);
            EXPECT_LE(read.image.subBand, 14);
        }

        const RemoteReadAnswer remote = judgeRemoteReadAnswer(a, 7);
        if (remote.accepted()) {
            EXPECT_EQ(a.size(), 145u);
            EXPECT_EQ(a[0], 7);
            EXPECT_TRUE(checksumsHold(a.data() + 1));
        }

        for (int variant = 1; variant <= 4; ++variant) {
            // Only variant 4 passes true as the last argument.
            const WriteAck ack = judgeWriteAck(a, variant, variant == 4);
            EXPECT_FALSE(ack.message.empty());
            if (ack.accepted()) {
                EXPECT_EQ(a.size(), 2u);
            }
            const RemoteWriteAnswer w = judgeRemoteWriteAnswer(a, 7, rec0, variant);
            if (w.accepted()) {
                EXPECT_EQ(a.size(), 7u);
            }
        }

        for (auto cmd : {ServiceCommand::Lbt, ServiceCommand::Ir, ServiceCommand::PowerEntry,
                         ServiceCommand::PowerStore}) {
            const ServiceAnswer s = judgeServiceAnswer(cmd, a);
            EXPECT_FALSE(s.message.empty());
            if (s.accepted()) {
                EXPECT_LE(a.size(), 4u);
            }
        }

        const SignalReport sig = decodeSignalReport(a);
        // The report counts as received exactly when four bytes came.
        EXPECT_EQ(sig.received, a.size() == 4);
        // The echo's result is not checked; any input must only be taken without crashing.
        judgeLinkTestEcho(a, 7, bytesFromText("KT169"));
        // An ack is exactly two bytes whose first byte has 6 in its low four bits.
        EXPECT_EQ(isConfigModeAck(a), a.size() == 2 && (a[0] & 0x0F) == 6);
    }
    EXPECT_GT(acceptedReads, 0); // the sound images did get through
}
