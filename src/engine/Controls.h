#pragma once
// Names and states of the main window's controls, as the presentation model sees them.
#include "model/ChannelSchema.h"
#include "model/FieldRules.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace telim {

/// Per-channel controls: one array of six per name, index = channel 0..5.
enum class Ctl {
    // tab "Basic"
    LabelChan,
    SysCode,
    RxFreq,
    TxFreq,
    Broad,
    TimeDtx,
    BaudDte,
    ParityLabel,
    Cts485,
    PowerSel,
    Rt485,
    RtcUpd,
    Lbt,
    DigRepeatT,
    ChAttivo,
    // tab "Advanced"
    LabelChan2,
    ChAttivo2,
    ItsAdr,
    TarAdr,
    DigAdr,
    Repeat,
    Ack,
    Nak2Dte,
    Echo,
    Add2Dte,
    RxAddForTx,
    AddFromDte,
    PwSavOff,
    PwSava,
    Count
};
constexpr int kCtlCount = static_cast<int>(Ctl::Count);

/// The control-array name ("SysCode", "ChAttivo2", ...).
const char* ctlName(Ctl c);
/// True for the controls shown on the "Advanced" tab.
bool ctlOnAdvancedTab(Ctl c);
/// The record field a per-channel control shows (both active boxes show FieldId::Active);
/// nullopt for the channel labels.
std::optional<FieldId> fieldOfCtl(Ctl c);
/// The control that shows a field (the "Basic" tab's active box for FieldId::Active);
/// Ctl::Count for a field the window does not show.
Ctl ctlOfField(FieldId id);
/// The numeric kind whose checks run when the control is left; nullopt for the others.
std::optional<FieldKind> kindOfCtl(Ctl c);
/// True for the twelve per-channel text fields (Up/Down move between their rows).
bool ctlIsTextField(Ctl c);
/// True for check boxes.
bool ctlIsCheckBox(Ctl c);

/// State of one control as the window must render it.
struct ControlState {
    std::string text;     // text of a field, caption of a label
    bool checked = false; // check boxes
    bool enabled = true;
    bool visible = true;
    bool locked = false; // read-only text fields
    bool operator==(const ControlState& o) const {
        return text == o.text && checked == o.checked && enabled == o.enabled &&
               visible == o.visible && locked == o.locked;
    }
};

/// State of a button, label or menu item addressed by its name ("ReadData", "khz25", ...).
struct ItemState {
    std::string caption;
    bool checked = false;
    bool enabled = true;
    bool visible = true;
    bool locked = false; // read-only text boxes
    /// More words on what the caption says (a status line's cause and cure): the window
    /// shows them as the tooltip and the accessible description. Empty for most items.
    std::string detail;
    /// Background colour as 0xRRGGBB, or kSystemColour for the system's button face.
    std::uint32_t background = kSystemColour;
    static constexpr std::uint32_t kSystemColour = 0xFFFFFFFFu;
};

// Named controls are listed once, as X(name) lists; these turn a list into an enum's
// enumerators, a count and the names.
#define TELIM_ITEM_ENUMERATOR(name) name,
#define TELIM_ITEM_ONE(name) 1,
#define TELIM_ITEM_STRING(name) #name,

/// The enum value of a control's name in `names` (indexed by the enum); nullopt for a name
/// not there.
template <class E, std::size_t N>
std::optional<E> namedItem(const std::array<const char*, N>& names, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i)
        if (name == names[i]) return static_cast<E>(i);
    return std::nullopt;
}

/// A control that can take the keyboard focus: a per-channel control (ctl, row) or a named one.
struct FocusTarget {
    Ctl ctl = Ctl::Count; // Ctl::Count when `name` is used
    int row = 0;
    std::string name;
    bool operator==(const FocusTarget& o) const {
        return ctl == o.ctl && row == o.row && name == o.name;
    }
};

} // namespace telim
