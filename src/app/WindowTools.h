#pragma once
// What the main window offers beyond its documented menus: the Tools menu (comparisons
// with a modem or a file, the history, the protocol log) and the status bar (fields
// changed, local or remote mode and the target in use), with the caption that repeats it.
#include <QObject>
#include <QString>

#include "files/ConfigFileData.h"

#include <functional>
#include <optional>
#include <string>

class QAction;
class QLabel;
class QMenuBar;
class QStatusBar;

namespace telim {

class MainWindow;
struct CompareTarget;

class WindowTools : public QObject {
    Q_OBJECT
public:
    explicit WindowTools(MainWindow& window);

    /// The Tools menu, before the menu `before` of the bar.
    void buildMenu(QMenuBar* bar, QAction* before);
    void buildStatusBar(QStatusBar* bar);
    /// The caption, the status bar and the Tools entries, in line with the form.
    void render();
    /// What opens the protocol log; its entry is disabled until one is given.
    void setProtocolLogOpener(std::function<void()> open);
    /// A read for a comparison brought the modem's configuration: the comparison opens (or
    /// the link check, or the verification of a remote made to agree).
    void showModemComparison(const ConfigFileData& modem);
    /// The write of "Make the Remote Agree" ended.
    void remoteImageWritten(bool accepted);
    /// A read for a comparison brought nothing (the status line says why).
    void comparisonReadFailed();

private:
    void compareWithModem();
    /// Tools > Check Link...: the configuration on screen against the remote modem (read
    /// over the air) or a file.
    void checkLink();
    void showLinkCheck(const ConfigFileData& a, const ConfigFileData& b, const QString& nameB,
                       bool remote);
    /// "Make the Remote Agree": B's fixes entered with the window's rules, B kept in the
    /// history, the result written over the air, then read back where B then answers.
    void makeRemoteAgree(const ConfigFileData& a, const ConfigFileData& b);
    void compareWithFile();
    /// The configuration file dialog, starting in the window's folder (which it keeps);
    /// nullopt when cancelled.
    std::optional<std::string> chooseConfigurationFile(const QString& dialogName);
    /// A configuration file; nullopt, with the reader's message box, when it cannot be read.
    std::optional<ConfigFileData> readConfigurationFile(const std::string& path);
    void compareWithFileAt(const std::string& path);
    void showComparison(const ConfigFileData& other, const CompareTarget& target);
    void openHistory();
    void openProtocolLog();

    MainWindow& window_;
    QAction* compareModemAction_ = nullptr;
    QAction* protocolLogAction_ = nullptr;
    QLabel* changesLabel_ = nullptr;
    QLabel* modeLabel_ = nullptr;
    std::function<void()> protocolLogOpener_;
    /// The configuration on screen while the remote modem is read for a link check.
    std::optional<ConfigFileData> checkPending_;
    /// "Make the Remote Agree" under way: A, and what B is to hold.
    struct Agreeing {
        ConfigFileData a;
        ConfigFileData b;
        bool verifying = false; ///< written; the read-back is under way
    };
    std::optional<Agreeing> agreeing_;
    void tell(const std::string& text, bool failure);
};

} // namespace telim
