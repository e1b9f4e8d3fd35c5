/*
 * Builds and drives the link test's two-step page: Step 1 holds the OK button, and Step 2 holds
 * the address and text boxes, the counters, the signal values, the live chart and the save
 * buttons. Each named control is registered with items_, which render() uses to refresh them from
 * the form and eventFilter uses to map a widget back to its name. User actions pass through
 * forward(), which runs the form's handler and then the afterEvent callback. The chart plugin is
 * loaded the first time Step 2 is current, and saving the CSV log or the report writes the
 * measurement as it is at that moment.
 */
#include "app/LinkTestPage.h"

#include "app/FormWidgets.h"

#include "app/LinkChartLoader.h"
#include "files/AtomicFileWriter.h"
#include "forms/LinkCycleLog.h"
#include "report/ReportFiles.h"

#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace telim {

namespace {

/// A "save as" file dialog starting at `proposed`; "" when cancelled.
QString chooseFileToSave(QWidget* parent, const QString& title, const QString& objectName,
                         const QString& filter, const QString& suffix, const QString& proposed) {
    // The dialog opens in the proposed path's folder with its file name preselected, and the
    // default suffix is added when the user types a name without one.
    QFileDialog dialog(parent, title, QFileInfo(proposed).absolutePath());
    dialog.setObjectName(objectName);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(suffix);
    dialog.selectFile(QFileInfo(proposed).fileName());
    // An accepted dialog without any selected file counts as cancelled; otherwise the first
    // selected file is the answer.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

// The help texts the form writes into Info3 for each box, read out as descriptions.
const char* const kTargetHelp = "Insert the target address";
const char* const kDigiHelp =
    "Insert the digipeaters addresses in the exact order. Leave blank if not used";
const char* const kTextHelp = "Insert here the text which will be sent";
const char* const kOutputHelp = "The received text is shown here";

/// The box that shows the received text: read-only, a click empties it.
const char* const kOutput = "LTTextOutput";

} // namespace

LinkTestPage::LinkTestPage(MainForm& form, std::function<void()> afterEvent, QWidget* parent)
    : QWidget(parent), form_(form), afterEvent_(std::move(afterEvent)) {
    setObjectName(QStringLiteral("LinkTestSteps"));
    // Both tabs are built before render() at the end, because render reads the tab widget, the
    // chart place and the two save buttons that buildStep2 creates.
    steps_ = new QTabWidget(this);
    steps_->setObjectName(QStringLiteral("LTSSTab2"));
    steps_->setAccessibleName(QStringLiteral("Link test steps"));
    steps_->addTab(buildStep1(), QStringLiteral("Step 1"));
    steps_->addTab(buildStep2(), QStringLiteral("Step 2"));
    steps_->tabBar()->setMouseTracking(true);
    // The tab bar is filtered so that hovering and focusing it can be reported to the form, just
    // like the registered controls.
    steps_->tabBar()->installEventFilter(this);
    // Only a tab change made by the user reaches the form here; render() switches tabs with
    // signals blocked, so the form's own choice does not echo back into ltTabChanged.
    connect(steps_, &QTabWidget::currentChanged, this,
            [this](int index) { forward([this, index] { form_.ltTabChanged(index); }); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(steps_);
    // The first render selects the tab the form asks for and fills every registered control; it
    // also builds the chart if Step 2 is already current.
    render();
}

LinkTestPage::~LinkTestPage() {
    // The children outlive this object's members while they are destroyed (and the form
    // may be gone already): their last signals and events must not reach it any more.
    for (QWidget* w : items_.widgets())
        w->removeEventFilter(this);
    steps_->tabBar()->removeEventFilter(this);
    // This removes every connection from any descendant to this page, which covers the lambdas of
    // the buttons, boxes and shortcuts that were connected with this page as their context.
    for (QObject* child : findChildren<QObject*>())
        QObject::disconnect(child, nullptr, this, nullptr);
}

// ---- building -------------------------------------------------------------------------------

void LinkTestPage::registerItem(const std::string& name, QWidget* w, ItemBinder::Binding binding) {
    // Registration ties the name to the widget both for items_.render and for the name lookup in
    // eventFilter; mouse tracking makes MouseMove arrive even when no button is pressed.
    items_.add(name, w, std::move(binding));
    w->setMouseTracking(true);
    w->installEventFilter(this);
}

QPushButton* LinkTestPage::makeButton(const std::string& name, QWidget* parent, Qt::Key mnemonic,
                                      const QString& description) {
    auto* button = new QPushButton(q(form_.item(name).caption), parent);
    registerItem(name, button);
    button->setAccessibleDescription(description);
    // When the name maps to no Item, the click is reported as LTSaveCfg.
    const Item clicked = itemNamed(name).value_or(Item::LTSaveCfg);
    connect(button, &QPushButton::clicked, this,
            [this, clicked] { forward([this, clicked] { form_.button(clicked); }); });
    // Alt+letter presses the button as a click would, the caption keeps its text.
    const QKeySequence keys(static_cast<int>(Qt::ALT) | static_cast<int>(mnemonic));
    // The shortcut is a child of the button, so it is destroyed with it; the window context lets
    // Alt+letter work from any control in the window.
    auto* shortcut = new QShortcut(keys, button);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [button] {
        // Hidden or disabled buttons ignore their key. Step 1's OK, for example, is not visible
        // while Step 2 is the current tab, so Alt+K does nothing there.
        if (!button->isEnabled() || !button->isVisible()) return;
        button->setFocus(Qt::ShortcutFocusReason);
        button->click();
    });
    // The tooltip shows the key combination in the platform's own notation.
    button->setToolTip(keys.toString(QKeySequence::NativeText));
    return button;
}

QLineEdit* LinkTestPage::makeBox(const std::string& name, QWidget* parent, int chars,
                                 const QString& accessibleName, const QString& help) {
    auto* box = new QLineEdit(parent);
    ItemBinder::Binding binding;
    // Only the received-text box is bound as read-only; every other box is editable.
    binding.readOnly = name == kOutput; // shows what came back
    registerItem(name, box, binding);
    // A positive count fixes the box at that many characters with centred text (the address boxes
    // pass 3); the text and output boxes pass 0 and grow with their grid column.
    if (chars > 0) {
        box->setAlignment(Qt::AlignCenter);
        box->setFixedWidth(lineEditWidth(box, chars));
    }
    box->setAccessibleName(accessibleName);
    box->setAccessibleDescription(help);
    // ClickFocus keeps Tab from stopping on the output box; it gets no textEdited connection
    // because the user cannot edit it.
    if (name == kOutput) {
        // Read-only (the binding): a click empties it.
        box->setFocusPolicy(Qt::ClickFocus);
    } else {
        // When the name maps to no Item, edits are reported as LTTextInput.
        const Item edited = itemNamed(name).value_or(Item::LTTextInput);
        // textEdited fires only on user edits and not on setText, so refreshing the boxes in
        // render does not feed text back into the form.
        connect(box, &QLineEdit::textEdited, this, [this, edited](const QString& text) {
            forward([this, edited, text] {
                form_.linkTester().form().inputEdited(edited, text.toStdString());
            });
        });
    }
    return box;
}

QLabel* LinkTestPage::makeValue(const std::string& name, QWidget* parent, const QString& caption,
                                const QString& unit) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const QFontMetrics fm = label->fontMetrics();
    // The width fits "-000.0" plus two average characters, so values such as -120.5 dBm fit
    // without the label resizing as they change.
    label->setMinimumWidth(fm.horizontalAdvance(QStringLiteral("-000.0")) +
                           fm.averageCharWidth() * 2);
    // The binding carries the caption and unit for the item binder; this label shows only the
    // value, and its visible caption and unit are separate labels.
    ItemBinder::Binding value;
    value.valueName = caption;
    value.unit = unit;
    registerItem(name, label, value);
    return label;
}

QLabel* LinkTestPage::makeCaption(const QString& text, QWidget* parent, QWidget* buddy) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    // A buddy ties the caption to its control; a null buddy leaves the label unattached.
    if (buddy) label->setBuddy(buddy);
    return label;
}

