// telim-bare-window: the yardstick of bench/startup-ratio.sh. A bare Qt Widgets window with
// as many widgets, tabs and menus as the first screen of telim-config, of the same kinds and
// laid out the same way, but with no form behind it: no rules, settings, serial line, lock
// or rendering. After its first paint it prints the figures TELIM_STARTUP_PROBE=1 prints
// (through the same probe) and ends.
//
// The counts follow the window's layout code (src/app/MainWindowLayout.cpp and
// MainWindowTools.cpp): the menus and their entries, the status bar, the "Basic" and
// "Advanced" pages (a header row over six rows of the columns below, a covering frame, five
// buttons, help and status lines and a logo), and the "Link Test" page as it is before its
// tab is first shown (the empty inner tab strip over the help and status lines). The
// probe's "widgets", "tabs" and "menus" lines of both programs show whether they still
// agree; bench/startup-ratio.sh compares them.
#include "app/StartupProbe.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr int kRows = 6;

// One column of a channel page: its header (empty: none) and its controls, a letter each:
// L label, E line edit, C check box, S one-letter selector (a label).
struct Column {
    const char* header;
    const char* controls;
};

const Column kBasic[] = {
    {"", "L"},
    {"System Code", "E"},
    {"RX Freq.", "E"},
    {"TX Freq.", "E"},
    {"Broad.", "C"},
    {"Time\nDTX", "E"},
    {"Baud R. DTE /\nParity", "ES"},
    {"Flow\nControl", "C"},
    {"Power", "S"},
    {"RS485", "C"},
    {"RTC upd", "C"},
    {"LBT", "C"},
    {"Dig. In\nRepet.\nTime", "E"},
    {"", "C"},
};

const Column kAdvanced[] = {
    {"", "L"},
    {"", "C"},
    {"Its Addr", "E"},
    {"Target", "E"},
    {"Digip.", "E"},
    {"Repetition", "E"},
    {"ACK", "C"},
    {"Nak to Dte", "C"},
    {"Echo", "C"},
    {"Addr to Dte", "C"},
    {"Rx Addr for Tx", "C"},
    {"Addr from Dte", "C"},
    {"PwsavOff", "E"},
    {"PwSava", "E"},
};

QWidget* makeControl(char kind, int row, QWidget* parent) {
    const QFontMetrics fm = parent->fontMetrics();
    switch (kind) {
    case 'L': return new QLabel(QStringLiteral("Channel %1").arg(row + 1), parent);
    case 'E': {
        auto* edit = new QLineEdit(QStringLiteral("255"), parent);
        edit->setAlignment(Qt::AlignCenter);
        edit->setFixedWidth(fm.horizontalAdvance(QStringLiteral("0000")) + fm.height());
        return edit;
    }
    case 'C': return new QCheckBox(parent);
    default: {
        auto* selector = new QLabel(QStringLiteral("N"), parent);
        selector->setAlignment(Qt::AlignCenter);
        selector->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        return selector;
    }
    }
}

/// Help line, status line and logo under a page; the channel pages have five buttons above.
QLayout* makeFooter(QWidget* page, bool withButtons) {
    auto* footer = new QVBoxLayout;
    if (withButtons) {
        auto* buttons = new QHBoxLayout;
        for (const char* caption : {"Turn ON", "Read", "Write", "Load Default"})
            buttons->addWidget(new QPushButton(QString::fromLatin1(caption), page));
        buttons->addStretch(1);
        buttons->addWidget(new QPushButton(QStringLiteral("Exit"), page));
        footer->addLayout(buttons);
    }
    auto* lines = new QGridLayout;
    for (int i = 0; i < 2; ++i) {
        auto* line = new QLabel(page);
        line->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        lines->addWidget(line, i, 0);
    }
    lines->addWidget(new QLabel(QStringLiteral("TELIM"), page), 0, 1, 2, 1);
    lines->setColumnStretch(0, 1);
    footer->addLayout(lines);
    return footer;
}

