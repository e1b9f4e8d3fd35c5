#include "app/HelpBrowser.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

// The pages live in a static library: register them explicitly.
static void registerHelpPages() {
    Q_INIT_RESOURCE(help);
}

namespace telim {

namespace {
const char* const kContents = "qrc:/help/index.html";
}

HelpBrowser::HelpBrowser(QWidget* parent)
    : QWidget(parent, Qt::Window), text_(new QTextBrowser(this)) {
    registerHelpPages();
    setObjectName(QStringLiteral("HelpBrowser"));
    setWindowTitle(QStringLiteral("Telim Configuration Utility - Help"));
    text_->setObjectName(QStringLiteral("HelpText"));
    text_->setOpenExternalLinks(true);

    auto* contents = new QPushButton(QStringLiteral("Contents"), this);
    auto* back = new QPushButton(QStringLiteral("Back"), this);
    auto* forward = new QPushButton(QStringLiteral("Forward"), this);
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(contents, &QPushButton::clicked, this, &HelpBrowser::showContents);
    connect(back, &QPushButton::clicked, text_, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, text_, &QTextBrowser::forward);
    connect(text_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(text_, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);

    auto* bar = new QHBoxLayout;
    bar->addWidget(contents);
    bar->addWidget(back);
    bar->addWidget(forward);
    bar->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(text_, 1);

    const QFontMetrics fm = fontMetrics();
    resize(fm.averageCharWidth() * 110, fm.height() * 40);
    showContents();
}

void HelpBrowser::showContents() {
    text_->setSource(QUrl(QString::fromLatin1(kContents)));
}

QUrl HelpBrowser::source() const {
    return text_->source();
}

} // namespace telim
