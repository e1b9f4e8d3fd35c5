/*
 * Checks the rules that tie together the option check boxes and fields of one channel row. These
 * cover which options lock or clear one another, which address, repeat and timeout fields get
 * fixed values, and how stored values come back when a rule is lifted. A final test covers what a
 * store writes into the option bytes. expectStates checks the checked and enabled flags of several
 * controls in one row at once. The OptionRules fixture clears row 0's broadcast first, so each of
 * its tests starts from a row with no option set.
 */
#include "MainFormFixture.h"

using namespace telim;

namespace {
// One expected state: whether ctl is checked and whether it is enabled in the row passed to
// expectStates.
struct Expect {
    Ctl ctl;
    bool checked;
    bool enabled;
};
// SCOPED_TRACE names the control, so a failed expectation shows which one of the list went wrong.
void expectStates(const MainForm& f, int r, std::initializer_list<Expect> list) {
    for (const auto& e : list) {
        SCOPED_TRACE(ctlName(e.ctl));
        EXPECT_EQ(f.row(e.ctl, r).checked, e.checked);
        EXPECT_EQ(f.row(e.ctl, r).enabled, e.enabled);
    }
}
} // namespace

// Row 0 starts with broadcast on; these tests start from a row with no option set.
class OptionRules : public MainFormFixture {
protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        form.click(Ctl::Broad, 0); // clear broadcast
        // Asserts that the click really cleared broadcast, because every OptionRules test depends
        // on that starting state.
        ASSERT_FALSE(row(Ctl::Broad, 0).checked);
    }
};

TEST_F(OptionRules, BroadcastWithRxAddressForTxRestoresStoredAddresses) {
    form.channels().table().at(0, 12) = 7; // stored target
    form.channels().table().at(0, 13) = 9; // stored digipeater
    // Ack has to be on before RxAddForTx can take effect.
    form.click(Ctl::Ack, 0);
    form.click(Ctl::RxAddForTx, 0);
    // RxAddForTx shows the fixed target address 2, not the stored 7, and locks the field.
    EXPECT_EQ(text(Ctl::TarAdr, 0), "2");
    EXPECT_FALSE(row(Ctl::TarAdr, 0).enabled);
    // Ack disabled broadcast; clear it to be able to check broadcast again.
    form.click(Ctl::Ack, 0);
    // After two clicks Ack is set again, so setChecked below produces a row with both broadcast
    // and Ack on.
    form.click(Ctl::Ack, 0);
    form.channels().setChecked(Ctl::Broad, 0, true); // as a read would, with Ack still set
    // Broadcast takes precedence: every acknowledge-related option ends up cleared and locked.
    expectStates(form, 0,
                 {{Ctl::Broad, true, true},
                  {Ctl::Ack, false, false},
                  {Ctl::Echo, false, false},
                  {Ctl::Nak2Dte, false, false},
                  {Ctl::Add2Dte, false, false},
                  {Ctl::RxAddForTx, false, false},
                  {Ctl::AddFromDte, false, false}});
    // Repeat drops to 0 and is locked under broadcast.
    EXPECT_EQ(text(Ctl::Repeat, 0), "0");
    EXPECT_FALSE(row(Ctl::Repeat, 0).enabled);
    EXPECT_TRUE(row(Ctl::TarAdr, 0).enabled);
    EXPECT_TRUE(row(Ctl::DigAdr, 0).enabled);
    // With RxAddForTx cleared, both address fields unlock and show the stored 7 and 9 again.
    EXPECT_EQ(text(Ctl::TarAdr, 0), "7");
    EXPECT_EQ(text(Ctl::DigAdr, 0), "9");
}

TEST_F(OptionRules, ClearingBroadcastLeavesNakAndRepeatUntilAckIsChecked) {
    // Nak2Dte is set while Ack is on, and Ack is then cleared again to unlock broadcast.
    form.click(Ctl::Ack, 0);
    form.click(Ctl::Nak2Dte, 0);
    form.click(Ctl::Ack, 0); // clear Ack to free broadcast
    form.click(Ctl::Broad, 0);
    form.click(Ctl::Broad, 0);
    // After broadcast is toggled on and off, Nak2Dte is left cleared and locked. Ack and Echo are
    // free again.
    expectStates(form, 0,
                 {{Ctl::Ack, false, true}, {Ctl::Echo, false, true}, {Ctl::Nak2Dte, false, false}});
    EXPECT_FALSE(row(Ctl::Repeat, 0).enabled);
    // Checking Ack unlocks Nak2Dte and Repeat and locks broadcast.
    form.click(Ctl::Ack, 0);
    expectStates(form, 0, {{Ctl::Nak2Dte, false, true}, {Ctl::Broad, false, false}});
    EXPECT_TRUE(row(Ctl::Repeat, 0).enabled);
}

