// The local modem's acknowledge of a write frame, as the write judges it (judgeWriteAck),
// against every variant and both family flags of the table, and the family byte the
// program stores after a band mismatch (familyByteAfterMismatch). Properties: the outcome
// follows from the length, the code in bits 0-3, the sub-band in bits 4-7, its variant and
// the family bit alone; only an acknowledge of this variant and family is accepted.
#include "FuzzSupport.h"
#include "device/WriteAck.h"
#include "model/Variants.h"

using namespace telim;
using namespace telim::fuzz;

namespace {

void checkAck(const Bytes& answer, int variant, bool secondFamilyFlag) {
    const WriteAck ack = judgeWriteAck(answer, variant, secondFamilyFlag);
    FUZZ_CHECK(!ack.message.empty());
    FUZZ_CHECK(!(ack.accepted() && ack.mismatch()));
    if (answer.empty()) {
        FUZZ_CHECK(ack.outcome == WriteAck::Outcome::NoAnswer);
        return;
    }
    if (answer.size() != 2) {
        FUZZ_CHECK(ack.outcome == WriteAck::Outcome::WrongLength);
        return;
    }
    const int code = answer[0] & 0x0F;
    if (code != 6 && code != 7) {
        FUZZ_CHECK(ack.outcome == WriteAck::Outcome::WrongCode);
        return;
    }
    const int subBand = answer[0] >> 4;
    const bool secondFamily = code == 7;
    FUZZ_CHECK(ack.answerSubBand == subBand);
    FUZZ_CHECK(ack.secondFamily == secondFamily);
    if (subBand < 1 || subBand > 14) {
        FUZZ_CHECK(ack.outcome == WriteAck::Outcome::BandError);
        return;
    }
    // A second-family modem does not take a first-family table; the reverse is fine.
    const bool same = subBandToVariant(subBand) == variant && (!secondFamily || secondFamilyFlag);
    FUZZ_CHECK(ack.accepted() == same);
    FUZZ_CHECK(ack.mismatch() == !same);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Bytes answer = bytesOf(data, size);
    for (int variant = 1; variant <= 4; ++variant)
        for (bool flag : {false, true})
            checkAck(answer, variant, flag);

    // Bits 0-5 kept, bit 6 cleared, bit 7 the acknowledge's family.
    for (std::size_t i = 0; i < size && i < 16; ++i)
        for (bool second : {false, true}) {
            ChannelRecord first;
            first.byte(3) = data[i];
            applyFamilyAfterMismatch(first, second);
            const std::uint8_t b = first.byte(3);
            FUZZ_CHECK((b & 0x3F) == (data[i] & 0x3F));
            FUZZ_CHECK((b & 0x40) == 0);
            FUZZ_CHECK(((b & 0x80) != 0) == second);
        }
    return 0;
}
