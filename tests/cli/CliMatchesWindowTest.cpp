// telimctl runs the same presentation model as the window: what it saves and sends must be
// byte-identical to what the window model does after the same clicks.
#include "FakeMainFormView.h"
#include "FakeSerialLink.h"
#include "TempFolder.h"
#include "forms/MainForm.h"
#include "model/Bytes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <vector>

using namespace telim;

namespace {

// A file that cannot be opened reads as an empty string, which the non-empty check on the window's
// save then catches.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs the built telimctl through the shell with stderr folded into stdout, so a message can be
// searched in one text. The result is the exit status, or -1 when the pipe could not be opened or
// the process did not exit normally.
int runTelimctl(const std::string& args, std::string* output = nullptr) {
    const std::string cmd = std::string(TELIMCTL_PATH) + " " + args + " 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return -1;
    char buf[4096];
    std::string out;
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p))
        out.append(buf, n);
    const int status = ::pclose(p);
    if (output) *output = out;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class CliMatchesWindow : public ::testing::Test {
protected:
    test::TempFolder folder;
    // Initialised after folder, which is declared first, so the folder exists when its path is
    // taken.
    std::filesystem::path dir = folder.path();
    std::string path(const char* name) const { return (dir / name).string(); }
};

} // namespace

TEST_F(CliMatchesWindow, DefaultsFileEqualsTheWindowsSaveAs) {
    struct Case {
        std::vector<Item> menus;
        const char* cliArgs;
    };
    const Case cases[] = {
        {{}, "--sub-band 1"},
        {{Item::khz25}, "--sub-band 1 --spacing 25"},
        {{Item::khz25, Item::khz12_5}, "--sub-band 1 --spacing 12.5"},
        {{Item::kt169}, "--sub-band 1 --model kt169"},
    };
    int n = 0;
    // Each case starts a new window, so no menu choice of an earlier case carries over; its menus
    // are clicked in the order listed before Save As.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cliArgs);
        FakeMainFormView view;
        MainForm window(view);
        window.load();
        for (const Item m : c.menus)
            window.menu(m);
        const std::string windowFile = path(("w" + std::to_string(n) + ".qcf").c_str());
        const std::string cliFile = path(("c" + std::to_string(n) + ".qcf").c_str());
        ++n;
        // The fake view answers the Save As dialog with this path.
        view.savePaths.push_back(windowFile);
        window.menu(Item::saveas);
        ASSERT_EQ(runTelimctl(std::string("defaults ") + c.cliArgs + " -o " + cliFile), 0);
        const std::string a = slurp(windowFile), b = slurp(cliFile);
        ASSERT_FALSE(a.empty());
        EXPECT_EQ(a, b);
    }
}

TEST_F(CliMatchesWindow, FrameEqualsWhatTheWindowWrites) {
    // A file of another sub-band, made by the CLI, then opened in both.
    const std::string file = path("nine.qcf");
    ASSERT_EQ(runTelimctl("defaults --sub-band 9 --port 4 -o " + file), 0);
    FakeMainFormView view;
    FakeSerialLink link;
    MainForm window(view);
    window.exchanges().setLink(&link);
    window.load();
    view.openPaths.push_back(file);
    window.menu(Item::open);
    ASSERT_EQ(window.channels().currentSubBand(), 9);
    EXPECT_EQ(window.exchanges().portNumber(), 4);
    // The fake link answers only a 48-byte frame, always with the same two bytes; any other frame
    // gets no answer.
    link.respond = [](const Bytes& f) { return f.size() == 48 ? Bytes{0x96, 13} : Bytes{}; };
    window.button(Item::TurnOnOff);
    // At most ten ticks, so a timer that never stops cannot keep the test looping.
    for (int i = 0; i < 10 && window.timer3().running(); ++i)
        window.timer3Tick();
    // Drops the frames sent while switching on, so only the write's frame is compared.
    link.clearSent();
    window.button(Item::WriteData);
    ASSERT_EQ(link.sent().size(), 1u);
    std::string printed;
    ASSERT_EQ(runTelimctl("frame " + file, &printed), 0);
    EXPECT_EQ(printed, hexUpper(link.sent()[0]) + "\n");
    // 145 frame bytes at two hex digits each, plus the newline: 290 + 1 = 291.
    EXPECT_EQ(printed.size(), 291u);
}

TEST_F(CliMatchesWindow, CommandsRefuseWhatTheWindowRefuses) {
    std::string out;
    // Exit status 1 marks a file that could not be read or written; 2, further down, marks a
    // sub-band or model the command line cannot take.
    EXPECT_EQ(runTelimctl("frame " + path("missing.qcf"), &out), 1);
    EXPECT_NE(out.find("File not found"), std::string::npos) << out;
    {
        std::ofstream bad(path("lower.qcf"));
        // A well-formed head followed by six 44-digit records' worth of lowercase letters (6 × 44
        // = 264), which the reader refuses.
        bad << "qCfFoRmAt091" << std::string(264, 'a') << "\r\n";
    }
    EXPECT_EQ(runTelimctl("frame " + path("lower.qcf"), &out), 1);
    EXPECT_NE(out.find("Bad data file format"), std::string::npos) << out;
    ASSERT_EQ(runTelimctl("defaults --sub-band 3 -o " + path("x.qcf")), 0);
    // The same output a second time is refused because it exists; --force then replaces it.
    EXPECT_EQ(runTelimctl("defaults --sub-band 3 -o " + path("x.qcf"), &out), 1);
    EXPECT_NE(out.find("exists"), std::string::npos) << out;
    EXPECT_EQ(runTelimctl("defaults --sub-band 3 --force -o " + path("x.qcf")), 0);
    EXPECT_EQ(runTelimctl("defaults --sub-band 15 -o " + path("y.qcf")), 2);
    EXPECT_EQ(runTelimctl("defaults --sub-band 2 --model nope -o " + path("y.qcf")), 2);
    EXPECT_EQ(runTelimctl("defaults --sub-band 2 -o " + path("nodir/y.qcf"), &out), 1);
    EXPECT_NE(out.find("Protected disk ?"), std::string::npos) << out;
}