QWidget* makeChannelPage(const Column* columns, int count) {
    auto* page = new QWidget;
    auto* grid = new QGridLayout;
    for (int col = 0; col < count; ++col)
        if (*columns[col].header)
            grid->addWidget(new QLabel(QString::fromLatin1(columns[col].header), page), 0, col,
                            Qt::AlignHCenter | Qt::AlignBottom);
    for (int r = 0; r < kRows; ++r)
        for (int col = 0; col < count; ++col) {
            auto* cell = new QHBoxLayout;
            for (const char* kind = columns[col].controls; *kind; ++kind)
                cell->addWidget(makeControl(*kind, r, page));
            grid->addLayout(cell, r + 1, col, Qt::AlignCenter);
        }
    auto* cover = new QFrame(page);
    cover->hide();
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addLayout(makeFooter(page, true));
    return page;
}

QWidget* makeLinkTestPage() {
    auto* page = new QWidget;
    auto* area = new QWidget(page);
    auto* steps = new QTabWidget(area);
    steps->addTab(new QWidget, QStringLiteral("Step 1"));
    steps->addTab(new QWidget, QStringLiteral("Step 2"));
    (new QVBoxLayout(area))->addWidget(steps);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(area, 1);
    layout->addLayout(makeFooter(page, false));
    return page;
}

void addActions(QMenu* menu, std::initializer_list<const char*> captions, bool checkable) {
    for (const char* caption : captions)
        menu->addAction(QString::fromLatin1(caption))->setCheckable(checkable);
}

void makeMenus(QMainWindow& window) {
    QMenuBar* bar = window.menuBar();
    QMenu* file = bar->addMenu(QStringLiteral("File"));
    addActions(file, {"Open", "Save", "Save As"}, false);
    file->addSeparator();
    addActions(file, {"Exit"}, false);

    QMenu* options = bar->addMenu(QStringLiteral("Options"));
    addActions(options->addMenu(QStringLiteral("Mode")), {"Local", "Remote"}, true);
    addActions(options, {"Serial Port"}, false);
    addActions(options->addMenu(QStringLiteral("Model")), {"A", "B", "C", "D", "E"}, true);
    QMenu* bands = options->addMenu(QStringLiteral("Sub-band"));
    addActions(bands, {"Sub-band"}, false);
    for (int k = 1; k <= 15; ++k)
        bands->addAction(QStringLiteral("Band %1").arg(k))->setCheckable(true);
    addActions(options->addMenu(QStringLiteral("Spacing")), {"12.5 kHz", "25 kHz"}, true);

    QMenu* tools = bar->addMenu(QStringLiteral("Tools"));
    addActions(tools, {"Compare with Modem...", "Compare with File..."}, false);
    tools->addSeparator();
    addActions(tools, {"History...", "Protocol Log"}, false);

    addActions(bar->addMenu(QStringLiteral("Help")), {"Italiano", "About"}, false);

    auto* edit = new QMenu(QStringLiteral("Edit"), &window);
    addActions(edit, {"Copy", "Paste", "Paste to all"}, false);
    edit->addSeparator();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    makeMenus(window);

    auto* tabs = new QTabWidget;
    tabs->addTab(makeChannelPage(kBasic, static_cast<int>(std::size(kBasic))),
                 QStringLiteral("Basic"));
    tabs->addTab(makeChannelPage(kAdvanced, static_cast<int>(std::size(kAdvanced))),
                 QStringLiteral("Advanced"));
    tabs->addTab(makeLinkTestPage(), QStringLiteral("Link Test"));
    tabs->setCornerWidget(new QPushButton(QStringLiteral("Lab Options")), Qt::TopRightCorner);
    auto* central = new QWidget;
    (new QVBoxLayout(central))->addWidget(tabs);
    window.setCentralWidget(central);

    // The status bar: the changed fields, and the mode.
    QStatusBar* status = window.statusBar();
    status->setSizeGripEnabled(false);
    status->addWidget(new QLabel(status), 1);
    status->addPermanentWidget(new QLabel(QStringLiteral("Local"), status));

    telim::StartupProbe::installStartup(&window);
    window.show();
    return app.exec();
}
