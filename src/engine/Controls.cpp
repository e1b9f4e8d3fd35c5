/*
 * Links each per-channel control to its name and, through the channel schema, to the record field
 * it shows, that field's kind and whether it is typed or checked. The control-to-field table is
 * built once, on first use, by matching each schema field's control name against ctlName, so these
 * strings must equal the schema's; ctlOfField, kindOfCtl and both predicates all read that table.
 */
#include "engine/Controls.h"

namespace telim {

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
    // Ctl::Count, and any value outside the enum, gets an empty name.
    return "";
}

bool ctlOnAdvancedTab(Ctl c) {
    // Relies on the enum order: every enumerator from LabelChan2 on is on the Advanced tab, and
    // Ctl::Count also returns true.
    return static_cast<int>(c) >= static_cast<int>(Ctl::LabelChan2);
}

std::optional<FieldId> fieldOfCtl(Ctl c) {
    // Each control is compared with each schema field that names a control; if several fields name
    // the same control, the last one wins.
    static const std::array<std::optional<FieldId>, kCtlCount> fields = [] {
        std::array<std::optional<FieldId>, kCtlCount> out{};
        for (const SchemaField& f : channelSchema()) {
            if (f.control == nullptr) continue;
            for (int k = 0; k < kCtlCount; ++k)
                if (std::string_view(f.control) == ctlName(static_cast<Ctl>(k)))
                    out[static_cast<std::size_t>(k)] = f.id;
        }
        // The active box of the "Advanced" tab shows the one of the "Basic" tab.
        out[static_cast<std::size_t>(Ctl::ChAttivo2)] = FieldId::Active;
        return out;
    }();
    // Ctl::Count would index one past the kCtlCount entries.
    if (c == Ctl::Count) return std::nullopt;
    return fields[static_cast<std::size_t>(c)];
}

Ctl ctlOfField(FieldId id) {
    // A linear scan in enum order returns the first match, so FieldId::Active gives ChAttivo (14)
    // rather than ChAttivo2 (16).
    for (int k = 0; k < kCtlCount; ++k)
        if (fieldOfCtl(static_cast<Ctl>(k)) == id) return static_cast<Ctl>(k);
    return Ctl::Count;
}

std::optional<FieldKind> kindOfCtl(Ctl c) {
    const auto id = fieldOfCtl(c);
    if (!id) return std::nullopt;
    return schemaField(*id).kind;
}

bool ctlIsTextField(Ctl c) {
    const auto id = fieldOfCtl(c);
    // The channel labels map to no field and so are never text fields or check boxes.
    if (!id) return false;
    const FieldEntry entry = schemaField(*id).entry;
    return entry == FieldEntry::Number || entry == FieldEntry::Frequency;
}

bool ctlIsCheckBox(Ctl c) {
    const auto id = fieldOfCtl(c);
    if (!id) return false;
    const FieldEntry entry = schemaField(*id).entry;
    return entry == FieldEntry::Flag || entry == FieldEntry::Active;
}

} // namespace telim
