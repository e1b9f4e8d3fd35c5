/*
 * Shows trace lines in a capped, read-only text view and records them from serial lines wrapped
 * for tracing. WindowProtocolLog's trace hands each formatted line to receive(), which may run on
 * any thread: it queues the line under the mutex and posts at most one delivery to the GUI thread.
 * There deliver() moves the whole queue into ProtocolLogWindow::appendLines in one call. Until
 * show() creates the window, lines only pile up in the capped queue. If the window is deleted with
 * its parent, the next delivery marks the log not live, and lines wait again until the next
 * show(). The window counts dropped lines, follows the end while the user has not scrolled away,
 * and saves or copies its text with the trace header first.
 */
#include "app/ProtocolLogWindow.h"

#include "app/MessageBoxes.h"
#include "device/TracingLink.h"
#include "files/AtomicFileWriter.h"

#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextOption>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <iterator>
#include <utility>

namespace telim {

namespace {

/// "1 line", "3 lines".
QString counted(std::uint64_t n, const char* one, const char* many) {
    // Only exactly one takes the singular: counted(1, "line", "lines") gives "1 line", while 0 and
    // 2 give "0 lines" and "2 lines".
    return QString::number(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many);
}

} // namespace

// ---- the window ----------------------------------------------------------------------------

ProtocolLogWindow::ProtocolLogWindow(std::size_t maxLines, QWidget* parent)
    : QWidget(parent, Qt::Window),
      maxLines_(std::clamp<std::size_t>(maxLines, 1, static_cast<std::size_t>(INT_MAX))) {
    // maxLines_ is clamped to 1..INT_MAX above because setMaximumBlockCount takes an int, so the
    // cast below loses nothing; a request of 0 still keeps one line.
    setObjectName(QStringLiteral("ProtocolLogWindow"));
    setWindowTitle(QStringLiteral("Protocol Log"));
    setAccessibleName(windowTitle());
    setAccessibleDescription(
        QStringLiteral("Every burst of bytes on the serial lines as it passes, one line each"));

    view_ = new QPlainTextEdit(this);
    view_->setObjectName(QStringLiteral("LogView"));
    // Read-only with undo off: appends do not also build an undo history, and the user can select
    // but not edit.
    view_->setReadOnly(true);
    view_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    view_->setUndoRedoEnabled(false);
    view_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The document drops its oldest blocks past this count by itself; the clamp to at least 1
    // matters because Qt treats a count of 0 or less as no limit.
    view_->setMaximumBlockCount(static_cast<int>(maxLines_));
    view_->setTabChangesFocus(true);
    // A fixed-pitch font is needed so the tab stops, measured in space widths below, fall on
    // character columns.
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    view_->setFont(fixed);
    // The columns line up: a tab stop after the time, the line, the direction and the kind,
    // the count right-aligned before the bytes. The text keeps its tabs, so a copy or a
    // saved log is tab-separated as a trace file is. A longer field than its column (a long
    // device name, a service kind) pushes the rest of its line on to the next stop.
    const qreal ch = QFontMetricsF(fixed).horizontalAdvance(QLatin1Char(' '));
    // Starts from the document's current option so only the tab list changes; the count's
    // right-aligned stop at 51 spaces leaves two spaces before the bytes begin at 53.
    QTextOption columns = view_->document()->defaultTextOption();
    columns.setTabs({QTextOption::Tab(11 * ch, QTextOption::LeftTab),
                     QTextOption::Tab(20 * ch, QTextOption::LeftTab),
                     QTextOption::Tab(24 * ch, QTextOption::LeftTab),
                     QTextOption::Tab(51 * ch, QTextOption::RightTab),
                     QTextOption::Tab(53 * ch, QTextOption::LeftTab)});
    view_->document()->setDefaultTextOption(columns);
    // setTabStopDistance reads the document's option back before changing it, so the five stops
    // set above stay; only the spacing of tabs past them is set.
    view_->setTabStopDistance(ch * 8);
    view_->setPlaceholderText(QStringLiteral("Nothing has passed on the serial lines yet."));
    view_->setAccessibleName(QStringLiteral("Protocol log"));
    view_->setAccessibleDescription(
        QStringLiteral("One line per burst, columns separated by tabs: milliseconds since the "
                       "log began, the line, the direction (to the modem, from the modem, or a "
                       "note), the frame kind, the byte count and the bytes in hexadecimal"));

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("LogStatus"));
    status_->setTextFormat(Qt::PlainText);
    status_->setAccessibleDescription(
        QStringLiteral("How many lines the log holds, and how many older ones were dropped"));