QWidget* LinkTestPage::buildStep1() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("LTStep1Page"));
    // The button's caption stays on one line (no-break spaces).
    auto* text =
        new QLabel(QStringLiteral("OK reads the local modem's configuration, keeps a copy of "
                                  "it and writes the link-test configuration into the "
                                  "modem; then Step 2 opens.\n"
                                  "On Step 2, \"Exit\u00A0/\u00A0Restore\" writes the kept "
                                  "configuration back."),
                   page);
    text->setObjectName(QStringLiteral("LTStep1Text"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    QPushButton* ok =
        makeButton("LTSaveCfg", page, Qt::Key_K,
                   QStringLiteral("Keeps the modem's configuration and writes the link-test one"));
    // This is the same width rule as Step 2's left column (the width of "Counters Reset" plus two
    // line heights), so the OK button matches those buttons.
    ok->setMinimumWidth(ok->fontMetrics().horizontalAdvance(QStringLiteral("Counters Reset")) +
                        ok->fontMetrics().height() * 2);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(text);
    layout->addSpacing(fontMetrics().height() / 2);
    layout->addLayout(buttons);
    layout->addStretch(1);
    return page;
}

QWidget* LinkTestPage::buildStep2() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("LTStep2Page"));
    const QFontMetrics fm = page->fontMetrics();
    // Every spacing on Step 2 is a multiple or fraction of one average character width, so the
    // layout scales with the font.
    const int gap = fm.averageCharWidth();

    // Addresses: the target, then the digipeaters in the order the frame passes them.
    QLineEdit* target = makeBox("LTTargetInput", page, 3, QStringLiteral("Target address"),
                                QString::fromLatin1(kTargetHelp));
    auto* addresses = new QHBoxLayout;
    addresses->setSpacing(gap / 2);
    addresses->addWidget(target);
    addresses->addSpacing(gap * 2);
    QLabel* digiCaption = makeCaption(QStringLiteral("Digipeaters"), page);
    addresses->addWidget(digiCaption);
    addresses->addSpacing(gap);
    // There are seven boxes, LTDigiInput1 to LTDigiInput7, in the order the frame passes them;
    // only the first becomes the caption's buddy.
    for (int i = 1; i <= 7; ++i) {
        QLineEdit* digi =
            makeBox("LTDigiInput" + std::to_string(i), page, 3,
                    QStringLiteral("Digipeater %1").arg(i), QString::fromLatin1(kDigiHelp));
        if (i == 1) digiCaption->setBuddy(digi);
        addresses->addWidget(digi);
    }
    addresses->addStretch(1);

    QLineEdit* text = makeBox("LTTextInput", page, 0, QStringLiteral("Text to send"),
                              QString::fromLatin1(kTextHelp));
    QLineEdit* output = makeBox("LTTextOutput", page, 0, QStringLiteral("Received text"),
                                QString::fromLatin1(kOutputHelp));

    // The text test and its counters.
    QPushButton* startTest =
        makeButton("LTStartTest", page, Qt::Key_T, QStringLiteral("Starts or stops the text test"));
    auto* counters = new QHBoxLayout;
    counters->setSpacing(gap);
    counters->addWidget(makeCaption(QStringLiteral("Sent"), page));
    counters->addWidget(makeValue("LTTXCounter", page, QStringLiteral("Frames sent"), {}));
    counters->addSpacing(gap);
    counters->addWidget(makeCaption(QStringLiteral("Received"), page));
    counters->addWidget(makeValue("LTRXCounter", page, QStringLiteral("Answers received"), {}));
    counters->addStretch(1);
    QPushButton* reset = makeButton("LTCounterReset", page, Qt::Key_C,
                                    QStringLiteral("Sets both counters to 0 and empties the "
                                                   "received text"));
    counters->addSpacing(gap);
    counters->addWidget(reset);

    // The signal-strength measurement: each value under its caption.
    QPushButton* startRssi =
        makeButton("LTRSSIStartStop", page, Qt::Key_S,
                   QStringLiteral("Starts or stops the signal-strength measurement"));
    struct Value {
        const char* name;
        const char* caption;
        const char* unit;
    };
    // Each value takes three grid columns: the value, its unit and a spacer. Remote RSSI uses
    // columns 0 to 2, battery 3 to 5 and local RSSI 6 to 8, while each caption spans the value and
    // unit columns in row 0.
    const Value values[] = {{"LTRSSIRem", "Remote RSSI", "dBm"},
                            {"LTVBattRem", "Remote battery", "V"},
                            {"LTRSSILoc", "Local RSSI", "dBm"}};
    auto* signal = new QGridLayout;
    signal->setHorizontalSpacing(gap / 2);
    signal->setVerticalSpacing(fm.height() / 6);
    int column = 0;
    for (const Value& v : values) {
        QLabel* value =
            makeValue(v.name, page, QString::fromLatin1(v.caption), QString::fromLatin1(v.unit));
        signal->addWidget(makeCaption(QString::fromLatin1(v.caption), page, nullptr), 0, column, 1,
                          2);
        signal->addWidget(value, 1, column);
        signal->addWidget(makeCaption(QString::fromLatin1(v.unit), page), 1, column + 1);
        // The spacer column after the unit is at least two gaps wide, which separates one value
        // group from the next.
        signal->setColumnMinimumWidth(column + 2, gap * 2);
        column += 3;
    }
    // After the loop, column is 9: that empty column takes the stretch and keeps the groups packed
    // to the left.
    signal->setColumnStretch(column, 1);

    QPushButton* exitRestore =
        makeButton("LTExitRestore", page, Qt::Key_E,
                   QStringLiteral("Writes the kept configuration back into the modem"));

    // One width for the buttons of the left column.
    int width = fm.horizontalAdvance(QStringLiteral("Counters Reset")) + fm.height() * 2;
    for (QPushButton* b : {startTest, reset, startRssi, exitRestore})
        width = std::max(width, b->sizeHint().width());
    for (QPushButton* b : {startTest, reset, startRssi, exitRestore})
        b->setMinimumWidth(width);

    auto* controls = new QGridLayout;
    controls->setHorizontalSpacing(gap * 2);
    controls->setVerticalSpacing(fm.height() / 2);
    controls->addWidget(makeCaption(QStringLiteral("Target"), page, target), 0, 0);
    controls->addLayout(addresses, 0, 1);
    controls->addWidget(makeCaption(QStringLiteral("Text"), page, text), 1, 0);
    controls->addWidget(text, 1, 1);
    controls->addWidget(makeCaption(QStringLiteral("Received text"), page, output), 2, 0);
    controls->addWidget(output, 2, 1);
    controls->addWidget(startTest, 3, 0);
    controls->addLayout(counters, 3, 1);
    // Bottom alignment sets the button level with the value row of the signal grid rather than its
    // caption row.
    controls->addWidget(startRssi, 4, 0, Qt::AlignBottom);
    controls->addLayout(signal, 4, 1);
    // Row 5 is empty and takes the spare height, which pushes Exit/Restore to the bottom of the
    // column.
    controls->setRowStretch(5, 1);
    controls->addWidget(exitRestore, 6, 0);

    // The chart of the running measurement, and its log. The chart is built when Step 2 is
    // first shown (render); its place keeps its size meanwhile, so the page does not grow.
    chartPlace_ = new QWidget(page);
    chartPlace_->setObjectName(QStringLiteral("LTChartPlace"));
    // The minimum size comes from the same function the chart uses, so putting the chart in later
    // does not change the page's size.
    chartPlace_->setMinimumSize(LinkChartWidget::minimumSizeFor(chartPlace_->fontMetrics()));
    chartPlace_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    (new QVBoxLayout(chartPlace_))->setContentsMargins(0, 0, 0, 0);
    saveLog_ = new QPushButton(QStringLiteral("Save log"), page);
    saveLog_->setObjectName(QStringLiteral("LTSaveLog"));
    saveLog_->setAccessibleName(QStringLiteral("Save log"));
    saveLog_->setAccessibleDescription(
        QStringLiteral("Saves every cycle of the measurement as a CSV file"));
    const QKeySequence saveKeys(static_cast<int>(Qt::ALT) | static_cast<int>(Qt::Key_L));
    saveLog_->setToolTip(saveKeys.toString(QKeySequence::NativeText));
    auto* saveShortcut = new QShortcut(saveKeys, saveLog_);
    saveShortcut->setContext(Qt::WindowShortcut);
    connect(saveShortcut, &QShortcut::activated, this, [this] {
        // The shortcut acts only when the button is enabled and visible, and it goes through
        // click(), so saveLog runs through the same clicked signal as a mouse click.
        if (saveLog_->isEnabled() && saveLog_->isVisible()) saveLog_->click();
    });
    connect(saveLog_, &QPushButton::clicked, this, [this] { saveLog(); });
    saveReport_ = new QPushButton(QStringLiteral("Save Report..."), page);
    saveReport_->setObjectName(QStringLiteral("LTSaveReport"));
    saveReport_->setAccessibleName(saveReport_->text());
    saveReport_->setAccessibleDescription(
        QStringLiteral("Saves the commissioning report of the measurement as a PDF and an HTML "
                       "file"));
    connect(saveReport_, &QPushButton::clicked, this, [this] { saveReport(); });
    auto* chartColumn = new QVBoxLayout;
    chartColumn->setSpacing(fm.height() / 3);
    chartColumn->addWidget(chartPlace_, 1);
    auto* saveRow = new QHBoxLayout;
    saveRow->addStretch(1);
    saveRow->addWidget(saveLog_);
    saveRow->addWidget(saveReport_);
    chartColumn->addLayout(saveRow);

    auto* layout = new QHBoxLayout(page);
    layout->setSpacing(gap * 2);
    // The controls keep their natural width, and the chart column takes all the extra width.
    layout->addLayout(controls, 0);
    layout->addLayout(chartColumn, 1);
    return page;
}

