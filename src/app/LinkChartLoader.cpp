/*
 * Finds and loads the chart plugin. linkChartFolders builds the search list: the environment
 * override alone when it is set, otherwise the program's folder and then an install folder derived
 * from the compile-time subfolder. loadLinkChart tries each folder's file in order and returns the
 * first entry point it resolves; if none resolves, it returns the most telling failure.
 */
#include "app/LinkChartLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#ifndef TELIM_LINKCHART_SUBDIR
#define TELIM_LINKCHART_SUBDIR "lib/telim"
#endif

namespace telim {

QString linkChartFileName() {
    return QStringLiteral("telim-linkchart.so");
}

QStringList linkChartFolders() {
    const QString overridden = qEnvironmentVariable("TELIM_LINKCHART_DIR");
    if (!overridden.isEmpty()) return {overridden};
    const QString programDir = QCoreApplication::applicationDirPath();
    const QString subdir = QStringLiteral(TELIM_LINKCHART_SUBDIR);
    const QString installed = QDir::isAbsolutePath(subdir)
                                  ? subdir
                                  : QDir::cleanPath(programDir + QStringLiteral("/../") + subdir);
    return {programDir, installed};
}

LinkChartLoad loadLinkChart(const QStringList& folders) {
    LinkChartLoad failed;
    bool failedFileExists = false;
    for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath(linkChartFileName());
        const bool exists = QFileInfo::exists(path);
        // Not unloaded afterwards: the library stays while the program runs.
        QLibrary library(path);
        QString error;
        if (library.load()) {
            if (auto create = reinterpret_cast<LinkChartCreate>(library.resolve(kLinkChartEntry)))
                return {create, path, {}};
            error = library.errorString();
            // A library that loads but lacks the versioned entry is released again, so the next
            // folder can be tried.
            library.unload();
        } else {
            error = library.errorString();
        }
        // The first failure is kept, but it is replaced once by the first failure whose file
        // exists, so a broken plugin's message wins over "no such file".
        if (failed.path.isEmpty() || (exists && !failedFileExists)) {
            failed = {nullptr, path, error};
            failedFileExists = exists;
        }
    }
    // The path stays empty only when no folder was given at all.
    if (failed.path.isEmpty()) failed.error = QStringLiteral("no folder to look in");
    return failed;
}

} // namespace telim
