/*
 * Decides, before any work is done, whether a Save As output path can be written, and runs Save As
 * without a window. outputFileProblem checks the path and then its folder with stat and access.
 * saveAs answers the dialog and the overwrite question through the view's fields, fires the menu
 * item, and reads the outcome from the form's files.
 */
#include "cli/SaveAs.h"

#include "files/ConfigFile.h"
#include "files/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

namespace telim {

std::string outputFileProblem(const std::string& path, bool force) {
    if (path.empty()) return "the output file name is empty";
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return path + " is a folder: name a file in it";
        if (!S_ISREG(st.st_mode)) return path + ": " + kNotRegularFileMessage;
        if (!force) return path + " exists (use --force to replace it)";
    }
    std::string folder = std::filesystem::path(path).parent_path().string();
    // A bare name such as "out.qcf" has an empty parent path, so its folder is taken to be the
    // current one.
    if (folder.empty()) folder = ".";
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return "cannot write " + path + ": the folder " + folder + " does not exist";
    // The folder needs write access to create the entry and search access to reach it; errno from
    // the failed access call gives the reason.
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return "cannot write " + path + ": the folder " + folder + " is not writable (" +
               std::strerror(errno) + ")";
    return {};
}

bool saveAs(MainForm& form, HeadlessView& view, const std::string& path, bool force,
            std::ostream& err) {
    // The window asks before it replaces the file its dialog completes the name to.
    if (!force && ConfigFile::exists(ConfigFile::completedName(path))) {
        err << path << " exists (use --force to replace it)\n";
        return false;
    }
    // These fields are read by the view when the menu item asks for a file name and for permission
    // to replace the file.
    view.savePath = path;
    view.overwrite = force;
    form.runMenuItem(Item::saveas);
    // A failed attempt's message is on err; the outcome is the last attempt's.
    return form.files().lastFileWrite() == FileWrite::Written;
}

} // namespace telim
