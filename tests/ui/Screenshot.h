#pragma once
// Saving a documentation screenshot from a disabled test: TELIM_SCREENSHOT_DIR names the
// folder, TELIM_SCREENSHOT_SUFFIX is added to each name ("-200" for the shots taken with
// QT_SCALE_FACTOR=2). scripts/screenshots.sh runs them at both scales.
#include <QString>
#include <QWidget>
#include <QtGlobal>

namespace telim::test {

inline QString screenshotDir() {
    return qEnvironmentVariable("TELIM_SCREENSHOT_DIR");
}

/// Grabs `w` (at the screen's device pixel ratio) into <dir>/<name><suffix>.png.
inline bool saveScreenshot(QWidget* w, const char* name) {
    const QString path = screenshotDir() + QLatin1Char('/') + QString::fromLatin1(name) +
                         qEnvironmentVariable("TELIM_SCREENSHOT_SUFFIX") + QStringLiteral(".png");
    return w->grab().save(path);
}

} // namespace telim::test
