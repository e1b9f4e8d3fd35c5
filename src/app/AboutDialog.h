#pragma once
// The about box: the program's name and version and its licence.
#include <QDialog>

namespace telim {

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    /// `programName` as the main window's caption shows it; `version` like "0.1.0".
    AboutDialog(const QString& programName, const QString& version, QWidget* parent = nullptr);
};

} // namespace telim
