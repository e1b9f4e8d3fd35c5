#include "model/ActiveGroup.h"

#include <cstdlib>

namespace telim {

namespace {

constexpr int kRows = 6;

bool validRow(int i) {
    return i >= 0 && i < kRows;
}

bool at(const std::array<bool, 6>& boxes, int i) {
    return boxes[static_cast<std::size_t>(i)];
}

// The box handler, with the box already changed. Setting the box from code runs the
// handler again, nested, but only when its value changes.
class ActiveClick {
public:
    ActiveClick(std::array<bool, 6>& boxes, int subBand, bool kt868h)
        : boxes_(boxes), subBand_(subBand), kt868h_(kt868h) {}

    void click(int i) {
        // Adjacency: on sub-bands 9 and 14 no two active channels may be neighbours.
        if (subBand_ == 9 || subBand_ == 14) {
            int others = 0;
            int first = -1;
            int second = -1;
            for (int j = 0; j < kRows; ++j) {
                if (j == i || !at(boxes_, j)) continue;
                ++others;
                if (others == 1) first = j;
                if (others == 2) second = j;
            }
            const bool nextToFirst = first >= 0 && std::abs(first - i) == 1;
            const bool nextToSecond = second >= 0 && std::abs(second - i) == 1;
            if ((others == 1 && nextToFirst) || (others == 2 && (nextToFirst || nextToSecond)))
                clear(i);
        }
        int count = 0;
        for (int j = 0; j < kRows; ++j) {
            if (!at(boxes_, j)) continue;
            ++count;
            // The first 868 MHz family holds one active channel except on sub-band 14.
            if (kt868h_ && subBand_ != 14 && count > 1) {
                clear(i);
                return;
            }
            if (count >= 4) clear(i);
        }
    }

private:
    void clear(int i) {
        if (!at(boxes_, i)) return;
        boxes_[static_cast<std::size_t>(i)] = false;
        click(i);
    }

    std::array<bool, 6>& boxes_;
    int subBand_;
    bool kt868h_;
};

} // namespace

ActiveGroupOutcome applyActiveClick(std::array<bool, 6> boxes, int i, int subBand,
                                    bool kt868hChecked) {
    if (validRow(i)) {
        ActiveClick rules(boxes, subBand, kt868hChecked);
        rules.click(i);
    }
    // The rows always follow the final boxes, also where the handler ends early on the
    // one-channel limit without redrawing.
    return activeLayout(boxes);
}

ActiveGroupOutcome activeLayout(const std::array<bool, 6>& boxes) {
    ActiveGroupOutcome out{boxes, {}, false, std::nullopt};
    int count = 0;
    for (bool b : boxes)
        count += b ? 1 : 0;
    if (count == 0) {
        out.rows.fill(RowShow::All);
        out.editItemsVisible = true;
        return out;
    }
    bool mainFound = false;
    for (int j = 0; j < kRows; ++j) {
        RowShow& row = out.rows[static_cast<std::size_t>(j)];
        if (!at(boxes, j)) {
            row = RowShow::Hidden;
        } else if (!mainFound) {
            row = RowShow::All;
            mainFound = true;
            if (count >= 2) out.popupChannel = j;
        } else {
            row = RowShow::FrequenciesOnly;
        }
    }
    return out;
}

const char* activeBoxHelp(const std::array<bool, 6>& boxes, int i) {
    int count = 0;
    int first = -1;
    for (int j = 0; j < kRows; ++j) {
        if (!at(boxes, j)) continue;
        if (first < 0) first = j;
        ++count;
    }
    const bool active = validRow(i) && at(boxes, i);
    if (active && count == 1) return "This is the selected channel";
    if (count > 1 && i == first) return "This is the Main Channel of the active channels group";
    if (active && count > 1) return "This is one of the active channels";
    if (count == 0) return "The Channel is selected by hardware";
    return "This channel is not active";
}

} // namespace telim
