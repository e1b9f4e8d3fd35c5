#pragma once
// The open and save dialogs the forms ask for.
#include <QString>

#include <optional>
#include <string>

class QWidget;

namespace telim {

/// Shows the open (or, with `save`, the save) dialog over `parent`, starting in `folder`
/// with the name filter `filter`; a preset that is a name, not a pattern, is selected.
/// The save dialog leaves the overwrite question to the form. On a choice `folder`
/// becomes the chosen file's folder; nullopt when cancelled.
std::optional<std::string> execFileDialog(QWidget* parent, bool save, const QString& objectName,
                                          const QString& filter, QString& folder,
                                          const std::string& preset);

} // namespace telim
