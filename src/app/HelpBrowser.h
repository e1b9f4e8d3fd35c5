#pragma once
// The technician's guide shipped with the program (compiled-in HTML pages), in a window
// of its own with contents, back and forward.
#include <QWidget>

class QTextBrowser;

namespace telim {

class HelpBrowser : public QWidget {
    Q_OBJECT
public:
    explicit HelpBrowser(QWidget* parent = nullptr);
    /// Shows the contents page.
    void showContents();
    /// The page being shown.
    QUrl source() const;

private:
    QTextBrowser* text_;
};

} // namespace telim
