#include "app/MainWindow.h"
#include "app/WindowTools.h"

#include "app/FileDialog.h"
#include "app/FormWidgets.h"
#include "app/MessageBoxes.h"
#include "app/SelectorLabel.h"

#include "app/AboutDialog.h"
#include "app/CodeDialog.h"
#include "app/HelpBrowser.h"
#include "app/PortSelectorDialog.h"
#include "app/RemoteDialog.h"
#include "qt/QtFormTimer.h"
#include "qt/SystemBeep.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#ifndef TELIM_VERSION
#define TELIM_VERSION "0.0.0"
#endif

namespace telim {

namespace {

/// The logo of a name ("Image2" is 2); 0 for any other name. The logos are pictures, not
/// items of the form.
int logoNumber(const std::string& name) {
    for (int logo = 1; logo <= 3; ++logo)
        if (name == "Image" + std::to_string(logo)) return logo;
    return 0;
}

Key keyOf(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return Key::Enter;
    case Qt::Key_Left: return Key::Left;
    case Qt::Key_Right: return Key::Right;
    case Qt::Key_Up: return Key::Up;
    case Qt::Key_Down: return Key::Down;
    case Qt::Key_F5: return Key::F5;
    case Qt::Key_F6: return Key::F6;
    case Qt::Key_J: return Key::J;
    default: return Key::Other;
    }
}

const char* const kFileFilter = "Configuration files (*.qcf)";

/// The dialogs show configuration files; a preset that names a file (rather than the
/// "*.qcf" pattern, which the filter already is) is proposed in the file-name box.
} // namespace

MainWindow::MainWindow(FormSettings settings, QWidget* parent)
    : QMainWindow(parent), form_(*this, std::move(settings)) {
    setObjectName(QStringLiteral("Form1"));
    items_.setButtonHelp([this](const std::string& name) {
        if (logoNumber(name) != 0) return form_.logoHelpText();
        const auto item = itemNamed(name);
        return item ? form_.itemHelpText(*item) : std::string();
    });
    items_.setAnnounced([this](const QString& message) { emit statusAnnounced(message); });
    tools_ = new WindowTools(*this);
    buildMenus();

    tabs_ = new QTabWidget;
    tabs_->setObjectName(QStringLiteral("SSTab1"));
    tabs_->setAccessibleName(QStringLiteral("Pages"));
    tabs_->addTab(buildChannelPage(false), QStringLiteral("Basic"));
    tabs_->addTab(buildChannelPage(true), QStringLiteral("Advanced"));
    tabs_->addTab(buildLinkTestPage(), QStringLiteral("Link Test"));
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        form_.tabChanged(index);
        render();
    });

    auto* labOptions = new QPushButton(q(form_.item("PassOption").caption));
    registerItem("PassOption", labOptions);
    connect(labOptions, &QPushButton::clicked, this, [this] {
        form_.button(Item::PassOption);
        render();
    });
    tabs_->setCornerWidget(labOptions, Qt::TopRightCorner);

    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(tabs_);
    setCentralWidget(central);

    editablePalette_ = QApplication::palette("QLineEdit");
    lockedPalette_ = editablePalette_;
    for (auto group : {QPalette::Active, QPalette::Inactive})
        lockedPalette_.setColor(group, QPalette::Base,
                                editablePalette_.color(group, QPalette::Window));

    timer1_ = std::make_unique<QtFormTimer>(form_.timer1(), [this] {
        form_.timer1Tick();
        render();
    });
    timer2_ = std::make_unique<QtFormTimer>(form_.timer2(), [this] {
        form_.timer2Tick();
        render();
    });
    timer3_ = std::make_unique<QtFormTimer>(form_.timer3(), [this] {
        form_.timer3Tick();
        render();
    });

    // Key preview, focus, key-up and pointer events of the window's controls.
    QCoreApplication::instance()->installEventFilter(this);
    renderState();
    // The first render sets texts while the pages are not shown yet, which their layouts
    // do not notice: recompute them, or a page shown later would widen the window.
    for (int i = 0; i < tabs_->count(); ++i) {
        if (QLayout* pageLayout = tabs_->widget(i)->layout()) {
            pageLayout->invalidate();
            pageLayout->activate();
        }
    }
}

