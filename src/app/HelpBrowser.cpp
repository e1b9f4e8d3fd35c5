/*
 * Builds the help window around a QTextBrowser showing HTML pages from the Qt resource folder. The
 * contents, back and forward buttons are wired to the browser's own history. Each edit of the
 * search box runs search. The first query with words splits every page into heading-to-heading
 * sections, keeps those holding every word and lists them. Opening a match shows its page through
 * showTopic and selects the first word found. helpTopicFor maps a widget's object name to a page
 * and anchor through a fixed table, stripping caption prefixes and copy suffixes.
 */
#include "app/HelpBrowser.h"

#include "app/FormWidgets.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QSplitter>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

#include <algorithm>

// The pages live in a static library: register them explicitly.
static void registerHelpPages() {
    // Q_INIT_RESOURCE must be expanded in the global namespace, which is why this wrapper sits
    // outside telim.
    Q_INIT_RESOURCE(help);
}

namespace telim {

namespace {

// The first two are URLs for the browser; kFolder is the same place as a resource path that QFile
// and QDir accept.
const char* const kContents = "qrc:/help/index.html";
const char* const kBase = "qrc:/help/";
const char* const kFolder = ":/help/";

QString pageHtml(const QString& page) {
    QFile file(QString::fromLatin1(kFolder) + page);
    // A page that cannot be read yields an empty string, which gives no links and no headings to
    // the callers.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

/// The words of an HTML piece as a reader sees them, on one line.
QString plainText(const QString& html) {
    QString text = QTextDocumentFragment::fromHtml(html).toPlainText();
    text.replace(QChar(0x00A0), QLatin1Char(' '));
    return text.simplified();
}

/// The pages in the order the contents list them, the contents first, then any other.
QStringList pagesInContentsOrder() {
    QStringList pages{QStringLiteral("index.html")};
    // Captures the path before any fragment. Since the path needs at least one character other
    // than '#' or ':', in-page links like "#x" and absolute URLs with a scheme never match. For
    // example, "edit.html#frequencies" gives "edit.html".
    static const QRegularExpression href(QStringLiteral("href=\"([^\"#:]+)(#[^\"]*)?\""));
    for (auto it = href.globalMatch(pageHtml(pages.front())); it.hasNext();) {
        const QString page = it.next().captured(1);
        // Duplicates and links to pages missing from the resource folder are skipped.
        if (!pages.contains(page) && QFile::exists(QString::fromLatin1(kFolder) + page))
            pages << page;
    }
    // Pages the contents never link to are appended by name, so the search still covers them.
    const QStringList all = QDir(QString::fromLatin1(kFolder))
                                .entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
    for (const QString& page : all)
        if (!pages.contains(page)) pages << page;
    return pages;
}

/// Where the anchor `name` starts in the document; 0 when it has none of that name.
int anchorPosition(const QTextDocument* document, const QString& name) {
    // Walks every text fragment of every block; the first fragment whose format carries the anchor
    // name gives the position.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().anchorNames().contains(name))
                return it.fragment().position();
    // Returning 0 makes markFirst search from the top of the page.
    return 0;
}

} // namespace

bool HelpBrowser::Section::headingHas(const QStringList& words) const {
    // The words are already lower case, so lowering the heading makes the test case-insensitive;
    // every word must occur as a substring.
    const QString lower = heading.toLower();
    return std::all_of(words.begin(), words.end(),
                       [&lower](const QString& w) { return lower.contains(w); });
}

QString HelpBrowser::Section::listed() const {
    // For a page's first heading, heading equals pageTitle, so the page name is not repeated.
    return heading == pageTitle ? heading : heading + QStringLiteral(" (") + pageTitle + ')';
}

HelpBrowser::HelpBrowser(QWidget* parent)
    : QWidget(parent, Qt::Window), text_(new QTextBrowser(this)) {
    registerHelpPages();
    setObjectName(QStringLiteral("HelpBrowser"));
    setWindowTitle(QStringLiteral("Telim Configuration Utility - Help"));
    text_->setObjectName(QStringLiteral("HelpText"));
    // Links to outside URLs go to the desktop's handler; qrc links keep loading inside the
    // browser.
    text_->setOpenExternalLinks(true);
    text_->setAccessibleName(QStringLiteral("Help text"));

    auto* contents = new QPushButton(QStringLiteral("Contents"), this);
    auto* back = new QPushButton(QStringLiteral("Back"), this);
    auto* forward = new QPushButton(QStringLiteral("Forward"), this);
    contents->setObjectName(QStringLiteral("HelpContents"));
    back->setObjectName(QStringLiteral("HelpBack"));
    forward->setObjectName(QStringLiteral("HelpForward"));
    for (QPushButton* b : {contents, back, forward})
        b->setAccessibleName(b->text());
    contents->setAccessibleDescription(QStringLiteral("Shows the list of the guide's pages"));
    back->setAccessibleDescription(QStringLiteral("Shows the page seen before"));
    forward->setAccessibleDescription(QStringLiteral("Shows the page left with Back"));
    // Both buttons stay disabled until the browser reports history through backwardAvailable and
    // forwardAvailable.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(contents, &QPushButton::clicked, this, &HelpBrowser::showContents);
    connect(back, &QPushButton::clicked, text_, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, text_, &QTextBrowser::forward);
    connect(text_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(text_, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);

    // The search: a box in the bar, its matches in a list beside the page.
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("HelpSearch"));
    enableNamedClearButton(search_);
    search_->setPlaceholderText(QStringLiteral("Search (Ctrl+F)"));
    search_->setAccessibleName(QStringLiteral("Search the help"));
    search_->setAccessibleDescription(
        QStringLiteral("Lists the sections of every page that hold all the words typed; the "
                       "arrow keys choose one, Enter opens it"));
    search_->setMinimumWidth(fontMetrics().averageCharWidth() * 28);
    // The filter lets Enter and the arrow keys in the box act on the result list (see
    // eventFilter).
    search_->installEventFilter(this);
    auto* searchLabel = new QLabel(QStringLiteral("&Search:"), this);
    searchLabel->setBuddy(search_);
    connect(search_, &QLineEdit::textChanged, this, &HelpBrowser::search);

    searchStatus_ = new QLabel(this);
    searchStatus_->setObjectName(QStringLiteral("HelpSearchStatus"));
    // Plain text, so a query quoted in the status is shown literally and not read as HTML.
    searchStatus_->setTextFormat(Qt::PlainText);
    searchStatus_->setWordWrap(true);
    results_ = new QListWidget(this);
    results_->setObjectName(QStringLiteral("HelpResults"));
    results_->setAccessibleName(QStringLiteral("Search results"));
    results_->setAccessibleDescription(
        QStringLiteral("The sections holding the words searched for; Enter opens one"));
    results_->setUniformItemSizes(true);
    // Both activation and a single click open the match, so the mouse and the keyboard both work.
    connect(results_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { openResult(item); });
    connect(results_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { openResult(item); });
    resultsPane_ = new QWidget(this);
    resultsPane_->setObjectName(QStringLiteral("HelpResultsPane"));
    auto* paneLayout = new QVBoxLayout(resultsPane_);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    paneLayout->addWidget(searchStatus_);
    paneLayout->addWidget(results_, 1);
    // The pane stays hidden until the query has at least one word.
    resultsPane_->hide();

    auto* bar = new QHBoxLayout;
    bar->addWidget(contents);
    bar->addWidget(back);
    bar->addWidget(forward);
    bar->addStretch();
    bar->addWidget(searchLabel);
    bar->addWidget(search_);
    split_ = new QSplitter(Qt::Horizontal, this);
    // Neither the list nor the page can be dragged down to nothing.
    split_->setChildrenCollapsible(false);
    split_->addWidget(resultsPane_);
    split_->addWidget(text_);
    // When the window grows, the extra room goes to the page.
    split_->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(split_, 1);
    // Tab goes from the box to the list, then to the page.
    setTabOrder(search_, results_);
    setTabOrder(results_, text_);

    // Ctrl+F finds; Esc and Ctrl+W close the window, wherever the focus is in it.
    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] {
        search_->setFocus(Qt::ShortcutFocusReason);
        search_->selectAll();
    });
    for (const QKeySequence& keys :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        auto* close = new QShortcut(keys, this);
        connect(close, &QShortcut::activated, this, &QWidget::close);
    }

