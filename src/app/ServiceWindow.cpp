/*
 * Builds the service window's widgets and keeps them in step with its ServiceForm. Every click,
 * answer-timer tick and line poll goes to the form first, then afterEvent redraws this window and
 * the main window. The window draws the viewer's text incrementally and applies its colours and
 * focus requests. It also runs the modal dialogs the form asks for. The form is loaded on the
 * first non-spontaneous show and unloaded on any non-spontaneous hide; the loaded_ flag keeps each
 * of these to once per showing.
 */
#include "app/ServiceWindow.h"

#include "app/FileDialog.h"
#include "app/FormWidgets.h"
#include "app/MessageBoxes.h"

#include "app/FormCheckBox.h"
#include "device/SerialLink.h"
#include "forms/MainForm.h"
#include "qt/QtFormTimer.h"
#include "qt/SystemBeep.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QStandardPaths>
#include <QTextCursor>
#include <QVBoxLayout>

#include <string_view>

namespace telim {

namespace {

/// The viewer's shaped text (one character per byte) for the text widget.
QString latin1(const std::string& shaped) {
    // Each byte becomes the character with the same code, so a byte of value 0xE9 shows as U+00E9
    // and the text length equals the byte count.
    return QString::fromLatin1(shaped.data(), static_cast<qsizetype>(shaped.size()));
}

// The one filter both the open and the save dialog are given.
const char* const kTextFilter = "Text files (*.txt)";

/// The dialogs show text files; a preset that names a file (rather than the "*.txt"
/// pattern, which the filter already is) is proposed in the file-name box.
QColor colourOf(std::uint32_t rgb) {
    // Forces the alpha byte to 0xFF so the colour is opaque: 0x00FF8000 becomes 0xFFFF8000.
    return QColor(static_cast<QRgb>(0xFF000000u | rgb));
}

} // namespace

// ---- building -------------------------------------------------------------------------------

ServiceWindow::ServiceWindow(SerialLink* ownLine, MainForm& main, std::function<void()> renderMain,
                             QWidget* parent)
    : QDialog(parent), form_(*this, ownLine, main), renderMain_(std::move(renderMain)) {
    // The object name and title are fixed strings; the accessible name copies the title.
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("Lab Options"));
    setModal(true);
    setAccessibleName(windowTitle());
    setAccessibleDescription(QStringLiteral(
        "Power levels, LBT threshold, IR calibration flag and the characters the modem sends"));

