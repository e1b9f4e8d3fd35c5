/*
 * Help texts and label numbers for the option controls, found by control name. Rt485 is handled
 * apart from the table because its text depends on whether the box is checked. Both lookups scan
 * the same table, so a control's text and label always come from one entry.
 */
#include "model/OptionHelp.h"

#include <array>

namespace telim {

namespace {

struct OptionEntry {
    std::string_view control;
    const char* text;
    int label;
};

// Each entry gives a control name, its help text and its label number; adding a control means one
// entry here and a matching size in the array type.
constexpr std::array<OptionEntry, 12> kOptions{{
    {"Ack", "Enable Packet Acknowledge", 2},
    {"Nak2Dte", "Send NAK to DTE when no ack received", 2},
    {"Add2Dte", "Send the sender address to DTE", 2},
    {"RxAddForTx", "Use last received address for data trasmitting", 2},
    {"Echo", "The receiver repeats the same packet to sender (link test)", 2},
    {"AddFromDte", "Dte must send Address before data (in each frame)", 2},
    {"Broad", "Enable broadcasting mode: data to all radiomodems with same System Code", 1},
    {"Lbt", "LBT mode: if selected the transmissions are conditioned from channel activity", 1},
    {"RtcUpd", "Enable DATE/TIME sent in every packet", 1},
    {"Cts485", "Enabled hardware handshake (RTS, CTS)", 1},
    {"ParityLabel", "Set Parity bit: N= None ; E= Even ; O= Odd", 1},
    {"PowerSel", "Choose between Power Level: L=Low ; M=Medium ; H=High", 1},
}};

constexpr std::string_view kRt485 = "Rt485";

} // namespace

const char* optionHelpText(std::string_view control, bool rt485Checked) {
    if (control == kRt485)
        return rt485Checked ? "Switch between RS232 and RS485 serial interface. Actual is RS485"
                            : "Switch between RS232 and RS485 serial interface. Actual is RS232";
    // A linear scan that returns the first name that matches; only twelve entries.
    for (const auto& o : kOptions)
        if (o.control == control) return o.text;
    return "";
}

int optionHelpLabel(std::string_view control) {
    if (control == kRt485) return 1;
    for (const auto& o : kOptions)
        if (o.control == control) return o.label;
    // 0 for a control that is neither Rt485 nor in the table; its help text is then the empty
    // text.
    return 0;
}

} // namespace telim