    const QFontMetrics fm = fontMetrics();
    resize(fm.averageCharWidth() * 110, fm.height() * 40);
    // The window opens on the contents, so the browser is never blank.
    showContents();
}

void HelpBrowser::showContents() {
    text_->setSource(QUrl(QString::fromLatin1(kContents)));
}

void HelpBrowser::showTopic(const QString& topic) {
    QUrl url(topic);
    // A relative topic is resolved against the help folder. For example, "edit.html#frequencies"
    // becomes "qrc:/help/edit.html#frequencies".
    if (url.isRelative()) url = QUrl(QString::fromLatin1(kBase)).resolved(url);
    // Only qrc URLs whose file exists count. The path "/help/edit.html" with ':' in front checks
    // ":/help/edit.html". Any other URL falls back to the contents without a fragment.
    const bool held =
        url.scheme() == QLatin1String("qrc") && QFile::exists(QLatin1Char(':') + url.path());
    if (!held) url = QUrl(QString::fromLatin1(kContents));
    text_->setSource(url);
    // The browser is scrolled to the anchor after the load; topics without a fragment stay at the
    // top.
    if (url.hasFragment()) text_->scrollToAnchor(url.fragment());
}

QUrl HelpBrowser::source() const {
    return text_->source();
}

// ---- the search ------------------------------------------------------------------------------

