// What the main window offers beyond its documented menus: the Tools menu (comparisons,
// the history, the protocol log), the status bar (fields changed, local or remote mode and
// the target in use), the marks of changed fields and help in context.
#include "app/CompareDialog.h"
#include "app/FileDialog.h"
#include "app/FormWidgets.h"
#include "app/HelpBrowser.h"
#include "app/HistoryDialog.h"
#include "app/MainWindow.h"
#include "app/MessageBoxes.h"
#include "files/ConfigFile.h"
#include "files/ConfigHistory.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>

namespace telim {

namespace {

constexpr const char* kConfigurationFilter = "Configuration files (*.qcf)";

} // namespace

// Builds the mode text from the remote target: the address, then any digipeaters in their order
// after " via", then the system. For example, address 5 with digipeaters 2 and 7 in system 1 gives
// "Remote, target 5 via 2, 7 (system 1)". With no digipeaters the " via" part is left out
// entirely.
std::string remoteTargetText(const std::optional<RemoteTarget>& target) {
    if (!target) return "Remote, no target chosen yet";
    std::string text = "Remote, target " + std::to_string(target->address);
    if (!target->digipeaters.empty()) {
        text += " via";
        const char* separator = " ";
        // The first digipeater follows a single blank and each later one follows ", ", so the list
        // never starts with a comma.
        for (const std::uint8_t d : target->digipeaters) {
            text += separator + std::to_string(d);
            separator = ", ";
        }
    }
    return text + " (system " + std::to_string(target->system) + ")";
}

// Inserts the Tools menu ahead of `before`, and the `add` lambda gives each action its object
// name, shortcut and slot. Only the compare-with-modem and protocol-log actions are kept in
// members, because renderTools and setProtocolLogOpener change their enabled state afterwards.
void MainWindow::buildToolsMenu(QMenuBar* bar, QAction* before) {
    auto* tools = new QMenu(QStringLiteral("&Tools"), bar);
    tools->setObjectName(QStringLiteral("tools"));
    bar->insertMenu(before, tools);
    const auto add = [this, tools](const char* name, const char* text, const QKeySequence& keys,
                                   void (MainWindow::*slot)()) {
        QAction* a = tools->addAction(QString::fromLatin1(text));
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(keys);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    compareModemAction_ = add("compareModem", "Compare with &Modem...",
                              QKeySequence(Qt::CTRL | Qt::Key_M), &MainWindow::compareWithModem);
    add("compareFile", "Compare with &File...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O),
        &MainWindow::compareWithFile);
    tools->addSeparator();
    add("history", "&History...", QKeySequence(Qt::CTRL | Qt::Key_H), &MainWindow::openHistory);
    protocolLogAction_ = add("protocolLog", "&Protocol Log", QKeySequence(Qt::CTRL | Qt::Key_L),
                             &MainWindow::openProtocolLog);
    // The action becomes usable only once setProtocolLogOpener hands in a non-empty opener.
    protocolLogAction_->setEnabled(false); // until the program gives the log
}

// The changed-fields label takes the stretch, while the mode label is added as a permanent widget,
// which Qt keeps visible when a temporary status message is shown.
void MainWindow::buildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setSizeGripEnabled(false);
    changesLabel_ = new QLabel(bar);
    changesLabel_->setObjectName(QStringLiteral("ChangedFields"));
    changesLabel_->setAccessibleName(QStringLiteral("Changed fields"));
    bar->addWidget(changesLabel_, 1);
    modeLabel_ = new QLabel(bar);
    modeLabel_->setObjectName(QStringLiteral("ModeShown"));
    bar->addPermanentWidget(modeLabel_);
    for (QLabel* label : {changesLabel_, modeLabel_})
        label->setContentsMargins(6, 0, 6, 0);
}

// Brings the window title, the mode label, the changed-fields label and the compare-with-modem
// action in line with the form. In remote mode the mode text is also appended to the caption in
// brackets, as in "... [Remote, target 5 (system 1)]". Each widget is set only when its text
// differs.
void MainWindow::renderTools() {
    QString caption = q(form_.windowCaption());
    QString mode = QStringLiteral("Local");
    if (form_.exchanges().mode() == Mode::Remote) {
        mode = q(remoteTargetText(form_.exchanges().remoteTargetInUse()));
        caption += QStringLiteral("  [") + mode + QLatin1Char(']');
    }
    if (windowTitle() != caption) setWindowTitle(caption);
    // The null checks let this run whether or not the status bar and the Tools menu have been
    // built yet.
    if (modeLabel_ && modeLabel_->text() != mode) {
        modeLabel_->setText(mode);
        modeLabel_->setAccessibleName(mode);
    }
    const QString changed = q(form_.files().changedFieldsText());
    if (changesLabel_ && changesLabel_->text() != changed) {
        changesLabel_->setText(changed);
        changesLabel_->setAccessibleDescription(changed);
    }
    // Comparing with the modem follows the same readWriteEnabled state as reading and writing.
    if (compareModemAction_) compareModemAction_->setEnabled(form_.exchanges().readWriteEnabled());
}

void MainWindow::markChanged(QWidget* w, bool changed) {
    // Bold as well as tinted: the mark still reads where a high-contrast theme sets its own
    // colours.
    QFont font = w->font();
    if (font.bold() != changed) {
        font.setBold(changed);
        w->setFont(font);
    }
    w->setProperty("changed", changed);
    // A field's palette shows whether it is locked; other controls get theirs back.
    auto* edit = qobject_cast<QLineEdit*>(w);
    const char* const kOwn = "paletteUnmarked";
    // The control's own palette is stored once, in a dynamic property, the first time it is
    // marked, so unmarking puts that palette back rather than a tinted one. Line edits skip this
    // and take lockedPalette_ or editablePalette_ by their read-only state.
    if (!edit && !w->property(kOwn).isValid()) w->setProperty(kOwn, w->palette());
    QPalette palette = edit ? (edit->isReadOnly() ? lockedPalette_ : editablePalette_)
                            : w->property(kOwn).value<QPalette>();
    if (changed) {
        const QColor tint(0xFF, 0xE0, 0x8A);
        palette.setColor(QPalette::Base, tint);
        palette.setColor(QPalette::Window, tint);
        palette.setColor(QPalette::Button, tint); // the parity and power selectors
        palette.setColor(QPalette::ButtonText, Qt::black);
        palette.setColor(QPalette::Text, Qt::black);
        palette.setColor(QPalette::WindowText, Qt::black);
    }
    w->setPalette(palette);
    // Auto-fill is on only while the control is marked, so the tinted Window colour is painted
    // behind controls that do not fill their own background.
    w->setAutoFillBackground(changed);
}

// An empty function disables the action again, and openProtocolLog tests the same emptiness, so a
// trigger without an opener does nothing.
void MainWindow::setProtocolLogOpener(std::function<void()> open) {
    protocolLogOpener_ = std::move(open);
    if (protocolLogAction_) protocolLogAction_->setEnabled(static_cast<bool>(protocolLogOpener_));
}

void MainWindow::openProtocolLog() {
    if (protocolLogOpener_) protocolLogOpener_();
}

void MainWindow::compareWithModem() {
    form_.exchanges().compareWithModem();
    render();
}

void MainWindow::showModemComparison(const ConfigFileData& modem) {
    // The read that brought it is still ending: the dialog opens once it has.
    QTimer::singleShot(0, this, [this, modem] {
        const QString port = QString::number(form_.exchanges().portNumber());
        showComparison(modem, {CompareSource::Modem, QStringLiteral("Modem (port ") + port + ')',
                               QStringLiteral("the modem on port ") + port});
    });
}

// The callback lets the dialog re-render the main window while it runs modally, and render runs
// once more after it closes.
void MainWindow::showComparison(const ConfigFileData& other, const CompareTarget& target) {
    CompareDialog dialog(
        form_, other, target, [this] { render(); }, this);
    dialog.exec();
    render();
}

void MainWindow::compareWithFile() {
    renderState();
    QString folder = startFolder();
    const auto path = execFileDialog(this, false, QStringLiteral("CompareFileDialog"),
                                     QString::fromLatin1(kConfigurationFilter), folder, "*.qcf");
    if (!path) return;
    // folder_ takes the dialog's folder only after a file was picked; a cancel returns before this
    // line.
    folder_ = folder;
    compareWithFileAt(*path);
}

void MainWindow::compareWithFileAt(const std::string& path) {
    const ConfigFileResult read = ConfigFile::read(path);
    // A file that cannot be read is reported in a message box, and no comparison opens.
    if (!read.ok()) {
        execMessageBox(this, {read.error().messageBoxText, read.error().title});
        return;
    }
    // The file name without its directories serves as both names of the other side.
    const QString name = QFileInfo(q(path)).fileName();
    showComparison(read.data(), {CompareSource::File, name, name});
}

void MainWindow::openHistory() {
    renderState();
    HistoryActions actions;
    // Each callback returns a success flag and, on failure, an optional text for the user. render
    // runs after each attempt to open an entry, so the window shows whatever the attempt left.
    actions.open = [this](const HistoryEntry& e) -> HistoryOutcome {
        const bool opened = form_.files().openCopyOf(e.path);
        render();
        if (opened) return {true, {}};
        // The Link Test tab is the one cause of a failed open this code can name, so it is
        // mentioned only while that tab is shown.
        return {false, form_.linkTester().sequence().linkTestShown()
                           ? "Leave the Link Test tab first, then open the entry."
                           : "The entry was not opened."};
    };
    actions.write = [this](const HistoryEntry& e) -> HistoryOutcome {
        if (!form_.exchanges().readWriteEnabled())
            return {false, "Turn the modem on (Turn ON) first, then write the entry."};
        // No is the default answer, so Enter alone does not write. The entry is opened as a copy
        // before WriteData is pressed, so a failed open writes nothing.
        const MsgAnswer sure =
            execMessageBox(this, {"Write " + e.name + " to the modem?", "Write to Modem",
                                  MsgIcon::None, MsgButtons::YesNo, MsgAnswer::No});
        if (sure != MsgAnswer::Yes) return {false, {}};
        if (!form_.files().openCopyOf(e.path)) {
            render();
            return {false, "The entry was not opened, so nothing was written."};
        }
        form_.button(Item::WriteData);
        render();
        return {true, {}};
    };
    actions.compare = [this](const HistoryEntry& e) -> HistoryOutcome {
        compareWithFileAt(e.path);
        // The outcome carries no text whether or not the file could be read, because
        // compareWithFileAt shows its own message box on a read error.
        return {false, {}};
    };
    HistoryDialog dialog(std::move(actions), {}, this);
    dialog.exec();
    render();
}

QString MainWindow::contextHelpTopic(const QWidget* from) const {
    // Walks up the parents from `from`, or from the focused widget when `from` is null, to the
    // first widget whose object name maps to a topic other than index.html. A widget with no topic
    // of its own therefore gets its nearest parent's topic. With no match, or nothing focused, the
    // result is index.html.
    for (const QWidget* w = from ? from : QApplication::focusWidget(); w; w = w->parentWidget()) {
        const QString topic = helpTopicFor(w->objectName());
        if (topic != QStringLiteral("index.html")) return topic;
    }
    return QStringLiteral("index.html");
}

void MainWindow::openHelpOn(const QString& topic) {
    // Over a modal dialog the help must be a window of that dialog, or it takes no input.
    QWidget* modal = QApplication::activeModalWidget();
    HelpBrowser* help = help_;
    // A help window over a modal dialog is a child of that dialog and is deleted on close, so each
    // such call makes a new one. Otherwise the single help_ window is created on first use and
    // reused after that.
    if (modal && modal != this) {
        help = new HelpBrowser(modal);
        help->setWindowFlag(Qt::Window);
        help->setAttribute(Qt::WA_DeleteOnClose);
    } else if (!help) {
        help = help_ = new HelpBrowser(this);
    }
    help->showTopic(topic);
    help->show();
    help->raise();
    help->activateWindow();
}

} // namespace telim
