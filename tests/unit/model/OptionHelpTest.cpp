/*
 * Tests the help lookup for option controls: each control name maps to a help line and a label
 * number, 1 or 2. Unknown names give label 0 and empty text. The Rt485 text alone depends on the
 * second argument, which names the interface in use.
 */
#include "model/OptionHelp.h"

#include <gtest/gtest.h>

using namespace telim;

TEST(OptionHelp, TextAndLabelOfEveryControl) {
    struct Case {
        const char* control;
        int label;
        const char* text;
    };
    // The lookup is case-sensitive: "ack" is not "Ack" and falls through to label 0 and empty
    // text.
    const Case cases[] = {
        {"Ack", 2, "Enable Packet Acknowledge"},
        {"Nak2Dte", 2, "Send NAK to DTE when no ack received"},
        {"Add2Dte", 2, "Send the sender address to DTE"},
        {"RxAddForTx", 2, "Use last received address for data trasmitting"},
        {"Echo", 2, "The receiver repeats the same packet to sender (link test)"},
        {"AddFromDte", 2, "Dte must send Address before data (in each frame)"},
        {"Broad", 1, "Enable broadcasting mode: data to all radiomodems with same System Code"},
        {"Lbt", 1, "LBT mode: if selected the transmissions are conditioned from channel activity"},
        {"RtcUpd", 1, "Enable DATE/TIME sent in every packet"},
        {"Cts485", 1, "Enabled hardware handshake (RTS, CTS)"},
        {"ParityLabel", 1, "Set Parity bit: N= None ; E= Even ; O= Odd"},
        {"PowerSel", 1, "Choose between Power Level: L=Low ; M=Medium ; H=High"},
        {"Rt485", 1, "Switch between RS232 and RS485 serial interface. Actual is RS232"},
        {"Unknown", 0, ""},
        {"ack", 0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(optionHelpLabel(c.control), c.label) << c.control;
        EXPECT_STREQ(optionHelpText(c.control), c.text) << c.control;
    }
}

TEST(OptionHelp, Rt485NamesTheInterfaceInUse) {
    // The flag selects RS485 when true and RS232 otherwise. Without a flag, the earlier table
    // shows the RS232 text.
    EXPECT_STREQ(optionHelpText("Rt485", true),
                 "Switch between RS232 and RS485 serial interface. Actual is RS485");
    EXPECT_STREQ(optionHelpText("Rt485", false),
                 "Switch between RS232 and RS485 serial interface. Actual is RS232");
    // For any control other than Rt485 the flag has no effect.
    EXPECT_STREQ(optionHelpText("Ack", true), "Enable Packet Acknowledge");
}
