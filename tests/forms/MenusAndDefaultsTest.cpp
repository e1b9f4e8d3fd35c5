/*
 * Drives the main form through its menus and buttons, then checks the channel table and the row
 * controls that result. It covers the default frequency plans for each sub-band and spacing, the
 * Load Default buttons, the Model and sub-band menu items, copy and paste of a channel, and the
 * About and logo gates. Each test acts through form.menu, form.button or the fixture helpers
 * useSubBand and type. It then reads the state back through text, row, form.item and
 * form.channels().
 */
#include "MainFormFixture.h"

using namespace telim;

TEST_F(MainFormFixture, DefaultsOfSubBandSevenStepFromTheClampedValue) {
    // At 25 kHz: 869262.5, then 869287.5 for every further channel.
    useSubBand(7);
    EXPECT_EQ(text(Ctl::RxFreq, 0), "869.262.50");
    // Channels 2 to 6 all show 869.287.50, 25 kHz above channel 1, so the plan stops climbing
    // after one step.
    for (int r = 1; r < 6; ++r)
        EXPECT_EQ(text(Ctl::RxFreq, r), "869.287.50") << r;
    // At 12.5 kHz the first value 869256.25 is clamped to the lower limit and snapped up,
    // and the plan steps on from there.
    form.menu(Item::khz12_5);
    // At 12.5 kHz the plan climbs from 869.262.50 in 12.5 kHz steps to 869.287.50 by channel 3,
    // and the last three rows repeat that value.
    const char* expected[] = {"869.262.50", "869.275.00", "869.287.50",
                              "869.287.50", "869.287.50", "869.287.50"};
    for (int r = 0; r < 6; ++r)
        EXPECT_EQ(text(Ctl::TxFreq, r), expected[r]) << r;
    // The form counts four usable channels for this plan, although only three distinct frequencies
    // appear.
    EXPECT_EQ(form.channels().usableChannels(), 4);
}

TEST_F(MainFormFixture, LoadDefaultTwiceGivesTheSameTableAndKeepsFlags) {
    useSubBand(14);
    // The table is copied so that the second load can be compared with it byte for byte.
    const ChannelTable first = form.channels().table();
    form.button(Item::LoadDef2);
    EXPECT_EQ(form.channels().table(), first);
    for (int c = 0; c < 6; ++c) {
        // Bits 0 and 1 of byte 18 hold the power code; elsewhere in these tests code 1 is what the
        // selector stores for L.
        EXPECT_EQ(form.channels().table().at(c, 18) & 3, 2) << "sub-band 14 loads power M";
        EXPECT_EQ(form.channels().table().at(c, 2), 0x80) << "the spacing bit survives";
    }
    // The sub-band 14 plan is not evenly spaced: the steps between channels are 50, 50, 25, 50 and
    // 50 kHz.
    const char* freqs[] = {"869.412.50", "869.462.50", "869.512.50",
                           "869.537.50", "869.587.50", "869.637.50"};
    for (int r = 0; r < 6; ++r)
        EXPECT_EQ(text(Ctl::RxFreq, r), freqs[r]);
}

// The form starts in sub-band 1 at 12.5 kHz. Choosing 25 kHz replans the channels and leaves three
// of them usable.
TEST_F(MainFormFixture, SubBandOneAtTwentyFiveKilohertzReplansThreeChannels) {
    form.menu(Item::khz25);
    EXPECT_TRUE(form.item("khz25").checked);
    EXPECT_EQ(form.channels().usableChannels(), 3);
    // The 25 kHz plan steps 25 kHz per channel: 169.412.50 for channel 1, and 169.462.50 for
    // channel 3, the last usable one.
    EXPECT_EQ(text(Ctl::RxFreq, 0), "169.412.50");
    EXPECT_EQ(text(Ctl::RxFreq, 2), "169.462.50");
    // Channel 6 keeps its 12.5 kHz frequency, which the display clamps to the new limit.
    EXPECT_EQ(text(Ctl::RxFreq, 5), "169.462.50");
    // Bit 7 of byte 2 marks 25 kHz spacing, and it is set on every channel, including the unusable
    // ones.
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(form.channels().table().at(c, 2) & 0x80, 0x80);
}

TEST_F(MainFormFixture, VariantMenusFollowTheSubBand) {
    // Sub-band 9 selects the kt868 model. Some other sub-band items stay enabled, banda_uno is
    // hidden, and banda_dodici is disabled.
    useSubBand(9);
    EXPECT_TRUE(form.item("kt868").checked);
    EXPECT_TRUE(form.item("banda_nove").checked);
    EXPECT_TRUE(form.item("banda_quattro").enabled && form.item("banda_undici").enabled);
    EXPECT_FALSE(form.item("banda_uno").visible);
    EXPECT_FALSE(form.item("banda_dodici").enabled);
    EXPECT_FALSE(row(Ctl::RxFreq, 0).locked);
    // Power is free in sub-band 9; a locked sub-band blanks the selectors.
    EXPECT_TRUE(row(Ctl::PowerSel, 0).enabled);
    form.menu(Item::banda_sette);
    EXPECT_EQ(form.channels().currentSubBand(), 7);
    EXPECT_EQ(text(Ctl::PowerSel, 0), "");
    EXPECT_FALSE(row(Ctl::PowerSel, 0).enabled);
    // Storing writes power code 1 for the locked sub-band 7, even though the selector shows
    // nothing.
    ASSERT_TRUE(form.channels().storeChannelTable());
    EXPECT_EQ(form.channels().table().at(0, 18) & 3, 1);
    // Clicking the selected sub-band again keeps the channels.
    type(Ctl::SysCode, 0, "77");
    // 77 is stored before the selected item is clicked again, so the check below proves the
    // channels were not reloaded.
    ASSERT_TRUE(form.channels().storeChannelTable());
    form.menu(Item::banda_sette);
    EXPECT_EQ(text(Ctl::SysCode, 0), "77");
    // A loaded configuration enables every Model item; the visible one switches back.
    form.menu(Item::kt169);
    // kt169 returns the form to sub-band 1 at 12.5 kHz. Channel 1 then shows 169.406.25, which is
    // 6.25 kHz below the 25 kHz plan's 169.412.50.
    EXPECT_EQ(form.channels().currentSubBand(), 1);
    EXPECT_TRUE(form.item("khz12_5").checked);
    EXPECT_EQ(text(Ctl::RxFreq, 0), "169.406.25");
}