// ---- rendering --------------------------------------------------------------------------------

QWidget* LinkTestPage::widget(const std::string& name) const {
    return items_.widget(name);
}

void LinkTestPage::render() {
    // Registered controls are refreshed first, then the tab, the chart, the save buttons and
    // finally any pending focus request.
    items_.render();
    if (steps_->currentIndex() != form_.screen().ltTab()) {
        // The blocker keeps currentChanged from forwarding this programmatic switch back to the
        // form.
        const QSignalBlocker block(steps_);
        steps_->setCurrentIndex(form_.screen().ltTab());
    }
    const auto& cycles = form_.linkTester().form().cycles();
    // The chart is built once, on the first render with Step 2 current. A set chartError_ means a
    // failed load is not retried on every later render.
    if (!chart_ && !chartError_ && steps_->currentIndex() == 1) buildChart();
    // showCycles runs on every render and appends only the cycles not yet shown, so frequent
    // renders stay cheap.
    if (chart_) chart_->showCycles(cycles);
    // The buttons are enabled exactly when the log has cycles, and setEnabled is called only on a
    // change. With no cycles and an enabled button, for instance, both sides of the comparison are
    // true, so the button is disabled.
    if (saveLog_->isEnabled() == cycles.empty()) saveLog_->setEnabled(!cycles.empty());
    if (saveReport_->isEnabled() == cycles.empty()) saveReport_->setEnabled(!cycles.empty());
    // Focus is placed last, after the enabled states are up to date, because the queued focus step
    // skips a disabled control.
    applyFocusRequest();
}

