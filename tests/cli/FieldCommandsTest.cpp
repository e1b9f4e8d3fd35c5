// telimctl set, export and import enter values as the window does, the comparison of two
// configurations, and the history's lines as history and restore take them: the built telimctl
// run on copies of the stored files (and on a history of the test's own), the engines
// in-process.
#include "EnvVar.h"
#include "FakeMainFormView.h"
#include "TelimctlRun.h"
#include "TempFolder.h"
#include "cli/ConfigurationDiff.h"
#include "cli/ConfigurationReport.h"
#include "cli/JsonReader.h"
#include "engine/ValueEntry.h"
#include "files/ConfigFile.h"
#include "files/ConfigHistory.h"
#include "files/HistoryLine.h"
#include "forms/MainForm.h"
#include "model/RecordFields.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

using namespace telim;

namespace {

using test::CliRun;

// Each test gets two temporary folders: one for the files under test and one for the captured
// streams of its runs. The streams therefore never show up in folder.entries() when a test checks
// that nothing beside the file was written.
class FieldCommands : public ::testing::Test {
protected:
    test::TempFolder folder;
    test::TempFolder streams; // where a run's two streams go, apart from the files under test

    std::string path(const std::string& name) const { return folder.file(name); }

    /// Runs telimctl with `args` (no shell), its stdout and stderr apart.
    CliRun telimctl(const std::vector<std::string>& args) const {
        // Runs the built telimctl with the streams folder for its captured output; the CliRun
        // holds the exit status and both streams apart.
        return test::runTelimctl(args, streams);
    }

    /// A copy of a stored file of tests/data/files.
    std::string copy(const std::string& name) const {
        // Tests edit the returned copy in the test folder, so the stored file itself stays as it
        // is for every other test.
        return folder.put(name, test::slurp(test::goldenPath(name)));
    }

    /// The defaults of a sub-band, as `telimctl defaults` saves them.
    std::string defaults(int subBand, const std::string& name) const {
        const CliRun r =
            telimctl({"defaults", "--sub-band", std::to_string(subBand), "-o", path(name)});
        // EXPECT rather than ASSERT: the path is returned even when the run failed, and the later
        // reads of that file then fail the test.
        EXPECT_EQ(r.rc, 0) << r.err;
        return path(name);
    }

    static ConfigFileData data(const std::string& file) {
        const ConfigFileResult r = ConfigFile::read(file);
        EXPECT_TRUE(r.ok()) << file;
        // On a failed read the failure is recorded and an empty ConfigFileData comes back, so the
        // caller goes on and its comparisons fail.
        return r.ok() ? r.data() : ConfigFileData{};
    }

    /// A channel field's value in a file, as show --json writes it.
    static std::string value(const std::string& file, int channel, const std::string& field) {
        const ConfigurationReport report(data(file));
        // Channels are numbered 1..6 as on the command line; the report takes the 0-based index,
        // so channel 3 is index 2.
        return report.text(*findChannelField(field), channel - 1);
    }
};

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

/// Replaces the cell of column `column` in the CSV row whose first cell is `row` (an export's
/// rows hold no quoted cells).
std::string withCell(const std::string& csv, const std::string& row, const std::string& column,
                     const std::string& value) {
    std::vector<std::vector<std::string>> cells;
    std::istringstream lines(csv);
    for (std::string line; std::getline(lines, line);) {
        // Export rows end in CRLF; getline leaves the CR, which would otherwise stick to the last
        // cell.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> fields;
        std::istringstream in(line);
        for (std::string cell; std::getline(in, cell, ',');)
            fields.push_back(cell);
        // getline yields no cell after a final comma: "1,," splits into "1" and "", and the third,
        // empty cell is added here so each row keeps the header's count.
        if (!line.empty() && line.back() == ',') fields.emplace_back();
        cells.push_back(fields);
    }
    const auto& header = cells.at(0);
    // A column missing from the header gives the header's size as index, and fields.at then
    // throws, which fails the test.
    const auto col =
        static_cast<std::size_t>(std::find(header.begin(), header.end(), column) - header.begin());
    std::string out;
    for (auto& fields : cells) {
        // Only the row whose first cell is `row` changes; the global values sit in the row named
        // "file".
        if (fields.at(0) == row) fields.at(col) = value;
        for (std::size_t i = 0; i < fields.size(); ++i)
            out += (i ? "," : "") + fields[i];
        // Every row, the last one included, is written back with CRLF.
        out += "\r\n";
    }
    return out;
}

} // namespace

// ---- set -----------------------------------------------------------------------------------

TEST_F(FieldCommands, SetStoresEachKindOfValueAsTheWindowDoes) {
    struct Case {
        std::vector<std::string> assignments;
        int channel;
        const char* field;
        const char* stored;
        const char* note; // on stderr, "" for none
    };
    // The defaults of sub-band 9: broadcast on, acknowledges off, no active channel.
    const Case cases[] = {
        {{"2.sysCode=12"}, 2, "sysCode", "12", ""},
        {{"2.sysCode=007"}, 2, "sysCode", "7", ""},
        {{"3.rxFreq=869.537.50"}, 3, "rxFreq", "869.537.50", ""},
        {{"3.txFreq=869,537,40"}, 3, "txFreq", "869.537.50", "entered as 869.537.50"},
        {{"1.baud=19200"}, 1, "baud", "19200", ""},
        {{"1.parity=e"}, 1, "parity", "E", ""},
        {{"1.parity=O"}, 1, "parity", "O", ""},
        {{"1.power=L"}, 1, "power", "L", ""},
        {{"1.lbt=yes"}, 1, "lbt", "true", ""},
        {{"1.broad=off"}, 1, "broad", "false", ""},
        {{"1.broad=0", "1.ack=on", "1.repeat=3"}, 1, "repeat", "3", ""},
        {{"5.digRepeatT=60"}, 5, "digRepeatT", "60", ""},
        {{"4.active=true"}, 4, "active", "true", ""},
        {{"1.itsAdr=0"}, 1, "itsAdr", "1", "entered as 1"},
        {{"1.sysCode=128"}, 1, "sysCode", "63", "entered as 63"},
        {{"6.pwSavOff=300"}, 6, "pwSavOff", "240", "Maximum allowed value: 240"},
        {{"6.pwSava=999"}, 6, "pwSava", "255", "Maximum allowed value: 255"},
        {{"2.digRepeatT=61"}, 2, "digRepeatT", "60", "Maximum allowed value: 60"},
    };
    // The cases show the entry rules. Leading zeros are dropped (007 is stored as 7), and a value
    // outside its range is changed and named (itsAdr 0 becomes 1, sysCode 128 becomes 63).
    // pwSavOff, pwSava and digRepeatT are cut to their stated maximum, and flag words such as yes,
    // off or 0 are taken as true or false.
    const std::string original = defaults(9, "nine.qcf");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.assignments.front());
        // Each case edits a fresh copy of the same defaults, so no case sees the values an earlier
        // one stored.
        const std::string file = folder.put("edit.qcf", test::slurp(original));
        std::vector<std::string> args{"set", file};
        // Assignments are entered in the order given: broad off, then ack on, then repeat, as the
        // interlocks in the refusal test below require.
        args.insert(args.end(), c.assignments.begin(), c.assignments.end());
        const CliRun r = telimctl(args);
        ASSERT_EQ(r.rc, 0) << r.err;
        // set writes nothing to stdout on success; every remark goes to stderr.
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(value(file, c.channel, c.field), c.stored);
        // An empty note means stderr must be empty as a whole; otherwise the note must appear as
        // "channel N field: note".
        if (*c.note) {
            EXPECT_TRUE(contains(r.err, "channel " + std::to_string(c.channel) + " " + c.field +
                                            ": " + c.note))
                << r.err;
        } else {
            EXPECT_EQ(r.err, "");
        }
    }
}

