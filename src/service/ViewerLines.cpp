/*
 * Turns received bytes into display lines piece by piece; the column and a pending CR carry over
 * between calls, which is why reset must clear both when the text is replaced.
 */
#include "service/ViewerLines.h"

namespace telim {

void ViewerLines::reset() {
    column_ = 0;
    afterCr_ = false;
}

std::string ViewerLines::shape(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / kBreakAfter + 1);
    for (const char ch : bytes) {
        if (ch == '\n' && afterCr_) {
            afterCr_ = false; // the LF of a CR LF pair
            continue;
        }
        afterCr_ = ch == '\r';
        if (ch == '\r' || ch == '\n') {
            out += '\n';
            column_ = 0;
            continue;
        }
        out += ch;
        ++column_;
        // The blank stays before the break it causes.
        if ((column_ >= kBreakAfter && ch == ' ') || column_ >= kForceBreak) {
            out += '\n';
            column_ = 0;
        }
    }
    return out;
}

} // namespace telim