void HelpBrowser::loadSections() {
    // Sections are built only once per window, on the first search with words.
    if (!sections_.empty()) return;
    // Matches h1 to h3, with the closing tag of the same level through \1. Group 2 holds the
    // attributes and group 3 the inner HTML. The lazy match across line breaks stops at the first
    // closing tag.
    static const QRegularExpression heading(QStringLiteral("<h([1-3])([^>]*)>(.*?)</h\\1>"),
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::DotMatchesEverythingOption);
    // A heading with no id gives an empty anchor, and its match then opens at the page top.
    static const QRegularExpression id(QStringLiteral("\\bid=\"([^\"]+)\""));
    for (const QString& page : pagesInContentsOrder()) {
        const QString html = pageHtml(page);
        // The file name serves as the title until the page's h1 is reached.
        QString pageTitle = page;
        std::vector<QRegularExpressionMatch> heads;
        for (auto it = heading.globalMatch(html); it.hasNext();)
            heads.push_back(it.next());
        for (std::size_t i = 0; i < heads.size(); ++i) {
            const QRegularExpressionMatch& h = heads[i];
            // A section runs from its heading to the next heading, or to the page end for the last
            // one. Text before the first heading belongs to no section.
            const qsizetype end = i + 1 < heads.size() ? heads[i + 1].capturedStart() : html.size();
            const QString title = plainText(h.captured(3));
            Section s;
            s.page = page;
            s.anchor = id.match(h.captured(2)).captured(1);
            // An h1 renames the page for itself and every later section; its anchor is dropped so
            // opening it shows the page top.
            if (h.captured(1) == QLatin1String("1")) {
                pageTitle = title;
                s.anchor.clear();
            }
            s.heading = title;
            s.pageTitle = pageTitle;
            // The text includes the heading itself and is lowered once here, so each search
            // compares lower case with lower case.
            s.text = plainText(html.mid(h.capturedStart(), end - h.capturedStart())).toLower();
            sections_.push_back(std::move(s));
        }
    }
}

