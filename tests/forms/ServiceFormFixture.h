#pragma once
// A service window model on a fake line, with a recording view and the main window's
// status line captured, plus helpers that act as the technician would.
#include "FakeSerialLink.h"
#include "TempFolder.h"
#include "device/ConfigModeFrame.h"
#include "forms/ServiceForm.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace telim {

class FakeServiceFormView : public ServiceFormView {
public:
    int beeps = 0;
    int closes = 0;
    std::vector<MessageBoxRequest> boxes;
    std::deque<MsgAnswer> answers;                    // answers for boxes; Ok/default when empty
    std::deque<std::optional<std::string>> openPaths; // answers of the open dialog
    std::deque<std::optional<std::string>> savePaths; // answers of the save dialog
    std::vector<std::string> presets;                 // presets the file dialogs were given
    std::deque<std::optional<std::uint32_t>> colours; // answers of the colour dialog
    std::vector<std::uint32_t> colourStarts;          // colours the dialog started from

    void beep() override { ++beeps; }
    MsgAnswer messageBox(const MessageBoxRequest& r) override {
        boxes.push_back(r);
        if (answers.empty()) return r.buttons == MsgButtons::Ok ? MsgAnswer::Ok : r.defaultAnswer;
        const MsgAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    std::optional<std::string> openFileDialog(const std::string& preset) override {
        presets.push_back(preset);
        return pop(openPaths);
    }
    std::optional<std::string> saveFileDialog(const std::string& preset) override {
        presets.push_back(preset);
        return pop(savePaths);
    }
    std::optional<std::uint32_t> chooseColour(std::uint32_t current) override {
        colourStarts.push_back(current);
        return pop(colours);
    }
    void closeWindow() override { ++closes; }

private:
    template <typename T> static std::optional<T> pop(std::deque<std::optional<T>>& q) {
        if (q.empty()) return std::nullopt;
        auto v = q.front();
        q.pop_front();
        return v;
    }
};

class ServiceFormFixture : public ::testing::Test {
protected:
    static constexpr int kPort = 7;

    FakeServiceFormView view;
    FakeSerialLink link;
    std::vector<std::string> statuses; // every text written into the main window's ErrMsg1
    test::TempFolder folder;
    std::filesystem::path dir = folder.path();

    /// The form under test; made by SetUp with the default viewer limit.
    std::optional<ServiceForm> form;

    void SetUp() override { makeForm(ViewerBuffer::kDefaultLimit); }

    void makeForm(std::size_t viewerLimit) {
        form.emplace(
            view, &link,
            [this](const std::string& t, const std::string&) { statuses.push_back(t); }, kPort,
            viewerLimit);
    }

    /// The main window's status line as the service window left it.
    std::string status() const { return statuses.empty() ? std::string() : statuses.back(); }
    std::string caption(const std::string& name) const { return form->item(name).caption; }

    /// Loads the window and runs its two opening ticks: port open, configuration mode sent.
    void openWindow() {
        form->load();
        form->timer1Tick();
        form->timer1Tick();
        link.clearSent();
    }
    /// Opens the window and the viewer, in a display form.
    void openViewer(ServiceItem option = ServiceItem::DecVal) {
        openWindow();
        form->click(ServiceItem::Command4);
        form->click(option);
    }
    /// A click that awaits an answer, the modem's answer, and the timer's tick.
    void exchange(ServiceItem click, const Bytes& answer) {
        form->click(click);
        link.feed(answer);
        form->timer1Tick();
    }

    std::string path(const std::string& name) const { return (dir / name).string(); }
    std::string put(const std::string& name, const std::string& bytes) const {
        std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path(name);
    }
    static std::string slurp(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

} // namespace telim