TEST_F(MainFormFixture, SecondFamilyConfigurationForcesRs485) {
    // Builds a configuration file by hand. Record byte 0 is sub-band times 16 plus the channel
    // index, 224 to 229 here. File record byte k appears as table column k+1, so rec[2] becomes
    // column 3.
    ConfigFileData d;
    d.subBand = 14;
    d.port = 1;
    for (int c = 0; c < 6; ++c) {
        auto& rec = d.records[static_cast<std::size_t>(c)];
        rec[0] = static_cast<std::uint8_t>(14 * 16 + c);
        rec[1] = 0x80 | 33; // 25 kHz, repeat time 33
        rec[2] = 0x80;      // second family
        rec[13] = 6;
        rec[16] = 0x80; // handshake on
        rec[18] = 10;
    }
    const std::string path = (dir / "second.qcf").string();
    ASSERT_TRUE(ConfigFile::write(path, d).ok);
    open(path);
    // The family flag picks meridan868 over kt868h.
    EXPECT_TRUE(form.item("meridan868").checked);
    EXPECT_FALSE(form.item("kt868h").checked);
    for (int r = 0; r < 6; ++r) {
        SCOPED_TRACE(r);
        // With the family flag set, RS485 is forced on and locked, and handshake is cleared and
        // locked. The repeat time shows 0 and is locked, although the file stored 33.
        EXPECT_TRUE(row(Ctl::Rt485, r).checked);
        EXPECT_FALSE(row(Ctl::Rt485, r).enabled);
        EXPECT_FALSE(row(Ctl::Cts485, r).checked || row(Ctl::Cts485, r).enabled);
        EXPECT_EQ(text(Ctl::DigRepeatT, r), "0");
        EXPECT_FALSE(row(Ctl::DigRepeatT, r).enabled);
        EXPECT_EQ(text(Ctl::TimeDtx, r), "10");
    }
    // Load Default keeps the family flag.
    form.button(Item::LoadDef);
    // Column 3 bit 7 is where rec[2] = 0x80 landed; Load Default must leave it set.
    EXPECT_EQ(form.channels().table().at(0, 3) & 0x80, 0x80);
    EXPECT_TRUE(form.item("meridan868").checked);
}

TEST_F(MainFormFixture, CopyAndPasteChannels) {
    // Paste stays disabled until something has been copied.
    EXPECT_FALSE(form.item("paste").enabled);
    form.click(Ctl::Broad, 2);
    form.click(Ctl::Ack, 2);
    type(Ctl::SysCode, 2, "42");
    type(Ctl::TarAdr, 2, "17");
    // A right-button press on channel 3's label in the second group switches the view to its
    // second tab.
    form.labelMousePress(Ctl::LabelChan2, 2, true);
    EXPECT_EQ(view.tabs, (std::vector<bool>{false, true}));
    form.labelMouseRelease(Ctl::LabelChan2, 2, true);
    // The release opens the channel popup menu once.
    EXPECT_EQ(view.popups, 1);
    form.menu(Item::copy);
    EXPECT_TRUE(form.item("paste").enabled);
    // Releasing on row 4's label in the first group makes that row the paste target.
    form.labelMouseRelease(Ctl::LabelChan, 4, true);
    form.menu(Item::paste);
    EXPECT_EQ(text(Ctl::SysCode, 4), "42");
    EXPECT_EQ(text(Ctl::TarAdr, 4), "17");
    EXPECT_TRUE(row(Ctl::Ack, 4).checked);
    // Paste keeps the target's own byte 1, 16 + 4, which is sub-band 1 times 16 plus channel index
    // 4.
    EXPECT_EQ(form.channels().table().at(4, 1), 16 + 4);
    // Rows that were not targeted keep their system code 1.
    EXPECT_EQ(text(Ctl::SysCode, 0), "1");
    form.menu(Item::paste_to_all);
    for (int r = 0; r < 6; ++r)
        EXPECT_EQ(text(Ctl::SysCode, r), "42");
    // A sub-band change withdraws the copied channel.
    useSubBand(9);
    // After a sub-band change, paste is disabled again.
    EXPECT_FALSE(form.item("paste").enabled);
}

TEST_F(MainFormFixture, AboutAndWebPageGates) {
    form.menu(Item::about);
    // About is shown at once.
    EXPECT_EQ(view.abouts, 1); // LTStep is 1 at start
    form.logoClicked();
    // Clicking the logo does nothing until the read and write buttons have been enabled.
    EXPECT_EQ(view.webPages, 0);
    form.exchanges().enableReadWriteButtons();
    form.logoClicked();
    EXPECT_EQ(view.webPages, 1);
    form.mouseMoveLogo(2);
    // Hovering the logo puts the configured web address into Info2.
    EXPECT_EQ(form.item("Info2").caption, form.settings().webAddress);
    form.menu(Item::exit);
    // The exit item asks the view to quit once.
    EXPECT_EQ(view.quits, 1);
}