TEST_F(OptionRules, AddressFromDteSetsFixedAddressesAndRestoresStoredOnes) {
    type(Ctl::SysCode, 0, "44"); // typed, not stored
    // AddFromDte replaces the addresses with fixed values 1, 2 and 0. It also locks the system
    // code and excludes RxAddForTx and broadcast.
    form.click(Ctl::AddFromDte, 0);
    EXPECT_EQ(text(Ctl::SysCode, 0), "1");
    EXPECT_EQ(text(Ctl::TarAdr, 0), "2");
    EXPECT_EQ(text(Ctl::DigAdr, 0), "0");
    expectStates(form, 0, {{Ctl::RxAddForTx, false, false}, {Ctl::Broad, false, false}});
    EXPECT_FALSE(row(Ctl::SysCode, 0).enabled);
    form.click(Ctl::AddFromDte, 0);
    EXPECT_EQ(text(Ctl::SysCode, 0), "1"); // the stored value, not the typed 44
    EXPECT_TRUE(row(Ctl::SysCode, 0).enabled);
    expectStates(form, 0, {{Ctl::RxAddForTx, false, true}, {Ctl::Broad, false, true}});
    // RxAddForTx and AddFromDte exclude each other in both directions.
    form.click(Ctl::RxAddForTx, 0);
    expectStates(form, 0, {{Ctl::AddFromDte, false, false}});
}

TEST_F(OptionRules, EchoExcludesBroadcastAndAck) {
    // Echo locks broadcast, Ack and Nak2Dte; clearing Echo frees broadcast and Ack again.
    form.click(Ctl::Echo, 0);
    expectStates(
        form, 0,
        {{Ctl::Broad, false, false}, {Ctl::Ack, false, false}, {Ctl::Nak2Dte, false, false}});
    form.click(Ctl::Echo, 0);
    expectStates(form, 0, {{Ctl::Broad, false, true}, {Ctl::Ack, false, true}});
}

TEST_F(OptionRules, Rs485ClearsHandshakeAndRestoresTimeout) {
    // Handshake forces the DTX timeout to 0 and locks it.
    form.click(Ctl::Cts485, 0);
    EXPECT_EQ(text(Ctl::TimeDtx, 0), "0");
    EXPECT_FALSE(row(Ctl::TimeDtx, 0).enabled);
    // RS485 clears and locks handshake, and the timeout comes back as 10.
    form.click(Ctl::Rt485, 0);
    expectStates(form, 0, {{Ctl::Cts485, false, false}});
    EXPECT_EQ(text(Ctl::TimeDtx, 0), "10");
    EXPECT_TRUE(row(Ctl::TimeDtx, 0).enabled);
    // Hovering the RS485 box names the interface that is currently selected.
    form.mouseMove(Ctl::Rt485, 0);
    EXPECT_EQ(form.item("Info1").caption,
              "Switch between RS232 and RS485 serial interface. Actual is RS485");
}

TEST_F(OptionRules, DisabledControlsIgnoreClicks) {
    form.click(Ctl::Ack, 0);
    ASSERT_FALSE(row(Ctl::Broad, 0).enabled);
    // Clicking a locked control must not change its state.
    form.click(Ctl::Broad, 0);
    EXPECT_FALSE(row(Ctl::Broad, 0).checked);
}

TEST_F(MainFormFixture, CyclingLabelsStepThroughTheirCaptions) {
    // Parity starts at N and cycles E, O, N; four clicks end on E. Power starts at H and cycles L,
    // M, H.
    const char* parity[] = {"E", "O", "N", "E"};
    for (const char* p : parity) {
        form.click(Ctl::ParityLabel, 2);
        EXPECT_EQ(text(Ctl::ParityLabel, 2), p);
    }
    const char* power[] = {"L", "M", "H"};
    for (const char* p : power) {
        form.click(Ctl::PowerSel, 2);
        EXPECT_EQ(text(Ctl::PowerSel, 2), p);
    }
}

TEST_F(MainFormFixture, StoreWritesOptionBytesAndDerivedValues) {
    // Clearing broadcast first unlocks Ack in row 1.
    form.click(Ctl::Broad, 1);
    form.click(Ctl::Ack, 1);
    type(Ctl::Repeat, 1, "4");
    form.click(Ctl::Cts485, 1);
    type(Ctl::DigRepeatT, 1, "55");
    form.click(Ctl::PowerSel, 1);    // H -> L
    form.click(Ctl::ParityLabel, 1); // N -> E
    type(Ctl::BaudDte, 1, "19200");
    ASSERT_TRUE(form.channels().storeChannelTable());
    const ChannelTable& t = form.channels().table();
    // 0x82 combines Ack, the 0x02 bit, with handshake, the 0x80 bit.
    EXPECT_EQ(t.at(1, 17), 0x82); // Ack + Cts485
    EXPECT_EQ(t.at(1, 20), 4);
    EXPECT_EQ(t.at(1, 19), 10); // handshake on, RS232: fixed time-out
    // At 12.5 kHz the spacing bit of byte 2 is clear, so the byte holds exactly the repeat time,
    // 55.
    EXPECT_EQ(t.at(1, 2), 55);
    // Power L is stored as code 1.
    EXPECT_EQ(t.at(1, 18) & 3, 1);
    EXPECT_EQ(t.at(1, 14), 0x17); // parity E, 19200
    // A channel without Ack stores no repetitions whatever the field shows.
    EXPECT_EQ(t.at(0, 20), 0);
    // Only bit 7 of byte 3, the family flag, may be set by a store; the other bits stay zero on
    // every channel.
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(t.at(c, 3) & 0x7F, 0);
}
