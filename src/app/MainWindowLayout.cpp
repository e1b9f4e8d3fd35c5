// Building the main window: menus, the two channel tabs, the link-test tab, the footers.
#include "app/ClickableLabel.h"
#include "app/FormCheckBox.h"
#include "app/FormWidgets.h"
#include "app/LogoWidget.h"
#include "app/MainWindow.h"
#include "app/SelectorLabel.h"
#include "app/StatusLabel.h"
#include "app/WindowTools.h"
#include "model/CodeTables.h"
#include "model/Variants.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace telim {

namespace {

// One column of a channel grid: the control placed in every row under it, its header text, and a
// second control sharing the same grid cell; Ctl::Count as the companion means the column holds
// one control only.
struct Column {
    Ctl ctl;
    const char* header; // lines separated by '\n'
    Ctl companion;      // a second control in the same column (Ctl::Count: none)
};

// Basic tab columns, left to right; the position in this array is the grid column. The empty
// headers (channel label, active box) leave row 0 blank above them, and the BaudDte column also
// holds ParityLabel in each row.
const Column kBasicColumns[] = {
    {Ctl::LabelChan, "", Ctl::Count},
    {Ctl::SysCode, "System Code", Ctl::Count},
    {Ctl::RxFreq, "RX Freq.", Ctl::Count},
    {Ctl::TxFreq, "TX Freq.", Ctl::Count},
    {Ctl::Broad, "Broad.", Ctl::Count},
    {Ctl::TimeDtx, "Time\nDTX", Ctl::Count},
    {Ctl::BaudDte, "Baud R. DTE /\nParity", Ctl::ParityLabel},
    {Ctl::Cts485, "Flow\nControl", Ctl::Count},
    {Ctl::PowerSel, "Power", Ctl::Count},
    {Ctl::Rt485, "RS485", Ctl::Count},
    {Ctl::RtcUpd, "RTC upd", Ctl::Count},
    {Ctl::Lbt, "LBT", Ctl::Count},
    {Ctl::DigRepeatT, "Dig. In\nRepet.\nTime", Ctl::Count},
    {Ctl::ChAttivo, "", Ctl::Count},
};

// Advanced tab columns, left to right; none has a companion, so every row cell here holds a single
// control.
const Column kAdvancedColumns[] = {
    {Ctl::LabelChan2, "", Ctl::Count},
    {Ctl::ChAttivo2, "", Ctl::Count},
    {Ctl::ItsAdr, "Its Addr", Ctl::Count},
    {Ctl::TarAdr, "Target", Ctl::Count},
    {Ctl::DigAdr, "Digip.", Ctl::Count},
    {Ctl::Repeat, "Repetition", Ctl::Count},
    {Ctl::Ack, "ACK", Ctl::Count},
    {Ctl::Nak2Dte, "Nak to Dte", Ctl::Count},
    {Ctl::Echo, "Echo", Ctl::Count},
    {Ctl::Add2Dte, "Addr to Dte", Ctl::Count},
    {Ctl::RxAddForTx, "Rx Addr for Tx", Ctl::Count},
    {Ctl::AddFromDte, "Addr from Dte", Ctl::Count},
    {Ctl::PwSavOff, "PwsavOff", Ctl::Count},
    {Ctl::PwSava, "PwSava", Ctl::Count},
};

/// Characters a text field must show without scrolling.
int fieldChars(Ctl c) {
    // The result is also the key of fieldWidths_, so these three cases mean at most three widths
    // are ever measured.
    switch (c) {
    case Ctl::RxFreq:
    case Ctl::TxFreq: return 10; // 869.412.50
    case Ctl::BaudDte: return 5; // 38400
    default: return 3;           // one byte
    }
}

// Rows count from 0, so the first channel's system code is "SysCode_0".
QString cellName(Ctl c, int r) {
    return QString::fromLatin1(ctlName(c)) + QLatin1Char('_') + QString::number(r);
}

/// What a screen reader calls a per-channel control: its column header on one line and the
/// channel ("Time DTX, Channel 2"); a column of two controls names each by its part of the
/// header ("Baud R. DTE /" "Parity").
QString accessibleCellName(const Column& column, Ctl c, int r) {
    // Worked example: TimeDtx, row 0 gives "Time\nDTX", then "Time DTX, Channel 1"; ParityLabel,
    // row 2 splits its column's header at " /\n" and takes the second part, giving "Parity,
    // Channel 3".
    QString header = QString::fromLatin1(column.header);
    if (column.companion != Ctl::Count) {
        const QStringList parts = header.split(QStringLiteral(" /\n"));
        header = c == column.companion ? parts.value(1) : parts.value(0);
    }
    header.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Both active columns have an empty header, so they get a fixed word instead.
    if (c == Ctl::ChAttivo || c == Ctl::ChAttivo2) header = QStringLiteral("Active");
    return header + QStringLiteral(", Channel ") + QString::number(r + 1);
}

/// Alt+letter clicks the button while its page is shown, as a caption's '&' would,
/// without changing the caption: the button takes the focus first (the field left is
/// checked), then it is clicked.
void addMnemonic(QPushButton* button, QWidget* page, Qt::Key letter) {
    // Parented to the page with a WidgetWithChildrenShortcut context, the shortcut fires only
    // while the focus is inside that page; each tab's footer can therefore use the same letters
    // for its own buttons without clashing.
    auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | letter), page);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(shortcut, &QShortcut::activated, button, [button] {
        // A disabled or hidden button cannot be clicked by the mouse either, so the shortcut does
        // nothing then.
        if (!button->isEnabled() || !button->isVisible()) return;
        // Taking the focus first makes the field being left lose it before the click handler runs,
        // so its value is checked ahead of the button's action.
        button->setFocus(Qt::ShortcutFocusReason);
        button->click();
    });
}

} // namespace