MainWindow::~MainWindow() {
    QCoreApplication::instance()->removeEventFilter(this);
    // The children outlive this object's members while they are destroyed: their last
    // signals (a tab page removed, a focus change) must not reach the form any more.
    for (QObject* child : findChildren<QObject*>())
        QObject::disconnect(child, nullptr, this, nullptr);
}

void MainWindow::load() {
    form_.load();
    render();
}

void MainWindow::showTab(int index) {
    tabs_->setCurrentIndex(index);
}

// ---- rendering ------------------------------------------------------------------------------

void MainWindow::render() {
    renderState();
    if (auto target = form_.takeFocusRequest()) {
        const FocusTarget t = *target;
        QMetaObject::invokeMethod(
            this, [this, t] { applyFocus(t); }, Qt::QueuedConnection);
    }
}

void MainWindow::renderState() {
    tools_->render();
    for (Cell& cell : cells_)
        renderCell(cell);
    items_.render();
    for (Cover& cover : covers_)
        renderCover(cover);
    if (tabs_->currentIndex() != form_.screen().tab()) {
        const QSignalBlocker block(tabs_);
        tabs_->setCurrentIndex(form_.screen().tab());
    }
    if (ltTabs_ && ltTabs_->currentIndex() != form_.screen().ltTab()) {
        const QSignalBlocker block(ltTabs_);
        ltTabs_->setCurrentIndex(form_.screen().ltTab());
    }
    // The link test's page is built when its tab is first shown.
    if (linkTestPageFactory_ && tabs_->currentWidget()->isAncestorOf(linkTestArea_)) linkTestPage();
    if (extraRender_) extraRender_();
}

void MainWindow::setLinkTestPageFactory(std::function<QWidget*(MainWindow&)> factory) {
    linkTestPageFactory_ = std::move(factory);
    if (linkTestPageFactory_ && tabs_->currentWidget()->isAncestorOf(linkTestArea_)) linkTestPage();
}

QWidget* MainWindow::linkTestPage() {
    if (!linkTestPage_ && linkTestPageFactory_) {
        // Taken first: placing the page renders the window, which must not build it again.
        const auto factory = std::move(linkTestPageFactory_);
        linkTestPageFactory_ = nullptr;
        setLinkTestPage(factory(*this));
    }
    return linkTestPage_;
}

void MainWindow::setLinkTestPage(QWidget* page) {
    if (!page) return;
    if (ltTabs_) {
        // The page brings its own inner tab strip under the same name: only one may be found.
        ltTabs_->disconnect(this);
        delete ltTabs_;
        ltTabs_ = nullptr;
    }
    linkTestArea_->layout()->addWidget(page);
    linkTestPage_ = page;
    page->show();
    renderState();
}

