#pragma once
// The main window: renders the main form's state into widgets and forwards the user's
// events to it as intents. The form decides everything; the window remembers only what
// it drew last, so that a render touches a widget only where the form's state changed.
//
// Widgets carry the form's names: per-channel controls "<Ctl>_<row>" (SysCode_0 ..
// SysCode_5), the others their item names (ReadData, ErrMsg1, banda_nove, ...).
#include "app/ItemBinder.h"
#include "forms/MainForm.h"

#include <QMainWindow>
#include <QPalette>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QFrame;
class QLabel;
class QMenuBar;
class QGridLayout;
class QKeyEvent;
class QLayout;
class QMenu;
class QTabWidget;

namespace telim {

class HelpBrowser;
class QtFormTimer;
class WindowTools;

/// "Remote, target 5 via 3, 7 (system 12)": the remote target in words, as the status bar
/// and the caption show it; "Remote, no target chosen yet" before the first.
std::string remoteTargetText(const std::optional<RemoteTarget>& target);

class MainWindow : public QMainWindow, public MainFormView {
    Q_OBJECT
public:
    explicit MainWindow(FormSettings settings = {}, QWidget* parent = nullptr);
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    /// The presentation model behind the window.
    MainForm& form() { return form_; }
    /// Runs the form's load sequence and shows its state.
    void load();
    /// Brings every widget in line with the form, then applies the form's focus request.
    void render();
    /// Shows tab `index` of the main tab strip, as a click on it would.
    void showTab(int index);
    /// The Edit pop-up menu (not in the menu bar).
    QMenu* editMenu() const { return editMenu_; }

    /// The device a port number (1..16) stands for, shown by the port selector.
    void setPortDevices(std::function<std::string(int)> deviceOf) {
        portDevices_ = std::move(deviceOf);
    }
    /// Puts the link test's page in the "Link Test" tab, in place of the empty inner tab
    /// strip; the window takes ownership. The page renders itself through setExtraRender.
    void setLinkTestPage(QWidget* page);
    /// Builds the link test's page when it is first needed: when the "Link Test" tab is
    /// shown, or linkTestPage() asks for it. The factory's page is placed as by
    /// setLinkTestPage; until then the empty inner tab strip holds its place.
    void setLinkTestPageFactory(std::function<QWidget*(MainWindow&)> factory);
    /// The link test's page, built now when its factory has not run yet; nullptr when
    /// there is neither a page nor a factory.
    QWidget* linkTestPage();
    /// The area of the "Link Test" tab above its help and status lines.
    QWidget* linkTestArea() const { return linkTestArea_; }
    /// Called at the end of every render (a page placed in the window renders with it).
    void setExtraRender(std::function<void()> extraRender) {
        extraRender_ = std::move(extraRender);
    }
    /// What opens the service window (the form has closed the main port already).
    void setServiceWindowFactory(std::function<void(MainWindow&)> factory) {
        serviceWindowFactory_ = std::move(factory);
    }

    // ---- what the form asks of its window -------------------------------------------
    void beep() override;
    MsgAnswer messageBox(const MessageBoxRequest& request) override;
    std::optional<std::string> openFileDialog(const std::string& preset) override;
    std::optional<std::string> saveFileDialog(const std::string& preset) override;
    void sendTab(bool backwards) override;
    void showEditPopup() override;
    void openCodeDialog() override;
    void openAbout() override;
    void openHelp() override;
    void openWebPage() override;
    /// The port selector, modally; OK hands the chosen list position to the form.
    void openPortSelector() override;
    /// The service window, modally, through the factory set (nothing opens without one).
    void openServiceWindow() override;
    /// The remote address dialog, modally; it drives the form's remote dialog handlers.
    void openRemoteDialog() override;
    void quit() override;
    /// A read for a comparison brought the modem's configuration: the comparison opens.
    void showModemComparison(const ConfigFileData& modem) override;
    /// "Make the Remote Agree" goes on once the write or the read-back has ended.
    void remoteImageWritten(bool accepted) override;
    void comparisonReadFailed() override;

