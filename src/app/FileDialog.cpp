/*
 * Runs one modal Qt file dialog, in open or save mode, and returns the chosen path as bytes in the
 * local file-name encoding, or nullopt when the user cancels. The caller's `folder` is written
 * back only on acceptance, so the next dialog opens where this one ended.
 */
#include "app/FileDialog.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

namespace telim {

std::optional<std::string> execFileDialog(QWidget* parent, bool save, const QString& objectName,
                                          const QString& filter, QString& folder,
                                          const std::string& preset) {
    QFileDialog dialog(parent, save ? QStringLiteral("Save As") : QStringLiteral("Open"), folder);
    dialog.setObjectName(objectName);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Without this option Qt would ask about replacing an existing file itself; here the caller
    // keeps that decision.
    if (save) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilter(filter);
    // A preset holding '*' or '?' is a pattern such as "*.cfg", so it is not put into the name
    // box.
    if (!preset.empty() && preset.find_first_of("*?") == std::string::npos)
        dialog.selectFile(QString::fromStdString(preset));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    const QString path = dialog.selectedFiles().constFirst();
    folder = QFileInfo(path).absolutePath();
    // encodeName turns the path into the local 8-bit file-name encoding, so the std::string can be
    // handed to byte-based file APIs.
    return QFile::encodeName(path).toStdString();
}

} // namespace telim
