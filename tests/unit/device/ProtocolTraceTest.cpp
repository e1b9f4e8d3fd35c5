// The protocol trace: bursts gathered and split as the bytes come, the line format as a
// script reads it, the kind named for each frame the program sends and each answer, the
// notes, several lines sharing one trace, and the live sink a window reads it through.
#include "device/ProtocolTrace.h"
#include "DeviceTestSupport.h"
#include "FakeSerialLink.h"
#include "TempFolder.h"
#include "device/ConfigModeFrame.h"
#include "device/ConfigurationImage.h"
#include "device/LinkTestFrame.h"
#include "device/RemoteFrame.h"
#include "device/ServiceFrame.h"
#include "device/TracingLink.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

namespace telim {
namespace {

using Fields = std::vector<std::string>;

// Splits on every tab and keeps empty fields, so "a\t\tb" gives three fields and a line ending in
// a tab gives an empty last field; that is how a note, or a frame with no bytes, still counts six
// columns.
Fields splitTabs(const std::string& line) {
    Fields out;
    std::string::size_type from = 0;
    for (;;) {
        const auto tab = line.find('\t', from);
        // When no tab is left, tab - from is a huge count and substr stops at the string's end, so
        // the last field is taken whole.
        out.push_back(line.substr(from, tab - from));
        if (tab == std::string::npos) return out;
        from = tab + 1;
    }
}

/// The trace's lines after the header, each split on tabs, as a script reads them.
std::vector<Fields> traceLines(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    // The first line must be the column header; a test that cleared the stream puts the header
    // back before calling this.
    std::getline(in, line);
    EXPECT_EQ(line, kTraceHeader);
    std::vector<Fields> out;
    while (std::getline(in, line))
        out.push_back(splitTabs(line));
    return out;
}

/// The bytes of a BYTES column.
Bytes parseHex(const std::string& column) {
    std::istringstream in(column);
    Bytes out;
    std::string word;
    // Words are split on whitespace and read as base 16, so "96 0D" gives {0x96, 0x0D} and an
    // empty column gives no bytes; a word that is not hex makes std::stoul throw.
    while (in >> word)
        out.push_back(static_cast<std::uint8_t>(std::stoul(word, nullptr, 16)));
    return out;
}

Bytes range(std::size_t n, std::uint8_t first = 0) {
    // Gives n bytes counting up from first, wrapping past 255 through the cast; range(146) is 0
    // through 145, one byte longer than a full read answer.
    Bytes out(n);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = static_cast<std::uint8_t>(first + i);
    return out;
}

/// A read answer as the modem sends it: the image with sound checksums and one spare byte.
Bytes readAnswerBytes() {
    // The tests take this as a full read answer of 145 bytes, so the image with its checksums
    // counts 144.
    Bytes out = imageWithChecksums(testing::sampleTable());
    out.push_back(0x00);
    return out;
}

// A traced fake line on a clock the test sets.
class TracedLine : public ::testing::Test {
protected:
    // Members start in declaration order: the clock value and the stream exist before the trace
    // that uses them, and the fake line exists before the link that wraps it. They are destroyed
    // in reverse, so the link goes first and any burst it writes on destruction still finds the
    // trace and the stream alive.
    double now = 0.0;
    std::ostringstream out;
    // The trace asks this clock for each line's time, so a test sets now before a call to place
    // that line.
    ProtocolTrace trace{out, [this] { return now; }};
    FakeSerialLink inner;
    TracingLink link{inner, trace, "port 1"};