    QPushButton* save =
        makeButton("SaveAs", QStringLiteral("&Save As..."),
                   QStringLiteral("Saves the log to a text file, the column names first (Ctrl+S)"));
    QPushButton* clearButton = makeButton("Clear", QStringLiteral("C&lear"),
                                          QStringLiteral("Empties the log; recording goes on"));
    QPushButton* copyButton = makeButton(
        "Copy", QStringLiteral("&Copy"),
        QStringLiteral("Copies the selected text, or the whole log when nothing is selected"));
    connect(save, &QPushButton::clicked, this, &ProtocolLogWindow::saveAs);
    connect(clearButton, &QPushButton::clicked, this, &ProtocolLogWindow::clear);
    connect(copyButton, &QPushButton::clicked, this, &ProtocolLogWindow::copy);

    auto* buttons = new QHBoxLayout;
    // The status label takes the stretch, so the three buttons sit at the right.
    buttons->addWidget(status_, 1);
    buttons->addWidget(save);
    buttons->addWidget(clearButton);
    buttons->addWidget(copyButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view_, 1);
    layout->addLayout(buttons);
    setTabOrder(view_, save);
    setTabOrder(save, clearButton);
    setTabOrder(clearButton, copyButton);

    // The shortcut belongs to the window, so Ctrl+S works whichever child has the focus.
    auto* saveKeys = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
    connect(saveKeys, &QShortcut::activated, this, &ProtocolLogWindow::saveAs);
    for (const QKeySequence& keys :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        auto* closing = new QShortcut(keys, this);
        // No delete-on-close attribute is set, so close() only hides the window and it keeps its
        // lines.
        connect(closing, &QShortcut::activated, this, &QWidget::close);
    }

    // Following the end: an append keeps the end in view unless the user has scrolled
    // away from it; scrolling back to the end follows again.
    QScrollBar* bar = view_->verticalScrollBar();
    // appending_ marks scroll changes caused by the code's own edits, such as the document
    // trimming its oldest lines; only the other changes decide whether the view follows.
    connect(bar, &QScrollBar::valueChanged, this, [this] {
        if (!appending_) follow_ = atEnd();
    });
    connect(bar, &QScrollBar::rangeChanged, this, [this] {
        // A range change outside an append, such as a resize, keeps a following view at the end.
        if (!appending_ && follow_) scrollToEnd();
    });

    const QFontMetricsF metrics(fixed);
    // Room for about 110 characters by 30 lines of the fixed font.
    resize(static_cast<int>(metrics.averageCharWidth() * 110),
           static_cast<int>(metrics.lineSpacing() * 30));
    // Shows "0 lines" before anything arrives.
    renderStatus();
}

ProtocolLogWindow::~ProtocolLogWindow() = default;

QPushButton* ProtocolLogWindow::makeButton(const char* name, const QString& caption,
                                           const QString& description) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(QString::fromLatin1(name));
    button->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
    button->setAccessibleDescription(description);
    button->setToolTip(description);
    button->setAutoDefault(false);
    return button;
}

std::size_t ProtocolLogWindow::lineCount() const {
    const QTextDocument* document = view_->document();
    // An empty QTextDocument still has one block, so isEmpty() tells an empty log from one holding
    // a single line.
    return document->isEmpty() ? 0 : static_cast<std::size_t>(document->blockCount());
}

bool ProtocolLogWindow::atEnd() const {
    const QScrollBar* bar = view_->verticalScrollBar();
    // With no scroll range the maximum is 0 and so is the value, so a short log counts as at the
    // end.
    return bar->value() >= bar->maximum();
}

void ProtocolLogWindow::scrollToEnd() {
    QScrollBar* bar = view_->verticalScrollBar();
    bar->setValue(bar->maximum());
}