// ---- registry ---------------------------------------------------------------------------

void MainWindow::registerCell(Ctl c, int r, QWidget* w) {
    w->setObjectName(cellName(c, r));
    w->setMouseTracking(true);
    // A row hidden by the active group keeps its place: the columns do not move.
    QSizePolicy policy = w->sizePolicy();
    // Without this a hidden row would give up its space and the grid's columns would shift.
    policy.setRetainSizeWhenHidden(true);
    w->setSizePolicy(policy);
    // The index is taken before push_back, so it is the new element's position; an index stays
    // valid when cells_ reallocates, where a pointer into it would not.
    cellIndex_[w] = cells_.size();
    // drawn starts false and shown is default, so the first render draws every field of the cell.
    cells_.push_back(Cell{c, r, w, {}, false});
    // Indexed by control, then row, for direct lookup of any cell's widget.
    cellWidgets_[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)] = w;
}

void MainWindow::registerItem(const std::string& name, QWidget* w, ItemBinder::Binding binding) {
    items_.add(name, w, std::move(binding));
    // Mouse tracking lets mouse moves reach the widget without a button held down.
    w->setMouseTracking(true);
}

// ---- menus --------------------------------------------------------------------------------

QAction* MainWindow::makeAction(QMenu* menu, const std::string& name, bool checkable) {
    // The caption is read from the form once here; later changes come through the binder, which
    // also gets the action.
    auto* action = menu->addAction(q(form_.item(name).caption));
    action->setCheckable(checkable);
    items_.add(name, action);
    // The item is looked up once; if the name has none, a trigger only re-renders.
    const auto chosen = itemNamed(name);
    // Every menu intent is followed by a full render, which brings all widgets back in line with
    // the form.
    connect(action, &QAction::triggered, this, [this, chosen] {
        if (chosen) form_.menu(*chosen);
        render();
    });
    return action;
}