// The file set writes is the one the window saves after the same typing and clicks.
TEST_F(FieldCommands, SetSavesWhatTheWindowSavesAfterTheSameEdits) {
    const std::string original = defaults(9, "nine.qcf");
    FakeMainFormView view;
    MainForm window(view);
    window.load();
    view.openPaths.push_back(original);
    window.menu(Item::open);
    // Replays what the window sees when a cell is typed into: focus in, the edited text, key up,
    // focus out. Taking the focus request after key up and again after focus out clears any
    // request the form raised before the next step.
    auto type = [&](Ctl c, int r, const std::string& text) {
        window.focusIn(c, r);
        window.textEdited(c, r, text);
        window.keyUp(c, r);
        window.takeFocusRequest();
        window.focusOut(c, r);
        window.takeFocusRequest();
    };
    type(Ctl::PwSavOff, 0, "300");
    // Broadcast off first, then acknowledge, then the repetitions: the form refuses acknowledge
    // while broadcast is on and repetitions while acknowledge is off.
    window.click(Ctl::Broad, 0);
    window.click(Ctl::Ack, 0);
    type(Ctl::Repeat, 0, "3");
    // Rows are 0-based here; one click on row 1's parity label matches 2.parity=E on the command
    // line.
    window.click(Ctl::ParityLabel, 1);
    type(Ctl::TxFreq, 2, "869.537.40");
    window.click(Ctl::ChAttivo, 3);
    // Focus leaves the check box after the click, as it leaves the typed cells.
    window.focusOut(Ctl::ChAttivo, 3);
    view.savePaths.push_back(path("window.qcf"));
    window.menu(Item::saveas);

    // The same seven edits as assignments, channels numbered from 1, written to a new file beside
    // the window's.
    const CliRun r =
        telimctl({"set", original, "1.pwSavOff=300", "1.broad=false", "1.ack=true", "1.repeat=3",
                  "2.parity=E", "3.txFreq=869.537.40", "4.active=true", "-o", path("cli.qcf")});
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(test::slurp(path("cli.qcf")), test::slurp(path("window.qcf")));
}

