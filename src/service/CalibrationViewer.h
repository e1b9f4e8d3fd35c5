#pragma once
// The received-character viewer of the service window: the viewer buffer (everything
// received since it was last cleared, each character in the display form chosen when it
// arrived), the text shown in `CalibView`, "Stop Update", the display option and the
// receive counter. While the viewer is open the line raises one receive event per
// character; while it is closed (receive threshold 0) characters are not taken.
//
// The shown text follows the buffer while updating. The window renders it cheaply: as
// long as shownRevision() is unchanged the shown text has only grown at its end, so the
// widget appends what it does not show yet; a new revision means the text was replaced
// (cleared, refilled, loaded, or its oldest part dropped) and must be set again.
#include "service/ReceiveCounter.h"
#include "service/ViewerBuffer.h"
#include "service/ViewerDisplay.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace telim {

class CalibrationViewer {
public:
    /// A closed viewer whose buffer and shown text hold at most `limit` characters each.
    explicit CalibrationViewer(std::size_t limit = ViewerBuffer::kDefaultLimit);

    // ---- state ----------------------------------------------------------------------
    /// True while the viewer frame is shown.
    bool isOpen() const { return open_; }
    /// The line's receive threshold: 1 while open (one event per character), else 0.
    int receiveThreshold() const { return open_ ? 1 : 0; }
    ViewerDisplay display() const { return display_; }
    /// True while "Stop Update" is checked.
    bool stopUpdate() const { return stopUpdate_; }
    /// The viewer buffer: what Save writes.
    const std::string& buffer() const { return buffer_.text(); }
    /// The text of `CalibView`.
    const std::string& shownText() const { return shown_.text(); }
    /// Changes whenever the shown text changes other than by growing at its end.
    std::uint64_t shownRevision() const { return revision_; }
    const ReceiveCounter& counter() const { return counter_; }
    /// The most characters the buffer keeps.
    std::size_t limit() const { return buffer_.limit(); }

    // ---- events ---------------------------------------------------------------------
    /// Opens the viewer: threshold 1, "Stop Update" unchecked (the shown text is refilled
    /// from the buffer when it was checked), counter "0".
    void open();
    /// Closes the viewer: buffer and shown text emptied, threshold 0.
    void close();
    /// Selects the display form of the characters still to come.
    void setDisplay(ViewerDisplay display) { display_ = display; }
    /// One receive event; ignored while the viewer is closed.
    void receive(std::uint8_t code);
    /// "Stop Update" checked or unchecked; unchecking refills the shown text from the buffer.
    void setStopUpdate(bool on);
    /// A click into `CalibView`: buffer and shown text emptied, counter "0".
    void clear();
    /// A loaded file: its text becomes the buffer and the shown text; the counter shows `items`.
    void load(std::string_view text, std::size_t items);
    /// Back to the state of a freshly opened window: closed, empty, Decimal, updating.
    void reset();

private:
    void replaceShown(std::string_view text);

    bool open_ = false;
    bool stopUpdate_ = false;
    ViewerDisplay display_ = ViewerDisplay::Decimal;
    ViewerBuffer buffer_;
    ViewerBuffer shown_;
    std::uint64_t revision_ = 0;
    ReceiveCounter counter_;
};

} // namespace telim