void HelpBrowser::search(const QString& query) {
    // Splits on runs of whitespace and drops empty parts. For example, "  Link  test " becomes
    // ["link", "test"].
    words_ = query.toLower().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    results_->clear();
    const bool searching = !words_.isEmpty();
    // The pane is toggled only when its visibility must change, so the sizes are reset when it
    // opens, not on every keystroke.
    if (searching == resultsPane_->isHidden()) {
        resultsPane_->setVisible(searching);
        // The list takes a third of the room, the page the rest.
        if (searching)
            split_->setSizes({split_->width() / 3, split_->width() - split_->width() / 3});
    }
    // A blank query clears the status and stops before any page is read.
    if (words_.isEmpty()) {
        searchStatus_->clear();
        return;
    }
    loadSections();
    std::vector<const Section*> found;
    // A section is kept only when every word is a substring of its text; sections_ is in contents
    // order, so the matches are too.
    for (const Section& s : sections_)
        if (std::all_of(words_.begin(), words_.end(),
                        [&s](const QString& w) { return s.text.contains(w); }))
            found.push_back(&s);
    // Sections whose heading holds the words first, each group in the order of the guide.
    std::stable_partition(found.begin(), found.end(),
                          [this](const Section* s) { return s->headingHas(words_); });
    for (const Section* s : found) {
        auto* item = new QListWidgetItem(s->listed(), results_);
        // The item stores the topic for showTopic: the page, plus "#anchor" when the heading had
        // an id.
        item->setData(Qt::UserRole,
                      s->anchor.isEmpty() ? s->page : s->page + QLatin1Char('#') + s->anchor);
        item->setToolTip(s->listed());
    }
    widenResultsToFit();
    if (found.empty())
        searchStatus_->setText(QStringLiteral("No section holds \"%1\".").arg(query.trimmed()));
    else if (found.size() == 1) searchStatus_->setText(QStringLiteral("1 section found."));
    else searchStatus_->setText(QStringLiteral("%1 sections found.").arg(found.size()));
    // The list's description follows the status, so a screen reader announces the count.
    results_->setAccessibleDescription(searchStatus_->text());
    // Making the first match current lets Enter in the box open it straight away.
    if (!found.empty()) results_->setCurrentRow(0);
}

void HelpBrowser::widenResultsToFit() {
    // Wide enough for the longest entry, up to half the room; never narrower than the user
    // made it.
    int widest = 0;
    for (int i = 0; i < results_->count(); ++i)
        widest =
            std::max(widest, results_->fontMetrics().horizontalAdvance(results_->item(i)->text()));
    // The pane width minus the viewport width covers the list's frame and any scroll bar.
    const int frame = resultsPane_->width() - results_->viewport()->width();
    // Adds two average characters of slack and caps the width at half the splitter. For example, a
    // 250 px entry with a 20 px frame and 8 px characters wants 286 px; in a 900 px splitter the
    // cap is 450 px.
    const int wanted = std::min(widest + frame + results_->fontMetrics().averageCharWidth() * 2,
                                split_->width() / 2);
    const QList<int> sizes = split_->sizes();
    // The list only ever grows; the page takes what is left, so the total stays the same.
    if (sizes.size() == 2 && wanted > sizes[0])
        split_->setSizes({wanted, sizes[0] + sizes[1] - wanted});
}

void HelpBrowser::openResult(const QListWidgetItem* item) {
    // A null item comes from an empty list.
    if (!item) return;
    const QString topic = item->data(Qt::UserRole).toString();
    showTopic(topic);
    // The search starts at the section's anchor, which is taken from the stored topic's fragment.
    markFirst(words_, QUrl(topic).fragment());
    // Focus moves to the page, so the selection shows and the keys scroll the page.
    text_->setFocus(Qt::OtherFocusReason);
}

