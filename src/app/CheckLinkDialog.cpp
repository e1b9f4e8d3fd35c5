/*
 * Shows the result of checkLink for two configurations: A, the one on screen, and B, named by
 * nameB. The constructor runs the check once. build lays out a summary, a table of rule findings,
 * a reason line for the chosen rule, and a table of the fields of B that remoteFixes would change.
 * fillRules and fillFields fill these from that single result, and moving to a rule row calls
 * showReasonOf. When remote is set, an extra button sets agreeChosen_ and accepts, so the caller
 * can tell it apart from Close, which rejects.
 */
#include "app/CheckLinkDialog.h"

#include "app/FormWidgets.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace telim {

namespace {

// These are the column indices of the rules table, in the order of the headings given in build.
enum RuleColumn { ResultColumn, WeightColumn, RuleColumn, FoundColumn };

// Makes one column per heading and no row header, with rows one text line plus 8 pixels high. The
// cells are read-only, a selection is one whole row, and Tab leaves the table instead of moving
// between cells.
QTableWidget* makeTable(QWidget* parent, const char* name, const QStringList& headings) {
    auto* table = new QTableWidget(0, static_cast<int>(headings.size()), parent);
    table->setObjectName(QString::fromLatin1(name));
    table->setHorizontalHeaderLabels(headings);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 8);
    // The last column is left out because the stretch below gives it the rest of the width.
    for (int c = 0; c + 1 < headings.size(); ++c)
        table->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setTabKeyNavigation(false);
    table->setWordWrap(false);
    return table;
}

// Puts the texts into the row's columns in order, so the row must already exist.
void setRow(QTableWidget* table, int row, const QStringList& texts) {
    for (int c = 0; c < texts.size(); ++c) {
        auto* item = new QTableWidgetItem(texts[c]);
        item->setToolTip(texts[c]); // a long finding is cut short in its cell
        table->setItem(row, c, item);
    }
}

} // namespace

CheckLinkDialog::CheckLinkDialog(const ConfigFileData& a, const ConfigFileData& b, QString nameB,
                                 bool remote, QWidget* parent)
    : QDialog(parent), a_(a), b_(b), nameB_(std::move(nameB)), check_(checkLink(a, b)),
      remote_(remote) {
    build();
}

void CheckLinkDialog::build() {
    setObjectName(QStringLiteral("CheckLinkDialog"));
    setWindowTitle(QStringLiteral("Check Link"));
    setModal(true);

    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("CheckSummary"));
    summary_->setWordWrap(true);
    summary_->setTextFormat(Qt::PlainText);

    rules_ = makeTable(this, "LinkRules",
                       {QStringLiteral("Result"), QStringLiteral("Weight"), QStringLiteral("Rule"),
                        QStringLiteral("Found")});
    rules_->setAccessibleName(QStringLiteral("The rules of the link"));
    rules_->setAccessibleDescription(
        QStringLiteral("One row per rule: ok or how it fails (FAILS for a must, warn for a "
                       "should, note), its weight, what it asks and what was found"));

    reason_ = new QLabel(this);
    reason_->setObjectName(QStringLiteral("RuleReason"));
    reason_->setWordWrap(true);
    reason_->setTextFormat(Qt::PlainText);
    reason_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    fieldsHeading_ = new QLabel(this);
    fieldsHeading_->setObjectName(QStringLiteral("FieldsHeading"));
    fieldsHeading_->setWordWrap(true);
    fields_ = makeTable(
        this, "FieldsToAgree",
        {QStringLiteral("Channel"), QStringLiteral("Field"), nameB_, QStringLiteral("Would take")});
    fields_->setAccessibleName(QStringLiteral("The fields of ") + nameB_ +
                               QStringLiteral(" that would make it agree"));

    auto* close = new MnemonicButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("CheckClose"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // The reason line follows the current row, including the move that fillRules makes with
    // setCurrentCell.
    connect(rules_, &QTableWidget::currentCellChanged, this,
            [this](int row) { showReasonOf(row); });

    auto* buttons = new QHBoxLayout;
    if (remote_) {
        auto* agree = new MnemonicButton(QStringLiteral("Make the Remote &Agree"), this);
        agree->setObjectName(QStringLiteral("MakeRemoteAgree"));
        agree->setAccessibleDescription(
            QStringLiteral("Writes the fields listed below into the remote modem over the air, "
                           "after keeping its configuration in the history, and reads it back"));
        // When no field of B would change there is nothing to write, so the button starts
        // disabled.
        agree->setEnabled(!check_.remoteFixes().empty());
        connect(agree, &QPushButton::clicked, this, [this] {
            // The flag is set before accept so the caller can read it once the dialog returns.
            agreeChosen_ = true;
            accept();
        });
        buttons->addWidget(agree);
    }
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary_);
    layout->addWidget(rules_, 3);
    layout->addWidget(reason_);
    layout->addWidget(fieldsHeading_);
    layout->addWidget(fields_, 1);
    layout->addLayout(buttons);

    fillRules();
    fillFields();
    const QFontMetrics fm = fontMetrics();
    // The dialog opens at least 110 average characters wide and 34 lines high, but never smaller
    // than its layout.
    resize(std::max(width(), fm.averageCharWidth() * 110), std::max(height(), fm.height() * 34));
}