    /// The modem sends `bytes`; the program reads at `atMs`.
    void readAt(double atMs, const Bytes& bytes = {}) {
        now = atMs;
        // With the default empty bytes the read finds nothing, and such a read is what closes a
        // burst after a quiet spell.
        inner.feed(bytes);
        link.readAll();
    }
    // Parses the whole stream on each call, so it shows only lines written so far; a burst still
    // being gathered is not among them.
    std::vector<Fields> lines() { return traceLines(out.str()); }
};

// ---- bursts --------------------------------------------------------------------------------

TEST_F(TracedLine, ReceivedBytesJoinWhileTheyKeepComingAndSplitAfterAQuietSpell) {
    struct Read {
        double atMs;
        std::size_t bytes; // 0: the read finds nothing
    };
    struct Burst {
        double atMs;
        std::size_t bytes;
    };
    struct Case {
        const char* name;
        std::vector<Read> reads;
        std::vector<Burst> bursts;
    };
    // The cases pin down the rule: bytes join while reads keep finding them, and a read that finds
    // nothing ends the burst only when it comes more than 30 ms after the last bytes. In the
    // second case bytes come at 0, 20 and 50. The empty reads at 40 and 70 are each 20 ms after
    // bytes and keep the burst open, while the one at 110 is 60 ms after and ends it, giving one
    // 60-byte burst stamped 0. At 30 ms the burst stays open; at 31 it ends.
    const Case cases[] = {
        {"145 bytes over three polls 70 ms apart",
         {{0, 60}, {70, 60}, {140, 25}, {210, 0}},
         {{0, 145}}},
        {"polls every 20 ms: a read with nothing 20 ms after the last bytes keeps it open",
         {{0, 20}, {20, 20}, {40, 0}, {50, 20}, {70, 0}, {110, 0}},
         {{0, 60}}},
        {"a read with nothing more than 30 ms after the last bytes ends it",
         {{0, 4}, {31, 0}, {40, 4}, {80, 0}},
         {{0, 4}, {40, 4}}},
        {"bytes after a read with nothing, more than 30 ms after the last: a new burst",
         {{0, 4}, {20, 0}, {40, 4}},
         {{0, 4}, {40, 4}}},
        {"bytes after a read with nothing, within 30 ms of the last: the same burst",
         {{0, 4}, {20, 0}, {30, 4}},
         {{0, 8}}},
        {"reads that each find bytes join however far apart", {{0, 4}, {500, 4}}, {{0, 8}}},
        {"two answers a cycle apart", {{0, 4}, {70, 0}, {500, 4}, {570, 0}}, {{0, 4}, {500, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the stream also drops the header the trace wrote when it was made, which is why
        // the parse below adds the header back.
        out.str({});
        // A fresh link per case, so no burst gathered in one case carries into the next.
        TracingLink line{inner, trace, "port 1"};
        for (const Read& r : c.reads) {
            now = r.atMs;
            inner.feed(range(r.bytes));
            line.readAll();
        }
        // The flush writes a burst that is still open, as in the case whose reads all find bytes.
        line.flush();
        const auto got = traceLines(kTraceHeader + std::string("\n") + out.str());
        ASSERT_EQ(got.size(), c.bursts.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            // Columns used here are 0 for the time, 2 for the direction and 4 for the byte count.
            // A burst's time is that of its first read.
            EXPECT_EQ(got[i][2], "<-");
            // Case times are whole milliseconds, which the three-place time column carries
            // exactly.
            EXPECT_DOUBLE_EQ(std::stod(got[i][0]), c.bursts[i].atMs);
            EXPECT_EQ(got[i][4], std::to_string(c.bursts[i].bytes));
        }
    }
}

TEST_F(TracedLine, ASendEndsTheBurstAndTheAnswerIsNamedByTheFrameBeforeIt) {
    // The config-mode command goes out at 100. Its one-byte acknowledge, read at 170, is still
    // gathering when the read command goes out at 175. That send ends it, so it is written as a
    // short config-mode answer, 1 of 2.
    now = 100;
    link.send(configModeFrame());
    readAt(170, {0x96});
    now = 175;
    link.send(readCommand()); // the acknowledge, cut by the send, still answers the command
    const Bytes answer = readAnswerBytes();
    // The read answer arrives in two reads, 100 bytes at 200 and 45 at 250, which join into one
    // 145-byte burst stamped 200. The empty read at 300, 50 ms after the last bytes, ends it.
    readAt(200, Bytes(answer.begin(), answer.begin() + 100));
    readAt(250, Bytes(answer.begin() + 100, answer.end()));
    readAt(300);
    const auto got = lines();
    ASSERT_EQ(got.size(), 4u);
    const std::vector<Fields> want = {
        {"100.000", "port 1", "->", "config-mode-command", "48"},
        {"170.000", "port 1", "<-", "config-mode-answer (short: 1 of 2)", "1"},
        {"175.000", "port 1", "->", "read-request", "4"},
        {"200.000", "port 1", "<-", "read-answer", "145"},
    };
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(Fields(got[i].begin(), got[i].begin() + 5), want[i]) << i;
    EXPECT_EQ(parseHex(got[3][5]), answer);
    // The wrapped line saw the frames unchanged.
    EXPECT_EQ(inner.sent(), (std::vector<Bytes>{configModeFrame(), readCommand()}));
}

TEST_F(TracedLine, CloseFlushAndTheEndOfTheLineWriteTheBurstBeingGathered) {
    // The fake is opened directly, so no open note is traced, yet the link's close finds an open
    // line and notes it.
    inner.open(1);
    readAt(10, {0x96, 0x0D});
    EXPECT_TRUE(lines().empty()) << "still gathering";
    now = 12;
    // Close writes the 2-byte burst gathered at 10 before its own close note.
    link.close();
    auto got = lines();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0][4], "2");
    EXPECT_EQ(got[1][3], "close");

    // An explicit flush writes the three gathered bytes without closing the line.
    readAt(20, {1, 2, 3});
    link.flush();
    EXPECT_EQ(lines().size(), 3u);

    {
        // When this link is destroyed at the end of the block, it writes its gathered burst into
        // the shared trace under its own label.
        TracingLink shortLived{inner, trace, "port 2"};
        inner.feed({4, 5});
        shortLived.readAll();
    }
    got = lines();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[3][1], "port 2");
    EXPECT_EQ(got[3][5], "04 05");
}

// ---- the line format -----------------------------------------------------------------------

TEST(TraceFormat, EachEntryIsOneLineOfSixTabSeparatedColumns) {
    struct Case {
        TraceEntry entry;
        std::string line;
    };
    // The cases show the format. The time is in milliseconds to three places: 1203.4171 becomes
    // 1203.417, and a negative time becomes 0.000. Then come the label, an arrow for the direction
    // or -- for a note, the kind and the byte count. Last comes the spaced upper-case hex, or for
    // a note its text, with a count of 0.
    const Case cases[] = {
        {{1203.4171, "port 1", TraceDirection::ToModem, "read-request", {3, 3, 3, 3}, {}},
         "1203.417\tport 1\t->\tread-request\t4\t03 03 03 03"},
        {{0.0, "/dev/pts/3", TraceDirection::FromModem, "config-mode-answer", {0x96, 0x0D}, {}},
         "0.000\t/dev/pts/3\t<-\tconfig-mode-answer\t2\t96 0D"},
        {{7.0005, "port 2", TraceDirection::FromModem, "unknown", {0xAB}, {}},
         "7.001\tport 2\t<-\tunknown\t1\tAB"},
        {{12.5, "port 1", TraceDirection::Note, "open", {}, "open port 1: ok"},
         "12.500\tport 1\t--\topen\t0\topen port 1: ok"},
        // A tab or a line end in a label or a text would break the columns: blanks instead.
        {{1.0, "odd\tname", TraceDirection::Note, "open", {}, "two\nlines\r"},
         "1.000\todd name\t--\topen\t0\ttwo lines "},
        {{-3.0, "port 1", TraceDirection::ToModem, "unknown", {}, {}},
         "0.000\tport 1\t->\tunknown\t0\t"},
    };
    for (const Case& c : cases) {
        const std::string line = formatTraceEntry(c.entry);
        EXPECT_EQ(line, c.line);
        // splitTabs keeps the empty last field of an entry with no bytes and no text, so even that
        // line counts six.
        EXPECT_EQ(splitTabs(line).size(), 6u) << line;
    }
}

TEST(TraceFormat, TheFileStartsWithTheColumnsAndHoldsEachLineAsSoonAsItIsWritten) {
    const test::TempFolder folder;
    const std::string path = folder.file("trace.tsv");
    // A constant clock, so the time of the written line is known ahead.
    ProtocolTrace trace(path, [] { return 5.0; });
    ASSERT_TRUE(trace.isOpen());
    FakeSerialLink inner;
    TracingLink link(inner, trace, "port 1");
    link.send(readCommand());

    // Read while the trace is still open: nothing waits in a buffer.
    std::ifstream in(path);
    // Reading the file while the trace and the link still live shows that each line reaches the
    // file when it is written, right after the header line.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text,
              std::string(kTraceHeader) + "\n5.000\tport 1\t->\tread-request\t4\t03 03 03 03\n");

