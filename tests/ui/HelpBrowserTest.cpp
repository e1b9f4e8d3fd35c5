// The help window and its pages: every link leads to a page and an anchor the browser
// finds, the contents list every page, the search finds and opens sections, Esc and
// Ctrl+W close the window, F1's topics exist for the windows' controls, and the messages
// page quotes the program's messages as the program words them.
#include "app/HelpBrowser.h"
#include "TempFolder.h"
#include "device/DeviceMessages.h"
#include "device/LinkTestAnswer.h"
#include "device/LinkTestInput.h"
#include "device/PortAdvice.h"
#include "device/PortInventory.h"
#include "device/RemoteDialogCheck.h"
#include "device/SerialLink.h"
#include "device/ServiceAnswer.h"
#include "engine/Controls.h"
#include "files/ConfigFile.h"
#include "files/ConfigFileError.h"
#include "files/FileMessages.h"
#include "files/FileWriteResult.h"
#include "files/RegularFile.h"
#include "forms/MainItems.h"
#include "forms/ServiceItems.h"
#include "model/FieldRules.h"
#include "model/Frequency.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

using namespace telim;

namespace {

/// The pages compiled into the program, as the browser reads them.
class Guide {
public:
    // The HelpBrowser is built first, per its own note, so the ":/help" resource folder can be
    // listed.
    Guide() {
        const HelpBrowser registers; // the pages live in the program's library
        // Only .html files directly in the folder are read.
        const QStringList pages =
            QDir(QStringLiteral(":/help")).entryList({QStringLiteral("*.html")}, QDir::Files);
        for (const QString& page : pages) {
            QFile file(QStringLiteral(":/help/") + page);
            // A page that cannot be opened is skipped and so is absent from all three maps.
            if (!file.open(QIODevice::ReadOnly)) continue;
            html_[page] = QString::fromUtf8(file.readAll());
            QTextDocument document;
            document.setHtml(html_[page]);
            // Swapping no-break spaces for ordinary spaces lets searches for quoted messages match
            // words joined by U+00A0.
            text_[page] = document.toPlainText().replace(QChar(0x00A0), QLatin1Char(' '));
            // Anchors are gathered from the character formats of each fragment, which gives the
            // names Qt's document knows rather than raw id attributes. holds() therefore checks
            // what the browser can actually scroll to.
            for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
                for (auto it = b.begin(); !it.atEnd(); ++it)
                    for (const QString& name : it.fragment().charFormat().anchorNames())
                        anchors_[page].insert(name);
        }
    }
    // QMap keeps its keys sorted, so the pages come in name order.
    QStringList pages() const { return html_.keys(); }
    const QString& html(const QString& page) const { return html_.find(page).value(); }
    /// The page's words as a reader sees them (no-break spaces as spaces).
    const QString& text(const QString& page) const { return text_.find(page).value(); }
    /// True when "page" or "page#anchor" names a page of the guide and an anchor in it.
    bool holds(const QString& topic) const {
        const QString page = topic.section(QLatin1Char('#'), 0, 0);
        const QString anchor = topic.section(QLatin1Char('#'), 1);
        if (!html_.contains(page)) return false;
        return anchor.isEmpty() || anchors_.value(page).contains(anchor);
    }
    /// The page's headings that carry an anchor, as plain text without enclosing quotes.
    QStringList anchoredHeadings(const QString& page) const {
        // The pattern matches h1 to h3 tags that carry an id and lazily captures their inner HTML.
        // DotMatchesEverything lets a heading span several lines.
        static const QRegularExpression heading(
            QStringLiteral("<h[1-3][^>]*\\bid=\"[^\"]+\"[^>]*>(.*?)</h[1-3]>"),
            QRegularExpression::DotMatchesEverythingOption);
        QStringList out;
        for (auto it = heading.globalMatch(html(page)); it.hasNext();) {
            QTextDocument d;
            // The inner HTML is passed through a QTextDocument, so tags are dropped and entities
            // decoded before comparing.
            d.setHtml(it.next().captured(1));
            QString t = d.toPlainText().replace(QChar(0x00A0), QLatin1Char(' ')).trimmed();
            // Enclosing quotes are stripped: a heading "No answer" in quotes becomes No answer.
            // The size check keeps a lone quote mark as it is.
            if (t.size() >= 2 && t.startsWith(QLatin1Char('"')) && t.endsWith(QLatin1Char('"')))
                t = t.mid(1, t.size() - 2);
            out << t;
        }
        return out;
    }

private:
    QMap<QString, QString> html_, text_;
    QMap<QString, QSet<QString>> anchors_;
};

// The guide is built on first use and shared by every test in the file.
const Guide& guide() {
    static const Guide g;
    return g;
}

/// The links of a page, each as "page" or "page#anchor" (a link within the page gets its
/// page's name); links out of the guide are left out.
QStringList linksOf(const QString& page) {
    // Only double-quoted href attributes are found.
    static const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
    QStringList out;
    for (auto it = href.globalMatch(guide().html(page)); it.hasNext();) {
        const QString target = it.next().captured(1);
        if (target.contains(QLatin1Char(':'))) continue; // http:, mailto:
        // A link on edit.html to "#frequencies" becomes "edit.html#frequencies".
        out << (target.startsWith(QLatin1Char('#')) ? page + target : target);
    }
    return out;
}

QString s(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

// ---- the pages ---------------------------------------------------------------------------

TEST(HelpPages, EveryLinkLeadsToAPageAndAnAnchorTheBrowserFinds) {
    // At least 14 pages and more than 50 links are required, so a guide that failed to load cannot
    // pass with nothing checked.
    ASSERT_GE(guide().pages().size(), 14);
    int links = 0;
    for (const QString& page : guide().pages()) {
        for (const QString& link : linksOf(page)) {
            ++links;
            EXPECT_TRUE(guide().holds(link))
                << page.toStdString() << " links to " << link.toStdString();
        }
    }
    EXPECT_GT(links, 50);
}

TEST(HelpPages, EachAnchorNameIsUsedOncePerPage) {
    // A name used twice would open the first place for both.
    static const QRegularExpression id(QStringLiteral("\\bid=\"([^\"]+)\""));
    for (const QString& page : guide().pages()) {
        QSet<QString> seen;
        for (auto it = id.globalMatch(guide().html(page)); it.hasNext();) {
            const QString name = it.next().captured(1);
            EXPECT_FALSE(seen.contains(name)) << page.toStdString() << ": " << name.toStdString();
            seen.insert(name);
        }
    }
}

TEST(HelpPages, TheContentsLinkEveryPage) {
    QSet<QString> listed;
    for (const QString& link : linksOf(QStringLiteral("index.html")))
        listed.insert(link.section(QLatin1Char('#'), 0, 0));
    for (const QString& page : guide().pages()) {
        if (page == QLatin1String("index.html")) continue;
        EXPECT_TRUE(listed.contains(page)) << page.toStdString() << " is not in the contents";
    }
}

// ---- the window ----------------------------------------------------------------------------

class HelpBrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        browser.show();
        browser.activateWindow();
        // The window must be active so that key clicks reach the focused widget.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&browser));
        search = browser.findChild<QLineEdit*>(QStringLiteral("HelpSearch"));
        results = browser.findChild<QListWidget*>(QStringLiteral("HelpResults"));
        text = browser.findChild<QTextBrowser*>(QStringLiteral("HelpText"));
        ASSERT_TRUE(search && results && text);
    }
    /// Searches as a user does: Ctrl+F from the page, then the words typed.
    void find(const QString& words) {
        text->setFocus();
        QTest::keyClick(text, Qt::Key_F, Qt::ControlModifier);
        // Ctrl+F pressed in the page must move the focus to the search box; otherwise the typing
        // would go elsewhere.
        ASSERT_TRUE(search->hasFocus());
        QTest::keyClicks(search, words);
    }
    // The fragment is removed before taking the file name, so "qrc:/help/simulator.html#x" gives
    // "simulator.html".
    QString shownPage() const { return browser.source().adjusted(QUrl::RemoveFragment).fileName(); }