void MainWindow::renderCell(Cell& cell) {
    const ControlState& s = form_.row(cell.ctl, cell.row);
    QWidget* w = cell.widget;
    const QSignalBlocker block(w);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        // Compared with what the field shows: resetting the same text would move the caret.
        const QString text = q(s.text);
        if (edit->text() != text) edit->setText(text);
        if (!cell.drawn || s.locked != cell.shown.locked) {
            edit->setReadOnly(s.locked);
            edit->setPalette(s.locked ? lockedPalette_ : editablePalette_);
        }
    } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
        if (box->isChecked() != s.checked) box->setChecked(s.checked);
    } else if (auto* selector = qobject_cast<SelectorLabel*>(w)) {
        selector->setValue(q(s.text));
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        if (!cell.drawn || s.text != cell.shown.text) label->setText(q(s.text));
    }
    if (!cell.drawn || s.enabled != cell.shown.enabled) w->setEnabled(s.enabled);
    if (!cell.drawn || s.visible != cell.shown.visible) w->setVisible(s.visible);
    // A screen reader reads the help line's text as the control's description; some
    // depend on other controls (the active group, RS485), so it is compared every time.
    const bool changed = form_.files().fieldChanged(cell.ctl, cell.row);
    const bool lockChanged = cell.drawn && s.locked != cell.shown.locked;
    if (changed != cell.changed || (changed && lockChanged)) markChanged(w, changed);
    cell.changed = changed;
    QString help = q(form_.helpText(cell.ctl, cell.row));
    if (changed)
        help = help.isEmpty() ? QStringLiteral("changed") : QStringLiteral("changed. ") + help;
    if (w->accessibleDescription() != help) w->setAccessibleDescription(help);
    cell.shown = s;
    cell.drawn = true;
}

void MainWindow::renderCover(Cover& cover) {
    const int usable = std::clamp(form_.channels().usableChannels(), 0, MainForm::kRows);
    const bool show = form_.item(cover.name).visible && usable < MainForm::kRows;
    if (show && cover.from != usable) {
        // Over rows usable+1..6 (grid row 0 holds the headers), the full width.
        cover.grid->removeWidget(cover.frame);
        cover.grid->addWidget(cover.frame, usable + 1, 0, MainForm::kRows - usable, cover.columns);
        cover.frame->raise();
        cover.from = usable;
    }
    if (show != cover.shown) {
        cover.frame->setVisible(show);
        cover.shown = show;
    }
}

void MainWindow::applyFocus(const FocusTarget& target) {
    QWidget* w = widgetOf(target);
    if (w && w->isEnabled()) w->setFocus(Qt::OtherFocusReason);
}

// ---- lookups ------------------------------------------------------------------------------

MainWindow::Cell* MainWindow::cellOf(const QObject* o) {
    auto found = cellIndex_.find(o);
    return found == cellIndex_.end() ? nullptr : &cells_[found->second];
}

const std::string* MainWindow::itemOf(const QObject* o) const {
    return o->isWidgetType() ? items_.nameOf(o) : nullptr;
}

std::optional<FocusTarget> MainWindow::targetOf(const QWidget* w) const {
    if (!w) return std::nullopt;
    if (auto found = cellIndex_.find(w); found != cellIndex_.end()) {
        const Cell& cell = cells_[found->second];
        return FocusTarget{cell.ctl, cell.row, {}};
    }
    if (const std::string* name = items_.nameOf(w)) return FocusTarget{Ctl::Count, 0, *name};
    return std::nullopt;
}

QWidget* MainWindow::widgetOf(const FocusTarget& target) const {
    if (target.ctl != Ctl::Count) {
        if (target.row < 0 || target.row >= MainForm::kRows) return nullptr;
        return cellWidgets_[static_cast<std::size_t>(target.ctl)]
                           [static_cast<std::size_t>(target.row)];
    }
    return items_.widget(target.name);
}