TEST_F(FieldCommands, ARefusedValueLeavesTheFileByteForByteUntouched) {
    struct Case {
        int subBand;
        std::vector<std::string> assignments;
        const char* message;
    };
    // Each case's last assignment is the one refused. An earlier valid one, such as 1.sysCode=5,
    // is dropped with it, so set stores all or nothing. Of channels 1, 3, 5 and 6, only 5 and 6
    // are neighbours, so the refusal names channel 6.
    const Case cases[] = {
        {9, {"1.rxFreq=870.000.00"}, "channel 1 rxFreq: Frequency above upper limit"},
        {9, {"1.rxFreq=869.5x0.00"}, "channel 1 rxFreq: Frequency input error"},
        {9, {"1.sysCode=12a"}, "channel 1 sysCode: Only numbers are allowed"},
        {9, {"1.sysCode=-1"}, "channel 1 sysCode: Only numbers are allowed"},
        {9, {"1.baud=1201"}, "channel 1 baud: Incorrect Parameter, allowed value:"},
        {9, {"1.repeat=3"}, "channel 1 repeat: disabled while ack is off"},
        {9, {"1.ack=true"}, "channel 1 ack: disabled while broad is on"},
        {9,
         {"1.broad=false", "1.addFromDte=true", "1.sysCode=4"},
         "channel 1 sysCode: disabled while addFromDte is on"},
        {9, {"1.sysCode=5", "1.broad=maybe"}, "channel 1 broad: 'maybe' is not true or false"},
        {9, {"1.parity=X"}, "channel 1 parity: 'X' is not N, E or O"},
        {9, {"1.sysCode="}, "channel 1 sysCode: no value given"},
        {9,
         {"1.active=true", "2.active=true"},
         "channel 2 active: neighbouring channels cannot both be active on sub-band 9"},
        {9,
         {"1.active=true", "3.active=true", "5.active=true", "6.active=true"},
         "channel 6 active: neighbouring channels"},
        {7, {"1.power=H"}, "channel 1 power: the power level is fixed on sub-band 7"},
        {1, {"1.rxFreq=169.412.50"}, "channel 1 rxFreq: the frequencies are fixed on sub-band 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.assignments.back());
        // A fresh defaults file for each case; it is removed at the end of the loop because
        // defaults refuses an output that exists.
        const std::string file = defaults(c.subBand, "band.qcf");
        const std::string before = test::slurp(file);
        std::vector<std::string> args{"set", file};
        args.insert(args.end(), c.assignments.begin(), c.assignments.end());
        const CliRun r = telimctl(args);
        // Exit status 1 for a refused value, against 2 for a malformed command line in the next
        // test.
        EXPECT_EQ(r.rc, 1);
        EXPECT_TRUE(contains(r.err, c.message)) << r.err;
        EXPECT_TRUE(contains(r.err, "nothing was written")) << r.err;
        EXPECT_EQ(test::slurp(file), before);
        // No temporary or second file is left beside the refused one.
        EXPECT_EQ(folder.entries(), std::vector<std::string>{"band.qcf"});
        std::filesystem::remove(file);
    }
}

TEST_F(FieldCommands, SetRefusesAMalformedCommandLine) {
    const std::string file = defaults(9, "nine.qcf");
    const std::string before = test::slurp(file);
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Field names are matched exactly, case included. Channels run from 1 to 6 or all, each
    // assignment needs the CH.FIELD=VALUE form, and at least one is required.
    const Case cases[] = {
        {{"set", file, "1.sysCod=4"}, "no field 'sysCod' (the fields: rxFreq, txFreq, sysCode"},
        {{"set", file, "1.SysCode=4"}, "no field 'SysCode'"},
        {{"set", file, "7.sysCode=4"}, "the channel is 1 to 6 or all"},
        {{"set", file, "sysCode=4"}, "is not CH.FIELD=VALUE"},
        {{"set", file}, "give at least one CH.FIELD=VALUE"},
        {{"set", file, "1.sysCode=4", "--bogus"}, "unknown option '--bogus'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const CliRun r = telimctl(c.args);
        // Exit status 2 for every command-line error, and the file keeps its bytes.
        EXPECT_EQ(r.rc, 2);
        EXPECT_TRUE(contains(r.err, c.message)) << r.err;
        EXPECT_EQ(test::slurp(file), before);
    }
}

TEST_F(FieldCommands, AChannelTheWindowDoesNotShowTakesTheValueAndIsNamed) {
    struct Case {
        int subBand;
        std::vector<std::string> assignments;
        int channel;
        const char* note;
    };
    // A value for a channel the window hides is stored, with exit status 0. Stderr names why the
    // window hides it, such as channel 1 being active or a row unused on sub-band 7 at 25 kHz.
    const Case cases[] = {
        {9,
         {"1.active=true", "2.sysCode=5"},
         2,
         "channel 2 sysCode: set, though the window does not show it: hidden while channel 1 "
         "is active"},
        {9,
         {"1.active=true", "3.active=true", "3.sysCode=5"},
         3,
         "channel 3 sysCode: set, though the window does not show it: only the frequencies of "
         "this channel are shown while channels 1 and 3 are active (channel 1 is the main "
         "channel)"},
        {7,
         {"3.sysCode=5"},
         3,
         "channel 3 sysCode: set, though the window does not show it: not in use on sub-band 7 "
         "with 25 kHz spacing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.assignments.back());
        const std::string file = defaults(c.subBand, "band.qcf");
        std::vector<std::string> args{"set", file};
        args.insert(args.end(), c.assignments.begin(), c.assignments.end());
        const CliRun r = telimctl(args);
        EXPECT_EQ(r.rc, 0) << r.err;
        EXPECT_TRUE(contains(r.err, c.note)) << r.err;
        EXPECT_EQ(value(file, c.channel, "sysCode"), "5");
        std::filesystem::remove(file);
    }
}

TEST_F(FieldCommands, AllSetsEveryChannelAndNamesThoseTheWindowDoesNotShow) {
    const std::string nine = defaults(9, "nine.qcf");
    // all.FIELD applies the value to channels 1 to 6 in one run.
    CliRun r = telimctl({"set", nine, "all.baud=4800"});
    ASSERT_EQ(r.rc, 0) << r.err;
    for (int c = 1; c <= 6; ++c)
        EXPECT_EQ(value(nine, c, "baud"), "4800") << c;

    // Sub-band 7 at 25 kHz uses two channel rows: the others take the value too, named.
    const std::string seven = defaults(7, "seven.qcf");
    r = telimctl({"set", seven, "all.sysCode=9"});
    ASSERT_EQ(r.rc, 0) << r.err;
    for (int c = 1; c <= 6; ++c) {
        EXPECT_EQ(value(seven, c, "sysCode"), "9") << c;
        // On sub-band 7, channels 3 to 6 are named as unused and 1 and 2 are not; comparing with c
        // >= 3 checks both.
        EXPECT_EQ(contains(r.err, "channel " + std::to_string(c) +
                                      " sysCode: set, though the window does not show it: not "
                                      "in use on sub-band 7"),
                  c >= 3)
            << r.err;
    }

    // A field a rule keeps as it is on every channel is refused, and nothing is written.
    const std::string before = test::slurp(seven);
    // A field fixed on every channel is refused as a whole, with exit status 1, and the file keeps
    // its bytes.
    r = telimctl({"set", seven, "all.power=H"});
    EXPECT_EQ(r.rc, 1);
    EXPECT_TRUE(contains(r.err, "the power level is fixed on sub-band 7")) << r.err;
    EXPECT_EQ(test::slurp(seven), before);
}

TEST_F(FieldCommands, OutputIsCheckedBeforeAnythingIsDone) {
    const std::string file = defaults(9, "nine.qcf");
    const std::string other = defaults(3, "other.qcf");
    const std::string fileBefore = test::slurp(file), otherBefore = test::slurp(other);

    // -o naming an existing file without --force is refused before the input is touched.
    CliRun r = telimctl({"set", file, "1.sysCode=5", "-o", other});
    EXPECT_EQ(r.rc, 1);
    EXPECT_TRUE(contains(r.err, other + " exists (use --force to replace it)")) << r.err;
    EXPECT_EQ(test::slurp(other), otherBefore);
    // Checked first: a refused value is not even looked at.
    r = telimctl({"set", file, "1.sysCode=x", "-o", other});
    EXPECT_TRUE(contains(r.err, "exists")) << r.err;
    EXPECT_FALSE(contains(r.err, "Only numbers")) << r.err;

    // An output in a folder that does not exist is refused with exit status 1.
    r = telimctl({"set", file, "1.sysCode=5", "-o", path("no-folder/out.qcf")});
    EXPECT_EQ(r.rc, 1);
    EXPECT_TRUE(contains(r.err, "does not exist")) << r.err;

    // With --force the other file is replaced, and the input stays byte for byte as it was.
    r = telimctl({"set", file, "1.sysCode=5", "-o", other, "--force"});
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(value(other, 1, "sysCode"), "5");
    EXPECT_EQ(test::slurp(file), fileBefore);

    // Without -o the file itself is replaced; a name without .qcf gets it, as in the window.
    r = telimctl({"set", file, "2.sysCode=6", "-o", path("named")});
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(value(path("named.qcf"), 2, "sysCode"), "6");
    r = telimctl({"set", file, "2.sysCode=6"});
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(value(file, 2, "sysCode"), "6");
}

// ---- export and import ---------------------------------------------------------------------

TEST_F(FieldCommands, ExportThenImportGivesBackTheSameFile) {
    std::vector<std::string> files;
    // Goes through every entry of the stored folder; only .qcf files that show accepts are copied
    // into the round trip, the rest are left out.
    for (const auto& entry : std::filesystem::directory_iterator(test::goldenPath(""))) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".qcf") continue;
        // Every stored file that show accepts.
        if (telimctl({"show", entry.path().string()}).rc == 0) files.push_back(copy(name));
    }
    // The two files other tests rely on must be among those accepted, so the show filter cannot
    // leave the list without them.
    ASSERT_NE(std::find(files.begin(), files.end(), path("sb05-port3.qcf")), files.end());
    ASSERT_NE(std::find(files.begin(), files.end(), path("sb09-port12.qcf")), files.end());
    // And files as the window saves them: locked frequencies, covered rows.
    files.push_back(defaults(1, "one.qcf"));
    files.push_back(defaults(7, "seven.qcf"));
    for (const std::string& file : files) {
        for (const char* format : {"csv", "json"}) {
            SCOPED_TRACE(file + " " + format);
            const std::string exported = path(std::string("exported.") + format);
            // --force because the same export and import names are reused for every file and
            // format.
            CliRun r =
                telimctl({"export", file, std::string("--") + format, "-o", exported, "--force"});
            ASSERT_EQ(r.rc, 0) << r.err;
            r = telimctl({"import", exported, "-o", path("imported.qcf"), "--force"});
            ASSERT_EQ(r.rc, 0) << r.err;
            // A clean round trip leaves stderr empty: no value is changed or named on import.
            EXPECT_EQ(r.err, "");
            // Import must rebuild the source byte for byte, from CSV and from JSON alike.
            EXPECT_EQ(test::slurp(path("imported.qcf")), test::slurp(file));
        }
    }
}

TEST_F(FieldCommands, JsonExportIsShowJsonWithTheRawBytesAdded) {
    const std::string file = copy("sb05-port3.qcf");
    const CliRun shown = telimctl({"show", file, "--json"});
    const CliRun exported = telimctl({"export", file, "--json"});
    ASSERT_EQ(exported.rc, 0) << exported.err;
    JsonError error;
    auto a = readJson(shown.out, error);
    auto b = readJson(exported.out, error);
    ASSERT_TRUE(a && b) << error.text();
    // raw comes last, at the top and in each channel.
    ASSERT_EQ(std::prev(b->end()).key(), "raw");
    // The top-level raw is the file's head as stored: the marker, sub-band 05 and port 3.
    EXPECT_EQ(b->at("raw"), "qCfFoRmAt053");
    b->erase("raw");
    for (Json& channel : b->at("channels")) {
        ASSERT_EQ(std::prev(channel.end()).key(), "raw");
        // 44 hexadecimal digits per channel: the 22 stored bytes at two digits each.
        EXPECT_EQ(channel.at("raw").get<std::string>().size(), 44u);
        channel.erase("raw");
    }
    // With every raw key removed, the export must print exactly as show --json does.
    EXPECT_EQ(jsonText(*b, 2), jsonText(*a, 2));
}

TEST_F(FieldCommands, AnEditedFieldIsImportedWithTheWindowsChecks) {
    const std::string nine = defaults(9, "nine.qcf");
    const std::string csv = telimctl({"export", nine, "--csv"}).out;
    const std::string out = path("out.qcf");
    struct Case {
        const char* row;
        const char* column;
        const char* value;
        int rc;
        const char* message; // on stderr, "" for none
        int channel;         // where to look in the result (when written)
        const char* field;
        const char* stored;
    };
    // channel 0 marks a global, checked through the file's port. An rc of 1 means no output is
    // written at all, so channel, field and stored go unused in those rows.
    const Case cases[] = {
        {"2", "pwSavOff", "300", 0, "channel 2 pwSavOff: Maximum allowed value: 240", 2, "pwSavOff",
         "240"},
        {"3", "sysCode", "77", 0, "", 3, "sysCode", "77"},
        {"1", "baud", "38400", 0, "", 1, "baud", "38400"},
        {"file", "port", "4", 0, "", 0, "port", "4"},
        {"3", "rxFreq", "870.000.00", 1, "channel 3 rxFreq: Frequency above upper limit", 0, "",
         ""},
        {"3", "sysCode", "seven", 1, "channel 3 sysCode: Only numbers are allowed", 0, "", ""},
        {"1", "repeat", "3", 1, "channel 1 repeat: disabled while ack is off", 0, "", ""},
        {"file", "subBand", "5", 1, "subBand: 9 -> 5 cannot be imported", 0, "", ""},
        {"file", "spacing25", "false", 1, "spacing25: true -> false cannot be imported", 0, "", ""},
        {"file", "port", "17", 1, "the port selector offers ports 1 to 16", 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.row) + "." + c.column + "=" + c.value);
        // Removed before each case, so the existence check below sees only this case's result and
        // -o is never refused for an existing file.
        std::filesystem::remove(out);
        // Each case edits one cell of the same clean export, so the cases do not add up.
        const std::string in = folder.put("in.csv", withCell(csv, c.row, c.column, c.value));
        const CliRun r = telimctl({"import", in, "-o", out});
        EXPECT_EQ(r.rc, c.rc) << r.err;
        if (*c.message) {
            EXPECT_TRUE(contains(r.err, c.message)) << r.err;
        } else {
            EXPECT_EQ(r.err, "");
        }
        // The output exists exactly when the import succeeded.
        EXPECT_EQ(std::filesystem::exists(out), c.rc == 0);
        if (c.rc != 0) continue;
        if (c.channel == 0) {
            EXPECT_EQ(std::to_string(data(out).port), c.stored);
        } else {
            EXPECT_EQ(value(out, c.channel, c.field), c.stored);
        }
    }
}