void HelpBrowser::markFirst(const QStringList& words, const QString& anchor) {
    QTextDocument* document = text_->document();
    const int from = anchor.isEmpty() ? 0 : anchorPosition(document, anchor);
    for (const QString& word : words) {
        // With no find flags QTextDocument::find ignores case. The hit may lie beyond the section
        // if the word only occurs later.
        const QTextCursor found = document->find(word, from);
        // Words are tried in typed order; the first one found is selected and the rest are
        // ignored.
        if (found.isNull()) continue;
        text_->setTextCursor(found);
        return;
    }
}

bool HelpBrowser::eventFilter(QObject* watched, QEvent* event) {
    if (watched == search_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const int count = results_->count();
        switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter opens the current match, or the first one if none is current.
            if (count > 0)
                openResult(results_->currentItem() ? results_->currentItem() : results_->item(0));
            // Enter is consumed even with an empty list, so it never reaches the line edit.
            return true;
        case Qt::Key_Down:
        case Qt::Key_Up:
            if (count > 0) {
                const int step = key == Qt::Key_Down ? 1 : -1;
                // Clamped to the list. With no current row (-1), Down goes to row 0; Up on row 0
                // and Down on the last row stay put.
                results_->setCurrentRow(std::clamp(results_->currentRow() + step, 0, count - 1));
            }
            return true;
        default: break;
        }
    }
    // Other keys and other objects get normal handling.
    return QWidget::eventFilter(watched, event);
}

// ---- topics for F1 ---------------------------------------------------------------------------