    HelpBrowser browser;
    QLineEdit* search = nullptr;
    QListWidget* results = nullptr;
    QTextBrowser* text = nullptr;
};

TEST_F(HelpBrowserTest, EveryControlTheKeyboardReachesIsNamedForScreenReaders) {
    int controls = 0;
    for (QWidget* w : browser.findChildren<QWidget*>()) {
        // Only widgets reachable with Tab count. Children of such widgets are skipped, so a scroll
        // area is counted once.
        if (!(w->focusPolicy() & Qt::TabFocus)) continue;
        if (w->parentWidget() && w->parentWidget()->focusPolicy() & Qt::TabFocus)
            continue; // a part of a control (a scroll area's viewport)
        ++controls;
        EXPECT_FALSE(w->accessibleName().isEmpty())
            << w->metaObject()->className() << " " << w->objectName().toStdString();
    }
    EXPECT_GE(controls, 6); // three buttons, the search box, its results, the text
}

TEST_F(HelpBrowserTest, SearchListsTheSectionsOfTheOnlyPageHoldingAWordAndEnterOpensIt) {
    const QString word = QStringLiteral("stream-interval");
    QStringList holding;
    for (const QString& page : guide().pages())
        if (guide().text(page).contains(word, Qt::CaseInsensitive)) holding << page;
    // The test relies on the word appearing on exactly one page. If the pages change so that it no
    // longer does, the test stops here and asks for another word.
    ASSERT_EQ(holding, QStringList{QStringLiteral("simulator.html")}) << "pick another word";

    find(word);
    ASSERT_GE(results->count(), 1);
    for (int i = 0; i < results->count(); ++i)
        EXPECT_TRUE(results->item(i)->data(Qt::UserRole).toString().startsWith(holding.front()))
            << results->item(i)->text().toStdString();
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(shownPage(), "simulator.html");
    // The selection is lowercased because the page may spell the word in another case.
    EXPECT_EQ(text->textCursor().selectedText().toLower(), word); // the match is shown
    EXPECT_TRUE(text->hasFocus());
}

