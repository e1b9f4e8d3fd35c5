#pragma once
// Save As through the window's model, for the command line: the file dialog answers with
// `path`, the overwrite question with `force`.
#include "cli/HeadlessView.h"
#include "forms/MainForm.h"

#include <iosfwd>
#include <string>

namespace telim {

/// What stands in the way of writing `path`, checked before any work (and before a modem is
/// spoken to): a file already there without `force`, something there that is not a regular
/// file, a folder that does not exist or cannot be written. "" when nothing does.
std::string outputFileProblem(const std::string& path, bool force);

/// Runs "Save As" into `path`; false (with the reason on `err`) when nothing was saved. A
/// file already there is replaced only with `force`.
bool saveAs(MainForm& form, HeadlessView& view, const std::string& path, bool force,
            std::ostream& err);

} // namespace telim
