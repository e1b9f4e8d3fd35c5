/*
 * Lists, row by row, the fields that differ between the on-screen configuration and another one,
 * and enters the other side's values into the form on request. The dialog sees only two functions:
 * compare_ yields the differences and take_ enters one of them. refresh and take recompute
 * differences_ through compare_ and rebuild the table with fillTable, which also sets the summary
 * line, the buttons and the status note. untakeableReason decides which rows are dimmed, skipped
 * when taking and explained, and notes_ keeps the last take's message per (channel, field) until
 * the next take.
 */
#include "app/CompareDialog.h"

#include "app/FormWidgets.h"
#include "app/StatusLabel.h"
#include "app/WindowPlacement.h"

#include "forms/MainForm.h"
#include "model/FieldRules.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShortcutEvent>
#include <QSignalBlocker>
#include <QStringList>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace telim {

namespace {

// The column order of the table; ColumnCount sizes each row's text array, and columns before
// OtherColumn size to their contents while the last one stretches.
enum Column { ChannelColumn, FieldColumn, OnScreenColumn, OtherColumn, ColumnCount };

// d.b is the other side's value, compared as the literal text "true" or "false".
bool isActivation(const FieldDifference& d, bool on) {
    return d.field == "active" && d.b == (on ? "true" : "false");
}

/// The field the form asked the focus for after refusing to store its fields, by name.
std::string refusedFieldName(const MainForm& form) {
    const auto focus = form.peekFocusRequest();
    // Empty when the form asked for no focus, or only for Ctl::Count.
    if (!focus || focus->ctl == Ctl::Count) return {};
    const auto id = fieldOfCtl(focus->ctl);
    if (!id || schemaField(*id).name == nullptr) return {};
    // Rows are 0-based and channels 1-based, so row 0 gives "channel 1 <name>: ".
    return "channel " + std::to_string(focus->row + 1) + " " + schemaField(*id).name + ": ";
}

/// The message the form shows for a refused field: its kind's label, else the first one.
std::string refusedFieldMessage(const MainForm& form) {
    const auto focus = form.peekFocusRequest();
    if (focus) {
        if (const auto kind = kindOfCtl(focus->ctl)) {
            // messageLabelOf tells which of the two error captions the field's kind uses; an empty
            // caption falls back to ErrMsg1.
            const Item label = messageLabelOf(*kind) == 1 ? Item::ErrMsg1 : Item::ErrMsg2;
            if (!form.item(label).caption.empty()) return form.item(label).caption;
        }
    }
    return form.item(Item::ErrMsg1).caption;
}

QString valuesWord(std::size_t n) {
    return n == 1 ? QStringLiteral("value") : QStringLiteral("values");
}

QString where(const FieldDifference& d) {
    const QString field = QString::fromStdString(d.field);
    // Channel 0 marks a global value, named by its field alone; channel 3 with field f reads
    // "channel 3 f".
    return d.channel > 0 ? QStringLiteral("channel %1 %2").arg(d.channel).arg(field) : field;
}

} // namespace

std::optional<ConfigFileData> onScreenConfiguration(MainForm& form, std::string& problem) {
    std::optional<ConfigFileData> data = form.files().onScreenConfiguration();
    if (!data) {
        const std::string message = refusedFieldMessage(form);
        // The field's name, when the form asked for focus on one, comes first, then the form's
        // message, or a general sentence when that caption is empty.
        problem = refusedFieldName(form) +
                  (message.empty() ? std::string("a field holds a value that cannot be stored")
                                   : message);
    }
    return data;
}

TakeResult takeValue(MainForm& form, const FieldDifference& d) {
    // Channels run 1..kRows; channel 0, a channel out of range and the header are refused before
    // any lookup.
    if (d.channel < 1 || d.channel > MainForm::kRows || d.field == "header")
        return {false, "a value of the whole configuration, not taken field by field"};
    const SchemaField* field = findChannelField(d.field);
    if (field == nullptr) return {false, "the window has no field " + d.field};
    if (d.b.rfind("code ", 0) == 0) return {false, "the window has no entry for " + d.b};
    std::string problem;
    // normalizedValue turns the text into the field's stored form or gives the reason it cannot;
    // enterValue takes the 0-based row.
    const auto value = normalizedValue(*field, d.b, problem);
    if (!value) return {false, problem};
    return form.channels().enterValue(d.channel - 1, *field, *value);
}