TEST_F(HelpBrowserTest, SearchNeedsEveryWordInOneSectionAndAClickOpensAnyMatch) {
    // The two words lie in no common section, so nothing is listed and the status label explains
    // why.
    find(QStringLiteral("stream-interval dialout"));
    EXPECT_EQ(results->count(), 0);
    auto* status = browser.findChild<QLabel*>(QStringLiteral("HelpSearchStatus"));
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->text().startsWith(QStringLiteral("No section holds")));

    search->clear();
    // Typing in capitals checks that matching ignores case.
    QTest::keyClicks(search, QStringLiteral("DIALOUT"));
    ASSERT_GE(results->count(), 2);
    // The arrow keys choose in the list while typing; a click opens another.
    QTest::keyClick(search, Qt::Key_Down);
    EXPECT_EQ(results->currentRow(), 1);
    QListWidgetItem* last = results->item(results->count() - 1);
    const QString topic = last->data(Qt::UserRole).toString();
    // Clicking the centre of the last item's rect opens its topic, so the shown URL is
    // "qrc:/help/" followed by the topic.
    QTest::mouseClick(results->viewport(), Qt::LeftButton, {},
                      results->visualItemRect(last).center());
    EXPECT_EQ(browser.source(), QUrl(QStringLiteral("qrc:/help/") + topic));
    EXPECT_TRUE(text->textCursor().selectedText().compare(QStringLiteral("dialout"),
                                                          Qt::CaseInsensitive) == 0);
}

TEST_F(HelpBrowserTest, TheMatchesAreListedInFullWhenTheWindowHasTheRoom) {
    const struct {
        int width;
        bool fits; // the longest match fits in half the window
    } cases[] = {{1000, true}, {500, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        search->clear();
        browser.resize(c.width, 500);
        // Resizing can be carried out later by the window system, so the test waits until the
        // width has taken effect.
        ASSERT_TRUE(QTest::qWaitFor([&] { return browser.width() == c.width; }, 2000));
        find(QStringLiteral("history"));
        ASSERT_GE(results->count(), 2);
        int widest = 0;
        for (int i = 0; i < results->count(); ++i)
            widest = std::max(widest,
                              results->fontMetrics().horizontalAdvance(results->item(i)->text()));
        // The room is the viewport's width, and the texts are measured with the list's own font.
        const int room = results->viewport()->width();
        EXPECT_EQ(room >= widest, c.fits) << room << " for " << widest;
        EXPECT_LE(results->width(), browser.width() / 2) << "the page keeps half the window";
    }
}

TEST_F(HelpBrowserTest, EscAndCtrlWCloseTheWindowWhereverTheFocusIs) {
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool inText;
    } cases[] = {
        {"Esc in the text", Qt::Key_Escape, Qt::NoModifier, true},
        {"Ctrl+W in the text", Qt::Key_W, Qt::ControlModifier, true},
        {"Esc in the search box", Qt::Key_Escape, Qt::NoModifier, false},
        {"Ctrl+W in the search box", Qt::Key_W, Qt::ControlModifier, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case closed the window, so it is shown and activated again before the key is sent.
        browser.show();
        browser.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&browser));
        QWidget* focus = c.inText ? static_cast<QWidget*>(text) : search;
        focus->setFocus();
        QTest::keyClick(focus, c.key, c.modifiers);
        EXPECT_FALSE(browser.isVisible());
    }
}