void LinkTestPage::buildChart() {
    const LinkChartLoad plugin = loadLinkChart();
    // The chart is created as a child of its place; a missing entry point leaves chart_ null and
    // falls through to the error label.
    if (plugin.create) chart_ = plugin.create(chartPlace_);
    if (chart_) {
        chart_->setObjectName(QStringLiteral("LTChart"));
        chartPlace_->layout()->addWidget(chart_);
        chart_->show();
        return;
    }
    // The measurement, its counters and its log work without the chart.
    chartError_ = new QLabel(QStringLiteral("The chart could not be loaded: %1").arg(plugin.error),
                             chartPlace_);
    chartError_->setObjectName(QStringLiteral("LTChartError"));
    chartError_->setWordWrap(true);
    chartError_->setAlignment(Qt::AlignCenter);
    chartError_->setTextFormat(Qt::PlainText);
    chartPlace_->layout()->addWidget(chartError_);
    chartError_->show();
}

void LinkTestPage::applyFocusRequest() {
    // Only requests whose ctl is Ctl::Count are handled here. The request is peeked first and
    // taken only when it names a control of this page.
    const std::optional<FocusTarget> request = form_.peekFocusRequest();
    if (!request || request->ctl != Ctl::Count) return;
    QWidget* w = widget(request->name);
    if (!w) return; // another page's control: the main window places it
    form_.takeFocusRequest();
    // After the running handler, as the main window does, with the whole text selected.
    QPointer<QWidget> guard(w);
    // The queued call runs after the current handler returns; the guard drops the request if the
    // control was destroyed or disabled in the meantime.
    QMetaObject::invokeMethod(
        this,
        [guard] {
            if (!guard || !guard->isEnabled()) return;
            guard->setFocus(Qt::OtherFocusReason);
            if (auto* box = qobject_cast<QLineEdit*>(guard.data())) box->selectAll();
        },
        Qt::QueuedConnection);
}

