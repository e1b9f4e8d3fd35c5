#pragma once
// Tools > "Check Link...": whether the configuration on screen (A) and another one (B: the
// remote modem's, read over the air, or a file's) let two modems talk. Every rule of the
// link with its verdict and what was found; the reason of the rule under the cursor; and
// the fields of B that would make it agree, B's value beside A's; for a remote B, "Make the
// Remote Agree" closes the dialog to have them written.
#include "engine/LinkRules.h"
#include "files/ConfigFileData.h"

#include <QDialog>
#include <QString>

class QLabel;
class QTableWidget;

namespace telim {

class CheckLinkDialog : public QDialog {
    Q_OBJECT
public:
    /// Checks `a` (the configuration on screen) against `b`, which sentences call `nameB`
    /// ("the remote modem 7 (system 12)", "site-b.qcf").
    /// With `remote` (B was read over the air), "Make the Remote Agree" is offered while a
    /// field of B would change.
    CheckLinkDialog(const ConfigFileData& a, const ConfigFileData& b, QString nameB,
                    bool remote = false, QWidget* parent = nullptr);

    const LinkCheck& check() const { return check_; }
    /// True when the dialog was closed with "Make the Remote Agree".
    bool agreeChosen() const { return agreeChosen_; }

private:
    void build();
    void fillRules();
    void fillFields();
    void showReasonOf(int row);

    ConfigFileData a_;
    ConfigFileData b_;
    QString nameB_;
    LinkCheck check_;
    QLabel* summary_ = nullptr;
    QTableWidget* rules_ = nullptr;
    QLabel* reason_ = nullptr;
    QLabel* fieldsHeading_ = nullptr;
    QTableWidget* fields_ = nullptr;
    bool remote_ = false;
    bool agreeChosen_ = false;
};

} // namespace telim
