#pragma once
// The technician's guide shipped with the program (compiled-in HTML pages), in a window
// of its own with contents, back and forward, a search over every page, and topics that
// F1 opens for the control that has the focus.
#include <QString>
#include <QUrl>
#include <QWidget>

#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QSplitter;
class QTextBrowser;

namespace telim {

class HelpBrowser : public QWidget {
    Q_OBJECT
public:
    explicit HelpBrowser(QWidget* parent = nullptr);
    /// Shows the contents page.
    void showContents();
    /// Shows a page of the guide, scrolled to its anchor when the topic names one:
    /// "messages.html#device-unavailable", "link-test.html", or a whole "qrc:/help/..." URL.
    /// A page the guide does not hold shows the contents.
    void showTopic(const QString& url);
    /// The page being shown.
    QUrl source() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// One section of a page: the text from one heading to the next.
    struct Section {
        QString page;      // "link-test.html"
        QString anchor;    // the heading's id, "" for a page's first heading
        QString heading;   // "Counters"; the page's title for its first heading
        QString pageTitle; // "The link test"
        QString text;      // the section's words, lower case
        bool headingHas(const QStringList& words) const;
        /// How the list of matches names it: "Counters (The link test)".
        QString listed() const;
    };

    void loadSections();
    void search(const QString& query);
    void openResult(const QListWidgetItem* item);
    /// Widens the list of matches to show its longest entry, up to half the window.
    void widenResultsToFit();
    /// Selects the first of `words` found from the anchor on, so the reader sees it.
    void markFirst(const QStringList& words, const QString& anchor);

    QTextBrowser* text_ = nullptr;
    QLineEdit* search_ = nullptr;
    QListWidget* results_ = nullptr;
    QLabel* searchStatus_ = nullptr;
    QWidget* resultsPane_ = nullptr;
    QSplitter* split_ = nullptr;
    std::vector<Section> sections_;
    QStringList words_; // the words of the last search
};

/// The help topic (page, with an anchor where one fits) for a control with this object
/// name: per-channel controls ("SysCode_0", "Header_SysCode"), the main window's named
/// items ("ReadData", "ErrMsg1", "banda_nove", ...), the link test's controls, and the
/// dialogs and windows with their controls. "index.html" (the contents) for a name it does
/// not know, so a caller walking up a widget's parents goes on while it gets that.
QString helpTopicFor(const QString& objectName);

} // namespace telim