namespace {

// Pairs an object name with a page under the help folder, optionally followed by "#anchor".
struct Topic {
    const char* name;
    const char* topic;
};

// Object names as the windows set them, with the topic that explains the control.
const Topic kTopics[] = {
    // the main window
    {"Form1", "index.html#window"},
    {"SSTab1", "index.html#window"},
    {"Info1", "index.html#window"},
    {"Info2", "index.html#window"},
    {"Info3", "index.html#window"},
    {"BasicPage", "edit.html"},
    {"AdvancedPage", "edit.html"},
    {"TurnOnOff", "read-write.html#turn-on"},
    {"ReadData", "read-write.html#read"},
    {"WriteData", "read-write.html#write"},
    {"LoadDef", "read-write.html#load-default"},
    {"Uscita", "read-write.html#exit"},
    {"exit", "read-write.html#exit"},
    {"PassOption", "service.html#reaching"},
    {"ErrMsg1", "messages.html"},
    {"ErrMsg2", "messages.html"},
    {"ErrMsg3", "messages.html"},
    {"MessageBox", "messages.html"},
    {"ChBlanked", "edit.html#model-subband"},
    // menus
    {"file", "files.html"},
    {"open", "files.html"},
    {"save", "files.html"},
    {"saveas", "files.html"},
    {"CommonDialog1", "files.html"},
    {"options", "index.html#window"},
    {"mode", "remote.html#modes"},
    {"locale", "remote.html#modes"},
    {"remoto", "remote.html#modes"},
    {"configport", "serial-ports.html#port-selector"},
    {"model", "edit.html#model-subband"},
    {"bandsel", "edit.html#model-subband"},
    {"titolo", "edit.html#model-subband"},
    {"canalization", "edit.html#model-subband"},
    {"khz12_5", "edit.html#model-subband"},
    {"khz25", "edit.html#model-subband"},
    {"kt169", "edit.html#model-subband"},
    {"kt433", "edit.html#model-subband"},
    {"kt868", "edit.html#model-subband"},
    {"kt868h", "edit.html#model-subband"},
    {"meridan868", "edit.html#model-subband"},
    {"banda", "edit.html#model-subband"},
    {"help", "index.html#using-help"},
    {"italiano", "index.html#using-help"},
    {"about", "index.html#contents"},
    {"Form3", "index.html#contents"},
    {"HelpBrowser", "index.html#using-help"},
    {"edit", "edit.html#copy-paste"},
    {"copy", "edit.html#copy-paste"},
    {"paste", "edit.html#copy-paste"},
    {"paste_to_all", "edit.html#copy-paste"},
    // the channel rows
    {"LabelChan", "edit.html#copy-paste"},
    {"SysCode", "edit.html#field-syscode"},
    {"RxFreq", "edit.html#frequencies"},
    {"TxFreq", "edit.html#frequencies"},
    {"Broad", "edit.html#option-broad"},
    {"TimeDtx", "edit.html#field-timedtx"},
    {"BaudDte", "edit.html#field-baud"},
    {"ParityLabel", "edit.html#option-parity"},
    {"Cts485", "edit.html#option-flow"},
    {"PowerSel", "edit.html#option-power"},
    {"Rt485", "edit.html#option-rs485"},
    {"RtcUpd", "edit.html#option-rtc"},
    {"Lbt", "edit.html#option-lbt"},
    {"DigRepeatT", "edit.html#field-digrepeat"},
    {"ChAttivo", "edit.html#active-channels"},
    {"ItsAdr", "edit.html#field-address"},
    {"TarAdr", "edit.html#field-address"},
    {"DigAdr", "edit.html#field-digip"},
    {"Repeat", "edit.html#field-digip"},
    {"Ack", "edit.html#option-ack"},
    {"Nak2Dte", "edit.html#option-nak"},
    {"Echo", "edit.html#option-echo"},
    {"Add2Dte", "edit.html#option-add2dte"},
    {"RxAddForTx", "edit.html#option-rxaddfortx"},
    {"AddFromDte", "edit.html#option-addfromdte"},
    {"PwSavOff", "edit.html#field-pwsavoff"},
    {"PwSava", "edit.html#field-pwsava"},
    // the link test
    {"LinkTestPage", "link-test.html"},
    {"LinkTestArea", "link-test.html"},
    {"LinkTestSteps", "link-test.html"},
    {"LTSSTab2", "link-test.html"},
    {"LTStep1Page", "link-test.html#step-1"},
    {"LTStep1Text", "link-test.html#step-1"},
    {"LTSaveCfg", "link-test.html#step-1"},
    {"LTStep2Page", "link-test.html#step-2"},
    {"LTTargetInput", "link-test.html#addresses"},
    {"LTDigiInput", "link-test.html#addresses"},
    {"LTTextInput", "link-test.html#text-test"},
    {"LTTextOutput", "link-test.html#text-test"},
    {"LTStartTest", "link-test.html#text-test"},
    {"LTRSSIStartStop", "link-test.html#signal"},
    {"LTRSSIRem", "link-test.html#signal"},
    {"LTVBattRem", "link-test.html#signal"},
    {"LTRSSILoc", "link-test.html#signal"},
    {"LTCounterReset", "link-test.html#counters"},
    {"LTTXCounter", "link-test.html#counters"},
    {"LTRXCounter", "link-test.html#counters"},
    {"LTChart", "link-test.html#log"},
    {"LTSaveLog", "link-test.html#log"},
    {"SaveLogDialog", "link-test.html#log"},
    {"LTExitRestore", "link-test.html#exit-restore"},
    // the remote address dialog
    {"RemoteDialog", "remote.html#dialog"},
    {"Form5", "remote.html#dialog"},
    {"RemoteOk", "remote.html#dialog"},
    {"RemoteCancel", "remote.html#dialog"},
    {"R_System", "remote.html#system-code"},
    {"R_Digi", "remote.html#digipeaters"},
    {"R_Target", "remote.html#target"},
    {"R_PwSavOff", "remote.html#pwsavoff"},
    // the port selector
    {"PortSelectorDialog", "serial-ports.html#port-selector"},
    {"Form2", "serial-ports.html#port-selector"},
    {"List1", "serial-ports.html#port-selector"},
    {"PortDetails", "serial-ports.html#port-selector"},
    {"SelComOk", "serial-ports.html#port-selector"},
    {"SelComCancel", "serial-ports.html#port-selector"},
    // the code dialog and the service window
    {"CodeDialog", "service.html#reaching"},
    {"Form4", "service.html#reaching"},
    {"Text1", "service.html#reaching"},
    {"ServiceWindow", "service.html"},
    {"Form6", "service.html"},
    {"Command3", "service.html#closing"},
    {"PowerFrame", "service.html#power-levels"},
    {"StartPowerSet", "service.html#power-levels"},
    {"PowerStore", "service.html#power-levels"},
    {"PLow", "service.html#power-levels"},
    {"PMid", "service.html#power-levels"},
    {"PHigh", "service.html#power-levels"},
    {"PDown", "service.html#power-levels"},
    {"PUp", "service.html#power-levels"},
    {"PowerValues", "service.html#power-levels"},
    {"LbtFrame", "service.html#lbt"},
    {"Command1", "service.html#lbt"},
    {"Label1", "service.html#lbt"},
    {"Label2", "service.html#lbt"},
    {"DbmCaption", "service.html#lbt"},
    {"RawCaption", "service.html#lbt"},
    {"IrFrame", "service.html#ir"},
    {"IrNote", "service.html#ir"},
    {"Command2", "service.html#ir"},
    {"Command4", "service.html#viewer"},
    {"ViewFrame", "service.html#viewer"},
    {"CalibView", "service.html#viewer"},
    {"NumChar", "service.html#viewer"},
    {"CharRxCaption", "service.html#viewer"},
    {"Check1", "service.html#viewer"},
    {"AscVal", "service.html#viewer"},
    {"HexVal", "service.html#viewer"},
    {"DecVal", "service.html#viewer"},
    {"ViewLoad", "service.html#viewer"},
    {"ViewSave", "service.html#viewer"},
    {"ViewForeColor", "service.html#viewer"},
    {"ViewBackColor", "service.html#viewer"},
    {"ViewExit", "service.html#viewer"},
    {"cdlg", "service.html#viewer"},
    // comparisons, history and the protocol log
    {"CompareDialog", "changes.html#compare"},
    {"CheckLinkDialog", "link-check.html"},
    {"HistoryDialog", "changes.html#history"},
    {"ProtocolLogWindow", "protocol-log.html"},
};

// Linear scan; the first exact match wins, and nullptr means the name is absent.
const char* topicOf(const QString& name) {
    for (const Topic& t : kTopics)
        if (name == QLatin1String(t.name)) return t.topic;
    return nullptr;
}

} // namespace