    // The left column holds the three frames, then the viewer and Exit buttons; the viewer frame
    // on the right gets stretch 1 and so takes any extra width.
    auto* left = new QVBoxLayout;
    left->addWidget(buildPowerFrame());
    left->addWidget(buildLbtFrame());
    left->addWidget(buildIrFrame());
    left->addStretch(1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(makeButton("Command4", this, "Opens the viewer of received characters"));
    bottom->addStretch(1);
    // Command3 has no entry in the mnemonic table; its tooltip is set separately below.
    QPushButton* exit = makeButton("Command3", this, "Closes the window and its serial port");
    bottom->addWidget(exit);
    left->addLayout(bottom);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(buildViewFrame(), 1);

    // Alt+letter for each button, the captions unchanged; Escape is the window's Exit.
    const struct {
        QKeySequence keys;
        const char* name;
    } mnemonics[] = {
        {QKeySequence(Qt::ALT | Qt::Key_S), "StartPowerSet"},
        {QKeySequence(Qt::ALT | Qt::Key_T), "PowerStore"},
        {QKeySequence(Qt::ALT | Qt::Key_U), "PUp"},
        {QKeySequence(Qt::ALT | Qt::Key_D), "PDown"},
        {QKeySequence(Qt::ALT | Qt::Key_L), "PLow"},
        {QKeySequence(Qt::ALT | Qt::Key_M), "PMid"},
        {QKeySequence(Qt::ALT | Qt::Key_H), "PHigh"},
        {QKeySequence(Qt::ALT | Qt::Key_W), "Command1"},
        {QKeySequence(Qt::ALT | Qt::Key_C), "Command2"},
        {QKeySequence(Qt::ALT | Qt::Key_V), "Command4"},
        {QKeySequence(Qt::ALT | Qt::Key_P), "Check1"},
        {QKeySequence(Qt::ALT | Qt::Key_A), "AscVal"},
        {QKeySequence(Qt::ALT | Qt::Key_X), "HexVal"},
        {QKeySequence(Qt::ALT | Qt::Key_I), "DecVal"},
        {QKeySequence(Qt::CTRL | Qt::Key_O), "ViewLoad"},
        {QKeySequence(Qt::CTRL | Qt::Key_S), "ViewSave"},
        {QKeySequence(Qt::ALT | Qt::Key_F), "ViewForeColor"},
        {QKeySequence(Qt::ALT | Qt::Key_B), "ViewBackColor"},
        {QKeySequence(Qt::ALT | Qt::Key_E), "ViewExit"},
    };
    // This runs after every build call because addMnemonic looks widgets up in items_; a name not
    // registered there, or not a button, gets no shortcut.
    for (const auto& m : mnemonics)
        addMnemonic(m.keys, m.name);
    exit->setToolTip(QStringLiteral("Esc"));
    // Without this, Enter in the dialog could press Exit as the default button.
    exit->setAutoDefault(false);

    // Each tick runs the form's own handler first, then redraws both windows so the handler's
    // results show.
    timer1_ = std::make_unique<QtFormTimer>(form_.timer1(), [this] {
        form_.timer1Tick();
        afterEvent();
    });
    // Only configured here; render starts and stops it as the form asks.
    poll_.setInterval(kPollMs);
    connect(&poll_, &QTimer::timeout, this, &ServiceWindow::poll);

    // Only the widget state is drawn: nothing is loaded yet, so there is no poll to start and no
    // focus request to apply.
    renderState();
}

ServiceWindow::~ServiceWindow() {
    // The main window may be going away too: close the line without redrawing it.
    poll_.stop();
    // Removed first so the viewport cannot route events to this half-destroyed window.
    calibView_->viewport()->removeEventFilter(this);
    // Unloads directly rather than through unloadOnce, which would call afterEvent and redraw the
    // main window.
    if (loaded_) form_.unload();
    loaded_ = false;
    // The children outlive these members until the base class destructor deletes them;
    // disconnecting them means no signal sent during that teardown reaches a lambda that uses
    // form_.
    for (QObject* child : findChildren<QObject*>())
        QObject::disconnect(child, nullptr, this, nullptr);
}

QGroupBox* ServiceWindow::buildPowerFrame() {
    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("PowerFrame"));
    frame->setAccessibleName(QStringLiteral("Power level setting"));
    auto* grid = new QGridLayout(frame);
    // Row 0 holds two buttons spanning 3 and 2 columns. Row 1 holds the three level options, then
    // Up and Down. Row 2 holds the stored-values label across all five columns.
    grid->addWidget(
        makeButton("StartPowerSet", frame, "Puts the modem into power level setting mode"), 0, 0, 1,
        3);
    grid->addWidget(
        makeButton("PowerStore", frame, "Stores the power levels and shows their values"), 0, 3, 1,
        2);
    grid->addWidget(makeOption("PLow", frame, "Selects the low power level for adjusting"), 1, 0);
    grid->addWidget(makeOption("PMid", frame, "Selects the middle power level for adjusting"), 1,
                    1);
    grid->addWidget(makeOption("PHigh", frame, "Selects the high power level for adjusting"), 1, 2);
    grid->addWidget(makeButton("PUp", frame, "Raises the selected power level"), 1, 3);
    grid->addWidget(makeButton("PDown", frame, "Lowers the selected power level"), 1, 4);
    // At least 14 zero-digit widths wide.
    grid->addWidget(makeValueLabel("PowerValues", QStringLiteral("Power levels stored"), 14, frame),
                    2, 0, 1, 5);
    return frame;
}