// ---- events --------------------------------------------------------------------------------

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        // The key preview sees a key once, when it is delivered to the focused control
        // of this window (or to the window itself when nothing has the focus).
        QWidget* focus = QApplication::focusWidget();
        const bool ours = focus ? watched == focus && focus->window() == this : watched == this;
        if (ours) return keyPreview(static_cast<QKeyEvent*>(event));
        // F1 in a dialog of this window opens the guide at the dialog's topic.
        // (To the focused control, or to the dialog itself when nothing in it has the focus.)
        const auto* key = static_cast<QKeyEvent*>(event);
        auto* target = qobject_cast<QWidget*>(watched);
        const bool delivered =
            target &&
            (watched == focus || (target->isWindow() && (!focus || focus->window() != target)));
        if (delivered && key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier &&
            !qobject_cast<HelpBrowser*>(target->window()) && target->window()->parentWidget() &&
            target->window()->parentWidget()->window() == this) {
            openHelpOn(contextHelpTopic(target));
            return true;
        }
        break;
    }
    case QEvent::KeyRelease:
        if (Cell* cell = cellOf(watched); cell && !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
            form_.keyUp(cell->ctl, cell->row);
            render();
        }
        break;
    case QEvent::FocusIn: {
        if (ignoredFocusReason(static_cast<QFocusEvent*>(event)->reason())) break;
        if (Cell* cell = cellOf(watched)) {
            form_.focusIn(cell->ctl, cell->row);
            render();
            if (auto* edit = qobject_cast<QLineEdit*>(cell->widget)) {
                // After the mouse press that gave the focus has placed the caret.
                QPointer<QLineEdit> guard(edit);
                QMetaObject::invokeMethod(
                    this,
                    [guard] {
                        if (guard && guard->hasFocus() && !guard->hasSelectedText())
                            guard->selectAll();
                    },
                    Qt::QueuedConnection);
            }
        } else if (const std::string* name = itemOf(watched)) {
            if (const auto item = itemNamed(*name)) form_.focusInItem(*item);
            render();
        }
        break;
    }
    case QEvent::FocusOut:
        if (ignoredFocusReason(static_cast<QFocusEvent*>(event)->reason())) break;
        if (Cell* cell = cellOf(watched)) {
            form_.focusOut(cell->ctl, cell->row);
            render();
        }
        break;
    case QEvent::Enter:
    case QEvent::MouseMove:
        if (Cell* cell = cellOf(watched)) {
            form_.mouseMove(cell->ctl, cell->row);
            render();
        } else if (const std::string* name = itemOf(watched)) {
            if (const int logo = logoNumber(*name)) form_.mouseMoveLogo(logo);
            else if (const auto item = itemNamed(*name)) form_.mouseMoveItem(*item);
            render();
        }
        break;
    case QEvent::MouseButtonPress:
        if (watched == tabs_->tabBar()) {
            form_.tabMousePress();
            render();
        }
        break;
    case QEvent::MouseButtonRelease:
        if (watched == tabs_->tabBar()) {
            form_.tabMouseRelease();
            render();
        }
        break;
    default: break;
    }
    return QMainWindow::eventFilter(watched, event);
}

bool MainWindow::keyPreview(QKeyEvent* event) {
    KeyContext key;
    key.key = keyOf(event->key());
    key.shift = event->modifiers().testFlag(Qt::ShiftModifier);
    key.alt = event->modifiers().testFlag(Qt::AltModifier);
    key.ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    QWidget* focus = QApplication::focusWidget();
    auto* edit = qobject_cast<QLineEdit*>(focus);
    if (edit) {
        key.caret = edit->cursorPosition();
        key.textLength = static_cast<int>(edit->text().size());
        key.hasSelection = edit->hasSelectedText();
    }
    const KeyOutcome outcome = form_.keyDown(key, targetOf(focus));
    if (edit && outcome.setCaret >= 0) edit->setCursorPosition(outcome.setCaret);
    bool consumed = outcome.consumed;
    if (!consumed && event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        openHelpOn(contextHelpTopic());
        consumed = true;
    }
    // The keyboard's way to the channel's Edit pop-up (copy, paste), which the mouse opens
    // with the right button on the channel's label: the Menu key or Shift+F10 in its row.
    const bool menuKey = (event->key() == Qt::Key_Menu && event->modifiers() == Qt::NoModifier) ||
                         (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
    if (!consumed && menuKey) {
        if (const Cell* cell = cellOf(focus)) {
            const int r = cell->row;
            popupAt_ = focus->mapToGlobal(QPoint(0, focus->height()));
            form_.labelMousePress(Ctl::LabelChan, r, true);
            form_.labelMouseRelease(Ctl::LabelChan, r, true);
            popupAt_.reset();
            consumed = true;
        }
    }
    render();
    return consumed;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!quitting_) form_.windowClosing();
    if (help_) help_->close();
    event->accept();
}

