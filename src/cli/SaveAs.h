#pragma once
// Save As through the window's model, for the command line: the file dialog answers with
// `path`, the overwrite question with `force`.
#include "cli/HeadlessView.h"
#include "forms/MainForm.h"

#include <iosfwd>
#include <string>

namespace telim {

/// Runs "Save As" into `path`; false (with the reason on `err`) when nothing was saved.
bool saveAs(MainForm& form, HeadlessView& view, const std::string& path, bool force,
            std::ostream& err);

} // namespace telim
