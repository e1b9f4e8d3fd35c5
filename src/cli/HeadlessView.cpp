/*
 * Answers the view's three interactive calls without a window. OK boxes are printed to err and
 * remembered, questions are answered from overwrite, and each file dialog returns its preset path
 * once, then cancels.
 */
#include "cli/HeadlessView.h"

#include <ostream>

namespace telim {

MsgAnswer HeadlessView::messageBox(const MessageBoxRequest& request) {
    boxes.push_back(request);
    if (request.buttons == MsgButtons::Ok) {
        err_ << request.text << "\n";
        lastPrinted_ = request.text;
        return MsgAnswer::Ok;
    }
    return overwrite ? MsgAnswer::Yes : MsgAnswer::No;
}

std::optional<std::string> HeadlessView::openFileDialog(const std::string&) {
    auto p = openPath;
    openPath.reset();
    return p;
}

std::optional<std::string> HeadlessView::saveFileDialog(const std::string&) {
    auto p = savePath;
    savePath.reset();
    return p;
}

} // namespace telim