// ---- events ------------------------------------------------------------------------------------

void LinkTestPage::forward(const std::function<void()>& intent) {
    // The intent runs first, and then the optional afterEvent callback, so each user action is
    // followed by the caller's step after the form has changed.
    intent();
    if (afterEvent_) afterEvent_();
}

bool LinkTestPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == steps_->tabBar()) {
        switch (event->type()) {
        // Hovering or moving over the step tabs is reported to the form; focus reasons that
        // ignoredFocusReason rejects are not reported.
        case QEvent::Enter:
        case QEvent::MouseMove:
            forward([this] { form_.linkTester().form().mouseMoveStepTabs(); });
            break;
        case QEvent::FocusIn:
            if (!ignoredFocusReason(static_cast<QFocusEvent*>(event)->reason()))
                forward([this] { form_.focusInStepTabs(); });
            break;
        default: break;
        }
        // The event always continues to the tab bar; the filter only observes it.
        return QWidget::eventFilter(watched, event);
    }
    const std::string* item = items_.nameOf(watched);
    // Widgets not registered here, such as captions and the save buttons, pass through untouched.
    if (!item) return QWidget::eventFilter(watched, event);
    const std::string name = *item;
    const bool output = name == kOutput;
    // box is true only for editable line edits; the output box and all non-line-edit widgets are
    // excluded.
    const bool box = !output && qobject_cast<QLineEdit*>(watched);
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return and Enter are consumed in editable boxes, so the box itself never receives them.
        if (box && (key == Qt::Key_Return || key == Qt::Key_Enter)) return true;
        break;
    }
    case QEvent::FocusIn: {
        // Rejected focus reasons skip both the form's notification and the select-all.
        if (ignoredFocusReason(static_cast<QFocusEvent*>(event)->reason())) break;
        if (const auto focused = itemNamed(name))
            forward([this, focused] { form_.focusInItem(*focused); });
        if (box) {
            // After the mouse press that gave the focus has placed the caret.
            QPointer<QLineEdit> guard(qobject_cast<QLineEdit*>(watched));
            QMetaObject::invokeMethod(
                this,
                [guard] {
                    // The check for selected text keeps a selection the user has already dragged
                    // with the mouse.
                    if (guard && guard->hasFocus() && !guard->hasSelectedText()) guard->selectAll();
                },
                Qt::QueuedConnection);
        }
        break;
    }
    case QEvent::Enter:
    case QEvent::MouseMove:
        // Hovering is reported only for the text boxes and the output box, not for buttons or
        // value labels.
        if (const auto pointed = itemNamed(name); pointed && (box || output))
            forward([this, pointed] { form_.linkTester().form().mouseMove(*pointed); });
        break;
    case QEvent::MouseButtonPress:
        // Only a left press on the output box is reported; the event still continues to the box
        // afterwards.
        if (output && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            forward([this] { form_.linkTester().form().textOutputClick(); });
        break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- the cycle log
// -------------------------------------------------------------------------------

QString LinkTestPage::proposedPath(const QString& prefix, const QString& suffix) const {
    // The proposed folder is the last folder saved into, else the Documents folder, else the home
    // folder.
    QString folder = logFolder_;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty()) folder = QDir::homePath();
    const QString name =
        prefix + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")) + suffix;
    return QDir(folder).filePath(name);
}