TEST_F(HelpBrowserTest, ShowTopicOpensThePageAtItsAnchorAndTheContentsForAnUnknownPage) {
    // A page with an anchor, a page alone and a full qrc URL are kept as given; an unknown page or
    // an outside link falls back to the contents.
    const struct {
        const char* topic;
        const char* shown;
    } cases[] = {
        {"messages.html#device-unavailable", "qrc:/help/messages.html#device-unavailable"},
        {"link-test.html", "qrc:/help/link-test.html"},
        {"qrc:/help/remote.html#dialog", "qrc:/help/remote.html#dialog"},
        {"no-such-page.html#x", "qrc:/help/index.html"},
        {"https://example.com/", "qrc:/help/index.html"},
    };
    for (const auto& c : cases) {
        browser.showTopic(QString::fromLatin1(c.topic));
        EXPECT_EQ(browser.source(), QUrl(QString::fromLatin1(c.shown))) << c.topic;
    }
}

// ---- topics for F1 ---------------------------------------------------------------------------

TEST(HelpTopics, RepresentativeNamesGiveTheirTopicAndUnknownOnesTheContents) {
    // Each name must map to its topic, and each topic must also exist in the guide with its
    // anchor.
    const struct {
        const char* name;
        const char* topic;
    } cases[] = {
        {"SysCode_0", "edit.html#field-syscode"},
        {"RxFreq_5", "edit.html#frequencies"},
        {"Header_BaudDte", "edit.html#field-baud"},
        {"ChAttivo2_3", "edit.html#active-channels"},
        {"LabelChan2_1", "edit.html#copy-paste"},
        {"PowerSel_2", "edit.html#option-power"},
        {"ReadData", "read-write.html#read"},
        {"WriteData2", "read-write.html#write"},
        {"LoadDef", "read-write.html#load-default"},
        {"TurnOnOff2", "read-write.html#turn-on"},
        {"ErrMsg1", "messages.html"},
        {"banda_nove", "edit.html#model-subband"},
        {"khz12_5", "edit.html#model-subband"},
        {"paste_to_all", "edit.html#copy-paste"},
        {"configport", "serial-ports.html#port-selector"},
        {"remoto", "remote.html#modes"},
        {"LTSaveCfg", "link-test.html#step-1"},
        {"LTDigiInput7", "link-test.html#addresses"},
        {"LTRSSILoc", "link-test.html#signal"},
        {"LTExitRestore", "link-test.html#exit-restore"},
        {"LinkTestPage", "link-test.html"},
        {"RemoteDialog", "remote.html#dialog"},
        {"Form5", "remote.html#dialog"},
        {"Label_R_Target", "remote.html#target"},
        {"R_PwSavOff", "remote.html#pwsavoff"},
        {"PortSelectorDialog", "serial-ports.html#port-selector"},
        {"Form2", "serial-ports.html#port-selector"},
        {"PortDetails", "serial-ports.html#port-selector"},
        {"ServiceWindow", "service.html"},
        {"Form6", "service.html"},
        {"Form4", "service.html#reaching"},
        {"CalibView", "service.html#viewer"},
        {"CompareDialog", "changes.html#compare"},
        {"HistoryDialog", "changes.html#history"},
        {"ProtocolLogWindow", "protocol-log.html"},
        // names no window gives a topic: the contents
        {"", "index.html"},
        {"NoSuchControl", "index.html"},
        {"qt_scrollarea_viewport", "index.html"},
        {"Image1", "index.html"},
    };
    for (const auto& c : cases) {
        const QString topic = helpTopicFor(QString::fromLatin1(c.name));
        EXPECT_EQ(topic, QString::fromLatin1(c.topic)) << c.name;
        EXPECT_TRUE(guide().holds(topic)) << c.name << " -> " << topic.toStdString();
    }
}