QGroupBox* ServiceWindow::buildLbtFrame() {
    auto* frame = new QGroupBox(QStringLiteral("LBT Treshold"), this);
    frame->setObjectName(QStringLiteral("LbtFrame"));
    frame->setAccessibleName(frame->title());
    auto* grid = new QGridLayout(frame);
    grid->addWidget(
        makeButton("Command1", frame, "Makes the modem measure its LBT threshold and store it"), 0,
        0, 1, 2);
    const struct {
        const char* name;
        const char* caption;
        const char* object;
    } rows[] = {{"Label1", "Value in dbm format", "DbmCaption"},
                {"Label2", "Directly read value", "RawCaption"}};
    int row = 1;
    // Each caption becomes the buddy of its value label, and its text is that label's accessible
    // name.
    for (const auto& r : rows) {
        auto* caption = new QLabel(QString::fromLatin1(r.caption), frame);
        caption->setObjectName(QString::fromLatin1(r.object));
        caption->setTextFormat(Qt::PlainText);
        QLabel* value = makeValueLabel(r.name, caption->text(), 6, frame);
        caption->setBuddy(value);
        grid->addWidget(caption, row, 0);
        grid->addWidget(value, row, 1);
        ++row;
    }
    // The caption column takes the extra width, so the value labels keep their minimum size.
    grid->setColumnStretch(0, 1);
    return frame;
}

QGroupBox* ServiceWindow::buildIrFrame() {
    auto* frame = new QGroupBox(QStringLiteral("IR Calibration"), this);
    frame->setObjectName(QStringLiteral("IrFrame"));
    frame->setAccessibleName(frame->title());
    auto* box = new QVBoxLayout(frame);
    int n = 1;
    for (const char* line :
         {"For a new IR calibration clear the flag and", "turn on again the radiomodem"}) {
        auto* label = new QLabel(QString::fromLatin1(line), frame);
        label->setObjectName(QStringLiteral("IrNote") + QString::number(n++));
        label->setTextFormat(Qt::PlainText);
        box->addWidget(label);
    }
    // Zero spacing keeps the two note lines together; half a line height then separates them from
    // the button.
    box->setSpacing(0);
    box->addSpacing(fontMetrics().height() / 2);
    box->addWidget(makeButton("Command2", frame,
                              "Clears the flag; the modem calibrates when it is turned on again"));
    return frame;
}