QMenu* MainWindow::makeMenu(QWidget* owner, const std::string& name) {
    auto* menu = new QMenu(q(form_.item(name).caption), owner);
    menu->setObjectName(q(name));
    items_.add(name, menu->menuAction());
    // Where the menu goes depends on its owner: a menu bar or a parent menu takes it in; any other
    // owner (the window, for Edit) leaves it unattached, so it opens only as a pop-up.
    if (auto* bar = qobject_cast<QMenuBar*>(owner)) bar->addMenu(menu);
    else if (auto* parentMenu = qobject_cast<QMenu*>(owner)) parentMenu->addMenu(menu);
    return menu;
}

void MainWindow::buildMenus() {
    QMenuBar* bar = menuBar();

    QMenu* file = makeMenu(bar, "file");
    makeAction(file, "open", false);
    makeAction(file, "save", false);
    makeAction(file, "saveas", false);
    file->addSeparator()->setObjectName(QStringLiteral("separator1"));
    makeAction(file, "exit", false);

    QMenu* options = makeMenu(bar, "options");
    QMenu* mode = makeMenu(options, "mode");
    makeAction(mode, "locale", true);
    makeAction(mode, "remoto", true);
    makeAction(options, "configport", false);
    QMenu* model = makeMenu(options, "model");
    for (const ModelItem& m : modelItems())
        makeAction(model, m.item, true);
    QMenu* bands = makeMenu(options, "bandsel");
    // A non-checkable bold entry that heads the sub-band list.
    QAction* heading = makeAction(bands, "titolo", false);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    // subBandInfo is dereferenced without a check, so it must return an entry for each k from 1 to
    // 15.
    for (int k = 1; k <= 15; ++k)
        makeAction(bands, subBandInfo(k)->item, true);
    QMenu* spacing = makeMenu(options, "canalization");
    makeAction(spacing, "khz12_5", true);
    makeAction(spacing, "khz25", true);

    QMenu* help = makeMenu(bar, "help");
    makeAction(help, "italiano", false);
    makeAction(help, "about", false);
    // tools_ is dereferenced here, so it must be set before buildMenus runs; the Tools menu goes
    // in before the Help menu's action.
    tools_->buildMenu(bar, help->menuAction());
    tools_->buildStatusBar(statusBar());

    // The Edit menu opens only as a pop-up over a channel label.
    editMenu_ = makeMenu(this, "edit");
    makeAction(editMenu_, "copy", false);
    makeAction(editMenu_, "paste", false);
    makeAction(editMenu_, "paste_to_all", false);
    editMenu_->addSeparator()->setObjectName(QStringLiteral("editvoid"));
}

// ---- channel rows ----------------------------------------------------------------------

