// telim-config: the desktop configuration utility for the radio modems.
#include "app/FirstPaintWatcher.h"
#include "app/LinkTestPage.h"
#include "app/MainWindow.h"
#include "app/ProtocolLogWindow.h"
#include "app/ServiceWindow.h"
#include "app/StartupProbe.h"
#include "device/PortMap.h"
#include "device/TracingLink.h"
#include "qt/FormSettingsLoader.h"
#include "qt/QtSerialLink.h"
#include "qt/SingleInstanceGuard.h"

#include <QAccessible>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPixmap>
#include <QSettings>
#include <QStandardPaths>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

/// Warns about entries of a --port-map text that name no port ("N=DEVICE", N 1..16).
void warnAboutIgnoredEntries(const QString& text) {
    for (const QString& entry : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const telim::PortMap one(entry.trimmed().toStdString(), {});
        bool any = false;
        for (int n = 1; n <= telim::PortMap::kPorts; ++n)
            any = any || one.isExplicit(n);
        if (!any)
            std::fprintf(stderr,
                         "telim-config: --port-map: ignored \"%s\" (use N=DEVICE, N 1..16)\n",
                         qPrintable(entry));
    }
}

/// The command line's options; help and version come with it.
struct Options {
    QCommandLineOption screenshot{
        QStringLiteral("screenshot"),
        QStringLiteral(
            "Save a picture of the main window to <file> after its first paint, then end."),
        QStringLiteral("file")};
    QCommandLineOption tab{
        QStringLiteral("tab"),
        QStringLiteral("Start on tab <index> (0 Basic, 1 Advanced, 2 Link Test)."),
        QStringLiteral("index")};
    QCommandLineOption portMap{
        QStringLiteral("port-map"),
        QStringLiteral("Devices of the port numbers, e.g. \"1=/dev/ttyUSB0,2=/dev/pts/3\"; its "
                       "entries take the place of those of TELIM_PORTS."),
        QStringLiteral("map")};

    void addTo(QCommandLineParser& parser) const {
        parser.setApplicationDescription(
            QStringLiteral("Configuration utility for the radio modems"));
        parser.addHelpOption();
        parser.addVersionOption();
        parser.addOption(screenshot);
        parser.addOption(tab);
        parser.addOption(portMap);
    }
};

void nameApplication() {
    QCoreApplication::setOrganizationName(QStringLiteral("Telim"));
    QCoreApplication::setApplicationName(QStringLiteral("telim-config"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TELIM_VERSION));
}

/// True when the arguments ask only for help or the version, which need no display.
bool asksForTextOnly(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-h" || arg == "--help" || arg == "-?" || arg == "--help-all" || arg == "-v" ||
            arg == "--version")
            return true;
    }
    return false;
}

/// Prints the help or the version without a window system, and ends.
int printTextOnly(int argc, char** argv) {
    const QCoreApplication core(argc, argv);
    nameApplication();
    QCommandLineParser parser;
    const Options options;
    options.addTo(parser);
    parser.process(core); // prints and exits for --help and --version
    return 0;
}

/// The window system Qt would use: -platform on the command line, else QT_QPA_PLATFORM.
/// Empty when neither names one (Qt then picks the desktop's own).
std::string chosenPlatform(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-platform" || arg == "--platform") return argv[i + 1];
    }
    const char* env = std::getenv("QT_QPA_PLATFORM");
    return env ? env : "";
}

/// Says why the window cannot open when no display is there, instead of letting the
/// window system abort. Platforms that need no display (offscreen, vnc, ...) pass.
bool displayMissing(int argc, char** argv) {
    const std::string platform = chosenPlatform(argc, argv);
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    const bool x11 = platform.empty() || platform.rfind("xcb", 0) == 0;
    const bool wayland = platform.empty() || platform.rfind("wayland", 0) == 0;
    if (!x11 && !wayland) return false;
    return !(x11 && set("DISPLAY")) && !(wayland && set("WAYLAND_DISPLAY"));
}

/// Builds the link test's page as soon as an assistive technology is active: what it reads
/// is the whole window, the pages not shown included.
class WholeWindowForAssistiveTechnology : public QAccessible::ActivationObserver {
public:
    explicit WholeWindowForAssistiveTechnology(telim::MainWindow& window) : window_(window) {
        QAccessible::installActivationObserver(this);
        if (QAccessible::isActive()) window_.linkTestPage();
    }
    ~WholeWindowForAssistiveTechnology() override { QAccessible::removeActivationObserver(this); }
    WholeWindowForAssistiveTechnology(const WholeWindowForAssistiveTechnology&) = delete;
    WholeWindowForAssistiveTechnology& operator=(const WholeWindowForAssistiveTechnology&) = delete;