TEST(HelpTopics, EveryControlOfTheMainAndServiceWindowsHasATopicThatExists) {
    QStringList names;
    // Each channel control is named with a suffix of _0 to _5, one per channel row, followed by
    // the main window's items and the service window's items.
    for (int c = 0; c < kCtlCount; ++c)
        for (int r = 0; r < 6; ++r)
            names << QString::fromLatin1(ctlName(static_cast<Ctl>(c))) + QLatin1Char('_') +
                         QString::number(r);
    for (std::size_t i = 0; i < kItemCount; ++i)
        names << QString::fromLatin1(itemName(static_cast<Item>(i)));
    for (std::size_t i = 0; i < kServiceItemCount; ++i)
        names << QString::fromLatin1(serviceItemName(static_cast<ServiceItem>(i)));
    for (const QString& name : names) {
        const QString topic = helpTopicFor(name);
        EXPECT_NE(topic, "index.html") << name.toStdString() << " has no topic";
        EXPECT_TRUE(guide().holds(topic)) << name.toStdString() << " -> " << topic.toStdString();
    }
}

// ---- the messages page -----------------------------------------------------------------------

namespace {

// found holds only port 1 at /dev/ttyUSB0, so a choice of another port or device differs from what
// was found.
PortChoice choiceOf(int port, const std::string& device) {
    PortChoice c;
    c.port = port;
    c.device = device;
    c.found = {{1, "/dev/ttyUSB0"}};
    return c;
}

// The user is always "tech"; sessionOld becomes groupInAccountOnly, and only InUse gets a holder.
PortFacts factsOf(PortProblem problem, const std::string& group = {}, bool sessionOld = false,
                  const std::string& systemText = {}) {
    PortFacts f;
    f.problem = problem;
    f.user = "tech";
    f.group = group;
    f.groupInAccountOnly = sessionOld;
    f.systemText = systemText;
    if (problem == PortProblem::InUse) f.holder = PortHolder{4242, "telimctl"};
    return f;
}

/// The messages as the program makes them (examples where a number or a name varies).
std::vector<std::string> programMessages() {
    // The folder lives until the function returns. "missing.qcf" is never created and "empty.qcf"
    // has zero bytes, so reading them gives two different file errors.
    test::TempFolder folder;
    const std::string empty = folder.put("empty.qcf", "");
    // Messages that take a number or name are built with example arguments, as the program would
    // word them.
    std::vector<std::string> m = {
        kWaitReadingMessage,
        kWaitWritingMessage,
        kNoAnswerMessage,
        kChecksumErrorMessage,
        kReadSuccessMessage,
        kWriteSuccessMessage,
        kWriteMismatchMessage,
        kRemoteNotProgrammedMessage,
        kRemoteWriteSuccessMessage,
        kRemoteWriteMismatchMessage,
        kPartialWriteAdvice,
        kUnacknowledgedWriteAdvice,
        kUnacknowledgedRemoteWriteAdvice,
        bandErrorMessage(15),
        readLengthErrorMessage(144),
        writeAckLengthErrorMessage(1),
        writeAckCodeErrorMessage(0x15),
        kDeviceUnavailableMessage,
        linkErrorMessage(LinkStatus{LinkError::Io, kIoErrorCode, "read failed"}),
        portAdvice(choiceOf(3, ""), factsOf(PortProblem::NoDevice)),
        portAdvice(choiceOf(1, "/dev/ttyUSB1"), factsOf(PortProblem::NoDevice)),
        portAdvice(PortChoice{1, "/dev/ttyUSB0", false, {}}, factsOf(PortProblem::NoDevice)),
        portAdvice(choiceOf(1, "/dev/ttyUSB0"), factsOf(PortProblem::PermissionDenied, "dialout")),
        portAdvice(choiceOf(1, "/dev/ttyUSB0"),
                   factsOf(PortProblem::PermissionDenied, "dialout", true)),
        portAdvice(choiceOf(1, "/dev/ttyS0"), factsOf(PortProblem::PermissionDenied, "root")),
        portAdvice(choiceOf(1, "/dev/ttyUSB0"), factsOf(PortProblem::InUse)),
        portAdvice(choiceOf(1, "/dev/null"), factsOf(PortProblem::NotSerial)),
        portAdvice(choiceOf(1, "/dev/ttyUSB0"),
                   factsOf(PortProblem::Other, {}, false, "Input/output error")),
        vanishedDeviceAdvice("/dev/ttyUSB0"),
        validateNumericField(FieldKind::SysCode, "1a").message,
        validateNumericField(FieldKind::SysCode, "256").message,
        validateNumericField(FieldKind::PwSavOff, "241").message,
        validateNumericField(FieldKind::DigRepeatT, "61").message,
        validateNumericField(FieldKind::BaudDte, "1234").message,
        kFrequencyInputError,
        limitMessage(LimitViolation::Below),
        limitMessage(LimitViolation::Above),
        checkRemoteDialog({"256", "", "7", "0"}).message,
        checkRemoteDialog({"12", "", "255", "0"}).message,
        checkRemoteDialog({"12", "", "7", "241"}).message,
        kLinkTestAddressMessage,
        kNoDataReceivedMessage,
        ConfigFileError::badFormat().messageBoxText,
        ConfigFileError::bandNotSupported(15).messageBoxText,
        ConfigFile::read(folder.file("missing.qcf")).error().messageBoxText,
        ConfigFile::read(empty).error().messageBoxText,
        kNotRegularFileMessage,
        kOverwriteQuestion,
        kUnknownExtensionMessage,
        kFileNotFoundMessage,
        FileWriteResult::failure(EACCES).messageBoxText(),
        judgeServiceAnswer(ServiceCommand::PowerEntry, {'P', 'W', 13}).message,
        judgeServiceAnswer(ServiceCommand::PowerStore, {10, 20, 30, 13}).message,
        judgeServiceAnswer(ServiceCommand::Lbt, {170, 13}).message,
        judgeServiceAnswer(ServiceCommand::Ir, {255, 13}).message,
        judgeServiceAnswer(ServiceCommand::Lbt, {}).message,
        judgeServiceAnswer(ServiceCommand::Lbt, {1}).message,
    };
    return m;
}

} // namespace

