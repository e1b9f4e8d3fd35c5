#pragma once
// Finds and loads the plugin that draws the link test's chart (telim-linkchart.so).
//
// Where it is looked for, in this order:
//   - $TELIM_LINKCHART_DIR alone, when it is set and not empty (tests);
//   - the program's own folder (the build tree puts the plugin beside telim-config);
//   - <prefix>/<libdir>/telim, <prefix> being the folder above the program's folder (the
//     installed tree: /usr/bin/telim-config finds /usr/lib/.../telim/telim-linkchart.so).
// A loaded plugin stays loaded until the program ends: its charts' code lives there.
#include "app/LinkChartWidget.h"

#include <QString>
#include <QStringList>

namespace telim {

/// The plugin's file name.
QString linkChartFileName();

/// The folders searched for the plugin, in order.
QStringList linkChartFolders();

struct LinkChartLoad {
    LinkChartCreate create = nullptr; ///< the entry point; nullptr when the load failed
    QString path;                     ///< the file loaded, or the one that failed
    QString error;                    ///< why the load failed (the loader's own message)
};

/// Loads the plugin from the first of `folders` that has a working one. When none has, the
/// error is that of the first file that exists (a broken or foreign plugin), else that of
/// the first folder's (no such file).
LinkChartLoad loadLinkChart(const QStringList& folders = linkChartFolders());

} // namespace telim
