#pragma once
// The "Link Test" tab's own widgets: the inner tab strip LTSSTab2 with "Step 1" (what the
// step does and its "OK" button) and "Step 2" (target and digipeater boxes, the text test,
// the signal-strength measurement, the counters, "Exit / Restore"), a live chart of the
// running measurement, "Save log", which writes the cycle log as CSV, and "Save Report...",
// which writes the commissioning report (PDF and HTML) of the run. The chart comes
// from a plugin loaded when Step 2 is first shown (LinkChartLoader); where it cannot be
// loaded, a line in its place says why and the rest of the page works as ever.
//
// Like the main window, the page renders the main form's state and forwards the user's
// events to it as intents, then calls `afterEvent` (which renders the whole window). The
// help line Info3, the status line ErrMsg3 and the logo stay with the main window.
// Widgets carry the form's item names (LTTargetInput, LTStartTest, ...).
#include "app/ItemBinder.h"
#include "forms/CommissioningReport.h"
#include "forms/MainForm.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <utility>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace telim {

class LinkChartWidget;

class LinkTestPage : public QWidget {
public:
    /// Chooses the file "Save log" writes: gets a proposed path, returns the chosen one
    /// (empty when the user cancels).
    using SaveDialog = std::function<QString(const QString& proposedPath)>;
    /// Tells the user that the log could not be written.
    using ErrorReport = std::function<void(const QString& title, const QString& text)>;
    /// Asks who made the report, where, against which minimum (given what was remembered),
    /// and the PDF's path (given a proposed one); nullopt when the user cancels.
    using ReportDialog = std::function<std::optional<std::pair<ReportSigner, QString>>(
        const ReportSigner& remembered, const QString& proposedPath)>;

    /// Builds the page for `form`; `afterEvent` runs after every event forwarded to the form.
    LinkTestPage(MainForm& form, std::function<void()> afterEvent, QWidget* parent = nullptr);
    ~LinkTestPage() override;
    LinkTestPage(const LinkTestPage&) = delete;
    LinkTestPage& operator=(const LinkTestPage&) = delete;

    /// Brings every widget in line with the form where it changed, selects the inner tab
    /// the form shows, feeds the chart the new cycles (building it when "Step 2" is first
    /// shown), and gives the focus to a box of this page when the form asks for it.
    void render();
    /// The widget of the form's item `name`, or nullptr when it is not on this page.
    QWidget* widget(const std::string& name) const;
    /// The inner tab strip LTSSTab2.
    QTabWidget* steps() const { return steps_; }
    /// The live chart on "Step 2", built when Step 2 is first shown (nullptr before, and
    /// when it could not be built).
    LinkChartWidget* chart() const { return chart_; }
    /// The line shown in the chart's place when the chart could not be built (else nullptr).
    QLabel* chartError() const { return chartError_; }
    /// Replaces the file dialog of "Save log" (tests choose the path themselves).
    void setSaveDialog(SaveDialog dialog) { saveDialog_ = std::move(dialog); }
    /// Replaces the message box that reports a failed "Save log" or "Save Report...".
    void setErrorReport(ErrorReport report) { errorReport_ = std::move(report); }
    /// Replaces the dialogs of "Save Report..." (tests answer them themselves).
    void setReportDialog(ReportDialog dialog) { reportDialog_ = std::move(dialog); }
    /// The device a port number stands for, which the report names with the port.
    void setPortDevices(std::function<std::string(int)> deviceOf) {
        portDevices_ = std::move(deviceOf);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildStep1();
    QWidget* buildStep2();
    QPushButton* makeButton(const std::string& name, QWidget* parent, Qt::Key mnemonic,
                            const QString& description);
    QLineEdit* makeBox(const std::string& name, QWidget* parent, int chars,
                       const QString& accessibleName, const QString& help);
    QLabel* makeValue(const std::string& name, QWidget* parent, const QString& caption,
                      const QString& unit);
    QLabel* makeCaption(const QString& text, QWidget* parent, QWidget* buddy = nullptr);
    void registerItem(const std::string& name, QWidget* w, ItemBinder::Binding binding = {});

    void applyFocusRequest();
    void buildChart();
    void forward(const std::function<void()>& intent);
    void saveLog();
    QString proposedLogPath() const;
    QString proposedPath(const QString& prefix, const QString& suffix) const;
    QString askSavePath(const QString& proposed);
    void saveReport();
    /// Says that a file could not be saved (the error report, else a message box).
    void tell(const QString& title, const QString& text);
    std::optional<std::pair<ReportSigner, QString>> askReport(const ReportSigner& remembered,
                                                              const QString& proposed);
    ReportSources reportSources() const;

    MainForm& form_;
    std::function<void()> afterEvent_;
    QTabWidget* steps_ = nullptr;
    QWidget* chartPlace_ = nullptr; // holds the chart once it is built
    LinkChartWidget* chart_ = nullptr;
    QLabel* chartError_ = nullptr;
    QPushButton* saveLog_ = nullptr;
    QPushButton* saveReport_ = nullptr;
    ItemBinder items_{
        [this](const std::string& name) -> const ItemState& { return form_.item(name); }};
    SaveDialog saveDialog_;
    ErrorReport errorReport_;
    ReportDialog reportDialog_;
    std::function<std::string(int)> portDevices_;
    QString logFolder_;
};

} // namespace telim
