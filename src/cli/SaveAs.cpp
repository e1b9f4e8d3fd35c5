#include "cli/SaveAs.h"

#include <ostream>

namespace telim {

bool saveAs(MainForm& form, HeadlessView& view, const std::string& path, bool force,
            std::ostream& err) {
    view.savePath = path;
    view.overwrite = force;
    const std::size_t boxes = view.boxes.size();
    form.runMenuItem("saveas");
    for (std::size_t i = boxes; i < view.boxes.size(); ++i) {
        const MessageBoxRequest& box = view.boxes[i];
        if (box.title == "File Overwrite" && !force) {
            err << path << " exists (use --force to replace it)\n";
            return false;
        }
    }
    // A failed attempt's message is on err; the outcome is the last attempt's.
    return form.lastFileWrite() == FileWrite::Written;
}

} // namespace telim