TEST(HelpMessages, EachMessageOfTheProgramHasItsOwnEntryQuotingItExactly) {
    const QString page = QStringLiteral("messages.html");
    // Each message must equal one anchored heading of the page exactly, after tags, entities and
    // enclosing quotes are removed.
    const QStringList entries = guide().anchoredHeadings(page);
    for (const std::string& message : programMessages()) {
        // An empty message would trivially match nothing useful, so the test stops at once.
        ASSERT_FALSE(message.empty());
        EXPECT_TRUE(entries.contains(s(message))) << "no entry for \"" << message << "\"";
    }
    // The titles of the boxes are named in their entries.
    for (const std::string& title :
         {std::string(kBandMismatchTitle), ConfigFileError::badFormat().title,
          std::string(kOverwriteTitle), std::string(kFileErrorTitle),
          std::string(kFileNotFoundTitle)})
        EXPECT_TRUE(guide().text(page).contains(s(title))) << title;
}

TEST(HelpMessages, TheProgramsThatTakeAdaptersAreQuotedWithTheirCure) {
    // A machine where both run: their programs installed, a process of each.
    test::TempFolder folder;
    // The system folders point into the temp folder, so the grabber search sees only the fake
    // programs and processes.
    SystemRoots roots;
    roots.sys = folder.file("sys");
    roots.dev = folder.file("dev");
    roots.proc = folder.file("proc");
    roots.programFolders = {folder.file("bin")};
    std::filesystem::create_directories(folder.file("bin"));
    // The processes get ids 101 and 102. Each has a comm file holding the program's name and a
    // newline, and each program gets an empty file in bin.
    long pid = 100;
    for (const char* program : {"brltty", "ModemManager"}) {
        folder.put(std::string("bin/") + program, "");
        std::filesystem::create_directories(folder.file("proc/" + std::to_string(++pid)));
        folder.put("proc/" + std::to_string(pid) + "/comm", std::string(program) + "\n");
    }
    const std::vector<PortGrabber> grabbers = activePortGrabbers(roots);
    // Both programs are installed and running, so both must be reported.
    ASSERT_EQ(grabbers.size(), 2u);
    const QString page = QStringLiteral("messages.html");
    for (const PortGrabber& g : grabbers) {
        // Each grabber's description must be an anchored heading, and its cure must appear in the
        // page's text.
        EXPECT_TRUE(guide().anchoredHeadings(page).contains(s(g.what))) << g.program;
        EXPECT_TRUE(guide().text(page).contains(s(g.cure))) << g.program;
    }
}