QString LinkTestPage::proposedLogPath() const {
    return proposedPath(QStringLiteral("link-test-"), QStringLiteral(".csv"));
}

QString LinkTestPage::askSavePath(const QString& proposed) {
    // When saveDialog_ is set, it replaces the file dialog and returns the path, or an empty path
    // to cancel.
    if (saveDialog_) return saveDialog_(proposed);
    return chooseFileToSave(this, QStringLiteral("Save log"), QStringLiteral("SaveLogDialog"),
                            QStringLiteral("CSV files (*.csv)"), QStringLiteral("csv"), proposed);
}

void LinkTestPage::saveLog() {
    const QString path = askSavePath(proposedLogPath());
    // An empty path means the user cancelled, so nothing is written and nothing is reported.
    if (path.isEmpty()) return;
    // The measurement goes on while the dialog is open: the log is taken as it is now.
    const FileWriteResult result = AtomicFileWriter::write(
        QFile::encodeName(path).toStdString(), linkCyclesCsv(form_.linkTester().form().cycles()));
    if (result.ok) {
        // Only a successful write moves the remembered folder; a failure is reported through tell.
        logFolder_ = QFileInfo(path).absolutePath();
        return;
    }
    tell(QStringLiteral("Save log"),
         QStringLiteral("The log could not be written to %1: %2")
             .arg(QDir::toNativeSeparators(path), q(result.description)));
}