QString helpTopicFor(const QString& objectName) {
    // An exact entry wins before any prefix or suffix is stripped.
    if (const char* topic = topicOf(objectName)) return QString::fromLatin1(topic);
    // Column headers and captions name their control: "Header_SysCode", "Label_R_Target".
    QString name = objectName;
    // For example, "Header_SysCode" becomes "SysCode" before the lookups below.
    for (const char* prefix : {"Header_", "Label_"})
        if (name.startsWith(QLatin1String(prefix)))
            name.remove(0, static_cast<qsizetype>(qstrlen(prefix)));
    // The copies of a control: the channel rows ("SysCode_0"), the second tab's buttons
    // ("ReadData2", "ChAttivo2"), numbered boxes ("LTDigiInput3") and the sub-bands
    // ("banda_nove").
    static const QRegularExpression copy(QStringLiteral("^(.*?)(_\\d+|\\d+|_[a-z]+)$"));
    // At most three lookups, with one suffix stripped between them. For example, "SysCode_0"
    // misses, becomes "SysCode", and is found on the second pass.
    for (int strip = 0; strip < 3 && !name.isEmpty(); ++strip) {
        if (const char* topic = topicOf(name)) return QString::fromLatin1(topic);
        const QRegularExpressionMatch m = copy.match(name);
        // The loop stops when there is no suffix, or when stripping it would leave an empty name.
        if (!m.hasMatch() || m.captured(1).isEmpty()) break;
        name = m.captured(1);
    }
    // Unknown names get the contents, which a caller walking up the widget's parents can
    // recognise.
    return QStringLiteral("index.html");
}

} // namespace telim
