/*
 * Lists kept configurations in a table under a filter box and hands the selected one to the
 * caller's actions. refresh() reads every entry into all_, and applyFilter() copies the matching
 * ones into shown_ and rebuilds the table, so table row i is always shown_[i]; selectedEntry()
 * depends on that. The Open, Write and Compare buttons follow the selection through
 * updateButtons(). runAction() checks that the entry's file still exists before calling an action,
 * closes the dialog on a done outcome, and otherwise shows the message and reads the list again.
 * The free filter functions above the dialog work without it.
 */
#include "app/HistoryDialog.h"

#include "app/FormWidgets.h"
#include "app/StatusLabel.h"
#include "app/WindowPlacement.h"
#include "model/TextCase.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcutEvent>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>

namespace telim {

namespace {

// ColumnCount comes last, so it equals the number of columns; it sizes the table, the loops and
// the texts array.
enum Column { TimeColumn, PortColumn, SubBandColumn, OriginColumn, NameColumn, ColumnCount };

const char* const kNone = "\u2014"; // an em dash: the entry cannot tell

// A string shorter than the prefix compares unequal, so the result is false.
bool startsWith(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

// Only spaces and tabs are dropped; empty or all-blank input gives "". Example: "  3 " gives first
// 2 and last 3, so substr(2, 2) is "3".
std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// An empty string counts as no number, so a bare "port" falls through to the substring match.
bool allDigits(const std::string& s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// An empty text shows the em dash, so the cell never looks blank.
QString orNone(const std::string& text) {
    return text.empty() ? QString::fromUtf8(kNone) : QString::fromStdString(text);
}

/// True when the entry came from the line `text` names; false when it names none.
bool onLineNamed(const HistoryEntry& entry, const std::string& text) {
    // A text that does not parse names no line and matches no entry.
    const std::optional<HistoryLine> line = HistoryLine::parse(text);
    return line && historyEntryOnLine(entry, *line);
}

} // namespace

// The port number comes first, then the device path, then the raw text the line keeps.
std::string historyPortText(const HistoryLine& line) {
    if (const auto port = line.port()) return std::to_string(*port);
    if (line.isDevice()) return line.device();
    return line.text();
}

bool historyEntryMatches(const HistoryEntry& entry, const std::string& filter) {
    // The untrimmed case is lost in f, but given keeps it for a device path, whose case matters.
    const std::string given = trimmed(filter);
    const std::string f = asciiLower(given);
    if (f.empty()) return true;
    // The prefixes are tried longest first; "port" without a space also takes "port3". Example:
    // "--port 3" matches "--port ", leaves "3", and only the lines parsed from "3" match. With
    // "port x" every prefix leaves a non-number, so the substring match is used.
    for (const char* prefix : {"--port ", "port ", "port"}) {
        if (!startsWith(f, prefix)) continue;
        const std::string number = trimmed(f.substr(std::string(prefix).size()));
        if (allDigits(number)) return onLineNamed(entry, number);
    }
    // A bare number is an exact match too, so "3" never matches port 13 through the substring test
    // below.
    if (allDigits(f)) return onLineNamed(entry, f);
    // Options name one line exactly (a device's path in the case given).
    if (startsWith(given, "--") && HistoryLine::parse(given)) return onLineNamed(entry, given);
    // Both sides go through asciiLower, so the match ignores ASCII case.
    auto holds = [&f](const std::string& text) {
        return asciiLower(text).find(f) != std::string::npos;
    };
    return holds(historyPortText(entry.line)) || holds(entry.line.text()) || holds(entry.origin);
}

// ---- the dialog ---------------------------------------------------------------------------

HistoryDialog::HistoryDialog(HistoryActions actions, HistorySource source, QWidget* parent)
    : QDialog(parent), actions_(std::move(actions)), source_(std::move(source)) {
    setObjectName(QStringLiteral("HistoryDialog"));
    setWindowTitle(QStringLiteral("History"));
    setModal(true);

    filter_ = new QLineEdit(this);
    filter_->setObjectName(QStringLiteral("HistoryFilter"));
    enableNamedClearButton(filter_);
    filter_->setPlaceholderText(QStringLiteral("port or origin, e.g. 3 or written"));
    filter_->setAccessibleName(QStringLiteral("Filter"));
    filter_->setAccessibleDescription(
        QStringLiteral("Lists only the configurations of a port (its number or device) or of "
                       "an origin (read, written, before write, link test)"));
    auto* filterLabel = new QLabel(QStringLiteral("&Filter:"), this);
    filterLabel->setBuddy(filter_);

    empty_ = new QLabel(this);
    empty_->setObjectName(QStringLiteral("HistoryEmpty"));
    empty_->setWordWrap(true);
    empty_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    empty_->setTextFormat(Qt::PlainText);
    empty_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // Starts with no rows; applyFilter sets the count.
    table_ = new QTableWidget(0, ColumnCount, this);
    table_->setObjectName(QStringLiteral("HistoryEntries"));
    table_->setHorizontalHeaderLabels({QStringLiteral("Time"), QStringLiteral("Port"),
                                       QStringLiteral("Sub-band"), QStringLiteral("Origin"),
                                       QStringLiteral("Name")});
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 8);
    // Every column before Name fits its contents; Name takes the rest (stretchLastSection).
    for (int c = 0; c < NameColumn; ++c)
        table_->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setTabKeyNavigation(false); // Tab goes on to the buttons
    table_->setWordWrap(false);
    table_->setAccessibleName(QStringLiteral("Kept configurations"));
    table_->setAccessibleDescription(
        QStringLiteral("The configurations kept when they were read from a modem or written "
                       "to one, newest first: time, port, sub-band, origin and name. Enter "
                       "opens the selected one."));

    status_ = new StatusLabel(this);
    status_->setObjectName(QStringLiteral("HistoryStatus"));
    status_->setWordWrap(true);

    // The caption carries the & mnemonic; the accessible name is passed separately, without it.
    auto button = [this](const char* caption, const char* name, const char* accessible) {
        auto* b = new MnemonicButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAccessibleName(QString::fromUtf8(accessible));
        return b;
    };
    open_ = button("&Open", "HistoryOpen", "Open");
    open_->setAccessibleDescription(QStringLiteral("Opens the selected configuration"));
    open_->setDefault(true); // Enter in the list opens
    write_ = button("&Write to Modem", "HistoryWrite", "Write to Modem");
    write_->setAccessibleDescription(
        QStringLiteral("Writes the selected configuration to the modem"));
    // The Write and Compare buttons are hidden when the caller gave no action. Open stays visible
    // but disabled (see updateButtons).
    write_->setVisible(static_cast<bool>(actions_.write));
    compare_ = button("Co&mpare...", "HistoryCompare", "Compare");
    compare_->setAccessibleDescription(
        QStringLiteral("Compares the selected configuration with the one on screen"));
    compare_->setVisible(static_cast<bool>(actions_.compare));
    showFolder_ = button("Show Fol&der", "HistoryShowFolder", "Show Folder");
    showFolder_->setAccessibleDescription(
        QStringLiteral("Shows the folder the configurations are kept in"));
    close_ = button("&Close", "HistoryClose", "Close");

    connect(open_, &QPushButton::clicked, this, &HistoryDialog::openSelected);
    connect(write_, &QPushButton::clicked, this, &HistoryDialog::writeSelected);
    connect(compare_, &QPushButton::clicked, this, &HistoryDialog::compareSelected);
    // Does nothing without a folder; otherwise it uses the caller's showFolder, or asks the
    // desktop to open the folder's URL.
    connect(showFolder_, &QPushButton::clicked, this, [this] {
        const std::string folder = source_.folder ? source_.folder() : std::string();
        if (folder.empty()) return;
        if (actions_.showFolder) actions_.showFolder(folder);
        else QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(folder)));
    });
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    // This runs on selection changes made by the user; applyFilter blocks it while rebuilding and
    // calls updateButtons itself.
    connect(table_, &QTableWidget::itemSelectionChanged, this, [this] { updateButtons(); });
    connect(table_, &QTableWidget::doubleClicked, this, [this] { openSelected(); });
    // Each keystroke filters again.
    connect(filter_, &QLineEdit::textChanged, this, [this] { applyFilter(); });

    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(filterLabel);
    filterRow->addWidget(filter_, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(open_);
    buttons->addWidget(write_);
    buttons->addWidget(compare_);
    buttons->addWidget(showFolder_);
    buttons->addStretch(1);
    buttons->addWidget(close_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filterRow);
    // applyFilter keeps exactly one of empty_ and table_ visible. The text is empty exactly when
    // shown_ has entries.
    layout->addWidget(empty_, 1); // shown only instead of the table
    layout->addWidget(table_, 1);
    layout->addWidget(status_);
    layout->addLayout(buttons);

    setTabOrder(filter_, table_);
    setTabOrder(table_, open_);
    setTabOrder(open_, write_);
    setTabOrder(write_, compare_);
    setTabOrder(compare_, showFolder_);
    setTabOrder(showFolder_, close_);

    // Runs before the sizing below, so the column size hints see the rows.
    refresh();
    const QFontMetrics fm = fontMetrics();
    // Wide enough for every column, the names included.
    int columns = table_->frameWidth() * 2 + table_->verticalScrollBar()->sizeHint().width();
    const QAbstractItemView* view = table_;
    for (int c = 0; c < ColumnCount; ++c)
        columns +=
            std::max(view->sizeHintForColumn(c), table_->horizontalHeader()->sectionSizeHint(c));
    const int margins = layout->contentsMargins().left() + layout->contentsMargins().right();
    // Never shrinks below the current size. It is at least 80 average characters, or the columns
    // if wider, and 24 lines high.
    resize(std::max({width(), fm.averageCharWidth() * 80, columns + margins}),
           std::max(height(), fm.height() * 24));
}

// With single selection, the first selected row is the only one.
std::optional<HistoryEntry> HistoryDialog::selectedEntry() const {
    const QModelIndexList rows = table_->selectionModel()->selectedRows();
    if (rows.isEmpty()) return std::nullopt;
    const auto row = static_cast<std::size_t>(rows.constFirst().row());
    // Guards a table that is out of step with shown_.
    if (row >= shown_.size()) return std::nullopt;
    return shown_[row];
}

QString HistoryDialog::emptyText() const {
    // Returns "" while the label is hidden, so its stale text is never reported.
    return empty_->isHidden() ? QString() : empty_->text();
}

QString HistoryDialog::statusText() const {
    return status_->text();
}

void HistoryDialog::refresh() {
    // A source without an entries function gives an empty list.
    all_ = source_.entries ? source_.entries() : std::vector<HistoryEntry>{};
    applyFilter();
}

void HistoryDialog::applyFilter() {
    // Taken before shown_ is cleared, because selectedEntry reads shown_.
    const std::optional<HistoryEntry> selected = selectedEntry();
    const std::string filter = filter_->text().toStdString();
    shown_.clear();
    for (const HistoryEntry& e : all_)
        if (historyEntryMatches(e, filter)) shown_.push_back(e);

    // Blocks the selection signals while rows are replaced, so updateButtons never sees a
    // half-built table.
    const QSignalBlocker block(table_);
    table_->clearSelection();
    table_->setRowCount(static_cast<int>(shown_.size()));
    // The first row is selected by default. A previous selection is matched by name, and with
    // duplicate names the last matching row wins.
    int select = shown_.empty() ? -1 : 0;
    for (std::size_t i = 0; i < shown_.size(); ++i) {
        const HistoryEntry& e = shown_[i];
        const int row = static_cast<int>(i);
        const QString texts[ColumnCount] = {
            QString::fromStdString(historyTimeText(e.timeMs)), orNone(historyPortText(e.line)),
            e.subBand > 0 ? QString::number(e.subBand) : QString::fromUtf8(kNone), orNone(e.origin),
            QString::fromStdString(e.name)};
        for (int c = 0; c < ColumnCount; ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            // Every cell's tooltip is the entry's file path.
            item->setToolTip(QString::fromStdString(e.path));
            table_->setItem(row, c, item);
        }
        if (selected && selected->name == e.name) select = row;
    }
    if (select >= 0) {
        table_->setCurrentCell(select, 0);
        table_->selectRow(select);
    }

    const std::string folder = source_.folder ? source_.folder() : std::string();
    QString emptyText;
    // The three messages are: nothing kept and no folder; nothing kept yet; and nothing matching
    // the filter.
    if (all_.empty() && folder.empty()) {
        emptyText = QStringLiteral(
            "No configuration has been kept yet, and none can be: neither XDG_DATA_HOME nor "
            "HOME names a folder to keep them in.");
    } else if (all_.empty()) {
        emptyText = QStringLiteral("No configuration has been kept yet. They will be kept in ") +
                    QString::fromStdString(folder) +
                    QStringLiteral(": every configuration read from a modem or written to one "
                                   "is kept there automatically.");
    } else if (shown_.empty()) {
        emptyText = QStringLiteral("No kept configuration matches \u201C") + filter_->text() +
                    QStringLiteral("\u201D.");
    }
    empty_->setText(emptyText);
    empty_->setAccessibleName(emptyText);
    empty_->setHidden(emptyText.isEmpty());
    table_->setHidden(shown_.empty());
    // Stays enabled while text is typed, even with no entries, so the user can still clear it.
    filter_->setEnabled(!all_.empty() || !filter_->text().isEmpty()); // nothing to filter
    // Enabled only when the folder exists as a directory.
    showFolder_->setEnabled(!folder.empty() && QFileInfo(QString::fromStdString(folder)).isDir());
    updateButtons();
}

void HistoryDialog::updateButtons() {
    const bool any = selectedEntry().has_value();
    // Open also needs an action. Write and Compare are hidden without one, so they follow only the
    // selection.
    open_->setEnabled(any && static_cast<bool>(actions_.open));
    write_->setEnabled(any);
    compare_->setEnabled(any);
}

void HistoryDialog::openSelected() {
    runAction(actions_.open);
}

void HistoryDialog::writeSelected() {
    runAction(actions_.write);
}

void HistoryDialog::compareSelected() {
    runAction(actions_.compare);
}

void HistoryDialog::runAction(const HistoryActions::Action& action) {
    const std::optional<HistoryEntry> entry = selectedEntry();
    // Without a selection or an action nothing happens and the status is unchanged.
    if (!entry || !action) return;
    // A vanished file never reaches the caller. The list is read again, which drops the entry.
    if (!QFileInfo::exists(QString::fromStdString(entry->path))) {
        status_->announce(QStringLiteral("\u201C") + QString::fromStdString(entry->name) +
                          QStringLiteral("\u201D is no longer in the history: its file has gone. "
                                         "The list has been read again."));
        refresh();
        return;
    }
    const HistoryOutcome outcome = action(*entry);
    if (outcome.done) {
        // A done outcome closes the dialog as accepted.
        accept();
        return;
    }
    // The message can be empty, for example after a cancel. The list is read again because the
    // action may have added entries.
    status_->announce(QString::fromStdString(outcome.message));
    refresh();
}

void HistoryDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centred after the base show, once the dialog has its size.
    centreOnScreen(this);
    // Focus goes to the table when it is visible; otherwise it goes to Close, the one button
    // always usable.
    if (!table_->isHidden()) table_->setFocus(Qt::OtherFocusReason);
    else close_->setFocus(Qt::OtherFocusReason);
}

} // namespace telim
