#pragma once
// A loaded main window model with helpers that act as a user would.
#include "FakeMainFormView.h"
#include "TempFolder.h"
#include "files/ConfigFile.h"
#include "forms/MainForm.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace telim {

class MainFormFixture : public ::testing::Test {
protected:
    FakeMainFormView view;
    /// A folder of this test's own: configuration files and the link test's working file.
    test::TempFolder folder;
    std::filesystem::path dir = folder.path();
    MainForm form{view, settingsIn(dir)};

    static FormSettings settingsIn(const std::filesystem::path& d) {
        FormSettings s;
        s.workFolder = d.string();
        return s;
    }

    void SetUp() override { form.load(); }

    const ControlState& row(Ctl c, int r) const { return form.row(c, r); }
    std::string text(Ctl c, int r) const { return form.row(c, r).text; }
    std::string status() const { return form.item("ErrMsg1").caption; }

    /// Click into a field, type a text, leave it (the focus returns when the field asks for it).
    void type(Ctl c, int r, const std::string& t) {
        form.focusIn(c, r);
        form.textEdited(c, r, t);
        form.keyUp(c, r);
        leave(c, r);
    }
    void leave(Ctl c, int r) {
        form.takeFocusRequest();
        form.focusOut(c, r);
        if (auto f = form.takeFocusRequest(); f && f->ctl == c && f->row == r) form.focusIn(c, r);
    }
    /// Writes a configuration file of a sub-band (records hold only their headers) and opens it.
    std::string writeFile(const std::string& name, int subBand, int port = 1, int spacing25 = -1) {
        const bool wide = spacing25 < 0 ? subBand != 1 : spacing25 == 1;
        ConfigFileData d;
        d.subBand = subBand;
        d.port = port;
        for (int c = 0; c < 6; ++c)
            d.records[static_cast<std::size_t>(c)][0] = static_cast<std::uint8_t>(subBand * 16 + c);
        for (auto& rec : d.records)
            rec[1] = wide ? 0x80 : 0x00;
        const std::string path = (dir / name).string();
        EXPECT_TRUE(ConfigFile::write(path, d).ok);
        return path;
    }
    void open(const std::string& path) {
        view.openPaths.push_back(path);
        form.menu(Item::open);
    }
    /// Opens a file of the sub-band, then loads the defaults: a clean configuration of it.
    void useSubBand(int subBand) {
        open(writeFile("band" + std::to_string(subBand) + ".qcf", subBand));
        form.button(Item::LoadDef);
        ASSERT_EQ(form.channels().currentSubBand(), subBand);
        view.beeps = 0; // the header-only file's zero frequencies were clamped on display
        view.boxes.clear();
    }
};

} // namespace telim
