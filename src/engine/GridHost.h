#pragma once
// What the channel grid needs of whoever holds it: the configuration's context (sub-band,
// spacing, model, variant code) and the three effects a rule can have beyond the grid (a
// beep, the focus given back to a field, a status message). The main window's presenter
// answers with its menus and status lines; the headless engine with plain values.
#include "engine/Controls.h"
#include "model/UnlockCodes.h"

#include <optional>
#include <string>

namespace telim {

class GridHost {
public:
    virtual ~GridHost() = default;
    /// The sub-band the frequencies and the default plan are for (1..14).
    virtual int gridSubBand() const = 0;
    /// True with 25 kHz spacing, false with 12.5 kHz.
    virtual bool gridSpacing25() const = 0;
    /// True for the model that allows one active channel only (outside sub-band 14).
    virtual bool gridOneActiveChannelModel() const = 0;
    /// The code entered in the code dialog (it unlocks the power choice and wide limits).
    virtual const std::string& gridVariantCode() const = 0;
    virtual const UnlockCodes& gridUnlockCodes() const = 0;
    /// A rule refused or repaired a value: the beep.
    virtual void gridBeep() = 0;
    /// A rule gives the focus back to control (c, r).
    virtual void gridFocus(Ctl c, int r) = 0;
    /// A rule's message for status label 1 (the "Basic" tab's) or 2 (the "Advanced" tab's).
    virtual void gridStatus(int label, const std::string& text) = 0;
    /// The active group changed: the Edit menu's copy and paste entries are shown or hidden,
    /// and the channel they work on may have moved.
    virtual void gridActiveGroupChanged(bool editItemsVisible, std::optional<int> popupChannel) = 0;
};

} // namespace telim
