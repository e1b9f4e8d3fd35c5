// telim-config: the desktop configuration utility for the radio modems.
#include "app/FirstPaintWatcher.h"
#include "app/MainWindow.h"
#include "app/StartupProbe.h"
#include "qt/FormSettingsLoader.h"
#include "qt/SingleInstanceGuard.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>
#include <QPixmap>
#include <QSettings>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Telim"));
    QApplication::setApplicationName(QStringLiteral("telim-config"));
    QApplication::setApplicationVersion(QStringLiteral(TELIM_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Configuration utility for the radio modems"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption screenshot(
        QStringLiteral("screenshot"),
        QStringLiteral(
            "Save a picture of the main window to <file> after its first paint, then end."),
        QStringLiteral("file"));
    const QCommandLineOption tab(
        QStringLiteral("tab"),
        QStringLiteral("Start on tab <index> (0 Basic, 1 Advanced, 2 Link Test)."),
        QStringLiteral("index"));
    parser.addOption(screenshot);
    parser.addOption(tab);
    parser.process(app);

    telim::SingleInstanceGuard guard(telim::SingleInstanceGuard::defaultDirectory(),
                                     QStringLiteral("telim-config"));
    if (!guard.tryAcquire()) {
        QMessageBox::critical(nullptr, QStringLiteral("PrevInstance"),
                              QStringLiteral("Program already running"));
        return 1;
    }

    const QSettings store;
    telim::MainWindow window(telim::FormSettingsLoader::load(store));
    window.load();
    if (parser.isSet(tab)) window.showTab(parser.value(tab).toInt());
    telim::StartupProbe::installFromEnvironment(&window);
    if (parser.isSet(screenshot)) {
        const QString file = parser.value(screenshot);
        auto* watcher = new telim::FirstPaintWatcher(&window);
        QObject::connect(watcher, &telim::FirstPaintWatcher::painted, &window, [&window, file] {
            const bool saved = window.grab().save(file);
            if (!saved) std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            QCoreApplication::exit(saved ? 0 : 1);
        });
    }
    window.show();
    return app.exec();
}