    // A file that cannot be created leaves the trace not open; this form of the constructor takes
    // no clock.
    EXPECT_FALSE(ProtocolTrace(folder.file("no/such/folder/trace.tsv")).isOpen());
}

// ---- frame kinds ---------------------------------------------------------------------------

TEST(FrameKind, FramesTheProgramSends) {
    ChannelTable table = testing::sampleTable();
    Bytes brokenWrite = writeFrame(table);
    brokenWrite[30] ^= 1; // a record whose checksum no longer fits
    const Bytes readFrame = remoteReadFrame(5, {}, 7);
    // A remote read frame without its last byte.
    Bytes cutRemoteRead(readFrame.begin(), readFrame.end() - 1);
    struct Case {
        const char* name;
        Bytes frame;
        std::string kind;
    };
    // Each kind needs the frame whole and exact. A different command text, a read one byte short
    // and a write whose record checksum fails all fall to unknown. Digipeaters, or another command
    // byte, still leave remote frames named.
    const Case cases[] = {
        {"configuration mode", configModeFrame(), "config-mode-command"},
        {"another command text", configModeFrame("JT571-O duony jmhh xhm"), "unknown"},
        {"read", readCommand(), "read-request"},
        {"read, one byte short", Bytes{3, 3, 3}, "unknown"},
        {"write", writeFrame(table), "write-frame"},
        {"write with a wrong checksum", brokenWrite, "unknown"},
        {"remote read", readFrame, "remote-read-request"},
        {"remote read through digipeaters, another command byte",
         remoteReadFrame(5, {11, 12, 13}, 7, 0x55), "remote-read-request"},
        {"remote write", remoteWriteFrame(5, {}, 7, table), "remote-write-frame"},
        {"remote write through a digipeater", remoteWriteFrame(0, {9}, 254, table),
         "remote-write-frame"},
        {"link-test text", linkTestTextFrame(5, {}, 7, bytesFromText("KT169")), "link-test-text"},
        {"link-test text through digipeaters", linkTestTextFrame(5, {1, 2}, 7, Bytes{'x'}),
         "link-test-text"},
        // A remote read cut by one byte is a type-2 frame on the air: a text, as the modem
        // would take it.
        {"remote read cut short", cutRemoteRead, "link-test-text"},
        {"signal request", linkTestSignalFrame(5, {}, 7), "signal-request"},
        {"signal request through digipeaters", linkTestSignalFrame(5, {1, 2, 3}, 7),
         "signal-request"},
        {"LBT", serviceFrame(kLbtCommand), "service-lbt-command"},
        {"IR", serviceFrame(kIrCommand), "service-ir-command"},
        {"power setting", serviceFrame(kPowerLevelCommand), "service-power-command"},
        {"power key Low", powerKeyCommand(PowerKey::Low), "service-power-key"},
        {"power key Up", powerKeyCommand(PowerKey::Up), "service-power-key"},
        {"power store", powerKeyCommand(PowerKey::Store), "service-power-store"},
        {"a type-2 frame with no payload", Bytes{5, 2, 1, 7}, "unknown"},
        {"hop count 0", Bytes{5, 8, 0, 7, 'U'}, "unknown"},
        {"garbage", Bytes{0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47}, "unknown"},
        {"one stray byte", Bytes{'g'}, "unknown"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frameKind(TraceDirection::ToModem, c.frame, {}), c.kind) << c.name;
}

TEST(FrameKind, AnswersAreNamedByTheFrameTheyAnswer) {
    const Bytes read = readAnswerBytes();
    // The remote read answer here is one leading byte followed by the 144-byte image, 145 in all,
    // which matches the count its short case reports.
    const Bytes remoteRead = [] {
        Bytes b{7};
        const Bytes image = imageWithChecksums(testing::sampleTable());
        b.insert(b.end(), image.begin(), image.end());
        return b;
    }();
    struct Case {
        const char* sent;
        Bytes answer;
        std::string kind;
    };
    // An answer is named by the kind of the frame sent before it. Too few bytes that agree so far
    // give that kind with "(short: n of m)", such as 72 of the 145-byte read answer. Wrong bytes
    // give unknown. So do more bytes than expected, as with the doubled four-byte config-mode
    // answer, though a 30-byte remote-write acknowledge still counts. An empty answer is unknown.
    const Case cases[] = {
        {"config-mode-command", {0x96, 0x0D}, "config-mode-answer"},
        {"config-mode-command", {0x96}, "config-mode-answer (short: 1 of 2)"},
        {"config-mode-command", {0x41, 0x42}, "unknown"},
        {"config-mode-command", {0x96, 0x0D, 0x96, 0x0D}, "unknown"},
        {"read-request", read, "read-answer"},
        {"read-request", Bytes(read.begin(), read.begin() + 72), "read-answer (short: 72 of 145)"},
        {"read-request", range(146), "unknown"},
        {"write-frame", {0x96, 0x00}, "write-ack"},
        {"write-frame", {0xE7, 0x00}, "write-ack"},
        {"write-frame", {0x95, 0x00}, "unknown"},
        {"write-frame", {0x97}, "write-ack (short: 1 of 2)"},
        {"remote-read-request", remoteRead, "remote-read-answer"},
        {"remote-read-request", Bytes(remoteRead.begin(), remoteRead.begin() + 9),
         "remote-read-answer (short: 9 of 145)"},
        {"remote-write-frame", {7, 0x96, 1, 2, 3, 4, 5}, "remote-write-ack"},
        {"remote-write-frame", range(30), "remote-write-ack"},
        {"remote-write-frame", {7, 0x96, 1}, "remote-write-ack (short: 3 of 7)"},
        {"link-test-text", {7, 'K', 'T', '1', '6', '9'}, "link-test-echo"},
        {"signal-request", {0, 150, 76, 170}, "signal-answer"},
        {"signal-request", {0, 150}, "signal-answer (short: 2 of 4)"},
        {"signal-request", {0, 150, 76, 170, 1}, "unknown"},
        {"service-lbt-command", {0x50, 0x0D}, "service-lbt-answer"},
        {"service-lbt-command", {0x00, 0x0D}, "unknown"},
        {"service-ir-command", {0xFF, 0x0D}, "service-ir-answer"},
        {"service-ir-command", {0xFF}, "service-ir-answer (short: 1 of 2)"},
        {"service-ir-command", {0xFE, 0x0D}, "unknown"},
        {"service-power-command", {'P', 'W', 0x0D}, "service-power-answer"},
        {"service-power-command", {'P', 'W'}, "service-power-answer (short: 2 of 3)"},
        {"service-power-command", {'P', 'X'}, "unknown"},
        {"service-power-store", {10, 20, 30, 0x0D}, "service-power-store-answer"},
        {"service-power-store", {10, 20, 30, 0x0E}, "unknown"},
        // Nothing awaits an answer.
        {"service-power-key", {0x0D}, "unknown"},
        {"", {0x96, 0x0D}, "unknown"},
        {"unknown", {0x96, 0x0D}, "unknown"},
        {"read-request", {}, "unknown"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frameKind(TraceDirection::FromModem, c.answer, c.sent), c.kind)
            << c.sent << " answered by " << hexUpper(c.answer);
    // A note's kind is "note" whatever its bytes.
    EXPECT_EQ(frameKind(TraceDirection::Note, {}, {}), "note");
}

// ---- notes ---------------------------------------------------------------------------------

TEST(TraceNotes, OpenCloseAndFailuresAreNoted) {
    struct Case {
        const char* name;
        std::function<void(FakeSerialLink&, TracingLink&)> run;
        std::vector<Fields> notes; // LINE, DIR, KIND and text of each line
    };
    const Case cases[] = {
        {"open and close",
         [](FakeSerialLink&, TracingLink& l) {
             l.open(3);
             l.close();
             l.close(); // closed already: nothing to note
         },
         {{"port 3", "--", "open", "open port 3: ok"}, {"port 3", "--", "close", "close port 3"}}},
        {"the port is missing",
         [](FakeSerialLink& f, TracingLink& l) {
             f.failNextOpen(LinkError::DeviceUnavailable, kNoPortCode);
             l.open(1);
             // The open failed, so the line never opened and this close notes nothing; the case
             // expects a single line.
             l.close();
         },
         {{"port 1", "--", "open", "open port 1: Device unavailable, change serial port (fake)"}}},
        {"an I/O error on open",
         [](FakeSerialLink& f, TracingLink& l) {
             f.failNextOpen(LinkError::Io);
             l.open(2);
         },
         {{"port 2", "--", "open", "open port 2: I/O Error, code: 57 (fake)"}}},
        {"a failed send still shows what the program sent",
         [](FakeSerialLink& f, TracingLink& l) {
             l.open(1);
             f.failNextSend(LinkError::Io, 57);
             // The frame line is written before the send-failed note, so the trace shows what the
             // program tried to send.
             l.send(readCommand());
         },
         {{"port 1", "--", "open", "open port 1: ok"},
          {"port 1", "->", "read-request", "03 03 03 03"},
          {"port 1", "--", "send-failed", "send failed: I/O Error, code: 57 (fake)"}}},
        {"a failed read ends the burst before it is noted",
         [](FakeSerialLink& f, TracingLink& l) {
             l.open(1);
             f.feed({0x96});
             // Nothing was sent before, so this byte is named unknown. It stays gathered until the
             // failed read below writes it ahead of the read-failed note.
             l.readAll();
             f.failNextRead(LinkError::DeviceUnavailable, kDeviceGoneCode);
             l.readAll();
         },
         {{"port 1", "--", "open", "open port 1: ok"},
          {"port 1", "<-", "unknown", "96"},
          {"port 1", "--", "read-failed",
           "read failed: Device unavailable, change serial port (fake)"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ostringstream out;
        ProtocolTrace trace(out, [] { return 1.0; });
        FakeSerialLink inner;
        TracingLink link(inner, trace); // no label: named by its port
        c.run(inner, link);
        // The flush makes sure any burst still gathered is written before the lines are counted.
        link.flush();
        const auto got = traceLines(out.str());
        ASSERT_EQ(got.size(), c.notes.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ((Fields{got[i][1], got[i][2], got[i][3], got[i][5]}), c.notes[i]);
    }
}

TEST(TraceNotes, TheCallerSeesWhatTheWrappedLineSaid) {
    std::ostringstream out;
    ProtocolTrace trace(out, [] { return 0.0; });
    FakeSerialLink inner;
    TracingLink link(inner, trace, "port 1");
    inner.failNextOpen(LinkError::DeviceUnavailable, kNoPortCode);
    // The tracing link hands back the wrapped line's statuses, open state and bytes as they are,
    // whether an open, a read or a send fails.
    EXPECT_EQ(link.open(1).code, kNoPortCode);
    EXPECT_FALSE(link.isOpen());
    EXPECT_TRUE(link.open(1).ok());
    EXPECT_TRUE(link.isOpen());
    inner.feed({1, 2});
    EXPECT_EQ(link.readAll(), (Bytes{1, 2}));
    inner.failNextRead(LinkError::Io, 57);
    LinkStatus status;
    EXPECT_TRUE(link.readAll(&status).empty());
    EXPECT_EQ(status.code, 57);
    inner.failNextSend(LinkError::Io, 57);
    EXPECT_EQ(link.send({1}).code, 57);
}

// ---- several lines on one trace ------------------------------------------------------------

/// Writes `frame` `rounds` times on a line that acknowledges each, traced into `trace` as
/// `label`, reading each acknowledge; then runs `more` (if given) on the line before it
/// closes.
void writeRounds(ProtocolTrace& trace, const std::string& label, const Bytes& frame, int rounds,
                 const std::function<void(TracingLink&)>& more = {}) {
    FakeSerialLink inner;
    // Each frame sent makes the fake answer 0x96 0x00, which the next read returns. The next send,
    // or the close, then ends that burst, which is written as a write-ack.
    inner.respond = [](const Bytes&) { return Bytes{0x96, 0x00}; };
    TracingLink link(inner, trace, label);
    link.open(1);
    for (int i = 0; i < rounds; ++i) {
        link.send(frame);
        link.readAll();
    }
    // more runs on the line while it is still open, so its lines come before the close note.
    if (more) more(link);
    link.close();
}

TEST(SharedTrace, LinesFromTwoThreadsComeOutWhole) {
    std::ostringstream out;
    double now = 0.0; // read under the trace's lock only
    // Each call moves the clock on by 0.25 ms. The lambda writes now, so it depends on the trace
    // calling it one thread at a time.
    ProtocolTrace trace(out, [&now] { return now += 0.25; });
    ChannelTable table = testing::sampleTable();
    const Bytes frame = writeFrame(table);
    constexpr int kRounds = 300;
    auto run = [&](const std::string& label) { writeRounds(trace, label, frame, kRounds); };
    // Two threads, each with its own fake and its own tracing link, write into the one trace.
    std::thread a(run, "/dev/pts/3");
    std::thread b(run, "/dev/pts/4");
    a.join();
    b.join();

    std::map<std::string, std::map<std::string, int>> kinds; // per line, per kind
    for (const Fields& f : traceLines(out.str())) {
        // A line mixed from the pieces of two threads would break these checks: six columns, a
        // byte count that matches the hex, and each write frame's bytes unchanged.
        ASSERT_EQ(f.size(), 6u);
        if (f[2] != "--") {
            ASSERT_EQ(parseHex(f[5]).size(), std::stoul(f[4]));
        }
        if (f[3] == "write-frame") {
            ASSERT_EQ(parseHex(f[5]), frame);
        }
        // The nested std::map counts a missing label or kind as 0, so a lost line shows up as a
        // wrong count.
        ++kinds[f[1]][f[3]];
    }
    for (const char* label : {"/dev/pts/3", "/dev/pts/4"}) {
        EXPECT_EQ(kinds[label]["write-frame"], kRounds) << label;
        EXPECT_EQ(kinds[label]["write-ack"], kRounds) << label;
        EXPECT_EQ(kinds[label]["open"], 1) << label;
        EXPECT_EQ(kinds[label]["close"], 1) << label;
    }
}

// ---- the live sink -------------------------------------------------------------------------

/// The lines of a stream's text after its header, without their line ends.
std::vector<std::string> streamLines(const std::string& text) {
    // Like traceLines, but keeps each line whole so it can be compared with what a sink receives.
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, kTraceHeader);
    std::vector<std::string> out;
    while (std::getline(in, line))
        out.push_back(line);
    return out;
}

/// The BYTES column of these bytes, made independently of the trace's own code.
std::string spacedHex(const Bytes& bytes) {
    // Two upper-case hex digits per byte, joined by single spaces: {0x96, 0x0D} gives "96 0D", and
    // no bytes give an empty string.
    std::string out;
    for (std::uint8_t b : bytes) {
        char two[4];
        std::snprintf(two, sizeof two, "%02X", b);
        out += (out.empty() ? "" : " ") + std::string(two);
    }
    return out;
}

/// A short exchange on a traced fake line: open, the configuration-mode command and its
/// acknowledge, a read request, a failed send, close.
void exchange(FakeSerialLink& inner, TracingLink& link, double& now) {
    // The caller's clock value stamps the open note; with it at 0 the lines match the expected
    // times.
    link.open(2);
    now = 10;
    link.send(configModeFrame());
    inner.feed({0x96, 0x0D});
    // The answer is read at 40 and stamped 40; the send at 50 ends its burst.
    now = 40;
    link.readAll();
    now = 50;
    link.send(readCommand());
    // The next send fails. Its frame is still traced at 60, followed by a send-failed note.
    inner.failNextSend(LinkError::Io, 57);
    now = 60;
    link.send(readCommand());
    link.close();
}

TEST(LiveSink, TakesEveryLineAsTheStreamHasItWithoutHeaderOrLineEnd) {
    double now = 0.0;
    std::vector<std::string> live;
    // A trace with only a sink and no stream still counts as open.
    ProtocolTrace sinkOnly([&live](const std::string& line) { live.push_back(line); },
                           [&now] { return now; });
    EXPECT_TRUE(sinkOnly.isOpen());
    FakeSerialLink inner;
    {
        TracingLink link(inner, sinkOnly);
        // The link's scope ends before the comparison, so anything it writes on destruction is
        // included.
        exchange(inner, link, now);
    }
    const std::vector<std::string> want = {
        "0.000\tport 2\t--\topen\t0\topen port 2: ok",
        "10.000\tport 2\t->\tconfig-mode-command\t48\t" + spacedHex(configModeFrame()),
        "40.000\tport 2\t<-\tconfig-mode-answer\t2\t96 0D",
        "50.000\tport 2\t->\tread-request\t4\t03 03 03 03",
        "60.000\tport 2\t->\tread-request\t4\t03 03 03 03",
        "60.000\tport 2\t--\tsend-failed\t0\tsend failed: I/O Error, code: 57 (fake)",
        "60.000\tport 2\t--\tclose\t0\tclose port 2",
    };
    // The sink gets each line without the header or a line end. The 48-byte config-mode command is
    // rendered by spacedHex, so the check does not lean on the trace's own hex.
    EXPECT_EQ(live, want);

    // Beside a stream: the stream keeps its header and format, the sink gets the same lines.
    now = 0.0;
    std::ostringstream out;
    std::vector<std::string> beside;
    ProtocolTrace both(out, [&now] { return now; });
    // A sink added after construction takes the same lines the stream gets, while the stream keeps
    // its header.
    both.setLineSink([&beside](const std::string& line) { beside.push_back(line); });
    {
        TracingLink link(inner, both);
        exchange(inner, link, now);
    }
    EXPECT_EQ(streamLines(out.str()), want);
    EXPECT_EQ(beside, want);
}

TEST(LiveSink, CanBeSetReplacedAndRemovedWhileTheStreamGoesOn) {
    const test::TempFolder folder;
    // No clock is given here, and the file's folder does not exist, so nothing opens.
    ProtocolTrace failed(folder.file("no/such/folder/trace.tsv"));
    EXPECT_FALSE(failed.isOpen());
    std::vector<std::string> first, second;
    failed.setLineSink([&first](const std::string& line) { first.push_back(line); });
    EXPECT_TRUE(failed.isOpen()) << "a live sink takes the lines the file cannot";

    std::ostringstream out;
    ProtocolTrace trace(out, [] { return 1.0; });
    auto note = [&trace](const std::string& text) {
        // Writes a note entry straight into the trace, with no link involved.
        trace.write({1.0, "port 1", TraceDirection::Note, "note", {}, text});
    };
    note("before any sink");
    trace.setLineSink([&first](const std::string& line) { first.push_back(line); });
    note("to the first");
    trace.setLineSink([&second](const std::string& line) { second.push_back(line); });
    note("to the second");
    // An empty function removes the sink. Each line goes to the sink that is set when the line is
    // written, and the stream gets all four lines regardless.
    trace.setLineSink({});
    note("after removal");
    EXPECT_TRUE(trace.isOpen());

    const std::string prefix = "1.000\tport 1\t--\tnote\t0\t";
    EXPECT_EQ(first, std::vector<std::string>{prefix + "to the first"});
    EXPECT_EQ(second, std::vector<std::string>{prefix + "to the second"});
    EXPECT_EQ(streamLines(out.str()),
              (std::vector<std::string>{prefix + "before any sink", prefix + "to the first",
                                        prefix + "to the second", prefix + "after removal"}));
}

TEST(LiveSink, LinesFromSeveralThreadsArriveWholeInTheStreamsOrderAndStopWithTheSink) {
    std::ostringstream out;
    double now = 0.0; // read under the trace's lock only
    ProtocolTrace trace(out, [&now] { return now += 0.25; });
    std::vector<std::string> live; // written by the sink, under the trace's lock
    std::atomic<bool> removed{false};
    std::atomic<int> late{0};
    trace.setLineSink([&](const std::string& line) {
        // Counts each line the sink takes after removed is set. removed is set only after
        // setLineSink({}) has returned, so any count means the sink ran after its removal.
        if (removed) ++late;
        live.push_back(line);
    });

    ChannelTable table = testing::sampleTable();
    const Bytes frame = writeFrame(table);
    constexpr int kRounds = 200;
    std::atomic<int> finishedRounds{0};
    auto run = [&](const std::string& label) {
        // Runs after this thread's write rounds. So when finishedRounds reaches 2, both threads
        // have traced all their write frames while the sink was still set.
        writeRounds(trace, label, frame, kRounds, [&](TracingLink& link) {
            ++finishedRounds;
            // Goes on writing until the sink is gone, so that the removal meets writes in
            // flight.
            while (!removed)
                link.send(readCommand());
        });
    };
    std::thread a(run, "/dev/pts/3");
    std::thread b(run, "/dev/pts/4");
    // Spins, yielding, until both threads are past their rounds.
    while (finishedRounds < 2)
        std::this_thread::yield();
    trace.setLineSink({});
    removed = true;
    a.join();
    b.join();

    EXPECT_EQ(late, 0) << "the sink ran after its removal returned";
    const std::vector<std::string> streamed = streamLines(out.str());
    // The stream goes on after the sink's removal, with at least each thread's close note, so the
    // live list must be strictly shorter.
    ASSERT_LT(live.size(), streamed.size());
    // The sink got the stream's lines in the same order, as an unbroken start of the stream.
    EXPECT_EQ(live,
              std::vector<std::string>(
                  streamed.begin(), streamed.begin() + static_cast<std::ptrdiff_t>(live.size())));
    std::map<std::string, int> writes; // per line
    for (const std::string& line : live) {
        const Fields f = splitTabs(line);
        ASSERT_EQ(f.size(), 6u) << line;
        if (f[2] != "--") {
            ASSERT_EQ(parseHex(f[5]).size(), std::stoul(f[4])) << line;
        }
        if (f[3] == "write-frame") ++writes[f[1]];
    }
    // Every write frame was traced before the removal, so all 200 per line appear live.
    EXPECT_EQ(writes["/dev/pts/3"], kRounds);
    EXPECT_EQ(writes["/dev/pts/4"], kRounds);
}

} // namespace
} // namespace telim