QWidget* MainWindow::makeCell(Ctl c, int r, QWidget* parent) {
    QWidget* w = nullptr;
    // The control kind decides the widget: text field, check box, clickable channel label, or
    // cycling selector.
    if (ctlIsTextField(c)) {
        auto* edit = new QLineEdit(parent);
        edit->setAlignment(Qt::AlignCenter);
        // Seventy-two fields of three widths: each width is measured once.
        const int chars = fieldChars(c);
        // The first field of a given character count is measured; every later one reuses that
        // width.
        auto known = fieldWidths_.find(chars);
        if (known == fieldWidths_.end())
            known = fieldWidths_.emplace(chars, lineEditWidth(edit, chars)).first;
        edit->setFixedWidth(known->second);
        // textEdited fires only on user typing, not on setText, so a render writing text back does
        // not call the form again.
        connect(edit, &QLineEdit::textEdited, this, [this, c, r](const QString& text) {
            form_.textEdited(c, r, text.toStdString());
            render();
        });
        w = edit;
    } else if (ctlIsCheckBox(c)) {
        auto* box = new FormCheckBox(parent);
        // clicked comes only from user interaction, not from setChecked, so rendering the checked
        // state does not feed back into the form.
        connect(box, &QCheckBox::clicked, this, [this, c, r] {
            form_.click(c, r);
            render();
        });
        w = box;
    } else if (c == Ctl::LabelChan || c == Ctl::LabelChan2) {
        auto* label = new ClickableLabel(parent);
        label->setTextFormat(Qt::PlainText);
        // Press and release both reach the form, each telling whether it was the right button.
        connect(label, &ClickableLabel::pressed, this, [this, c, r](Qt::MouseButton b) {
            form_.labelMousePress(c, r, b == Qt::RightButton);
            render();
        });
        connect(label, &ClickableLabel::released, this, [this, c, r](Qt::MouseButton b) {
            form_.labelMouseRelease(c, r, b == Qt::RightButton);
            render();
        });
        w = label;
    } else { // ParityLabel, PowerSel: cycling selectors
        auto* selector = new SelectorLabel(parent);
        // The captions in the order a click steps through them (codes 0-2 and 1-3).
        QStringList choices;
        // Codes with no caption are skipped, so the list holds only valid captions, in code order.
        for (int code = 0; code < 4; ++code) {
            const std::optional<char> caption =
                c == Ctl::ParityLabel ? parityFromCode(code) : powerFromCode(code);
            if (caption) choices << QString(QLatin1Char(*caption));
        }
        selector->setChoices(choices);
        const QFontMetrics fm = selector->fontMetrics();
        // A fixed size of "MM" plus one line height wide, and one and a half lines high, so
        // changing captions never resize the column.
        selector->setFixedSize(fm.horizontalAdvance(QStringLiteral("MM")) + fm.height(),
                               fm.height() + fm.height() / 2);
        connect(selector, &ClickableLabel::clicked, this, [this, c, r] {
            form_.click(c, r);
            render();
        });
        w = selector;
    }
    // A companion goes through here too, so it gets its own Cell and name, e.g. "ParityLabel_0"
    // beside "BaudDte_0".
    registerCell(c, r, w);
    return w;
}