void CheckLinkDialog::fillRules() {
    const QString summary = QStringLiteral("A: the configuration on screen; B: ") + nameB_ +
                            QStringLiteral(".\nA may use ") + q(channelWords(check_.channelsA)) +
                            QStringLiteral("; B may use ") + q(channelWords(check_.channelsB)) +
                            QStringLiteral(".\n") + q(verdictText(check_));
    summary_->setText(summary);
    summary_->setAccessibleName(summary);

    // There is one row per finding, in the check's order.
    rules_->setRowCount(static_cast<int>(check_.findings.size()));
    int firstFailing = -1;
    for (std::size_t i = 0; i < check_.findings.size(); ++i) {
        const RuleFinding& f = check_.findings[i];
        const int row = static_cast<int>(i);
        setRow(rules_, row,
               {QString::fromLatin1(resultWord(f)), QString::fromLatin1(ruleWeightName(f.weight)),
                QString::fromLatin1(f.rule->title), q(f.detail)});
        if (!f.holds && firstFailing < 0) firstFailing = row;
    }
    // The first rule that does not hold is selected, so its reason shows at once; when every rule
    // holds, row 0 is selected. With no findings, row 0 does not exist and the current row stays
    // -1.
    rules_->setCurrentCell(firstFailing < 0 ? 0 : firstFailing, ResultColumn);
    // This is also called directly, so the reason line is set even when no currentCellChanged
    // signal arrives.
    showReasonOf(rules_->currentRow());
}

void CheckLinkDialog::showReasonOf(int row) {
    // Any row outside the findings, including -1 for no current row, clears the reason.
    if (row < 0 || row >= static_cast<int>(check_.findings.size())) {
        reason_->clear();
        return;
    }
    const LinkRule& rule = *check_.findings[static_cast<std::size_t>(row)].rule;
    reason_->setText(QString::fromLatin1(rule.title) + QStringLiteral(": ") + q(rule.reason) +
                     QStringLiteral("\nIt reads ") + q(rule.source) + QStringLiteral("."));
}

void CheckLinkDialog::fillFields() {
    const std::vector<RemoteFix> fixes = check_.remoteFixes();
    fieldsHeading_->setText(fixes.empty()
                                ? QStringLiteral("No field of B needs to change.")
                                : QStringLiteral("The fields of B that would make it agree:"));
    // B's current values come from a table filled from B, paired with B's sub-band, so the column
    // headed with B's name shows what B holds now.
    ChannelTable tableB;
    b_.applyTo(tableB);
    const StoredConfiguration shownB{tableB, b_.subBand};
    fields_->setRowCount(static_cast<int>(fixes.size()));
    for (std::size_t i = 0; i < fixes.size(); ++i) {
        const RemoteFix& fix = fixes[i];
        const SchemaField& f = schemaField(fix.field);
        // Channel 0 stands for all channels and shows as "all"; its current value is read from
        // channel 1. For example, a fix on channel 3 reads index 2.
        const int channel = std::max(fix.channel, 1);
        setRow(fields_, static_cast<int>(i),
               {fix.channel == 0 ? QStringLiteral("all") : QString::number(fix.channel),
                QString::fromLatin1(f.name), q(fieldText(f, shownB, channel - 1)), q(fix.value)});
    }
    // With no fixes the table is hidden, and the heading alone says that nothing needs to change.
    fields_->setVisible(!fixes.empty());
}

} // namespace telim