QFrame* ServiceWindow::buildViewFrame() {
    auto* frame = new QFrame(this);
    frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    items_.add("ViewFrame", frame);
    frame->setAccessibleName(QStringLiteral("Calibration data viewer"));
    const QFontMetrics fm = fontMetrics();

    calibView_ = new QPlainTextEdit(frame);
    calibView_->setReadOnly(true);
    calibView_->document()->setUndoRedoEnabled(false);
    // Long runs without spaces, such as a line of codes, still break at the edge.
    calibView_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    calibView_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    const QFontMetrics fixed(calibView_->font());
    // At least 48 digits wide and 16 lines high in the fixed font.
    calibView_->setMinimumSize(fixed.horizontalAdvance(QString(48, QLatin1Char('0'))),
                               fixed.lineSpacing() * 16);
    // The keyboard can scroll it; a click clears it (and gives the focus to ViewExit).
    calibView_->setTextInteractionFlags(Qt::TextSelectableByKeyboard);
    // Reached by Tab only; a mouse press never focuses it, because the event filter consumes left
    // presses on the viewport.
    calibView_->setFocusPolicy(Qt::TabFocus);
    calibView_->viewport()->installEventFilter(this);
    // The arrow cursor matches a view that has no mouse selection.
    calibView_->viewport()->setCursor(Qt::ArrowCursor);
    items_.add("CalibView", calibView_);
    calibView_->setAccessibleName(QStringLiteral("Calibration Data"));
    calibView_->setAccessibleDescription(
        QStringLiteral("The characters the modem sends; a click clears them"));

    auto* counterCaption = new QLabel(QStringLiteral("Char RX"), frame);
    counterCaption->setObjectName(QStringLiteral("CharRxCaption"));
    QLabel* counter = makeValueLabel("NumChar", counterCaption->text(), 7, frame);
    counterCaption->setBuddy(counter);

    auto* options = new QHBoxLayout;
    options->addWidget(counterCaption);
    options->addWidget(counter);
    options->addSpacing(fm.averageCharWidth() * 3);
    auto* stop = new FormCheckBox(frame);
    items_.add("Check1", stop);
    stop->setAccessibleDescription(
        QStringLiteral("While checked, received characters are kept but not shown"));
    // clicked fires only on user activation, so render setting the box's state never loops back
    // into the form.
    connect(stop, &QCheckBox::clicked, this, [this] { forwardClick("Check1"); });
    options->addWidget(stop);
    options->addStretch(1);
    // Radio buttons are exclusive among siblings with the same parent: these three form one group,
    // and the power options in their own frame form another.
    options->addWidget(makeOption("AscVal", frame, "Shows each character as it is"));
    options->addWidget(makeOption("HexVal", frame, "Shows each character's code in hexadecimal"));
    options->addWidget(makeOption("DecVal", frame, "Shows each character's code in decimal"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(makeButton("ViewLoad", frame, "Loads a text file into the viewer"));
    buttons->addWidget(makeButton("ViewSave", frame, "Saves the received text to a text file"));
    buttons->addWidget(makeButton("ViewForeColor", frame, "Chooses the colour of the text"));
    buttons->addWidget(makeButton("ViewBackColor", frame, "Chooses the colour of the background"));
    buttons->addStretch(1);
    buttons->addWidget(makeButton("ViewExit", frame, "Empties and closes the viewer"));

    auto* box = new QVBoxLayout(frame);
    box->addWidget(calibView_, 1);
    box->addLayout(options);
    box->addLayout(buttons);
    return frame;
}

QPushButton* ServiceWindow::makeButton(const std::string& name, QWidget* parent,
                                       const char* description) {
    // The caption comes from the form's item of the same name, so the form owns the text.
    auto* button = new QPushButton(q(form_.item(name).caption), parent);
    button->setAutoDefault(false);
    items_.add(name, button);
    button->setAccessibleDescription(QString::fromLatin1(description));
    // The name is captured by value, so each button forwards its own name.
    connect(button, &QPushButton::clicked, this, [this, name] { forwardClick(name); });
    return button;
}

QAbstractButton* ServiceWindow::makeOption(const std::string& name, QWidget* parent,
                                           const char* description) {
    auto* option = new QRadioButton(q(form_.item(name).caption), parent);
    items_.add(name, option);
    option->setAccessibleDescription(QString::fromLatin1(description));
    connect(option, &QRadioButton::clicked, this, [this, name] { forwardClick(name); });
    return option;
}

QLabel* ServiceWindow::makeValueLabel(const std::string& name, const QString& accessibleName,
                                      int minChars, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    const QFontMetrics fm = label->fontMetrics();
    // For example, six digits get six zero widths plus two average character widths for the frame
    // and indent.
    label->setMinimumWidth(fm.horizontalAdvance(QString(minChars, QLatin1Char('0'))) +
                           fm.averageCharWidth() * 2);
    // One and a half text lines high.
    label->setMinimumHeight(fm.height() + fm.height() / 2);
    label->setIndent(fm.averageCharWidth() / 2);
    label->setAccessibleName(accessibleName);
    ItemBinder::Binding value;
    value.valueName = accessibleName;
    items_.add(name, label, value);
    return label;
}

void ServiceWindow::addMnemonic(const QKeySequence& keys, const std::string& name) {
    auto* button = qobject_cast<QAbstractButton*>(items_.widget(name));
    if (!button) return;
    // The tooltip shows the keys in the platform's spelling, such as "Alt+S".
    button->setToolTip(keys.toString(QKeySequence::NativeText));
    auto* shortcut = new QShortcut(keys, this);
    connect(shortcut, &QShortcut::activated, this, [button] {
        // Checked at the moment the key is pressed, so a hidden or disabled button, such as one in
        // the closed viewer, does nothing.
        if (!button->isVisible() || !button->isEnabled()) return;
        // Focus moves first so the keyboard lands on the button, as a click would leave it.
        button->setFocus(Qt::ShortcutFocusReason);
        button->click();
    });
}

// ---- rendering ------------------------------------------------------------------------------

void ServiceWindow::render() {
    renderState();
    // The poll runs only while the form is loaded and asks for it; it is stopped at any other
    // time.
    const bool wantPoll = loaded_ && form_.viewerPollWanted();
    if (wantPoll && !poll_.isActive()) poll_.start();
    if (!wantPoll && poll_.isActive()) poll_.stop();
    if (auto target = form_.takeFocusRequest()) {
        if (QWidget* focus = items_.widget(*target)) {
            QPointer<QWidget> w = focus;
            // Queued so the focus moves after the current event has finished, since that event may
            // still move focus itself. The pointer and the visible and enabled checks cover a
            // widget deleted or hidden in the meantime.
            QMetaObject::invokeMethod(
                this,
                [w] {
                    if (w && w->isVisible() && w->isEnabled()) w->setFocus(Qt::OtherFocusReason);
                },
                Qt::QueuedConnection);
        }
    }
}

void ServiceWindow::renderState() {
    items_.render();
    const bool viewShown = form_.item(ServiceItem::ViewFrame).visible;
    // viewShown_ is empty before the first render, so the first render never resizes; only a later
    // change does. Shown to hidden, or hidden to shown, refits the window.
    const bool frameChanged = viewShown_ && *viewShown_ != viewShown;
    viewShown_ = viewShown;
    renderCalibView();
    renderColours();
    if (frameChanged) fitToContents();
}

void ServiceWindow::renderCalibView() {
    const std::string& text = form_.calibViewText();
    const std::uint64_t revision = form_.calibViewRevision();
    CalibShown& shown = calibShown_;
    // Nothing changed since the last draw: same revision and same length.
    if (shown.drawn && revision == shown.revision && text.size() == shown.size) return;
    // A first draw, a new revision or a shorter text rebuilds the whole view. The mapping is reset
    // so the shaping starts fresh from the text's beginning.
    if (!shown.drawn || revision != shown.revision || text.size() < shown.size) {
        shown.lines.reset();
        calibView_->setPlainText(latin1(shown.lines.shape(text)));
    } else {
        // Only grown at its end: append what is not shown yet.
        const std::string_view tail = std::string_view(text).substr(shown.size);
        QTextCursor end(calibView_->document());
        end.movePosition(QTextCursor::End);
        end.insertText(latin1(shown.lines.shape(tail)));
    }
    shown.revision = revision;
    shown.size = text.size();
    shown.drawn = true;
    // Moving the cursor to the end and making it visible scrolls the view to the newest
    // characters.
    QTextCursor cursor = calibView_->textCursor();
    cursor.movePosition(QTextCursor::End);
    calibView_->setTextCursor(cursor);
    calibView_->ensureCursorVisible();
}

void ServiceWindow::renderColours() {
    const std::uint32_t fore = form_.calibViewForeColour();
    const std::uint32_t back = form_.calibViewBackColour();
    if (fore == foreShown_ && back == backShown_) return;
    // Starts from the application's palette, not the view's current one, so a colour set back to
    // the system value returns to the default.
    QPalette palette = QApplication::palette(calibView_);
    // All three groups are set, so the colours hold while the window is inactive or the view is
    // disabled.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        if (fore != ItemState::kSystemColour)
            palette.setColor(group, QPalette::Text, colourOf(fore));
        if (back != ItemState::kSystemColour)
            palette.setColor(group, QPalette::Base, colourOf(back));
    }
    calibView_->setPalette(palette);
    foreShown_ = fore;
    backShown_ = back;
}

/// The window takes the size its contents ask for (wider with the viewer, narrower without
/// it) and stays on the screen.
void ServiceWindow::fitToContents() {
    QPointer<ServiceWindow> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self || !self->isVisible()) return;
            self->adjustSize();
            const QScreen* screen = self->screen();
            if (!screen) return;
            const QRect available = screen->availableGeometry();
            QRect frame = self->frameGeometry();
            // Right and bottom are clamped before left and top. A window larger than the screen
            // therefore keeps its top-left corner on screen. For example, with a screen from 0 to
            // 1919 and a frame 600 wide at left 1500, the right edge is 2099; moving it to 1919
            // puts the left edge at 1320.
            if (frame.right() > available.right()) frame.moveRight(available.right());
            if (frame.bottom() > available.bottom()) frame.moveBottom(available.bottom());
            if (frame.left() < available.left()) frame.moveLeft(available.left());
            if (frame.top() < available.top()) frame.moveTop(available.top());
            // The window is moved only when the clamping changed its position.
            if (frame.topLeft() != self->frameGeometry().topLeft()) self->move(frame.topLeft());
        },
        Qt::QueuedConnection);
}