void ProtocolLogWindow::appendLines(const std::vector<std::string>& lines,
                                    std::uint64_t droppedBefore) {
    // Losses before the window are counted even when no lines come with them.
    dropped_ += droppedBefore;
    if (lines.empty()) {
        renderStatus();
        return;
    }
    // Lines that would be dropped at once are never shown; when the new ones replace all the
    // old ones, the view starts afresh rather than trimming line by line.
    const std::size_t skipped = lines.size() > maxLines_ ? lines.size() - maxLines_ : 0;
    const std::size_t incoming = lines.size() - skipped;
    const std::size_t held = lineCount();
    const std::size_t over = held + incoming > maxLines_ ? held + incoming - maxLines_ : 0;
    dropped_ += skipped + over;

    // Reserves the UTF-8 bytes plus one separator per line; the UTF-16 text never needs more units
    // than the UTF-8 bytes it comes from.
    std::size_t size = 0;
    for (auto it = lines.begin() + static_cast<std::ptrdiff_t>(skipped); it != lines.end(); ++it)
        size += it->size() + 1;
    QString text;
    text.reserve(static_cast<qsizetype>(size));
    for (auto it = lines.begin() + static_cast<std::ptrdiff_t>(skipped); it != lines.end(); ++it) {
        // Joined with no line feed at the end: appendPlainText starts its own block, so a trailing
        // one would add an empty line.
        if (!text.isEmpty()) text += QLatin1Char('\n');
        text += QString::fromUtf8(it->data(), static_cast<qsizetype>(it->size()));
    }

    // While appending_ is set, the scroll bar's signals from the clear and the append neither
    // change follow_ nor scroll mid-edit.
    appending_ = true;
    // Only a view holding lines needs clearing.
    if (over >= held && held > 0) view_->clear();
    view_->appendPlainText(text); // one edit: the document drops its oldest lines itself
    appending_ = false;
    // Scrolling here, after appending_ is reset, raises valueChanged at the end, which keeps
    // follow_ true.
    if (follow_) scrollToEnd();
    renderStatus();
}

std::string ProtocolLogWindow::logText() const {
    std::string out = kTraceHeader;
    out += '\n';
    // Without this return, the single empty block of an empty view would add a blank line after
    // the header.
    if (lineCount() == 0) return out;
    for (QTextBlock block = view_->document()->firstBlock(); block.isValid();
         block = block.next()) {
        out += block.text().toStdString();
        out += '\n';
    }
    return out;
}

FileWriteResult ProtocolLogWindow::saveTo(const std::string& path) const {
    return AtomicFileWriter::write(path, logText());
}

QString ProtocolLogWindow::proposedFileName(const QDateTime& when) {
    // HHmmss is a 24-hour time without separators, so the name carries no colons.
    return QStringLiteral("protocol-log-") + when.toString(QStringLiteral("yyyy-MM-dd-HHmmss")) +
           QStringLiteral(".txt");
}

