/*
 * Trims the streamed text from the front once it passes the limit, keeping about three quarters of
 * the limit and moving the cut forward to the start of a value.
 */
#include "service/ViewerBuffer.h"

#include <algorithm>

namespace telim {

namespace {
// How far the cut may move forward to reach the start of a value.
constexpr std::size_t kBoundarySearch = 8;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
} // namespace

// A limit below 16 is raised to 16.
ViewerBuffer::ViewerBuffer(std::size_t limit) : limit_(std::max<std::size_t>(limit, 16)) {}

bool ViewerBuffer::append(std::string_view piece) {
    text_.append(piece);
    if (text_.size() <= limit_) return false;

    // With the default limit of 1048576 characters, keep is 786432: the text is cut back to that
    // length, and the cut may then move up to 8 characters forward to follow a blank.
    const std::size_t keep = limit_ - limit_ / 4;
    std::size_t cut = text_.size() - std::min(keep, text_.size());
    for (std::size_t p = cut; p < text_.size() && p <= cut + kBoundarySearch; ++p) {
        // The check p > 0 keeps text_[p - 1] in range; with no blank within reach, the cut stays
        // where it is.
        if (p > 0 && isBlank(text_[p - 1]) && !isBlank(text_[p])) {
            cut = p;
            break;
        }
    }
    text_.erase(0, cut);
    dropped_ += cut;
    return true;
}

void ViewerBuffer::assign(std::string_view text) {
    text_.assign(text.substr(0, limit_));
    dropped_ = 0;
}

void ViewerBuffer::clear() {
    text_.clear();
    dropped_ = 0;
}

} // namespace telim