// ---- events --------------------------------------------------------------------------------

void ServiceWindow::forwardClick(const std::string& name) {
    // Kept so chooseColour can tell which colour button started it.
    lastClick_ = name;
    // Names the form does not know as service items go to its general click handler instead.
    if (const auto clicked = serviceItemNamed(name)) form_.click(*clicked);
    else form_.otherClick();
    afterEvent();
}

void ServiceWindow::afterEvent() {
    // This window first, then the main window, so status texts the form set show at once.
    render();
    if (renderMain_) renderMain_();
}

/// Takes what the line received while the viewer is open. An awaited answer belongs to
/// the answer timer: while it runs the viewer takes nothing, so the answer is judged.
void ServiceWindow::poll() {
    // Other poll results change nothing on screen, so they cause no redraw.
    const ServiceForm::ViewerPoll polled = form_.pollViewer();
    if (polled == ServiceForm::ViewerPoll::Received ||
        polled == ServiceForm::ViewerPoll::LineFailed)
        afterEvent();
}

void ServiceWindow::loadOnce() {
    if (loaded_) return;
    // Set before the load, so a second show during it does not load again.
    loaded_ = true;
    form_.load();
    afterEvent();
}

void ServiceWindow::unloadOnce() {
    if (!loaded_) return;
    loaded_ = false;
    // Stopped before unloading, so no poll runs against the closed line.
    poll_.stop();
    form_.unload();
    afterEvent();
}

void ServiceWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show, such as restoring from minimised, does not load again.
    if (event->spontaneous() || loaded_) return;
    loadOnce();
    // Centred on the screen, not on the main window.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        QRect frame = frameGeometry();
        // Centred in the screen's available area after loading.
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void ServiceWindow::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // A minimised window keeps its line; any other way of going away closes it.
    if (!event->spontaneous()) unloadOnce();
}

bool ServiceWindow::eventFilter(QObject* watched, QEvent* event) {
    // Only a left press on the viewport counts. Consuming it keeps the view from moving its
    // cursor; other buttons pass through.
    if (calibView_ && watched == calibView_->viewport() &&
        event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        forwardClick("CalibView");
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// ---- what the form asks of its window ---------------------------------------------------------

void ServiceWindow::beep() {
    SystemBeep::beep();
}

MsgAnswer ServiceWindow::messageBox(const MessageBoxRequest& request) {
    renderState(); // what the handler has set so far shows behind the box
    if (renderMain_) renderMain_();
    // The returned answer goes straight back to the form's handler.
    return execMessageBox(this, request);
}

std::optional<std::string> ServiceWindow::openFileDialog(const std::string& preset) {
    renderState();
    // The second argument is false here and true in saveFileDialog, choosing an open or a save
    // dialog.
    return execFileDialog(this, false, QStringLiteral("cdlg"), QString::fromLatin1(kTextFilter),
                          dialogFolder(), preset);
}

std::optional<std::string> ServiceWindow::saveFileDialog(const std::string& preset) {
    // Draws the form's state first, so it shows behind the dialog.
    renderState();
    // The form asks "File Already Existing, OVERWRITE ?" itself and completes ".txt".
    return execFileDialog(this, true, QStringLiteral("cdlg"), QString::fromLatin1(kTextFilter),
                          dialogFolder(), preset);
}

QString& ServiceWindow::dialogFolder() {
    // Filled once, on the first use: the documents folder, else the home folder. It is returned by
    // reference, so the folder it holds can be replaced by the last one used.
    if (folder_.isEmpty()) {
        folder_ = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (folder_.isEmpty()) folder_ = QDir::homePath();
    }
    return folder_;
}

std::optional<std::uint32_t> ServiceWindow::chooseColour(std::uint32_t current) {
    renderState();
    // The system's colour starts the dialog at what CalibView shows now.
    const bool fore = lastClick_ != "ViewBackColor";
    const QColor start = current != ItemState::kSystemColour
                             ? colourOf(current)
                             : calibView_->palette().color(fore ? QPalette::Text : QPalette::Base);
    QColorDialog dialog(start, this);
    dialog.setObjectName(QStringLiteral("cdlg"));
    // A cancel and an invalid colour both return nothing, so the form keeps its colour.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QColor chosen = dialog.selectedColor();
    if (!chosen.isValid()) return std::nullopt;
    // The alpha byte is dropped: 0xFF336699 becomes 0x336699.
    return static_cast<std::uint32_t>(chosen.rgb()) & 0xFFFFFFu;
}

void ServiceWindow::closeWindow() {
    // Ends the modal loop; the hide unloads the form (its port is closed already).
    done(QDialog::Accepted);
}

} // namespace telim