TEST_F(FieldCommands, ImportEntersEditsInAnOrderTheInterlocksAllow) {
    // Broadcast off, acknowledges on with three repetitions, and channel 3 joining an active
    // group after its system code changed: each is refused in the other order.
    const std::string nine = defaults(9, "nine.qcf");
    std::string csv = telimctl({"export", nine, "--csv"}).out;
    // All six changes are in the one CSV, so import itself has to find an order the interlocks
    // accept. Broad must go before ack, ack before repeat, and the sysCode before channel 3 joins
    // the active group.
    csv = withCell(csv, "1", "repeat", "3");
    csv = withCell(csv, "1", "ack", "true");
    csv = withCell(csv, "1", "broad", "false");
    csv = withCell(csv, "3", "sysCode", "42");
    csv = withCell(csv, "3", "active", "true");
    csv = withCell(csv, "1", "active", "true");
    const CliRun r = telimctl({"import", folder.put("in.csv", csv), "-o", path("out.qcf")});
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(value(path("out.qcf"), 1, "repeat"), "3");
    EXPECT_EQ(value(path("out.qcf"), 3, "sysCode"), "42");
    EXPECT_EQ(value(path("out.qcf"), 3, "active"), "true");
}

TEST_F(FieldCommands, AnEditedJsonIsImportedAndItsReadOnlyKeysIgnored) {
    const std::string file = copy("sb09-port12.qcf");
    JsonError error;
    auto json = readJson(telimctl({"export", file, "--json"}).out, error);
    ASSERT_TRUE(json) << error.text();
    Json& first = json->at("channels").at(0);
    // The one real edit: channel 1's sysCode.
    first["sysCode"] = 12;
    // The read-only keys, edited or not, change nothing.
    for (const char* key : {"rxHz", "txHz", "pwSavOffMs", "pwSavaMs"})
        first[key] = first.contains(key) ? Json("edited") : Json(1);
    // Each read-only key was overwritten with a string where the export has it and added as 1
    // where it does not; either way the import accepts and ignores it.
    const CliRun r =
        telimctl({"import", folder.put("in.json", jsonText(*json, 2)), "-o", path("out.qcf")});
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(value(path("out.qcf"), 1, "sysCode"), "12");
    // rxFreq still matches the source, so the edited rxHz was not applied.
    EXPECT_EQ(value(path("out.qcf"), 1, "rxFreq"), value(file, 1, "rxFreq"));
}