QWidget* MainWindow::buildChannelPage(bool advanced) {
    auto* page = new QWidget;
    page->setObjectName(advanced ? QStringLiteral("AdvancedPage") : QStringLiteral("BasicPage"));
    const QFontMetrics fm = page->fontMetrics();

    auto* grid = new QGridLayout;
    // For example, an average character width of 7 px gives 10 px between columns.
    grid->setHorizontalSpacing(fm.averageCharWidth() * 3 / 2);
    grid->setVerticalSpacing(fm.height() / 3);

    const Column* columns = advanced ? kAdvancedColumns : kBasicColumns;
    const int count = advanced ? static_cast<int>(std::size(kAdvancedColumns))
                               : static_cast<int>(std::size(kBasicColumns));
    for (int col = 0; col < count; ++col) {
        const Column& column = columns[col];
        if (!*column.header) continue;
        auto* header = new QLabel(QString::fromLatin1(column.header), page);
        // E.g. "Header_SysCode" for the system code column.
        header->setObjectName(QStringLiteral("Header_") + QString::fromLatin1(ctlName(column.ctl)));
        header->setTextFormat(Qt::PlainText);
        header->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        // Headers take grid row 0; channel r goes in grid row r + 1.
        grid->addWidget(header, 0, col, Qt::AlignHCenter | Qt::AlignBottom);
    }
    // The headers take up to three lines; both tabs reserve them so that their rows line up.
    grid->setRowMinimumHeight(0, fm.lineSpacing() * 3);
    // Row by row, so that Tab walks through one channel before the next.
    for (int r = 0; r < MainForm::kRows; ++r) {
        for (int col = 0; col < count; ++col) {
            const Column& column = columns[col];
            const bool isLabel = column.ctl == Ctl::LabelChan || column.ctl == Ctl::LabelChan2;
            QWidget* w = makeCell(column.ctl, r, page);
            // Channel labels get no accessible name here; the other cells take the column header
            // and channel number.
            if (!isLabel) w->setAccessibleName(accessibleCellName(column, column.ctl, r));
            if (column.companion == Ctl::Count) {
                grid->addWidget(w, r + 1, col,
                                isLabel ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
                continue;
            }
            // The companion is created right after its main control and sits beside it in one grid
            // cell, so Tab moves from baud rate to parity in the same row.
            auto* pair = new QHBoxLayout;
            pair->setSpacing(fm.averageCharWidth() / 2);
            pair->addWidget(w);
            QWidget* companion = makeCell(column.companion, r, page);
            companion->setAccessibleName(accessibleCellName(column, column.companion, r));
            pair->addWidget(companion);
            grid->addLayout(pair, r + 1, col, Qt::AlignCenter);
        }
    }

    // The covering frame over the rows the sub-band cannot use (placed by the render).
    auto* frame = new QFrame(page);
    frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    frame->setAutoFillBackground(true);
    frame->setBackgroundRole(QPalette::Window);
    // Hidden at first; the binder does not draw it (rendered = false), and renderCover decides its
    // place and visibility.
    frame->hide();
    const std::string coverName = advanced ? "ChBlanked2" : "ChBlanked";
    ItemBinder::Binding drawnHere;
    drawnHere.rendered = false; // renderCover places it
    registerItem(coverName, frame, drawnHere);
    // Index 0 is the basic tab, 1 the advanced; from = -1 with shown = false records that nothing
    // is covered yet, and columns lets the cover span the whole row.
    covers_[advanced ? 1 : 0] = Cover{grid, frame, coverName, count, -1, false};

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(grid);
    layout->addSpacing(fm.height() / 2);
    layout->addStretch(1);
    // Footers are numbered by tab: 1 basic, 2 advanced, 3 link test.
    layout->addLayout(buildFooter(page, advanced ? 2 : 1, true));
    return page;
}

QLayout* MainWindow::buildFooter(QWidget* page, int tab, bool withButtons) {
    // Tab 1's buttons carry bare names ("ReadData"), others a number ("ReadData2"); the info,
    // status and logo names always carry the number ("Info1", "ErrMsg1").
    const std::string suffix = tab == 1 ? "" : std::to_string(tab);
    const QFontMetrics fm = page->fontMetrics();
    auto* footer = new QVBoxLayout;

    if (withButtons) {
        auto* buttons = new QHBoxLayout;
        std::vector<QPushButton*> all;
        auto add = [&](const char* base, Qt::Key mnemonic) {
            const std::string name = std::string(base) + suffix;
            auto* button = new QPushButton(q(form_.item(name).caption), page);
            registerItem(name, button);
            // Letters T, R, W, L and E, the same on each tab; the shortcut context keeps them
            // apart.
            addMnemonic(button, page, mnemonic);
            const auto clicked = itemNamed(name);
            connect(button, &QPushButton::clicked, this, [this, clicked] {
                if (clicked) form_.button(*clicked);
                render();
            });
            all.push_back(button);
            buttons->addWidget(button);
        };
        add("TurnOnOff", Qt::Key_T);
        add("ReadData", Qt::Key_R);
        add("WriteData", Qt::Key_W);
        add("LoadDef", Qt::Key_L);
        // The stretch pushes the exit button to the right end of the row.
        buttons->addStretch(1);
        add("Uscita", Qt::Key_E);
        // One width for all, wide enough for the longest caption any of them takes.
        int width = fm.horizontalAdvance(QStringLiteral("Load Default")) + fm.height() * 2;
        for (QPushButton* b : all)
            width = std::max(width, b->sizeHint().width());
        for (QPushButton* b : all)
            b->setMinimumWidth(width);
        footer->addLayout(buttons);
        footer->addSpacing(fm.height() / 3);
    }

    auto* info = new QLabel(page);
    info->setTextFormat(Qt::PlainText);
    info->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    info->setMinimumHeight(fm.height() + fm.height() / 2);
    info->setIndent(fm.averageCharWidth());
    // An Ignored horizontal policy lets long help text be cut rather than widen the window.
    info->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    registerItem("Info" + std::to_string(tab), info);
    info->setAccessibleDescription(QStringLiteral("Help"));

    auto* status = new StatusLabel(page);
    status->setIndent(fm.averageCharWidth());
    status->setMinimumHeight(fm.height() + fm.height() / 2);
    status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    QFont bold = status->font();
    bold.setBold(true);
    status->setFont(bold);
    QPalette palette = status->palette();
    palette.setColor(QPalette::WindowText, QColor(0x9a, 0x12, 0x12));
    status->setPalette(palette);
    QSizePolicy keep = status->sizePolicy();
    // A hidden status line keeps its height, so the footer does not jump when a message comes or
    // goes.
    keep.setRetainSizeWhenHidden(true);
    status->setSizePolicy(keep);
    const std::string statusName = "ErrMsg" + std::to_string(tab);
    registerItem(statusName, status);
    status->setAccessibleDescription(QStringLiteral("Status message"));
    const auto statusItem = itemNamed(statusName);
    // A click on the status message goes to the form as an intent on that tab's message item.
    connect(status, &ClickableLabel::clicked, this, [this, statusItem] {
        if (statusItem) form_.messageLabelClick(*statusItem);
        render();
    });

    const std::string logoName = "Image" + std::to_string(tab);
    auto* logo = new LogoWidget(page);
    ItemBinder::Binding picture;
    // caption = false keeps the binder from writing a caption onto the logo.
    picture.caption = false;
    registerItem(logoName, logo, picture);
    logo->setAccessibleName(QStringLiteral("Maker's web page"));
    connect(logo, &ClickableLabel::clicked, this, [this] {
        form_.logoClicked();
        render();
    });

    auto* lines = new QGridLayout;
    lines->setHorizontalSpacing(fm.averageCharWidth() * 2);
    lines->setVerticalSpacing(fm.height() / 4);
    lines->addWidget(info, 0, 0);
    lines->addWidget(status, 1, 0);
    // The logo spans both lines in column 1, while column 0's stretch gives the text lines all
    // spare width.
    lines->addWidget(logo, 0, 1, 2, 1, Qt::AlignRight | Qt::AlignVCenter);
    lines->setColumnStretch(0, 1);
    footer->addLayout(lines);
    return footer;
}

QWidget* MainWindow::buildLinkTestPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("LinkTestPage"));
    // The area above the help and status lines: the inner tab strip "Step 1" / "Step 2",
    // empty here until the link test's page takes its place (setLinkTestPage).
    linkTestArea_ = new QWidget(page);
    linkTestArea_->setObjectName(QStringLiteral("LinkTestArea"));
    auto* area = new QVBoxLayout(linkTestArea_);
    area->setContentsMargins(0, 0, 0, 0);
    // A placeholder strip holding two empty pages until the link test's page replaces it.
    ltTabs_ = new QTabWidget(linkTestArea_);
    ltTabs_->setObjectName(QStringLiteral("LTSSTab2"));
    ltTabs_->setAccessibleName(QStringLiteral("Link test steps"));
    auto* step1 = new QWidget;
    step1->setObjectName(QStringLiteral("LTStep1Page"));
    auto* step2 = new QWidget;
    step2->setObjectName(QStringLiteral("LTStep2Page"));
    ltTabs_->addTab(step1, QStringLiteral("Step 1"));
    ltTabs_->addTab(step2, QStringLiteral("Step 2"));
    // Connected after both tabs are added, so the currentChanged emitted when the first tab goes
    // in does not reach the form.
    connect(ltTabs_, &QTabWidget::currentChanged, this, [this](int index) {
        form_.ltTabChanged(index);
        render();
    });
    area->addWidget(ltTabs_);
    auto* layout = new QVBoxLayout(page);
    // Stretch factor 1 gives this area all spare height above the footer.
    layout->addWidget(linkTestArea_, 1);
    // The link test's footer has help, status and logo lines but no button row.
    layout->addLayout(buildFooter(page, 3, false));
    return page;
}

} // namespace telim
