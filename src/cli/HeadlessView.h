#pragma once
// The main window's view for the command line: no window. Message boxes go to stderr
// (and are kept), dialogs answer with the paths the command was given, a question is
// answered by `overwrite`.
#include "forms/MainFormView.h"

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace telim {

class HeadlessView : public MainFormView {
public:
    explicit HeadlessView(std::ostream& err) : err_(err) {}

    std::optional<std::string> openPath;  // answer of the next open dialog, then cancel
    std::optional<std::string> savePath;  // answer of the next save dialog, then cancel
    bool overwrite = false;               // answer to "File Already Existing, OVERWRITE ?"
    std::vector<MessageBoxRequest> boxes; // every message box shown
    /// The text of the last message box printed, until taken: a status that repeats it
    /// is not printed twice.
    std::string takeLastPrinted() { return std::exchange(lastPrinted_, {}); }

    void beep() override {}
    MsgAnswer messageBox(const MessageBoxRequest& request) override;
    std::optional<std::string> openFileDialog(const std::string&) override;
    std::optional<std::string> saveFileDialog(const std::string&) override;
    void sendTab(bool) override {}
    void showEditPopup() override {}
    void openCodeDialog() override {}
    void openAbout() override {}
    void openHelp() override {}
    void openWebPage() override {}
    void openPortSelector() override {}
    void openServiceWindow() override {}
    void quit() override {}
    /// Acts in the remote address dialog while it is "open".
    std::function<void()> remoteDialog;
    void openRemoteDialog() override {
        if (remoteDialog) remoteDialog();
    }

private:
    std::ostream& err_;
    std::string lastPrinted_;
};

} // namespace telim
