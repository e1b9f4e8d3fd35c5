#pragma once
// A recording view for driving the main window's presentation model in tests: counts
// beeps, keeps every message box, answers dialogs from scripted queues.
#include "forms/MainFormView.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace telim {

class FakeMainFormView : public MainFormView {
public:
    int beeps = 0;
    std::vector<MessageBoxRequest> boxes;
    std::deque<MsgAnswer> answers;                    // answers for boxes; Ok/default when empty
    std::deque<std::optional<std::string>> openPaths; // answers of the open dialog
    std::deque<std::optional<std::string>> savePaths; // answers of the save dialog
    std::vector<bool> tabs;                           // synthesised Tab strokes (true = Shift+Tab)
    int popups = 0, codeDialogs = 0, abouts = 0, helps = 0, webPages = 0, portSelectors = 0,
        serviceWindows = 0, quits = 0;

    void beep() override { ++beeps; }
    std::function<void(const MessageBoxRequest&)> onBox; // acts while a box is shown
    MsgAnswer messageBox(const MessageBoxRequest& r) override {
        boxes.push_back(r);
        if (onBox) onBox(r);
        if (answers.empty()) return r.buttons == MsgButtons::Ok ? MsgAnswer::Ok : r.defaultAnswer;
        MsgAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    std::optional<std::string> openFileDialog(const std::string&) override {
        return pop(openPaths);
    }
    std::optional<std::string> saveFileDialog(const std::string&) override {
        return pop(savePaths);
    }
    void sendTab(bool backwards) override { tabs.push_back(backwards); }
    void showEditPopup() override { ++popups; }
    void openCodeDialog() override { ++codeDialogs; }
    void openAbout() override { ++abouts; }
    void openHelp() override { ++helps; }
    void openWebPage() override { ++webPages; }
    void openPortSelector() override { ++portSelectors; }
    void openServiceWindow() override { ++serviceWindows; }
    void quit() override { ++quits; }
    std::vector<ConfigFileData> comparisons; // what reads for a comparison brought
    void showModemComparison(const ConfigFileData& modem) override { comparisons.push_back(modem); }
    std::vector<bool> imagesWritten; // how each write of an image to a remote modem ended
    void remoteImageWritten(bool accepted) override { imagesWritten.push_back(accepted); }
    std::function<void()> remoteDialog; // acts in the remote dialog while it is open
    int remoteDialogs = 0;
    void openRemoteDialog() override {
        ++remoteDialogs;
        if (remoteDialog) remoteDialog();
    }

private:
    static std::optional<std::string> pop(std::deque<std::optional<std::string>>& q) {
        if (q.empty()) return std::nullopt;
        auto v = q.front();
        q.pop_front();
        return v;
    }
};

} // namespace telim