// Only the channel and the field decide: a channel row whose field the window has is takeable, and
// every other case gets a sentence worded for a file or a modem source.
std::optional<std::string> untakeableReason(const FieldDifference& d, CompareSource source) {
    const bool file = source == CompareSource::File;
    const std::string whole = file ? "open the file to take it with the whole configuration"
                                   : "read the modem to take it with the whole configuration";
    if (d.channel >= 1 && d.field != "header") {
        if (findChannelField(d.field) != nullptr) return std::nullopt;
        return "The window has no field " + d.field + ".";
    }
    if (d.field == "subBand") {
        return file ? "The sub-band is not taken field by field: open the file to take its "
                      "sub-band, or change the sub-band from the Sub-band selector menu."
                    : "The sub-band is not taken field by field: change the sub-band from the "
                      "Sub-band selector menu, or read the modem to take its sub-band with its "
                      "whole configuration.";
    }
    if (d.field == "port")
        return "The port is the window's own setting, chosen with the Serial port selector" +
               std::string(file ? "; opening the file takes it too." : ".");
    if (d.field == "spacing25")
        return "The channel spacing is not taken field by field: change it from the "
               "Canalization menu, or " +
               whole + ".";
    if (d.field == "secondFamily")
        return "The modem family comes with the model: choose it from the Model menu, or " + whole +
               ".";
    if (d.field == "header")
        return "The record header (sub-band and channel number) is written from the sub-band "
               "at every save and write: " +
               whole + ".";
    return "Not taken field by field: " + whole + ".";
}

// ---- the dialog ---------------------------------------------------------------------------

CompareDialog::CompareDialog(CompareTarget target, Differences differences, Take take,
                             QWidget* parent)
    : QDialog(parent), target_(std::move(target)), compare_(std::move(differences)),
      take_(std::move(take)) {
    build();
}

CompareDialog::CompareDialog(MainForm& form, ConfigFileData other, CompareTarget target,
                             std::function<void()> afterTake, QWidget* parent)
    : QDialog(parent), target_(std::move(target)) {
    // The lambda keeps form by reference, so the form must outlive the dialog. When the form
    // refuses to store its fields, the last list differences_ is returned as it stands and
    // compareProblem_ holds the reason.
    compare_ = [this, &form, other = std::move(other)] {
        std::string problem;
        const auto onScreen = onScreenConfiguration(form, problem);
        compareProblem_ = QString::fromStdString(problem);
        return onScreen ? compareConfigurations(*onScreen, other) : differences_;
    };
    // afterTake runs after each single value, whether it was accepted or refused.
    take_ = [&form, afterTake = std::move(afterTake)](const FieldDifference& d) {
        TakeResult result = takeValue(form, d);
        if (afterTake) afterTake();
        return result;
    };
    build();
}

