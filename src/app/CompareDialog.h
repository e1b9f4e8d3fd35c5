#pragma once
// "Compare with Modem..." and "Compare with File...": the fields whose values differ
// between the configuration on screen and another one (the modem's, read for the
// comparison, or a file's), side by side by channel and field, as `telimctl diff` compares
// them. The user takes the other side's value of the selected rows (Take Selected) or of
// every row (Take All): each value goes through the channel rows' rules as a user's entry
// does (`MainForm::enterValue`); the list is then compared again, and a value the rules
// refused or repaired stays listed with their message.
//
// The global values (sub-band, port, spacing, family, record header) are listed but cannot
// be taken one by one: the row says where they are changed.
//
// The dialog itself knows no form: the caller gives it a function that compares again and
// one that takes a value. `onScreenConfiguration` and `takeValue` are those for the main
// form, and the constructor that takes a MainForm wires them.
#include "engine/FieldDifferences.h"
#include "engine/ValueEntry.h"
#include "files/ConfigFileData.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

namespace telim {

class MainForm;
class StatusLabel;

/// What became of a value taken from the other side: accepted (with the window's message
/// when it repaired the value, or what the field shows when that is not the value given),
/// or refused with the reason (the window's message when it gave one).
using TakeResult = FieldEntryResult;

/// Where the other configuration comes from: it decides how the dialog words what cannot
/// be taken field by field.
enum class CompareSource { Modem, File };

/// The other side of a comparison.
struct CompareTarget {
    CompareSource source = CompareSource::File;
    /// The column's caption: "Modem (port 1)", "plan.qcf".
    QString caption;
    /// How sentences name it: "the modem on port 1", "plan.qcf"; the caption when empty.
    QString name;
};

/// The configuration the form shows, as a file saved now would hold it: the fields are
/// stored into the form's channel table (as Save stores them), tagged with the current
/// sub-band and port number. nullopt, with `problem`, when the form refuses to store them
/// (a number field holding a value that does not fit its byte): the form then shows its
/// message and gives the field the focus, as it does for Save.
std::optional<ConfigFileData> onScreenConfiguration(MainForm& form, std::string& problem);

/// Enters the other side's value `d.b` into field `d.field` of channel `d.channel` (1..6),
/// as `telimctl set` enters a value: typed and left, or clicked, through the window's
/// checks. Refused for a global value (channel 0, or the record header) and for a value the
/// window has no entry for ("code 9"); otherwise as `MainForm::enterValue` judges it.
TakeResult takeValue(MainForm& form, const FieldDifference& d);

/// Why the difference cannot be taken field by field, worded for where the other side comes
/// from; nullopt when takeValue can take it.
std::optional<std::string> untakeableReason(const FieldDifference& d, CompareSource source);

class CompareDialog : public QDialog {
    Q_OBJECT
public:
    /// The differences between the configuration on screen (side a) and the other (side
    /// b), computed again after every take.
    using Differences = std::function<std::vector<FieldDifference>()>;
    /// Takes the other side's value of one difference into the configuration on screen.
    using Take = std::function<TakeResult(const FieldDifference&)>;

    /// Lists `differences()` (called now and after every take).
    CompareDialog(CompareTarget target, Differences differences, Take take,
                  QWidget* parent = nullptr);

    /// The usual wiring for the main window: compares what `form` shows with `other`
    /// (onScreenConfiguration; when the form refuses to store its fields, the last list
    /// stays), and takes values into `form` with takeValue. `afterTake` runs after every
    /// value taken (the main window renders the form there); it may be empty.
    CompareDialog(MainForm& form, ConfigFileData other, CompareTarget target,
                  std::function<void()> afterTake, QWidget* parent = nullptr);

    /// The differences listed, in the table's order.
    const std::vector<FieldDifference>& differences() const { return differences_; }
    /// The status line: what the last take did, or why the current row cannot be taken.
    QString statusText() const;

public slots:
    /// Takes the other side's value of every selected row that can be taken.
    void takeSelected();
    /// Takes the other side's value of every row that can be taken.
    void takeAll();
    /// Compares again and lists what differs.
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    using Key = std::pair<int, std::string>; // channel, field

    void build();
    void take(std::vector<FieldDifference> chosen);
    void fillTable(const std::vector<Key>& keepSelected);
    void updateButtons();
    void showCurrentRowNote();
    QString noteOf(const FieldDifference& d) const;
    QString otherName() const;

    CompareTarget target_;
    Differences compare_;
    Take take_;
    std::vector<FieldDifference> differences_;
    /// What the last take made of each value it did not take as given.
    std::map<Key, QString> notes_;
    QString lastTakeSummary_;
    /// Why the configuration on screen could not be compared (the form refused to store it).
    QString compareProblem_;

    QLabel* sameLabel_ = nullptr;
    QTableWidget* table_ = nullptr;
    StatusLabel* status_ = nullptr;
    QPushButton* takeSelected_ = nullptr;
    QPushButton* takeAll_ = nullptr;
    QPushButton* close_ = nullptr;
};

} // namespace telim