    /// What opens the protocol log (the program owns the log and the traced line); the
    /// Tools menu's entry is disabled until one is given.
    void setProtocolLogOpener(std::function<void()> open);
    /// Opens the guide at a topic ("messages.html#device-unavailable"), over the modal
    /// dialog in use when there is one.
    void openHelpOn(const QString& topic);
    /// The topic of the control with the focus (or of the first of its parents that has
    /// one): what F1 opens.
    /// `from`: the widget to start at instead of the one with the focus.
    QString contextHelpTopic(const QWidget* from = nullptr) const;

signals:
    /// A new status message was announced to assistive technology (an Alert event).
    void statusAnnounced(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct Cell {
        Ctl ctl;
        int row;
        QWidget* widget;
        ControlState shown;
        bool drawn = false;
        bool changed = false; // marked as changed since the baseline
    };
    struct Cover {
        QGridLayout* grid = nullptr;
        QFrame* frame = nullptr;
        std::string name;
        int columns = 0;
        int from = -1;
        bool shown = false;
    };

    // building (MainWindowLayout.cpp)
    void buildMenus();
    QWidget* buildChannelPage(bool advanced);
    QWidget* buildLinkTestPage();
    QLayout* buildFooter(QWidget* page, int tab, bool withButtons);
    QWidget* makeCell(Ctl c, int r, QWidget* parent);
    void registerCell(Ctl c, int r, QWidget* w);
    void registerItem(const std::string& name, QWidget* w, ItemBinder::Binding binding = {});
    QAction* makeAction(QMenu* menu, const std::string& name, bool checkable);
    QMenu* makeMenu(QWidget* owner, const std::string& name);

    // rendering
    void renderState();
    void renderCell(Cell& cell);
    void renderCover(Cover& cover);
    void applyFocus(const FocusTarget& target);

    // events
    bool keyPreview(QKeyEvent* event);
    std::optional<FocusTarget> targetOf(const QWidget* w) const;
    QWidget* widgetOf(const FocusTarget& target) const;
    Cell* cellOf(const QObject* o);
    const std::string* itemOf(const QObject* o) const;
    QString startFolder() const;

    // the marks of changed fields (MainWindowMarks.cpp)
    void markChanged(QWidget* w, bool changed);
    std::map<int, int> fieldWidths_; // a text field's width by its characters
    // The Tools menu and the status bar draw what is on screen and ask for files as the
    // window does.
    friend class WindowTools;
    WindowTools* tools_ = nullptr;

    MainForm form_;
    std::vector<Cell> cells_;
    std::map<const QObject*, std::size_t> cellIndex_;
    std::array<std::array<QWidget*, MainForm::kRows>, kCtlCount> cellWidgets_{};
    ItemBinder items_{
        [this](const std::string& name) -> const ItemState& { return form_.item(name); }};
    std::array<Cover, 2> covers_{};
    QTabWidget* tabs_ = nullptr;
    QTabWidget* ltTabs_ = nullptr; // the empty inner tab strip, until a page replaces it
    QWidget* linkTestArea_ = nullptr;
    QWidget* linkTestPage_ = nullptr;
    std::function<QWidget*(MainWindow&)> linkTestPageFactory_;
    std::function<std::string(int)> portDevices_;
    std::function<void()> extraRender_;
    std::function<void(MainWindow&)> serviceWindowFactory_;
    QMenu* editMenu_ = nullptr;
    std::optional<QPoint> popupAt_; // where the Edit pop-up opens when a key asked for it
    QPointer<HelpBrowser> help_;
    QString folder_;
    QPalette editablePalette_;
    QPalette lockedPalette_;
    std::unique_ptr<QtFormTimer> timer1_;
    std::unique_ptr<QtFormTimer> timer2_;
    std::unique_ptr<QtFormTimer> timer3_;
    bool quitting_ = false;
};

} // namespace telim