// ---- what the form asks of its window ---------------------------------------------------------

void MainWindow::beep() {
    SystemBeep::beep();
}

void MainWindow::setProtocolLogOpener(std::function<void()> open) {
    tools_->setProtocolLogOpener(std::move(open));
}

void MainWindow::showModemComparison(const ConfigFileData& modem) {
    tools_->showModemComparison(modem);
}

void MainWindow::remoteImageWritten(bool accepted) {
    tools_->remoteImageWritten(accepted);
}

void MainWindow::comparisonReadFailed() {
    tools_->comparisonReadFailed();
}

MsgAnswer MainWindow::messageBox(const MessageBoxRequest& request) {
    renderState(); // what the handler has set so far shows behind the box
    return execMessageBox(this, request);
}

QString MainWindow::startFolder() const {
    if (!folder_.isEmpty()) return folder_;
    // A Documents folder that does not exist would be offered as the file's name.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

std::optional<std::string> MainWindow::openFileDialog(const std::string& preset) {
    renderState();
    QString folder = startFolder();
    auto path = execFileDialog(this, false, QStringLiteral("CommonDialog1"),
                               QString::fromLatin1(kFileFilter), folder, preset);
    if (path) folder_ = folder;
    return path;
}

std::optional<std::string> MainWindow::saveFileDialog(const std::string& preset) {
    renderState();
    // The form asks "File Already Existing, OVERWRITE ?" itself.
    QString folder = startFolder();
    auto path = execFileDialog(this, true, QStringLiteral("CommonDialog1"),
                               QString::fromLatin1(kFileFilter), folder, preset);
    if (path) folder_ = folder;
    return path;
}

void MainWindow::sendTab(bool backwards) {
    // Like a key stroke put in the queue: it acts after the running handler.
    QMetaObject::invokeMethod(
        this, [this, backwards] { focusNextPrevChild(!backwards); }, Qt::QueuedConnection);
}

void MainWindow::showEditPopup() {
    renderState();
    editMenu_->popup(popupAt_.value_or(QCursor::pos()));
}

void MainWindow::openCodeDialog() {
    CodeDialog dialog(this);
    connect(&dialog, &CodeDialog::entered, this,
            [this](const QString& text) { form_.channels().codeDialogEnter(text.toStdString()); });
    connect(&dialog, &CodeDialog::closing, this,
            [this](const QString& text) { form_.channels().codeDialogClosed(text.toStdString()); });
    dialog.exec();
    render();
}

void MainWindow::openAbout() {
    AboutDialog about(QString::fromLatin1(MainForm::kProgramName),
                      QString::fromLatin1(TELIM_VERSION), this);
    about.exec();
}

void MainWindow::openHelp() {
    openHelpOn(QStringLiteral("index.html"));
}

void MainWindow::openWebPage() {
    // A missing browser is not an error of this program.
    QDesktopServices::openUrl(QUrl(q(form_.settings().webAddress)));
}

void MainWindow::openPortSelector() {
    renderState();
    PortSelectorDialog dialog(form_.exchanges().portNumber(), portDevices_, this);
    if (dialog.exec() == QDialog::Accepted && dialog.selectedIndex() >= 0)
        form_.exchanges().portSelectorOk(dialog.selectedIndex());
}

void MainWindow::openServiceWindow() {
    renderState();
    if (serviceWindowFactory_) serviceWindowFactory_(*this);
}

void MainWindow::openRemoteDialog() {
    renderState();
    RemoteDialog dialog(
        form_, [this] { renderState(); }, this);
    dialog.exec();
}

void MainWindow::quit() {
    quitting_ = true;
    if (help_) help_->close();
    QCoreApplication::exit(0);
}

} // namespace telim
