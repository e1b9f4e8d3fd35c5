#pragma once
// "History...": the configurations kept in the user's history (every read from a modem and
// every write to one keeps one; the folder `telimctl history` lists), newest first, by
// time, port, sub-band, origin and name. The user opens one into the form (Open, Enter or a
// double click), writes one to the modem, or compares one with the form; the dialog only
// chooses: the caller does the work and says whether the dialog closes.
//
// An entry whose file has gone since the list was read is not handed to the caller: the
// dialog says so and reads the list again (as it does after an action that leaves it open).
#include "files/ConfigHistory.h"
#include "files/HistoryLine.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace telim {

class StatusLabel;

/// What the caller made of an entry.
struct HistoryOutcome {
    /// The work is done (the entry opened, the write started): the dialog closes.
    bool done = false;
    /// Shown in the dialog's status line when it stays open: why nothing was done ("" when
    /// the user cancelled).
    std::string message;
};

/// What the buttons do with the selected entry.
struct HistoryActions {
    using Action = std::function<HistoryOutcome(const HistoryEntry&)>;
    /// Open (also Enter and a double click): the caller opens the entry's file into the form.
    Action open;
    /// Write to Modem: the caller asks and writes; no button when empty.
    Action write;
    /// Compare...: the caller compares the entry with the form; no button when empty.
    Action compare;
    /// Show Folder: shows the history folder; the desktop's file manager when empty.
    std::function<void(const std::string& folder)> showFolder;
};

/// Where the entries come from: the user's history unless a test says otherwise.
struct HistorySource {
    std::function<std::vector<HistoryEntry>()> entries = [] { return historyEntries(); };
    std::function<std::string()> folder = [] { return historyFolder(); };
};

/// The line of an entry as the Port column shows it: "3" for port 3, the device's path for a
/// device, the text the entry keeps for a line it cannot tell ("" when it keeps none).
std::string historyPortText(const HistoryLine& line);

/// True when the entry matches the filter's text (blanks around it dropped): a port number
/// ("3", "port 3", "--port 3") matches the entries of exactly that port, and a device given
/// as an option ("--device /dev/ttyUSB0") those of exactly that device; other text matches,
/// in any case, when the Port column, the line or the origin holds it ("writ" matches
/// "written" and "before write", "ttyUSB" every USB adapter). Empty text matches every entry.
bool historyEntryMatches(const HistoryEntry& entry, const std::string& filter);

class HistoryDialog : public QDialog {
    Q_OBJECT
public:
    explicit HistoryDialog(HistoryActions actions, HistorySource source = {},
                           QWidget* parent = nullptr);

    /// The entries listed (those the filter lets through), in the table's order.
    const std::vector<HistoryEntry>& shownEntries() const { return shown_; }
    /// The entry of the selected row; nullopt when no row is selected.
    std::optional<HistoryEntry> selectedEntry() const;
    /// The line above the table: what an empty list means.
    QString emptyText() const;
    /// The status line: what the last action said.
    QString statusText() const;

public slots:
    /// Reads the entries again and lists those the filter lets through, keeping the selected
    /// entry selected when it is still there.
    void refresh();
    void openSelected();
    void writeSelected();
    void compareSelected();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void runAction(const HistoryActions::Action& action);
    void applyFilter();
    void updateButtons();

    HistoryActions actions_;
    HistorySource source_;
    std::vector<HistoryEntry> all_;
    std::vector<HistoryEntry> shown_;

    QLineEdit* filter_ = nullptr;
    QLabel* empty_ = nullptr;
    QTableWidget* table_ = nullptr;
    StatusLabel* status_ = nullptr;
    QPushButton* open_ = nullptr;
    QPushButton* write_ = nullptr;
    QPushButton* compare_ = nullptr;
    QPushButton* showFolder_ = nullptr;
    QPushButton* close_ = nullptr;
};

} // namespace telim