    void accessibilityActiveChanged(bool active) override {
        if (active) window_.linkTestPage();
    }

private:
    telim::MainWindow& window_;
};

} // namespace

int main(int argc, char** argv) {
    if (asksForTextOnly(argc, argv)) return printTextOnly(argc, argv);
    if (displayMissing(argc, argv)) {
        std::fprintf(stderr, "telim-config: no display to open the window on (DISPLAY and "
                             "WAYLAND_DISPLAY are not set); start it on a desktop, or use telimctl "
                             "from the command line\n");
        return 1;
    }
    QApplication app(argc, argv);
    nameApplication();

    QCommandLineParser parser;
    const Options options;
    options.addTo(parser);
    const QCommandLineOption& screenshot = options.screenshot;
    const QCommandLineOption& tab = options.tab;
    const QCommandLineOption& portMap = options.portMap;
    parser.process(app);
    warnAboutIgnoredEntries(parser.value(portMap));

    telim::SingleInstanceGuard guard(telim::SingleInstanceGuard::defaultDirectory(),
                                     QStringLiteral("telim-config"));
    if (!guard.tryAcquire()) {
        QMessageBox::critical(nullptr, QStringLiteral("PrevInstance"),
                              QStringLiteral("Program already running"));
        return 1;
    }

    // Port numbers name devices: the command line's map over TELIM_PORTS over the devices
    // found. Asked again on every open, so an adapter plugged in later is found.
    const std::string commandLineMap = parser.value(portMap).toStdString();
    const auto ports = [commandLineMap] {
        telim::PortMap map = telim::PortMap::fromSystem();
        const telim::PortMap overrides(commandLineMap, {});
        for (int n = 1; n <= telim::PortMap::kPorts; ++n)
            if (overrides.isExplicit(n)) map.set(n, overrides.device(n));
        return map;
    };
    telim::QtSerialLink line(ports);

    const QSettings store;
    telim::FormSettings settings = telim::FormSettingsLoader::load(store);
    // Working files (the link test's temporary configuration) go to the per-user data folder.
    const QString workFolder =
        QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (!workFolder.isEmpty() && QDir().mkpath(workFolder))
        settings.workFolder = QFile::encodeName(workFolder).toStdString();

    // Every byte on the window's lines, for the protocol log; declared before the window,
    // which uses the traced line until it is gone.
    telim::WindowProtocolLog protocolLog;
    telim::MainWindow window(std::move(settings));
    // The window keeps a configuration Exit / Restore could not write back, and offers
    // kept ones at start and at switch-on.
    window.form().settings().guardKeptConfigurations = true;
    window.form().exchanges().setLink(&protocolLog.wrap(line, {}));
    window.setProtocolLogOpener([&protocolLog, &window] { protocolLog.show(&window); });
    // A device that vanishes ends what waits for it at once.
    line.setVanishedHandler([&window] {
        window.form().exchanges().lineVanished();
        window.render();
    });
    window.setPortDevices([ports](int n) { return ports().device(n); });
    // The "Link Test" tab's page, built when the tab is first shown, renders with the window.
    window.setLinkTestPageFactory([ports](telim::MainWindow& w) {
        auto* page = new telim::LinkTestPage(w.form(), [&w] { w.render(); });
        page->setPortDevices([ports](int n) { return ports().device(n); });
        w.setExtraRender([page] { page->render(); });
        return page;
    });
    const WholeWindowForAssistiveTechnology wholeWindow(window);
    // "Lab Options": the service window on a serial line of its own (the form has closed
    // the main window's line; it reopens when next needed).
    window.setServiceWindowFactory([ports, &protocolLog](telim::MainWindow& w) {
        telim::QtSerialLink serviceLine(ports);
        telim::TracingLink traced(serviceLine, protocolLog.trace(), "service");
        telim::ServiceWindow dialog(
            &traced, w.form(), [&w] { w.render(); }, &w);
        dialog.exec();
        w.render();
    });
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
    // Once the window is up (painted: the offer does not delay the first sight of it), a
    // configuration a link test could not write back is offered.
    if (!parser.isSet(screenshot)) {
        auto* shown = new telim::FirstPaintWatcher(&window);
        QObject::connect(shown, &telim::FirstPaintWatcher::painted, &window, [&window] {
            window.form().linkTester().offerKeptConfiguration();
            window.render();
        });
    }
    QGuiApplication::setDesktopFileName(QStringLiteral("telim-config"));
    window.show();
    return app.exec();
}
