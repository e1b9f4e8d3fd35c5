#include "app/LogoWidget.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace telim {

LogoWidget::LogoWidget(QWidget* parent) : ClickableLabel(parent) {
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize LogoWidget::sizeHint() const {
    const int h = fontMetrics().height() * 5 / 2;
    return {h * 4, h};
}

void LogoWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal h = box.height();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1d, 0x4e, 0x89));
    p.drawRoundedRect(box, h * 0.18, h * 0.18);

    // Mast and three arcs on the left.
    const QPointF tip(box.left() + h * 0.55, box.top() + h * 0.42);
    QPen pen(QColor(0xf2, 0xb1, 0x34), h * 0.07, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    p.drawLine(tip, QPointF(tip.x(), box.bottom() - h * 0.18));
    p.setBrush(Qt::NoBrush);
    for (int i = 1; i <= 3; ++i) {
        const qreal r = h * 0.11 * i;
        const QRectF arc(tip.x() - r, tip.y() - r, 2 * r, 2 * r);
        p.drawArc(arc, 30 * 16, 120 * 16);
    }

    // The window's own face, drawn heavy with an outline: a bold face would be one more
    // font to load before the window's first paint.
    QFont f = font();
    f.setPixelSize(qMax(8, qRound(h * 0.42)));
    f.setLetterSpacing(QFont::PercentageSpacing, 112);
    const QFontMetricsF fm(f);
    QPainterPath word;
    word.addText(QPointF(box.left() + h * 1.0, box.top() + (h + fm.capHeight()) / 2), f,
                 QStringLiteral("TELIM"));
    p.setPen(
        QPen(Qt::white, qMax<qreal>(0.8, h * 0.025), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    p.drawPath(word);
}

} // namespace telim
