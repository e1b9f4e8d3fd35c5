#pragma once
// The service window ("Lab Options"): power level setting, LBT threshold, IR calibration
// flag and the received-character viewer. It renders the service form, forwards clicks,
// the answer timer's ticks and the characters its own serial line receives, and runs the
// form's dialogs. Status texts go to the main window's status line through the main form;
// the main window is redrawn after every event so that they show at once.
//
// The window opens its line on the first tick after it is shown and closes it whenever it
// goes away (Exit, Escape, the close box, or being destroyed).
#include "app/ItemBinder.h"
#include "forms/ServiceForm.h"
#include "service/ViewerLines.h"

#include <QDialog>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QAbstractButton;
class QFrame;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace telim {

class MainForm;
class QtFormTimer;
class SerialLink;

class ServiceWindow : public QDialog, public ServiceFormView {
    Q_OBJECT
public:
    /// A window on its own line `ownLine` (owned by the caller, closed here when the window
    /// goes away; null means no line), reporting into `main`'s status line; `renderMain`
    /// redraws the main window.
    ServiceWindow(SerialLink* ownLine, MainForm& main, std::function<void()> renderMain,
                  QWidget* parent = nullptr);
    ~ServiceWindow() override;
    ServiceWindow(const ServiceWindow&) = delete;
    ServiceWindow& operator=(const ServiceWindow&) = delete;

    /// The presentation model behind the window.
    ServiceForm& form() { return form_; }
    /// Brings every widget in line with the form, then applies the form's focus request.
    void render();
    /// The interval of the line poll that feeds the viewer, in milliseconds.
    static constexpr int kPollMs = 20;

    // ---- what the form asks of its window -------------------------------------------
    void beep() override;
    MsgAnswer messageBox(const MessageBoxRequest& request) override;
    std::optional<std::string> openFileDialog(const std::string& preset) override;
    std::optional<std::string> saveFileDialog(const std::string& preset) override;
    std::optional<std::uint32_t> chooseColour(std::uint32_t current) override;
    void closeWindow() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// The folder the file dialogs start in: the last one used, else the documents folder.
    QString& dialogFolder();

    /// Where the text shown in CalibView stands: how much of the form's text it holds and
    /// the state of the line-break mapping at its end.
    struct CalibShown {
        std::uint64_t revision = 0;
        std::size_t size = 0;
        ViewerLines lines;
        bool drawn = false;
    };

    // building
    QGroupBox* buildPowerFrame();
    QGroupBox* buildLbtFrame();
    QGroupBox* buildIrFrame();
    QFrame* buildViewFrame();
    QPushButton* makeButton(const std::string& name, QWidget* parent, const char* description);
    QAbstractButton* makeOption(const std::string& name, QWidget* parent, const char* description);
    QLabel* makeValueLabel(const std::string& name, const QString& accessibleName, int minChars,
                           QWidget* parent);
    void addMnemonic(const QKeySequence& keys, const std::string& name);

    // rendering
    void renderState();
    void renderCalibView();
    void renderColours();
    void fitToContents();

    // events
    void forwardClick(const std::string& name);
    void afterEvent();
    void poll();
    void loadOnce();
    void unloadOnce();

    ServiceForm form_;
    std::function<void()> renderMain_;
    std::unique_ptr<QtFormTimer> timer1_;
    QTimer poll_;
    bool loaded_ = false;
    ItemBinder items_{
        [this](const std::string& name) -> const ItemState& { return form_.item(name); }};
    std::optional<bool> viewShown_; // whether the viewer frame showed at the last render
    QPlainTextEdit* calibView_ = nullptr;
    CalibShown calibShown_;
    std::uint32_t foreShown_ = ItemState::kSystemColour;
    std::uint32_t backShown_ = ItemState::kSystemColour;
    QString folder_;
    std::string lastClick_;
};

} // namespace telim
