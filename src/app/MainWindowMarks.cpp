// The main window's marks of changed fields and its help in context.
#include "app/FormWidgets.h"
#include "app/HelpBrowser.h"
#include "app/MainWindow.h"

#include <QApplication>
#include <QLineEdit>

namespace telim {

void MainWindow::markChanged(QWidget* w, bool changed) {
    // Bold as well as tinted: the mark still reads where a high-contrast theme sets its own
    // colours.
    QFont font = w->font();
    if (font.bold() != changed) {
        font.setBold(changed);
        w->setFont(font);
    }
    w->setProperty("changed", changed);
    // A field's palette shows whether it is locked; other controls get theirs back.
    auto* edit = qobject_cast<QLineEdit*>(w);
    const char* const kOwn = "paletteUnmarked";
    if (!edit && !w->property(kOwn).isValid()) w->setProperty(kOwn, w->palette());
    QPalette palette = edit ? (edit->isReadOnly() ? lockedPalette_ : editablePalette_)
                            : w->property(kOwn).value<QPalette>();
    if (changed) {
        const QColor tint(0xFF, 0xE0, 0x8A);
        palette.setColor(QPalette::Base, tint);
        palette.setColor(QPalette::Window, tint);
        palette.setColor(QPalette::Button, tint); // the parity and power selectors
        palette.setColor(QPalette::ButtonText, Qt::black);
        palette.setColor(QPalette::Text, Qt::black);
        palette.setColor(QPalette::WindowText, Qt::black);
    }
    w->setPalette(palette);
    w->setAutoFillBackground(changed);
}

QString MainWindow::contextHelpTopic(const QWidget* from) const {
    for (const QWidget* w = from ? from : QApplication::focusWidget(); w; w = w->parentWidget()) {
        const QString topic = helpTopicFor(w->objectName());
        if (topic != QStringLiteral("index.html")) return topic;
    }
    return QStringLiteral("index.html");
}

void MainWindow::openHelpOn(const QString& topic) {
    // Over a modal dialog the help must be a window of that dialog, or it takes no input.
    QWidget* modal = QApplication::activeModalWidget();
    HelpBrowser* help = help_;
    if (modal && modal != this) {
        help = new HelpBrowser(modal);
        help->setWindowFlag(Qt::Window);
        help->setAttribute(Qt::WA_DeleteOnClose);
    } else if (!help) {
        help = help_ = new HelpBrowser(this);
    }
    help->showTopic(topic);
    help->show();
    help->raise();
    help->activateWindow();
}

} // namespace telim
