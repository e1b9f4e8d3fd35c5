#pragma once
// The presentation model of the remote address dialog: four fields (system code,
// digipeaters, target address, remote PwSavOff), the help they show in the main window's
// help lines, and the check on OK. The texts confirmed last come back when the dialog
// opens again; the remote exchange takes the confirmed target.
#include "procedures/RemoteExchange.h"

#include <array>
#include <string>

namespace telim {

/// What the dialog asks of the main window it belongs to.
class RemoteDialogHost {
public:
    virtual ~RemoteDialogHost() = default;
    /// Both help lines of the main window (Info1, Info2).
    virtual void showHelpLines(const std::string& text) = 0;
    /// The main window's status line (ErrMsg1).
    virtual void showStatus(const std::string& text) = 0;
};

class RemoteDialogForm {
public:
    /// The fields, in the dialog's order.
    enum Field { System = 0, Digi = 1, Target = 2, PwSavOff = 3 };
    static constexpr int kFields = 4;

    explicit RemoteDialogForm(RemoteDialogHost& host) : host_(host) {}
    RemoteDialogForm(const RemoteDialogForm&) = delete;
    RemoteDialogForm& operator=(const RemoteDialogForm&) = delete;

    /// The dialog opens: not confirmed yet.
    void open() { confirmed_ = false; }
    /// The dialog loads: help lines and the last confirmed texts.
    void load();
    void fieldEdited(int i, const std::string& text);
    void fieldMouseMove(int i);
    /// The help text field `i` shows on mouse-move ("" outside 0..3).
    static std::string fieldHelp(int i);
    /// OK: true when the dialog closes (all fields accepted); the target is then confirmed.
    bool ok();
    void cancel() { confirmed_ = false; }

    const std::string& field(int i) const { return texts_[static_cast<std::size_t>(i)]; }
    /// The field the dialog must focus after a refused OK (-1 none).
    int focus() const { return focus_; }
    /// True once OK accepted the fields (until the dialog opens again).
    bool confirmed() const { return confirmed_; }
    /// The target of the last accepted OK.
    const RemoteTarget& target() const { return target_; }

private:
    RemoteDialogHost& host_;
    std::array<std::string, kFields> texts_{};
    std::array<std::string, kFields> confirmedTexts_{};
    int focus_ = -1;
    bool confirmed_ = false;
    RemoteTarget target_;
};

} // namespace telim