void ProtocolLogWindow::saveAs() {
    // folder_ is empty until a file has been chosen once; after that the dialog opens in the last
    // chosen file's folder.
    QFileDialog dialog(this, QStringLiteral("Save Protocol Log"),
                       folder_.isEmpty() ? QDir::homePath() : folder_);
    dialog.setObjectName(QStringLiteral("ProtocolLogSaveDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("Text files (*.txt)"));
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.selectFile(proposedFileName(QDateTime::currentDateTime()));
    // Cancelling writes nothing and leaves folder_ as it was.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString path = dialog.selectedFiles().constFirst();
    // The folder is remembered even if the write below fails.
    folder_ = QFileInfo(path).absolutePath();

    // QFile::encodeName gives the path in the file system's local 8-bit encoding, so a name with
    // non-ASCII characters reaches the writer as bytes the system can open.
    const FileWriteResult result = saveTo(QFile::encodeName(path).toStdString());
    if (result.ok) return;
    // The writer's own description of the failure is quoted after the chosen path.
    const MessageBoxRequest failure("The protocol log could not be saved as \"" +
                                        path.toStdString() + "\": " + result.description + ".",
                                    "Save Protocol Log", MsgIcon::Critical);
    execMessageBox(this, failure);
}

void ProtocolLogWindow::clear() {
    // Clearing under appending_ keeps the scroll changes it causes from turning following off. The
    // cleared log then follows the end, and its dropped count starts again at zero.
    appending_ = true;
    view_->clear();
    appending_ = false;
    follow_ = true;
    dropped_ = 0;
    renderStatus();
}

void ProtocolLogWindow::copy() {
    if (view_->textCursor().hasSelection()) {
        view_->copy();
        return;
    }
    const std::string text = logText();
    // logText() is UTF-8, so it comes back to a QString through fromUtf8, header first.
    QGuiApplication::clipboard()->setText(
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void ProtocolLogWindow::renderStatus() {
    QString text = counted(lineCount(), "line", "lines");
    // With 3 lines held, 1 dropped and maxLines_ 5, the text reads "3 lines; 1 older line dropped
    // (the log keeps the last 5)".
    if (dropped_ > 0)
        text += QStringLiteral("; ") + counted(dropped_, "older line", "older lines") +
                QStringLiteral(" dropped (the log keeps the last ") + QString::number(maxLines_) +
                QStringLiteral(")");
    status_->setText(text);
    // The accessible name carries the same text, so a screen reader reads the current counts.
    status_->setAccessibleName(text);
}

void ProtocolLogWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window shown again returns to the end if it was following, whatever was appended while it
    // was hidden.
    if (follow_) scrollToEnd();
}

// ---- the log -------------------------------------------------------------------------------

WindowProtocolLog::WindowProtocolLog(std::size_t maxLines, TraceClock clock)
    : maxLines_(std::max<std::size_t>(maxLines, 1)),
      trace_([this](const std::string& line) { receive(line); }, std::move(clock)) {}

WindowProtocolLog::~WindowProtocolLog() {
    trace_.setLineSink({}); // no line reaches this object from now on
    // window_ is a QPointer, so a window already deleted with its parent gives null here and is
    // not deleted twice.
    delete window_.data();
}

SerialLink& WindowProtocolLog::wrap(SerialLink& line, std::string label) {
    // Each TracingLink sits behind a unique_ptr, so the pointer returned and captured below stays
    // valid when links_ grows.
    links_.push_back(std::make_unique<TracingLink>(line, trace_, std::move(label)));
    TracingLink* traced = links_.back().get();
    // The window reads nothing while it waits for the user: an answer is written once it
    // has been quiet for the burst gap, not at the next read or send.
    traced->setBurstStartedHandler([this, traced] { flushWhenQuiet(traced); });
    return *traced;
}

void WindowProtocolLog::flushWhenQuiet(TracingLink* traced) {
    // The extra 20 ms lets the burst gap have fully passed by the time the check runs.
    constexpr int kLookAfterMs = static_cast<int>(TracingLink::kBurstGapMs) + 20;
    // With receiver_ as context, the check runs on the GUI thread and is dropped if receiver_ is
    // destroyed first; as long as flushIfQuiet returns true, another check is scheduled the same
    // way.
    QTimer::singleShot(kLookAfterMs, &receiver_, [this, traced] {
        if (traced->flushIfQuiet()) flushWhenQuiet(traced);
    });
}

void WindowProtocolLog::receive(const std::string& line) {
    // A wrapped line may be used on any thread, so the queue and both flags are touched only under
    // mutex_.
    const std::lock_guard<std::mutex> lock(mutex_);
    pending_.push_back(line);
    // The queue never holds more than maxLines_. With maxLines_ 3, a fourth line removes the
    // oldest and raises droppedPending_ by 1, a loss the next delivery reports to the window.
    if (pending_.size() > maxLines_) {
        pending_.pop_front();
        ++droppedPending_;
    }
    // At most one delivery is queued at a time; lines arriving before it runs join pending_ and go
    // with it in one appendLines call. Before a window exists, nothing is posted.
    if (!live_ || deliveryPosted_) return;
    deliveryPosted_ = true;
    // Queued to receiver_, so deliver() runs in the GUI thread's event loop, not on the writer's
    // thread.
    QMetaObject::invokeMethod(
        &receiver_, [this] { deliver(); }, Qt::QueuedConnection);
}

void WindowProtocolLog::deliver() {
    std::vector<std::string> lines;
    std::uint64_t dropped = 0;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // Reset first, under the lock, so a line arriving after the queue is taken posts a fresh
        // delivery.
        deliveryPosted_ = false;
        // The window was deleted with its parent: stop posting until show() makes a new one, and
        // keep the lines pending.
        if (!window_) {
            live_ = false;
            return;
        }
        // The lines are moved out under the lock, and appendLines runs after it is released, so
        // writers on other threads never wait on the widget.
        lines.assign(std::make_move_iterator(pending_.begin()),
                     std::make_move_iterator(pending_.end()));
        pending_.clear();
        dropped = std::exchange(droppedPending_, 0);
    }
    // A delivery that finds nothing, such as one queued before show() delivered directly, leaves
    // the window alone.
    if (!lines.empty() || dropped > 0) window_->appendLines(lines, dropped);
}

void WindowProtocolLog::show(QWidget* parent) {
    // Null both before the first show and after the window was deleted with its parent.
    if (!window_) {
        window_ = new ProtocolLogWindow(maxLines_, parent);
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            // Set under the lock because receive() reads live_ on other threads.
            live_ = true;
        }
        deliver(); // what was recorded so far, before the window first paints
    }
    // Raising and activating bring an already open window in front of others.
    window_->show();
    window_->raise();
    window_->activateWindow();
}

} // namespace telim
