#pragma once
// How the viewer's text is laid out on the screen. The received text is shown as it is,
// with two changes that keep it readable and cheap to draw: CR, LF and CR LF each end a
// line, and a line that runs on without a line end is broken after a blank once it is
// kBreakAfter characters long (anywhere at kForceBreak). The breaks only shape the
// display; the viewer buffer (what Save writes) is untouched. Without them a stream of
// decimal values is one paragraph that a text widget lays out again on every append,
// which slows down with the square of its length.
#include <string>
#include <string_view>

namespace telim {

class ViewerLines {
public:
    static constexpr int kBreakAfter = 1024;
    static constexpr int kForceBreak = 1280;

    /// The display form of the next piece of received bytes (one character per byte,
    /// Latin-1), with every line end as one '\n'. Pieces continue one another: a CR at the
    /// end of one and an LF at the start of the next are one line end.
    std::string shape(std::string_view bytes);
    /// The display starts afresh (the text was replaced).
    void reset();

private:
    int column_ = 0;
    bool afterCr_ = false;
};

} // namespace telim
