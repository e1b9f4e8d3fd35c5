/*
 * Gives each Ctl control its name and sorts the controls into groups. ctlName returns an
 * identifier string, ctlOnAdvancedTab tells whether a control belongs to the advanced tab, and
 * ctlIsTextField and ctlIsCheckBox tell text fields from check boxes. The advanced-tab test goes
 * by the numeric order of the enum, while the other two list their members by hand. LabelChan,
 * ParityLabel, PowerSel and LabelChan2 are in neither list, so both tests are false for them.
 */
#include "forms/Controls.h"

namespace telim {

// Ctl::Count, and any value outside the enum, yields an empty string.
const char* ctlName(Ctl c) {
    switch (c) {
    case Ctl::LabelChan: return "LabelChan";
    case Ctl::SysCode: return "SysCode";
    case Ctl::RxFreq: return "RxFreq";
    case Ctl::TxFreq: return "TxFreq";
    case Ctl::Broad: return "Broad";
    case Ctl::TimeDtx: return "TimeDtx";
    case Ctl::BaudDte: return "BaudDte";
    case Ctl::ParityLabel: return "ParityLabel";
    case Ctl::Cts485: return "Cts485";
    case Ctl::PowerSel: return "PowerSel";
    case Ctl::Rt485: return "Rt485";
    case Ctl::RtcUpd: return "RtcUpd";
    case Ctl::Lbt: return "Lbt";
    case Ctl::DigRepeatT: return "DigRepeatT";
    case Ctl::ChAttivo: return "ChAttivo";
    case Ctl::LabelChan2: return "LabelChan2";
    case Ctl::ChAttivo2: return "ChAttivo2";
    case Ctl::ItsAdr: return "ItsAdr";
    case Ctl::TarAdr: return "TarAdr";
    case Ctl::DigAdr: return "DigAdr";
    case Ctl::Repeat: return "Repeat";
    case Ctl::Ack: return "Ack";
    case Ctl::Nak2Dte: return "Nak2Dte";
    case Ctl::Echo: return "Echo";
    case Ctl::Add2Dte: return "Add2Dte";
    case Ctl::RxAddForTx: return "RxAddForTx";
    case Ctl::AddFromDte: return "AddFromDte";
    case Ctl::PwSavOff: return "PwSavOff";
    case Ctl::PwSava: return "PwSava";
    case Ctl::Count: break;
    }
    return "";
}

// Every control whose enum value is at or after LabelChan2 counts as advanced, so this depends on
// the declaration order in Ctl. Count also passes the test.
bool ctlOnAdvancedTab(Ctl c) {
    return static_cast<int>(c) >= static_cast<int>(Ctl::LabelChan2);
}

// The text-entry controls; every control not listed, labels and check boxes among them, gives
// false.
bool ctlIsTextField(Ctl c) {
    switch (c) {
    case Ctl::SysCode:
    case Ctl::RxFreq:
    case Ctl::TxFreq:
    case Ctl::TimeDtx:
    case Ctl::BaudDte:
    case Ctl::DigRepeatT:
    case Ctl::ItsAdr:
    case Ctl::TarAdr:
    case Ctl::DigAdr:
    case Ctl::Repeat:
    case Ctl::PwSavOff:
    case Ctl::PwSava: return true;
    default: return false;
    }
}

// The toggle controls, ChAttivo and ChAttivo2 included; anything not listed gives false.
bool ctlIsCheckBox(Ctl c) {
    switch (c) {
    case Ctl::Broad:
    case Ctl::Cts485:
    case Ctl::Rt485:
    case Ctl::RtcUpd:
    case Ctl::Lbt:
    case Ctl::ChAttivo:
    case Ctl::ChAttivo2:
    case Ctl::Ack:
    case Ctl::Nak2Dte:
    case Ctl::Echo:
    case Ctl::Add2Dte:
    case Ctl::RxAddForTx:
    case Ctl::AddFromDte: return true;
    default: return false;
    }
}

} // namespace telim