void LinkTestPage::tell(const QString& title, const QString& text) {
    // When errorReport_ is set, it receives the message instead of a warning box.
    if (errorReport_) errorReport_(title, text);
    else QMessageBox::warning(this, title, text);
}

// ---- the commissioning report
// ----------------------------------------------------------------------

std::optional<std::pair<ReportSigner, QString>>
LinkTestPage::askReport(const ReportSigner& remembered, const QString& proposed) {
    // When reportDialog_ is set, it replaces both dialogs and gives the signer and path directly.
    if (reportDialog_) return reportDialog_(remembered, proposed);
    // Who, where and the minimum: asked each time with what was given the time before, as
    // the site changes from one link to the next.
    QDialog ask(this);
    ask.setObjectName(QStringLiteral("ReportSignerDialog"));
    ask.setWindowTitle(QStringLiteral("Save Report"));
    auto* technician = new QLineEdit(QString::fromStdString(remembered.technician), &ask);
    technician->setObjectName(QStringLiteral("ReportTechnician"));
    auto* site = new QLineEdit(QString::fromStdString(remembered.site), &ask);
    site->setObjectName(QStringLiteral("ReportSite"));
    auto* minimum = new QSpinBox(&ask);
    minimum->setObjectName(QStringLiteral("ReportMinSuccess"));
    // -1 is the spin box's minimum, so it shows the special text "not set"; from 0 to 100 the box
    // shows a percentage.
    minimum->setRange(-1, 100);
    minimum->setSpecialValueText(QStringLiteral("not set"));
    minimum->setSuffix(QStringLiteral(" %"));
    // An unset minimum is shown as -1, which means "not set".
    minimum->setValue(remembered.minSuccess.value_or(-1));
    technician->setMinimumWidth(technician->fontMetrics().averageCharWidth() * 32);
    auto* form = new QFormLayout(&ask);
    auto* about = new QLabel(QStringLiteral("The report names who commissioned the link, where, "
                                            "and judges the test against the minimum. The "
                                            "answers are kept for the next report."),
                             &ask);
    about->setWordWrap(true);
    form->addRow(about);
    form->addRow(QStringLiteral("&Technician:"), technician);
    form->addRow(QStringLiteral("&Site:"), site);
    form->addRow(QStringLiteral("&Minimum success:"), minimum);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &ask);
    connect(buttons, &QDialogButtonBox::accepted, &ask, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &ask, &QDialog::reject);
    form->addRow(buttons);
    if (ask.exec() != QDialog::Accepted) return std::nullopt;
    ReportSigner signer;
    // Both answers are trimmed, so stray spaces do not reach the report or the remembered answers.
    signer.technician = technician->text().trimmed().toStdString();
    signer.site = site->text().trimmed().toStdString();
    // Only values of 0 or more are stored: 95 becomes 95, while "not set" leaves minSuccess empty.
    if (minimum->value() >= 0) signer.minSuccess = minimum->value();

    const QString path =
        chooseFileToSave(this, QStringLiteral("Save Report"), QStringLiteral("SaveReportDialog"),
                         QStringLiteral("PDF files (*.pdf)"), QStringLiteral("pdf"), proposed);
    // Cancelling the file dialog also cancels the whole report, so saveReport neither remembers
    // the answers nor writes anything.
    if (path.isEmpty()) return std::nullopt;
    return std::make_pair(signer, path);
}

