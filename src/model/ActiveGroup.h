#pragma once
// The active-channel group: which combinations of active channels a configuration may
// mark (at most three, never adjacent ones on the sub-bands 9 and 14, only one on the
// first 868 MHz family outside sub-band 14), how the channel rows are shown to match,
// and the help text of each active-channel box.
#include <array>
#include <optional>

namespace telim {

/// How a row's per-channel fields are shown; the row label and its boxes always stay.
enum class RowShow { All, FrequenciesOnly, Hidden };

struct ActiveGroupOutcome {
    std::array<bool, 6> active;      // final boxes (ChAttivo and its mirror ChAttivo2)
    std::array<RowShow, 6> rows;     // how each row's per-channel fields are shown
    bool editItemsVisible;           // copy / paste / paste_to_all visible
    std::optional<int> popupChannel; // set when a group of 2+ is formed (main channel row)
};

/// The click rules of ChAttivo(i), run after the box changed to boxes[i]; includes the nested
/// click that follows when the rules clear box i.
ActiveGroupOutcome applyActiveClick(std::array<bool, 6> boxes, int i, int subBand,
                                    bool kt868hChecked);

/// Layout for a set of boxes without applying rules (count 0 / 1 / 2+).
ActiveGroupOutcome activeLayout(const std::array<bool, 6>& boxes);

/// Help line text for the mouse over active-channel box i (Info1 on "Basic", Info2 on "Advanced").
const char* activeBoxHelp(const std::array<bool, 6>& boxes, int i);

} // namespace telim
