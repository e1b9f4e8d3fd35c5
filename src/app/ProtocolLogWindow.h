#pragma once
// The "Protocol Log" window: every burst on the window's serial lines, live, in the format
// of `telimctl --trace` (device/ProtocolTrace.h: time, line, direction, frame kind, count,
// bytes), and the object that records it.
//
// Wiring (the main window and main.cpp):
//
//   WindowProtocolLog log;                        // at start-up; costs one trace object
//   SerialLink& line = log.wrap(qtLine, "main");  // hand `line` to the form instead of qtLine
//   SerialLink& own = log.wrap(serviceLine, "service");
//   ... menu entry "Protocol Log":  log.show(mainWindow);
//
// Until the window is first shown, each burst costs one formatted line kept in memory (at
// most maxLines of them); no widget exists. The window shows them when it opens, then every
// new line as it comes, the newest maxLines at most. Closing it (Esc, Ctrl+W, the close box)
// only hides it: the lines still go to it, and the next show() brings it back as it is.
#include "device/ProtocolTrace.h"
#include "device/SerialLink.h"
#include "files/FileWriteResult.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class QDateTime;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace telim {

class TracingLink;

/// The window: a read-only monospace view of the last maxLines() lines, a line telling how
/// many lines it holds and how many older ones were dropped, and the buttons Save As...
/// (Ctrl+S), Clear and Copy. Esc and Ctrl+W hide it. Object name "ProtocolLogWindow";
/// its children: "LogView", "LogStatus", "SaveAs", "Clear", "Copy".
class ProtocolLogWindow : public QWidget {
    Q_OBJECT
public:
    /// The number of lines kept unless told otherwise.
    static constexpr std::size_t kDefaultMaxLines = 100000;

    /// A window keeping at most `maxLines` lines (at least 1). With a parent it is still a
    /// window of its own (not modal), placed over the parent.
    explicit ProtocolLogWindow(std::size_t maxLines = kDefaultMaxLines, QWidget* parent = nullptr);
    ~ProtocolLogWindow() override;
    ProtocolLogWindow(const ProtocolLogWindow&) = delete;
    ProtocolLogWindow& operator=(const ProtocolLogWindow&) = delete;

    /// Appends `lines` (trace lines without line ends) in one go, dropping the oldest beyond
    /// maxLines(); `droppedBefore` older lines were lost before they reached the window and
    /// count as dropped. The view follows the end unless the user scrolled up.
    void appendLines(const std::vector<std::string>& lines, std::uint64_t droppedBefore = 0);

    std::size_t maxLines() const { return maxLines_; }
    /// The lines the window holds now.
    std::size_t lineCount() const;
    /// Older lines dropped since the window began or was cleared.
    std::uint64_t droppedLines() const { return dropped_; }
    /// What Save As writes and Copy takes with no selection: kTraceHeader, then every line
    /// held, each ending in a line feed.
    std::string logText() const;

    /// Writes logText() to `path` atomically (files/AtomicFileWriter.h): on failure the file
    /// is as it was, or absent.
    FileWriteResult saveTo(const std::string& path) const;
    /// The name Save As proposes for a log saved at `when`: "protocol-log-2024-05-17-143210.txt".
    static QString proposedFileName(const QDateTime& when);

public slots:
    /// Save As...: asks for a file (the home folder at first, then the last folder used),
    /// writes it, and tells what went wrong when it could not.
    void saveAs();
    /// Forgets every line held and the count of dropped ones.
    void clear();
    /// Puts the selected text on the clipboard, or, with no selection, logText().
    void copy();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPushButton* makeButton(const char* name, const QString& caption, const QString& description);
    void renderStatus();
    bool atEnd() const;
    void scrollToEnd();

    std::size_t maxLines_;
    std::uint64_t dropped_ = 0;
    bool follow_ = true; // keep the end in view: the user has not scrolled up
    bool appending_ = false;
    QString folder_;
    QPlainTextEdit* view_ = nullptr;
    QLabel* status_ = nullptr;
};

/// The window's protocol log: a trace whose lines go to the window, the traced lines, and
/// the window itself, made on the first show(). Create, use and destroy it on the GUI
/// thread; the wrapped lines may be used on any thread (each line on one thread at a time),
/// and their lines reach the window through the GUI thread's event loop.
class WindowProtocolLog {
public:
    /// A log keeping at most `maxLines` lines; `clock` as for ProtocolTrace (none: a steady
    /// clock from now on).
    explicit WindowProtocolLog(std::size_t maxLines = ProtocolLogWindow::kDefaultMaxLines,
                               TraceClock clock = {});
    /// Stops the recording, then closes and deletes the window. The wrapped lines go with
    /// it: nothing may use them afterwards.
    ~WindowProtocolLog();
    WindowProtocolLog(const WindowProtocolLog&) = delete;
    WindowProtocolLog& operator=(const WindowProtocolLog&) = delete;

    /// A line that forwards every call to `line` and records every burst on it under
    /// `label` (empty: "port N" of its last open); see device/TracingLink.h. The log owns
    /// the returned line and keeps it as long as itself; `line` must outlive the use of the
    /// returned one.
    SerialLink& wrap(SerialLink& line, std::string label);

    /// Shows the window (made on the first call, over `parent`), raised and active, with
    /// every line kept so far. The window is deleted with its parent; a later call makes a
    /// new one, with the lines recorded since.
    void show(QWidget* parent);

    /// The trace the wrapped lines write to (for notes of one's own).
    ProtocolTrace& trace() { return trace_; }
    /// The window, or null before the first show().
    ProtocolLogWindow* window() const { return window_; }

private:
    void receive(const std::string& line);
    void deliver();
    /// Writes the burst `traced` gathers once it has been quiet (the window's lines are
    /// used on the GUI thread, where the check runs).
    void flushWhenQuiet(TracingLink* traced);

    std::size_t maxLines_;
    QObject receiver_; // lives on the GUI thread: deliveries are queued to it
    std::mutex mutex_; // guards the four members below
    std::deque<std::string> pending_;
    std::uint64_t droppedPending_ = 0;
    bool live_ = false;           // the window exists: lines go to it
    bool deliveryPosted_ = false; // a delivery is queued and has not yet run
    ProtocolTrace trace_;         // after the members its sink uses
    std::vector<std::unique_ptr<TracingLink>> links_;
    QPointer<ProtocolLogWindow> window_;
};

} // namespace telim