TEST_F(FieldCommands, MalformedInputIsRefusedSayingWhereAndWhy) {
    const std::string csv = telimctl({"export", copy("sb05-port3.qcf"), "--csv"}).out;
    const std::string json = telimctl({"export", path("sb05-port3.qcf"), "--json"}).out;
    // Replaces the first occurrence of `from`. A missing pattern is flagged and the text returned
    // unchanged, so the export's layout is checked as well.
    auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    struct Case {
        const char* name;
        std::string content;
        const char* message;
    };
    const Case cases[] = {
        {"trailing-comma.json", replaced(json, "\"qCfFoRmAt053\"\n", "\"qCfFoRmAt053\",\n"),
         "expected a key in double quotes"},
        {"missing-comma.json", replaced(json, "\"port\": 3,", "\"port\": 3"),
         "line 4, column 3: expected ',' or '}'"},
        {"twice.json", replaced(json, "\"port\": 3,", "\"port\": 3, \"port\": 3,"),
         "the key \"port\" appears twice"},
        {"comment.json", "// a comment\n" + json, "line 1, column 1: unexpected character"},
        {"open-string.json", "{\"subBand\": \"5", "line 1, column 15: a string is not closed"},
        {"two-values.json", json + json, "more text after the JSON value"},
        {"array.json", "[" + json + "]", "the JSON is not an object"},
        {"five-channels.json", "{\"channels\": [{}, {}, {}, {}, {}]}",
         "\"channels\" must be an array of the 6 channels"},
        {"unknown-key.json", replaced(json, "\"ack\":", "\"acknowledge\":"),
         "channel 1: unknown key \"acknowledge\""},
        {"object-value.json", replaced(json, "\"sysCode\": 1,", "\"sysCode\": {},"),
         "channel 1 sysCode: a value is expected, not an array or an object"},
        {"short-raw.json", replaced(json, "\"raw\": \"50000F", "\"raw\": \"5000"),
         "channel 1 raw: the channel's 22 bytes as 44 hexadecimal digits are expected"},
        {"bad-head.json", replaced(json, "qCfFoRmAt053", "qcf053"),
         "raw at the top: 'qCfFoRmAt', the sub-band in two digits and the port are expected"},
        {"band.json", replaced(json, "qCfFoRmAt053", "qCfFoRmAt153"),
         "raw: Error: band is  15; not supported in this version"},
        {"open-quote.csv", replaced(csv, "\r\n1,", "\r\n\"1,"), "a quoted cell is not closed"},
        {"inner-quote.csv", replaced(csv, "\r\n1,", "\r\n1\","),
         "line 3: a double quote inside a cell that does not start with one"},
        {"short-row.csv", replaced(csv, "\r\n2,", "\r\n2,1\r\n3x,"),
         "line 4: 2 cells, the header has 32"},
        {"unknown-column.csv", replaced(csv, ",ack,", ",acknowledge,"),
         "unknown column 'acknowledge'"},
        {"no-channel-6.csv", csv.substr(0, csv.find("\r\n6,") + 2), "no row for channel 6"},
        {"global-in-channel.csv", replaced(csv, "\r\n1,,", "\r\n1,5,"),
         "line 3: subBand belongs in the row 'file'"},
        {"second-row.csv", replaced(csv, "\r\n2,", "\r\n1,"), "line 4: a second row '1'"},
        {"no-header.csv", "", "no header row"},
        {"not-a-flag.csv", withCell(csv, "2", "ack", "maybe"),
         "channel 2 ack: 'maybe' is not true or false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun r = telimctl({"import", folder.put(c.name, c.content), "-o", path("out.qcf")});
        EXPECT_EQ(r.rc, 1);
        // Every message starts with the input file's name and a colon.
        EXPECT_TRUE(contains(r.err, c.name + std::string(": "))) << r.err;
        EXPECT_TRUE(contains(r.err, c.message)) << r.err;
        // A refused input leaves no output behind.
        EXPECT_FALSE(std::filesystem::exists(path("out.qcf")));
    }
}

TEST_F(FieldCommands, ExportAndImportRefuseABadCommandLine) {
    const std::string file = copy("sb05-port3.qcf");
    // export needs exactly one of --csv or --json: none, or both, is a command-line error, 2.
    EXPECT_EQ(telimctl({"export", file}).rc, 2);
    EXPECT_EQ(telimctl({"export", file, "--csv", "--json"}).rc, 2);
    // import given only an input file is a command-line error too.
    EXPECT_EQ(telimctl({"import", file}).rc, 2);
    const CliRun missing = telimctl({"export", path("missing.qcf"), "--csv"});
    EXPECT_EQ(missing.rc, 1);
    EXPECT_TRUE(contains(missing.err, "File not found")) << missing.err;
    // Writing the export over its own input is refused like any existing output.
    const CliRun exists = telimctl({"export", file, "--csv", "-o", file});
    EXPECT_EQ(exists.rc, 1);
    EXPECT_TRUE(contains(exists.err, "exists (use --force to replace it)")) << exists.err;
}

// ---- history and restore -------------------------------------------------------------------

// A history of the test's own (XDG_DATA_HOME in its folder, which telimctl inherits), its
// entries kept as the modem commands keep them.
class HistoryCommands : public FieldCommands {
protected:
    // Points the history at a folder inside the test folder for the fixture's lifetime. telimctl
    // inherits it, so its history lies under data/telim/history there.
    test::EnvVar dataHome{"XDG_DATA_HOME", folder.file("data")};
    // Milliseconds since the epoch; entries are kept at whole seconds after it.
    static constexpr std::int64_t kStart = 1'800'000'000'000; // a time in 2027

    /// Keeps an entry `seconds` after the start; its name.
    std::string keep(const HistoryLine& line, const std::string& origin, int seconds) {
        ConfigFileData d;
        d.subBand = 9;
        d.port = 1;
        std::string problem;
        // seconds * 1000LL is computed in 64 bits before the addition; a failed keep is reported
        // and gives an empty name.
        const auto e = keepInHistory(d, line, origin, kStart + seconds * 1000LL, problem);
        EXPECT_TRUE(e) << problem;
        return e ? e->name : std::string();
    }

    /// The names a plain `history` table lists, in its order.
    static std::vector<std::string> namesListed(const std::string& table) {
        std::vector<std::string> names;
        std::istringstream lines(table);
        std::string line;
        std::getline(lines, line); // the heading
        // Each listed line starts with the entry name, which ends at the first space.
        while (std::getline(lines, line))
            names.push_back(line.substr(0, line.find(' ')));
        return names;
    }
};

TEST_F(HistoryCommands, LineListsTheEntriesOfThatPortOrDeviceHoweverItIsWritten) {
    // Five entries a minute apart; port 3 has two, the later one kept at 240 s.
    const std::string port3 = keep(HistoryLine::onPort(3), "read", 0);
    const std::string port13 = keep(HistoryLine::onPort(13), "read", 60);
    const std::string usb = keep(HistoryLine::onDevice("/dev/ttyUSB0", 2), "before write", 120);
    const std::string odd = keep(HistoryLine::onDevice("/dev/odd name"), "written", 180);
    const std::string again = keep(HistoryLine::onPort(3), "written", 240);
    struct Case {
        std::vector<std::string> line; // the words after --line
        std::vector<std::string> listed;
    };
    // The newer entry comes first. A port matches as a number (03 is 3, 13 is not 3), and a device
    // path with a doubled or trailing slash still matches. A bare path is taken whole, following
    // words included, so with --port-number it names no device. /dev/odd does not match /dev/odd
    // name, and port 16 is valid but has nothing kept.
    const Case cases[] = {
        {{"3"}, {again, port3}},
        {{"03"}, {again, port3}},
        {{"--port 3"}, {again, port3}},
        {{"--port", "3"}, {again, port3}},
        {{"--port=3"}, {again, port3}},
        {{"13"}, {port13}},
        {{"/dev/ttyUSB0"}, {usb}},
        {{"--device", "/dev//ttyUSB0/"}, {usb}},
        {{"/dev/ttyUSB0 --port-number 5"}, {}}, // a bare path is taken whole
        {{"--device /dev/ttyUSB0 --port-number 5"}, {usb}},
        {{"/dev/odd name"}, {odd}},
        {{"--device", "/dev/odd name"}, {odd}},
        {{"--device '/dev/odd name'"}, {odd}},
        {{"--device", "/dev/odd"}, {}},
        {{"16"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.front() + (c.line.size() > 1 ? " " + c.line.back() : ""));
        std::vector<std::string> args{"history", "--line"};
        args.insert(args.end(), c.line.begin(), c.line.end());
        const CliRun r = telimctl(args);
        EXPECT_EQ(r.rc, 0) << r.err;
        EXPECT_EQ(namesListed(r.out), c.listed) << r.out;
        // An empty list, and only that, comes with a note on stderr; the exit status stays 0.
        EXPECT_EQ(contains(r.err, "nothing kept for "), c.listed.empty()) << r.err;
    }
}

TEST_F(HistoryCommands, LineRefusesWhatNamesNoPortOrDevice) {
    keep(HistoryLine::onPort(3), "read", 0);
    // Ports 0 and 17 fall outside 1..16; the rest give no port, no number after --port, two ports,
    // or an unknown option. Each exits with 2, prints nothing on stdout and shows the same usage
    // line.
    for (const char* line : {"0", "17", "", "--port", "--port x", "--port 3 --port 4", "--bogus"}) {
        SCOPED_TRACE(line);
        const CliRun r = telimctl({"history", "--line", line});
        EXPECT_EQ(r.rc, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(contains(r.err, "telimctl history: --line takes a port or a device: \"3\", "
                                    "\"--port 3\", \"/dev/ttyUSB0\" or \"--device /dev/ttyUSB0\""))
            << r.err;
    }
}

// Each entry's line is listed exactly as it was kept, in the table and in JSON.
TEST_F(HistoryCommands, ListsEachLineAsItWasKept) {
    // One entry on a device with a space in its path and a port number, and one kept with no line
    // at all.
    const std::string odd = keep(HistoryLine::onDevice("/dev/odd name", 4), "read", 0);
    const std::string nowhere = keep(HistoryLine(), "written", 60);
    const std::string folderOf = folder.file("data/telim/history/");
    const CliRun json = telimctl({"history", "--json"});
    EXPECT_EQ(json.rc, 0) << json.err;
    auto entry = [&](const std::string& name, int seconds, const std::string& line,
                     const std::string& origin) {
        const std::int64_t timeMs = kStart + seconds * 1000LL;
        // Builds the exact JSON line expected for an entry: name, full path under the history
        // folder, ISO time, milliseconds, line (a quoted string or null), sub-band and origin.
        return "  {\"name\": \"" + name + "\", \"path\": \"" + folderOf + name +
               ".qcf\", \"time\": \"" + historyIsoTime(timeMs) +
               "\", \"timeMs\": " + std::to_string(timeMs) + ", \"line\": " + line +
               ", \"subBand\": 9, \"origin\": \"" + origin + "\"}";
    };
    // Newest first: the entry at 60 s precedes the one at 0 s. The device is written back quoted,
    // with --port-number after it.
    EXPECT_EQ(json.out, "[\n" + entry(nowhere, 60, "null", "written") + ",\n" +
                            entry(odd, 0, "\"--device '/dev/odd name' --port-number 4\"", "read") +
                            "\n]\n");
    const CliRun table = telimctl({"history"});
    EXPECT_EQ(table.rc, 0) << table.err;
    EXPECT_TRUE(contains(table.out, " --device '/dev/odd name' --port-number 4 ")) << table.out;
    // In the table, an entry without a line shows its time, two spaces and a dash.
    EXPECT_TRUE(contains(table.out, historyTimeText(kStart + 60'000) + "  -  ")) << table.out;
}

// restore puts an entry back on the line it came from (a device that is not there, so
// nothing is written), or on the line given; an entry that cannot tell needs one given.
TEST_F(HistoryCommands, RestoreGoesBackToTheEntrysLine) {
    // Device paths inside the test folder that do not exist, so a restore announces itself and
    // then stops with exit status 1, writing nothing.
    const std::string missing = path("no such port");
    const std::string other = path("no-other-port");
    const std::string onDevice = keep(HistoryLine::onDevice(missing, 4), "before write", 0);
    const std::string nowhere = keep(HistoryLine(), "read", 60);
    const std::string remote = keep(HistoryLine::onDevice(missing), "remote read", 120);
    struct Case {
        std::vector<std::string> args;
        int rc;
        std::string said;
    };
    // The announcement names the entry, its origin and sub-band, and the line used: the entry's
    // own, or the --device given, which wins. An entry with no line and none given is a
    // command-line error, 2. A remote read is not restored at all; the command to write it back
    // over the air is printed instead, with S and T as written.
    const Case cases[] = {
        {{"restore", onDevice},
         1,
         "Restoring " + onDevice + " (before write, sub-band 9) to " + missing + "\n"},
        {{"restore", onDevice, "--device", other},
         1,
         "Restoring " + onDevice + " (before write, sub-band 9) to " + other + "\n"},
        {{"restore", nowhere, "--device", other},
         1,
         "Restoring " + nowhere + " (read, sub-band 9) to " + other + "\n"},
        {{"restore", nowhere},
         2,
         "telimctl restore: the entry does not say its port or device: give --port or --device"},
        {{"restore", remote},
         1,
         remote +
             " is the configuration of a remote modem: write it back over the air with\n"
             "  telimctl remote-write --device '" +
             missing + "' --system S --target T " + folder.file("data/telim/history/") + remote +
             ".qcf\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.at(1) + (c.args.size() > 2 ? " " + c.args.back() : ""));
        const CliRun r = telimctl(c.args);
        EXPECT_EQ(r.rc, c.rc) << r.err;
        EXPECT_TRUE(contains(r.err, c.said)) << r.err;
    }
}

// ---- the JSON reader -----------------------------------------------------------------------

TEST(JsonReader, TakesOnlyStrictJsonAndSaysWhereAndWhyNot) {
    // refusal is the exact message expected, or nullptr for text that must be read.
    struct Case {
        std::string text;
        const char* refusal; // nullptr: read
    };
    // Columns count characters, not bytes: in the case with caf\xC3\xA9 as a key, the two-byte é
    // is one column, so the quote before b is column 15, not 16. A nesting depth of 64 is read;
    // the 65th bracket is refused, and so is a text of 100000 of them, at the same column.
    const Case cases[] = {
        {"{}", nullptr},
        {" [1, -0.5e+3, true, false, null, \"\"] ", nullptr},
        {"\"\\u00e9\\ud83d\\ude00\\n\"", nullptr},
        {"\"caf\xC3\xA9\"", nullptr},
        {"{\"a\": {\"a\": 1}, \"b\": [{\"a\": 2}]}", nullptr}, // the same key in other objects
        // Where a value belongs.
        {"", "line 1, column 1: the text ends where a value was expected"},
        {"[1,\n ", "line 2, column 2: the text ends where a value was expected"},
        {"[1,]", "line 1, column 4: unexpected character where a value was expected"},
        {"// a comment\n{}", "line 1, column 1: unexpected character where a value was expected"},
        {"['a']", "line 1, column 2: unexpected character where a value was expected"},
        {"[+1]", "line 1, column 2: unexpected character where a value was expected"},
        {"[tru]", "line 1, column 5: unexpected character where a value was expected"},
        {std::string("[1,\0]", 5),
         "line 1, column 4: unexpected character where a value was expected"},
        // Where the grammar wants something else: at the token that stands there.
        {"{\"a\":1,}", "line 1, column 8: expected a key in double quotes"},
        {"{a:1}", "line 1, column 2: expected a key in double quotes"},
        {"{\"a\" 1}", "line 1, column 6: expected ':' after the key"},
        {"{\"a\": 1\n  \"b\": 2}", "line 2, column 3: expected ',' or '}'"},
        {"{\"caf\xC3\xA9\": true \"b\": 2}", "line 1, column 15: expected ',' or '}'"},
        {"[01]", "line 1, column 3: expected ',' or ']'"},
        {"[1 null]", "line 1, column 4: expected ',' or ']'"},
        {"[1] [2]", "line 1, column 5: more text after the JSON value"},
        {"{}\n\n x", "line 3, column 2: more text after the JSON value"},
        {std::string("[1]\0", 4), "line 1, column 4: more text after the JSON value"},
        // Tokens that cannot be read: where the reader stopped.
        {"{\"subBand\": \"5", "line 1, column 15: a string is not closed"},
        {"[\"tab\there\"]", "line 1, column 6: a control character inside a string"},
        {"[\"\\x\"]", "line 1, column 4: unknown escape in a string"},
        {"{\"\\x\": 1}", "line 1, column 4: unknown escape in a string"},
        {"[\"\\u12\"]", "line 1, column 7: \\u needs four hexadecimal digits"},
        {"[\"\\ud83d\"]", "line 1, column 9: a lone high surrogate in \\u"},
        {"[\"\\udc00\"]", "line 1, column 8: a lone low surrogate in \\u"},
        {"[\"\xFF\"]", "line 1, column 3: the text is not UTF-8"},
        {"[\"\xC0\xAF\"]", "line 1, column 3: the text is not UTF-8"},
        {"[-]", "line 1, column 3: a digit must follow '-'"},
        {"[1.]", "line 1, column 4: a digit must follow the decimal point"},
        {"[1e]", "line 1, column 4: a digit must follow the exponent"},
        {"[1e+]", "line 1, column 5: a digit must follow the exponent"},
        {"[1e400]", "line 1, column 2: a number too large to read"},
        // The checks of this reader.
        {"\xEF\xBB\xBF{}", "line 1, column 1: a byte-order mark starts the text"},
        {"{\"a\": 1,\n \"b\": {}, \"a\": 2}", "line 2, column 13: the key \"a\" appears twice"},
        {std::string(64, '[') + std::string(64, ']'), nullptr},
        {std::string(65, '['), "line 1, column 65: nested more than 64 levels deep"},
        {std::string(100000, '['), "line 1, column 65: nested more than 64 levels deep"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 70));
        JsonError error;
        const std::optional<Json> value = readJson(c.text, error);
        // A value comes back exactly when no refusal is expected.
        EXPECT_EQ(value.has_value(), c.refusal == nullptr);
        if (c.refusal) {
            EXPECT_EQ(error.text(), c.refusal);
        }
    }
}

TEST(JsonReader, KeepsKeysInOrderAndDecodesStrings) {
    JsonError error;
    const auto v = readJson("{\"b\": 1.50, \"a\": \"x\\u00e9\\ud83d\\ude00\\\"\"}", error);
    ASSERT_TRUE(v) << error.text();
    EXPECT_EQ(v->begin().key(), "b");
    EXPECT_EQ(v->at("b"), 1.5);
    EXPECT_EQ(v->at("a"), "x\xC3\xA9\xF0\x9F\x98\x80\"");
    // Written back with the same key order and a two-space indent; the non-ASCII characters stay
    // raw UTF-8 and only the quote is escaped.
    EXPECT_EQ(jsonText(*v, 2), "{\n  \"b\": 1.5,\n  \"a\": \"x\xC3\xA9\xF0\x9F\x98\x80\\\"\"\n}");
}

// ---- JSON output ---------------------------------------------------------------------------

TEST(JsonText, WritesEveryTextAsAValidUtf8String) {
    const struct {
        std::string text;
        const char* json;
    } cases[] = {
        {"", "\"\""},
        {"say \"hi\" \\ bye", "\"say \\\"hi\\\" \\\\ bye\""},
        {std::string("\n\t\x01\0", 4), "\"\\n\\t\\u0001\\u0000\""},
        {"caf\xC3\xA9 \xE2\x82\xAC", "\"caf\xC3\xA9 \xE2\x82\xAC\""},
        // A byte that is no part of a UTF-8 character, alone or cutting one short: U+FFFD.
        {"na\xFFme", "\"na\xEF\xBF\xBDme\""},
        {"caf\xC3", "\"caf\xEF\xBF\xBD\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(jsonString(c.text), c.json);
    }
    // An empty text is written as null by the OrNull form.
    EXPECT_EQ(jsonStringOrNull(""), "null");
}

TEST_F(FieldCommands, JsonOutputIsValidUtf8WhateverTheNamesHold) {
    // A name with a byte that is no part of a UTF-8 character: U+FFFD stands for it.
    const std::string a =
        folder.put("na\xFFme.qcf", test::slurp(test::goldenPath("sb05-port3.qcf")));
    const std::string b = copy("sb09-port12.qcf");
    const std::string shownA = folder.file("na\xEF\xBF\xBDme.qcf");
    // Two device names joined by a comma for read; the first carries the stray byte, and its label
    // is the first element's.
    const std::string device = folder.file("tty\xFF"), shownDevice = folder.file("tty\xEF\xBF\xBD");
    const struct {
        std::vector<std::string> args;
        std::string pointer; // where the name stands in the output
        std::string shown;
    } cases[] = {
        {{"diff", a, b, "--json"}, "/a", shownA},
        {{"read", "--device", device + "," + folder.file("tty2"), "--json"},
         "/0/label",
         shownDevice},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front());
        const CliRun r = telimctl(c.args);
        JsonError error;
        const std::optional<Json> output = readJson(r.out, error);
        // The output has to parse as strict JSON even with such names.
        ASSERT_TRUE(output) << error.text() << "\n" << r.out;
        EXPECT_EQ(output->at(Json::json_pointer(c.pointer)), c.shown);
    }
}

// ---- comparing configurations --------------------------------------------------------------

TEST(ConfigurationDiff, EqualConfigurationsHaveNoDifference) {
    const ConfigFileData a = ConfigFile::read(test::goldenPath("sb05-port3.qcf")).data();
    const auto differences = compareConfigurations(a, a);
    EXPECT_TRUE(differences.empty());
    std::ostringstream words, json;
    printDifferences(words, differences, "a.qcf", "b.qcf");
    printDifferencesJson(json, a, a, differences, "a.qcf", "b.qcf");
    // With no differences, the text form is one sentence and the JSON has equal true and an empty
    // list.
    EXPECT_EQ(words.str(), "a.qcf and b.qcf hold the same configuration\n");
    EXPECT_EQ(json.str(), "{\n  \"a\": \"a.qcf\",\n  \"b\": \"b.qcf\",\n  \"equal\": true,\n"
                          "  \"differences\": []\n}\n");
}

TEST(ConfigurationDiff, ReportsEachFieldThatDiffersAndNoComputedByte) {
    const ConfigFileData a = ConfigFile::read(test::goldenPath("sb05-port3.qcf")).data();
    ConfigFileData b = a;
    // Copies channel c's stored bytes (c is 0-based) into a record, sets one field there and
    // copies them back, so b differs from a only in that field.
    auto set = [&](int c, const RecordField& f, int v) {
        ChannelRecord rec;
        for (int n = 1; n <= ConfigFileData::kStoredBytes; ++n)
            rec.byte(n) = b.byte(c, n);
        f.set(rec, v);
        for (int n = 1; n <= ConfigFileData::kStoredBytes; ++n)
            b.records[static_cast<std::size_t>(c)][static_cast<std::size_t>(n - 1)] = rec.byte(n);
    };
    b.port = 4;
    set(2, field::kSysCode, 15);          // channel 3: 2 -> 15
    set(0, field::kParity, 2);            // channel 1: N -> O
    set(5, field::kEcho, 1);              // channel 6: false -> true
    set(0, field::kActiveChannels, 0x1F); // channel 5 joins the active channels
    set(3, field::kHeader, 0x50);         // channel 4 carries channel 1's header
    // The power-save ticks are computed at every write: not a difference of their own.
    set(1, RecordField{15, 0xFF}, 0x99);
    set(1, RecordField{16, 0xFF}, 0x01);

    // Sorted with the global first (channel 0), then by channel. Bytes 15 and 16 of channel index
    // 1 were changed, yet channel 2 appears nowhere. The active-channels value set on channel 1's
    // record shows up as channel 5 becoming active.
    const std::vector<FieldDifference> expected{
        {0, "port", "3", "4"},         {1, "parity", "N", "O"},        {3, "sysCode", "2", "15"},
        {4, "header", "0x53", "0x50"}, {5, "active", "false", "true"}, {6, "echo", "false", "true"},
    };
    const auto differences = compareConfigurations(a, b);
    EXPECT_EQ(differences, expected);

    std::ostringstream words;
    // The text form is a heading "a -> b", then one line per difference, the global one without a
    // channel number.
    printDifferences(words, differences, "written", "modem");
    EXPECT_EQ(words.str(), "written -> modem\n"
                           "port: 3 -> 4\n"
                           "channel 1 parity: N -> O\n"
                           "channel 3 sysCode: 2 -> 15\n"
                           "channel 4 header: 0x53 -> 0x50\n"
                           "channel 5 active: false -> true\n"
                           "channel 6 echo: false -> true\n");

    // Each value as show --json gives it; the header byte, which show does not print, as text.
    std::ostringstream json;
    // Values are typed as show --json types them: numbers unquoted, flags as booleans, and parity
    // letters and the header as strings.
    printDifferencesJson(json, a, b, differences, "written", "modem");
    EXPECT_EQ(json.str(),
              "{\n"
              "  \"a\": \"written\",\n"
              "  \"b\": \"modem\",\n"
              "  \"equal\": false,\n"
              "  \"differences\": [\n"
              "    {\"channel\": 0, \"field\": \"port\", \"a\": 3, \"b\": 4},\n"
              "    {\"channel\": 1, \"field\": \"parity\", \"a\": \"N\", \"b\": \"O\"},\n"
              "    {\"channel\": 3, \"field\": \"sysCode\", \"a\": 2, \"b\": 15},\n"
              "    {\"channel\": 4, \"field\": \"header\", \"a\": \"0x53\", \"b\": \"0x50\"},\n"
              "    {\"channel\": 5, \"field\": \"active\", \"a\": false, \"b\": true},\n"
              "    {\"channel\": 6, \"field\": \"echo\", \"a\": false, \"b\": true}\n"
              "  ]\n"
              "}\n");
}

TEST_F(FieldCommands, DiffJsonGivesEachValueAsShowJsonDoes) {
    // Files of two sub-bands differ in values of every kind: numbers, booleans, texts, and
    // null for a code without a rate or a letter.
    const std::string a = copy("sb05-port3.qcf"), b = copy("sb09-port12.qcf");
    JsonError error;
    const auto shownA = readJson(telimctl({"show", a, "--json"}).out, error);
    const auto shownB = readJson(telimctl({"show", b, "--json"}).out, error);
    // diff exits with 1 when the configurations differ.
    const CliRun diff = telimctl({"diff", a, b, "--json"});
    EXPECT_EQ(diff.rc, 1) << diff.err;
    const auto d = readJson(diff.out, error);
    ASSERT_TRUE(shownA && shownB && d) << error.text() << "\n" << diff.out;
    std::set<Json::value_t> kinds;
    for (const Json& difference : d->at("differences")) {
        const int channel = difference.at("channel").get<int>();
        const std::string field = difference.at("field").get<std::string>();
        SCOPED_TRACE("channel " + std::to_string(channel) + " " + field);
        // Channel 0 stands for a global, read at the top of show's report; any other channel is
        // the entry at index channel - 1.
        auto shown = [&](const Json& report) {
            return channel == 0 ? report.at(field)
                                : report.at("channels").at(channel - 1).at(field);
        };
        EXPECT_EQ(difference.at("a"), shown(*shownA));
        EXPECT_EQ(difference.at("b"), shown(*shownB));
        kinds.insert(difference.at("a").type());
        kinds.insert(difference.at("b").type());
    }
    // Between them the differences must show all four kinds of value, null included.
    EXPECT_EQ(kinds,
              (std::set<Json::value_t>{Json::value_t::null, Json::value_t::boolean,
                                       Json::value_t::number_unsigned, Json::value_t::string}));
}

TEST(ConfigurationDiff, FilesOfTwoSubBandsDifferFirstInTheirGlobalValues) {
    const ConfigFileData a = ConfigFile::read(test::goldenPath("sb05-port3.qcf")).data();
    const ConfigFileData b = ConfigFile::read(test::goldenPath("sb09-port12.qcf")).data();
    const auto differences = compareConfigurations(a, b);
    // The first four differences are the globals, in the order subBand, port, spacing25,
    // secondFamily.
    ASSERT_GE(differences.size(), 4u);
    const std::vector<FieldDifference> globals(differences.begin(), differences.begin() + 4);
    EXPECT_EQ(globals, (std::vector<FieldDifference>{{0, "subBand", "5", "9"},
                                                     {0, "port", "3", "12"},
                                                     {0, "spacing25", "false", "true"},
                                                     {0, "secondFamily", "false", "true"}}));
    // Another sub-band: the header bytes differ by it, and subBand says so once.
    for (const auto& d : differences)
        EXPECT_NE(d.field, "header");
}