ReportSources LinkTestPage::reportSources() const {
    ReportSources sources;
    sources.madeAt =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")).toStdString();
    const int port = form_.exchanges().portNumber();
    // The local modem is described from the current port number and, when portDevices_ is set,
    // from its device text; otherwise from an empty string.
    sources.local = localReportModem(port, portDevices_ ? portDevices_(port) : std::string());
    // A remote modem read over the air within the last twelve hours.
    sources.history = historyEntries();
    // The cut-off is now minus 12 × 3600 × 1000 = 43,200,000 ms.
    sources.sinceMs = QDateTime::currentMSecsSinceEpoch() - 12LL * 3600 * 1000;
    return sources;
}

void LinkTestPage::saveReport() {
    const auto asked = askReport(
        rememberedSigner(), proposedPath(QStringLiteral("commissioning-"), QStringLiteral(".pdf")));
    if (!asked) return;
    // The answers are remembered before the write, so they are kept even when saving then fails.
    rememberSigner(asked->first);
    // The output paths are derived from the chosen PDF path, converted with the local file-name
    // encoding.
    const ReportPaths paths = reportPaths(QFile::encodeName(asked->second).toStdString());
    // The measurement goes on while the dialogs are open: the report is of the run as it is
    // now.
    const CommissioningReport report = linkTestReport(form_, asked->first, reportSources());
    // An empty problem text means the report was written; any other text is shown to the user as
    // the reason.
    const std::string problem = writeCommissioningReport(report, paths);
    if (problem.empty()) {
        logFolder_ = QFileInfo(asked->second).absolutePath();
        return;
    }
    tell(QStringLiteral("Save Report"),
         QStringLiteral("The report could not be saved: %1").arg(q(problem)));
}

} // namespace telim