void CompareDialog::build() {
    setObjectName(QStringLiteral("CompareDialog"));
    setWindowTitle(QStringLiteral("Compare with ") + target_.caption);
    setModal(true);
    // Sentences fall back to the caption when no name was given.
    if (target_.name.isEmpty()) target_.name = target_.caption;

    sameLabel_ = new QLabel(this);
    sameLabel_->setObjectName(QStringLiteral("SameValues"));
    sameLabel_->setWordWrap(true);
    sameLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    sameLabel_->setTextFormat(Qt::PlainText);

    table_ = new QTableWidget(0, ColumnCount, this);
    table_->setObjectName(QStringLiteral("Differences"));
    table_->setHorizontalHeaderLabels({QStringLiteral("Channel"), QStringLiteral("Field"),
                                       QStringLiteral("On screen"), target_.caption});
    table_->verticalHeader()->hide();
    // Row height is one line of text plus 8 pixels.
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 8);
    for (int c = 0; c < OtherColumn; ++c)
        table_->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setTabKeyNavigation(false); // Tab goes on to the buttons
    table_->setWordWrap(false);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setAccessibleName(QStringLiteral("Differences between the configuration on screen "
                                             "and ") +
                              target_.name);
    table_->setAccessibleDescription(
        QStringLiteral("One row per field whose value differs: channel, field, the value on "
                       "screen and the value of ") +
        target_.name + QStringLiteral(". Select rows and take their values."));

    status_ = new StatusLabel(this);
    status_->setObjectName(QStringLiteral("CompareStatus"));
    status_->setWordWrap(true);

    takeSelected_ = new MnemonicButton(QStringLiteral("Take &Selected"), this);
    takeSelected_->setObjectName(QStringLiteral("TakeSelected"));
    takeSelected_->setAccessibleName(QStringLiteral("Take Selected"));
    takeSelected_->setAccessibleDescription(
        QStringLiteral("Enters the values of the selected rows into the form"));
    takeAll_ = new MnemonicButton(QStringLiteral("Take &All"), this);
    takeAll_->setObjectName(QStringLiteral("TakeAll"));
    takeAll_->setAccessibleName(QStringLiteral("Take All"));
    takeAll_->setAccessibleDescription(
        QStringLiteral("Enters the values of every row that can be taken into the form"));
    close_ = new MnemonicButton(QStringLiteral("&Close"), this);
    close_->setObjectName(QStringLiteral("CompareClose"));
    close_->setAccessibleName(QStringLiteral("Close"));
    // Enter closes; taking values is asked for by its own buttons.
    close_->setDefault(true);
    connect(takeSelected_, &QPushButton::clicked, this, &CompareDialog::takeSelected);
    connect(takeAll_, &QPushButton::clicked, this, &CompareDialog::takeAll);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    connect(table_, &QTableWidget::itemSelectionChanged, this, [this] { updateButtons(); });
    // Moving the current cell shows that row's note in the status line.
    connect(table_, &QTableWidget::currentCellChanged, this, [this] { showCurrentRowNote(); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(takeSelected_);
    buttons->addWidget(takeAll_);
    buttons->addStretch(1);
    buttons->addWidget(close_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sameLabel_);
    layout->addWidget(table_, 1);
    layout->addWidget(status_);
    layout->addLayout(buttons);

    setTabOrder(table_, takeSelected_);
    setTabOrder(takeSelected_, takeAll_);
    setTabOrder(takeAll_, close_);

    // refresh fills the table first; the resize then keeps the laid-out size but makes it at least
    // 80 average characters wide and 22 lines high.
    refresh();
    const QFontMetrics fm = fontMetrics();
    resize(std::max(width(), fm.averageCharWidth() * 80), std::max(height(), fm.height() * 22));
}

QString CompareDialog::otherName() const {
    return target_.name;
}

QString CompareDialog::statusText() const {
    return status_->text();
}

QString CompareDialog::noteOf(const FieldDifference& d) const {
    // A row that cannot be taken always shows why; otherwise it shows the message the last take
    // left for its key, if any.
    if (const auto reason = untakeableReason(d, target_.source))
        return QString::fromStdString(*reason);
    const auto it = notes_.find({d.channel, d.field});
    return it == notes_.end() ? QString() : it->second;
}

void CompareDialog::refresh() {
    // The selection is kept by (channel, field), since row numbers can shift once the list is
    // computed again.
    std::vector<Key> selected;
    for (const QModelIndex& index : table_->selectionModel()->selectedRows()) {
        const auto& d = differences_.at(static_cast<std::size_t>(index.row()));
        selected.emplace_back(d.channel, d.field);
    }
    // Without a compare function the list is empty.
    differences_ = compare_ ? compare_() : std::vector<FieldDifference>{};
    fillTable(selected);
}

void CompareDialog::fillTable(const std::vector<Key>& keepSelected) {
    // Blocks the table's signals while rows are rebuilt, so updateButtons and showCurrentRowNote
    // do not run on a half-built table; fillTable calls both itself at the end.
    const QSignalBlocker block(table_);
    table_->clearSelection();
    table_->setRowCount(static_cast<int>(differences_.size()));
    // Rows that cannot be taken are painted in the palette's disabled text colour.
    const QBrush dimmed = palette().brush(QPalette::Disabled, QPalette::Text);
    int firstSelected = -1;
    for (std::size_t i = 0; i < differences_.size(); ++i) {
        const FieldDifference& d = differences_[i];
        const int row = static_cast<int>(i);
        const QString channel = d.channel > 0 ? QString::number(d.channel) : QStringLiteral("All");
        const QString texts[ColumnCount] = {channel, QString::fromStdString(d.field),
                                            QString::fromStdString(d.a),
                                            QString::fromStdString(d.b)};
        const bool takeable = !untakeableReason(d, target_.source);
        const QString note = noteOf(d);
        for (int c = 0; c < ColumnCount; ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            if (!takeable) item->setForeground(dimmed);
            item->setToolTip(note);
            item->setData(Qt::AccessibleDescriptionRole, note);
            table_->setItem(row, c, item);
        }
        // A row whose key was selected before is selected again, and the first such row is
        // remembered to become the current cell.
        if (std::find(keepSelected.begin(), keepSelected.end(), Key{d.channel, d.field}) !=
            keepSelected.end()) {
            table_->selectRow(row);
            if (firstSelected < 0) firstSelected = row;
        }
    }

    // An empty list without a problem means the values agree. A problem means the on-screen side
    // could not be stored, and the table keeps the last list. Otherwise a count is shown: n = 1
    // gives "1 field differs", n = 3 gives "3 fields differ".
    const bool same = differences_.empty();
    if (same && compareProblem_.isEmpty()) {
        sameLabel_->setText(QStringLiteral("The configuration on screen and ") + otherName() +
                            QStringLiteral(" hold the same values."));
    } else if (!compareProblem_.isEmpty()) {
        sameLabel_->setText(QStringLiteral("The configuration on screen cannot be compared: ") +
                            compareProblem_);
    } else {
        const std::size_t n = differences_.size();
        sameLabel_->setText(QStringLiteral("%1 %2 differ%3 between the configuration on screen "
                                           "and %4.")
                                .arg(n)
                                .arg(n == 1 ? QStringLiteral("field") : QStringLiteral("fields"))
                                .arg(n == 1 ? QStringLiteral("s") : QString())
                                .arg(otherName()));
    }
    sameLabel_->setAccessibleName(sameLabel_->text());
    table_->setVisible(!same);
    // With no table the line takes its room, its text at the top.
    if (auto* box = qobject_cast<QBoxLayout*>(layout()))
        box->setStretchFactor(sameLabel_, same ? 1 : 0);
    if (!same) {
        // The current cell moves to the first reselected row, else row 0, without touching the
        // selection.
        const int current = firstSelected >= 0 ? firstSelected : 0;
        table_->setCurrentCell(current, 0, QItemSelectionModel::NoUpdate);
    }
    updateButtons();
    showCurrentRowNote();
    // With the table hidden, the focus goes to Close.
    if (same && isVisible()) close_->setFocus(Qt::OtherFocusReason);
}

void CompareDialog::updateButtons() {
    bool anySelected = false, any = false;
    // Take All is enabled when any row can be taken, Take Selected when any selected row can.
    for (const FieldDifference& d : differences_)
        any = any || !untakeableReason(d, target_.source);
    for (const QModelIndex& index : table_->selectionModel()->selectedRows())
        anySelected =
            anySelected || !untakeableReason(differences_.at(static_cast<std::size_t>(index.row())),
                                             target_.source);
    takeSelected_->setEnabled(anySelected);
    takeAll_->setEnabled(any);
}

void CompareDialog::showCurrentRowNote() {
    const int row = table_->currentRow();
    // Starts from the last take's summary and swaps in the current row's note when that row has
    // one.
    QString text = lastTakeSummary_;
    if (row >= 0 && row < static_cast<int>(differences_.size())) {
        const FieldDifference& d = differences_[static_cast<std::size_t>(row)];
        // The row's note while it has one; otherwise what the last take did.
        if (const QString note = noteOf(d); !note.isEmpty())
            text = where(d) + QStringLiteral(": ") + note;
    }
    status_->setText(text);
    status_->setAccessibleName(text);
}

void CompareDialog::takeSelected() {
    std::vector<int> rows;
    for (const QModelIndex& index : table_->selectionModel()->selectedRows())
        rows.push_back(index.row());
    // In the table's order, whatever order the rows were selected in.
    std::sort(rows.begin(), rows.end());
    // Sorting and copying the rows first keeps later code independent of the table, which take
    // rebuilds.
    std::vector<FieldDifference> chosen;
    for (int row : rows)
        chosen.push_back(differences_.at(static_cast<std::size_t>(row)));
    take(std::move(chosen));
}

void CompareDialog::takeAll() {
    take(differences_);
}

void CompareDialog::take(std::vector<FieldDifference> chosen) {
    // Rows that cannot be taken are dropped before taking, so the counts in the summary cover only
    // values that were tried.
    chosen.erase(std::remove_if(chosen.begin(), chosen.end(),
                                [this](const FieldDifference& d) {
                                    return untakeableReason(d, target_.source).has_value();
                                }),
                 chosen.end());
    // Nothing is done, and no summary is given, when no row can be taken or there is no take
    // function.
    if (chosen.empty() || !take_) return;
    // A channel leaving the active group shows fields again, one joining it hides others:
    // the first go before every other field, the second after them.
    std::stable_partition(chosen.begin(), chosen.end(),
                          [](const FieldDifference& d) { return isActivation(d, false); });
    // For example, [x, active→true, y, active→false] becomes [active→false, x, active→true, y]
    // after the first partition and [active→false, x, y, active→true] after the second.
    std::stable_partition(chosen.begin(), chosen.end(),
                          [](const FieldDifference& d) { return !isActivation(d, true); });

    // A value one option disables may be taken once another is: values refused are tried
    // again as long as the previous round took something.
    std::map<Key, TakeResult> results;
    std::vector<FieldDifference> pending = chosen;
    // Each round retries only the values refused in the round before it. With 3 pending and 1
    // accepted, the 2 refused go round again; if both are refused again, the loop stops. A later
    // result overwrites the key's earlier one, so results holds each value's last attempt.
    while (!pending.empty()) {
        std::vector<FieldDifference> refused;
        for (const FieldDifference& d : pending) {
            TakeResult r = take_(d);
            if (!r.accepted) refused.push_back(d);
            results[{d.channel, d.field}] = std::move(r);
        }
        if (refused.size() == pending.size()) break;
        pending = std::move(refused);
    }

    // The previous take's notes are dropped; only this take's messages remain on the rows.
    notes_.clear();
    std::size_t taken = 0;
    QStringList refusedNotes, changedNotes;
    std::vector<Key> refusedKeys;
    // Walks the values in their taking order, so the summary lists them in that order; an accepted
    // value with no message leaves no note.
    for (const FieldDifference& d : chosen) {
        const Key key{d.channel, d.field};
        const TakeResult& r = results.at(key);
        const QString message = QString::fromStdString(r.message);
        if (r.accepted) {
            ++taken;
            if (message.isEmpty()) continue;
            notes_[key] = message;
            changedNotes << where(d) + QStringLiteral(" (") + message + QStringLiteral(")");
        } else {
            const QString why =
                message.isEmpty() ? QStringLiteral("the window does not take it") : message;
            notes_[key] = QStringLiteral("Not taken: ") + why;
            refusedNotes << where(d) + QStringLiteral(" (") + why + QStringLiteral(")");
            refusedKeys.push_back(key);
        }
    }

    // With 3 of 3 values taken it reads "Took 3 values from <name>."; with 2 of 3, "Took 2 of 3
    // values from <name>.", followed by the refused and the repaired values.
    QString summary = taken == chosen.size() ? QStringLiteral("Took %1 %2 from %3.")
                                                   .arg(taken)
                                                   .arg(valuesWord(taken))
                                                   .arg(otherName())
                                             : QStringLiteral("Took %1 of %2 values from %3.")
                                                   .arg(taken)
                                                   .arg(chosen.size())
                                                   .arg(otherName());
    if (!refusedNotes.isEmpty())
        summary += QStringLiteral(" Not taken: ") + refusedNotes.join(QStringLiteral("; ")) +
                   QStringLiteral(".");
    if (!changedNotes.isEmpty())
        summary += QStringLiteral(" Changed by the window: ") +
                   changedNotes.join(QStringLiteral("; ")) + QStringLiteral(".");
    lastTakeSummary_ = summary;

    // Compares again and rebuilds the table with the refused rows reselected; fillTable sets the
    // status line from the current row or lastTakeSummary_, so the summary is announced after it.
    differences_ = compare_ ? compare_() : std::vector<FieldDifference>{};
    fillTable(refusedKeys);
    status_->announce(summary);
}

void CompareDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    centreOnScreen(this);
    // The table gets the focus when it has rows to show; otherwise Close does.
    if (!table_->isHidden()) table_->setFocus(Qt::OtherFocusReason);
    else close_->setFocus(Qt::OtherFocusReason);
}

} // namespace telim
