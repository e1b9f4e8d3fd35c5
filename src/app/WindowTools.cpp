// The Tools menu (comparisons with a modem or a file, the history, the protocol log) and
// the status bar (fields changed, local or remote mode and the target in use).
#include "app/WindowTools.h"

#include "app/CheckLinkDialog.h"
#include "app/CompareDialog.h"
#include "app/FileDialog.h"
#include "app/FormWidgets.h"
#include "app/HistoryDialog.h"
#include "app/MainWindow.h"
#include "app/MessageBoxes.h"
#include "engine/FieldDifferences.h"
#include "engine/LinkRules.h"
#include "files/ConfigFile.h"
#include "files/ConfigHistory.h"
#include "files/HistoryLine.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

namespace telim {

namespace {

// Passed to the file dialog together with "*.qcf", so both dialogs offer only configuration files.
constexpr const char* kConfigurationFilter = "Configuration files (*.qcf)";

} // namespace

// Builds the mode text of the status bar and caption; for example address 5, digipeaters {2, 7}
// and system 3 give "Remote, target 5 via 2, 7 (system 3)", and with no digipeaters the " via"
// part is left out.
std::string remoteTargetText(const std::optional<RemoteTarget>& target) {
    if (!target) return "Remote, no target chosen yet";
    std::string text = "Remote, target " + std::to_string(target->address);
    if (!target->digipeaters.empty()) {
        text += " via";
        // The first digipeater follows " via" after a space, and each later one after ", ".
        const char* separator = " ";
        for (const std::uint8_t d : target->digipeaters) {
            text += separator + std::to_string(d);
            separator = ", ";
        }
    }
    return text + " (system " + std::to_string(target->system) + ")";
}

// The window is the QObject parent, so this object is destroyed with the window that `window_`
// refers to.
WindowTools::WindowTools(MainWindow& window) : QObject(&window), window_(window) {}

void WindowTools::buildMenu(QMenuBar* bar, QAction* before) {
    auto* tools = new QMenu(QStringLiteral("&Tools"), bar);
    tools->setObjectName(QStringLiteral("tools"));
    bar->insertMenu(before, tools);
    // Each entry gets an object name, a shortcut and a slot; the action is returned so that the
    // entries render() or setProtocolLogOpener() update later can be kept.
    const auto add = [this, tools](const char* name, const char* text, const QKeySequence& keys,
                                   void (WindowTools::*slot)()) {
        QAction* a = tools->addAction(QString::fromLatin1(text));
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(keys);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    compareModemAction_ = add("compareModem", "Compare with &Modem...",
                              QKeySequence(Qt::CTRL | Qt::Key_M), &WindowTools::compareWithModem);
    add("compareFile", "Compare with &File...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O),
        &WindowTools::compareWithFile);
    add("checkLink", "Check &Link...", QKeySequence(Qt::CTRL | Qt::Key_K), &WindowTools::checkLink);
    tools->addSeparator();
    add("history", "&History...", QKeySequence(Qt::CTRL | Qt::Key_H), &WindowTools::openHistory);
    protocolLogAction_ = add("protocolLog", "&Protocol Log", QKeySequence(Qt::CTRL | Qt::Key_L),
                             &WindowTools::openProtocolLog);
    // setProtocolLogOpener() enables it once it is given a non-empty function.
    protocolLogAction_->setEnabled(false); // until the program gives the log
}

void WindowTools::buildStatusBar(QStatusBar* bar) {
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setSizeGripEnabled(false);
    changesLabel_ = new QLabel(bar);
    changesLabel_->setObjectName(QStringLiteral("ChangedFields"));
    changesLabel_->setAccessibleName(QStringLiteral("Changed fields"));
    // The stretch of 1 lets the changed-fields text take the free width, and the mode sits at the
    // permanent right end.
    bar->addWidget(changesLabel_, 1);
    modeLabel_ = new QLabel(bar);
    modeLabel_->setObjectName(QStringLiteral("ModeShown"));
    bar->addPermanentWidget(modeLabel_);
    for (QLabel* label : {changesLabel_, modeLabel_})
        label->setContentsMargins(6, 0, 6, 0);
}

// Each text is set only when it differs from what is shown, so repeated renders do not re-announce
// unchanged labels. The null checks let render() run before buildStatusBar() or buildMenu(). In
// remote mode the caption gains the mode in brackets, such as "Name  [Remote, target 5 (system
// 3)]".
void WindowTools::render() {
    MainForm& form_ = window_.form();
    QString caption = q(form_.windowCaption());
    QString mode = QStringLiteral("Local");
    if (form_.exchanges().mode() == Mode::Remote) {
        mode = q(remoteTargetText(form_.exchanges().remoteTargetInUse()));
        caption += QStringLiteral("  [") + mode + QLatin1Char(']');
    }
    if (window_.windowTitle() != caption) window_.setWindowTitle(caption);
    if (modeLabel_ && modeLabel_->text() != mode) {
        modeLabel_->setText(mode);
        modeLabel_->setAccessibleName(mode);
    }
    const QString changed = q(form_.files().changedFieldsText());
    if (changesLabel_ && changesLabel_->text() != changed) {
        changesLabel_->setText(changed);
        changesLabel_->setAccessibleDescription(changed);
    }
    // Comparing with the modem needs a read, so the entry follows whether reading and writing are
    // possible.
    if (compareModemAction_) compareModemAction_->setEnabled(form_.exchanges().readWriteEnabled());
}

void WindowTools::setProtocolLogOpener(std::function<void()> open) {
    protocolLogOpener_ = std::move(open);
    // An empty function disables the entry again, and openProtocolLog() then does nothing.
    if (protocolLogAction_) protocolLogAction_->setEnabled(static_cast<bool>(protocolLogOpener_));
}

void WindowTools::openProtocolLog() {
    if (protocolLogOpener_) protocolLogOpener_();
}

void WindowTools::compareWithModem() {
    // Only starts the read; its result arrives later through showModemComparison() or
    // comparisonReadFailed().
    window_.form().exchanges().compareWithModem();
    window_.render();
}

// The branches are tried in order: the read-back after "Make the Remote Agree", then a pending
// link check, then a plain comparison. Each dialog opens from a zero-delay timer, so it runs only
// after the code that delivered the read has returned.
void WindowTools::showModemComparison(const ConfigFileData& modem) {
    if (agreeing_ && agreeing_->verifying) {
        // The read-back of a remote made to agree.
        const Agreeing done = *agreeing_;
        agreeing_.reset();
        // The read-back carries no port, so B's port is copied in; otherwise the port would show
        // up as a difference.
        ConfigFileData held = modem;
        held.port = done.b.port;
        const auto differences = compareConfigurations(done.b, held);
        // Captures copies, because agreeing_ has already been reset when the timer fires.
        QTimer::singleShot(0, this, [this, done, held, differences] {
            if (!differences.empty()) {
                std::string list;
                // Each difference becomes a line such as "channel 2 power: written 5, holds 3",
                // and the channel prefix is dropped for channel 0.
                for (const FieldDifference& d : differences)
                    list += "\n" +
                            (d.channel == 0 ? "" : "channel " + std::to_string(d.channel) + " ") +
                            d.field + ": written " + d.a + ", holds " + d.b;
                tell("The remote modem was written but holds a different configuration:" + list,
                     true);
                return;
            }
            // Lowercases the target text after "the", which gives for example "the remote, target
            // 5 (system 3)".
            const QString name =
                QStringLiteral("the ") +
                q(remoteTargetText(window_.form().exchanges().remoteTargetInUse())).toLower();
            showLinkCheck(done.a, held, name, true);
        });
        return;
    }
    if (checkPending_) {
        // A link check read the remote modem: the check opens once the read has ended.
        const ConfigFileData onScreen = *checkPending_;
        // Reset before the deferred dialog, so a later read is not taken for this check.
        checkPending_.reset();
        const QString name =
            QStringLiteral("the ") +
            q(remoteTargetText(window_.form().exchanges().remoteTargetInUse())).toLower();
        QTimer::singleShot(
            0, this, [this, onScreen, modem, name] { showLinkCheck(onScreen, modem, name, true); });
        return;
    }
    // The read that brought it is still ending: the dialog opens once it has.
    QTimer::singleShot(0, this, [this, modem] {
        const QString port = QString::number(window_.form().exchanges().portNumber());
        showComparison(modem, {CompareSource::Modem, QStringLiteral("Modem (port ") + port + ')',
                               QStringLiteral("the modem on port ") + port});
    });
}

void WindowTools::showComparison(const ConfigFileData& other, const CompareTarget& target) {
    CompareDialog dialog(
        window_.form(), other, target, [this] { window_.render(); }, &window_);
    dialog.exec();
    window_.render();
}

void WindowTools::checkLink() {
    window_.renderState();
    MainForm& form = window_.form();
    std::string problem;
    const auto onScreen = onScreenConfiguration(form, problem);
    // onScreenConfiguration() yields nothing when a field on screen is not valid.
    if (!onScreen) { // the form has shown why and given the field the focus
        window_.render();
        return;
    }
    QMessageBox choose(QMessageBox::Question, QStringLiteral("Check Link"),
                       QStringLiteral("Check the configuration on screen against:"),
                       QMessageBox::Cancel, &window_);
    choose.setObjectName(QStringLiteral("CheckLinkChoice"));
    QPushButton* remote =
        choose.addButton(QStringLiteral("&Remote Modem"), QMessageBox::AcceptRole);
    remote->setObjectName(QStringLiteral("CheckRemote"));
    QPushButton* file = choose.addButton(QStringLiteral("&File..."), QMessageBox::AcceptRole);
    file->setObjectName(QStringLiteral("CheckFile"));
    // Cancel, or closing the box, clicks neither button, so the early return below ends the check.
    choose.setDefaultButton(remote);
    choose.exec();
    if (choose.clickedButton() == file) {
        const auto path = chooseConfigurationFile(QStringLiteral("CheckFileDialog"));
        if (!path) return;
        if (const auto other = readConfigurationFile(*path))
            showLinkCheck(*onScreen, *other, QFileInfo(q(*path)).fileName(), false);
        return;
    }
    if (choose.clickedButton() != remote) return;
    // The remote read needs remote mode with the modem turned on; otherwise the user is told how
    // to get there.
    if (form.exchanges().mode() != Mode::Remote || !form.exchanges().readWriteEnabled()) {
        execMessageBox(&window_,
                       {"A link check reads the remote modem over the air. Choose Options > Mode "
                        "> Remote, press Turn ON, then choose Check Link again.",
                        "Check Link", MsgIcon::Information});
        return;
    }
    // Set before the read starts, so that showModemComparison() takes the link-check branch when
    // the read ends.
    checkPending_ = *onScreen;
    form.exchanges().compareWithModem(); // the remote dialog asks which modem
    // A read that did not start (the dialog cancelled, the port refused) ends the check.
    if (form.exchanges().lastExchange().result != ExchangeResult::Running) checkPending_.reset();
    window_.render();
}

void WindowTools::showLinkCheck(const ConfigFileData& a, const ConfigFileData& b,
                                const QString& nameB, bool remote) {
    ConfigFileData other = b;
    other.port = a.port; // a modem holds no port number
    CheckLinkDialog dialog(a, other, nameB, remote, &window_);
    dialog.exec();
    window_.render();
    // The agreement starts only after the dialog has closed and the window has rendered.
    if (dialog.agreeChosen()) makeRemoteAgree(a, other);
}

void WindowTools::tell(const std::string& text, bool failure) {
    // Every message here belongs to the "Make the Remote Agree" flow, which is why the title is
    // fixed.
    execMessageBox(&window_, {text, "Make the Remote Agree",
                              failure ? MsgIcon::Critical : MsgIcon::Information});
    window_.render();
}

// Steps in order: work out the image B can take, stop if nothing needs fixing, keep B's current
// configuration in the history, then write. A failure at any step writes nothing and says why.
void WindowTools::makeRemoteAgree(const ConfigFileData& a, const ConfigFileData& b) {
    MainForm& form = window_.form();
    std::vector<RemoteFix> fixes;
    std::string problem;
    const auto agreeing = agreeingRemote(a, b, fixes, problem);
    if (!agreeing) {
        tell("The remote modem cannot take A's values: " + problem + ". Nothing was written.",
             true);
        return;
    }
    if (fixes.empty()) {
        tell("The remote modem already holds what it can: nothing was written.", false);
        return;
    }
    // What the remote modem holds now goes to the history first, as telimctl keeps it.
    std::string why;
    const int port = form.exchanges().portNumber();
    // The backup comes before the write, so a write that fails halfway still leaves the old
    // configuration in the history.
    if (!keepInHistory(b, HistoryLine::onPort(port), kRemoteBackupOrigin, why)) {
        tell("The remote modem's configuration could not be kept in the history (" + why +
                 "): nothing was written.",
             true);
        return;
    }
    // Set before the write, because remoteImageWritten() ignores a write with no agreement under
    // way; verifying stays false until the write is accepted.
    agreeing_ = Agreeing{a, *agreeing, false};
    if (!form.exchanges().writeImageToRemote(*agreeing)) {
        agreeing_.reset();
        tell("Turn the modem on in remote mode and read the remote modem first: nothing was "
             "written.",
             true);
        return;
    }
    window_.render();
}

void WindowTools::remoteImageWritten(bool accepted) {
    // Writes that "Make the Remote Agree" did not start are not handled here.
    if (!agreeing_) return;
    MainForm& form = window_.form();
    if (!accepted) {
        agreeing_.reset();
        // The status text is read now, before the deferred message, while it still describes this
        // write.
        const std::string status = form.item(Item::ErrMsg1).caption;
        QTimer::singleShot(0, this, [this, status] {
            tell("The remote modem did not take the write (" + status +
                     "). It may hold its old or the new configuration; its old one is kept in "
                     "the history (Tools > History...).",
                 true);
        });
        return;
    }
    // Read back where the remote modem now answers: its new address and system code.
    RemoteTarget target = *form.exchanges().remoteTargetInUse();
    const AnsweringIdentity identity = answeringIdentity(agreeing_->b);
    target.address = static_cast<std::uint8_t>(identity.address);
    target.system = static_cast<std::uint8_t>(identity.system);
    // Marks the next modem read as this verification, so showModemComparison() compares it against
    // what was written.
    agreeing_->verifying = true;
    QTimer::singleShot(0, this, [this, target] {
        // A read-back that cannot start ends the agreement here; otherwise its result arrives
        // through showModemComparison() or comparisonReadFailed().
        if (!window_.form().exchanges().readRemoteAt(target)) {
            agreeing_.reset();
            tell("The remote modem was written, but it could not be read back.", true);
        }
        window_.render();
    });
}

void WindowTools::comparisonReadFailed() {
    // A failed read always ends a pending link check; only an agreement under way is reported.
    checkPending_.reset();
    if (!agreeing_) return;
    agreeing_.reset();
    const std::string status = window_.form().item(Item::ErrMsg1).caption;
    QTimer::singleShot(0, this, [this, status] {
        tell("The remote modem took the write but could not be read back (" + status +
                 "): check it again with Check Link.",
             true);
    });
}

std::optional<std::string> WindowTools::chooseConfigurationFile(const QString& dialogName) {
    QString folder = window_.startFolder();
    // The dialog may change `folder`, and the window keeps it only when a file was chosen.
    auto path = execFileDialog(&window_, false, dialogName,
                               QString::fromLatin1(kConfigurationFilter), folder, "*.qcf");
    if (path) window_.folder_ = folder;
    return path;
}

std::optional<ConfigFileData> WindowTools::readConfigurationFile(const std::string& path) {
    const ConfigFileResult read = ConfigFile::read(path);
    if (read.ok()) return read.data();
    // On failure the reader's own message text and title are shown, and the caller gets nullopt.
    execMessageBox(&window_, {read.error().messageBoxText, read.error().title});
    return std::nullopt;
}

void WindowTools::compareWithFile() {
    window_.renderState();
    if (const auto path = chooseConfigurationFile(QStringLiteral("CompareFileDialog")))
        compareWithFileAt(*path);
}

void WindowTools::compareWithFileAt(const std::string& path) {
    const auto other = readConfigurationFile(path);
    if (!other) return;
    const QString name = QFileInfo(q(path)).fileName();
    // The file name serves both as the label of the compared column and in the description.
    showComparison(*other, {CompareSource::File, name, name});
}

void WindowTools::openHistory() {
    window_.renderState();
    MainForm& form = window_.form();
    HistoryActions actions;
    // The lambdas capture `form` by reference; this is only valid while the modal dialog below
    // runs inside this method.
    actions.open = [this, &form](const HistoryEntry& e) -> HistoryOutcome {
        const bool opened = form.files().openCopyOf(e.path);
        window_.render();
        if (opened) return {true, {}};
        // When the copy is not opened and the Link Test tab is showing, the message names that tab
        // as the cause.
        return {false, form.linkTester().sequence().linkTestShown()
                           ? "Leave the Link Test tab first, then open the entry."
                           : "The entry was not opened."};
    };
    actions.write = [this, &form](const HistoryEntry& e) -> HistoryOutcome {
        if (!form.exchanges().readWriteEnabled())
            return {false, "Turn the modem on (Turn ON) first, then write the entry."};
        // Asks for confirmation with No as the default, then opens the entry and presses Write
        // Data on the form, so what is written is what was opened.
        const MsgAnswer sure =
            execMessageBox(&window_, {"Write " + e.name + " to the modem?", "Write to Modem",
                                      MsgIcon::None, MsgButtons::YesNo, MsgAnswer::No});
        if (sure != MsgAnswer::Yes) return {false, {}};
        if (!form.files().openCopyOf(e.path)) {
            window_.render();
            return {false, "The entry was not opened, so nothing was written."};
        }
        form.button(Item::WriteData);
        window_.render();
        return {true, {}};
    };
    actions.compare = [this, &form](const HistoryEntry& e) -> HistoryOutcome {
        compareWithFileAt(e.path);
        // The comparison opens its own dialog; the result reports nothing further to the history
        // dialog.
        return {false, {}};
    };
    // Runs modally, so every action above executes while `form` and this object are still alive.
    HistoryDialog dialog(std::move(actions), {}, &window_);
    dialog.exec();
    window_.render();
}

} // namespace telim
