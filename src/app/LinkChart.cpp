#include "app/LinkChart.h"

#include <QGraphicsLayout>
#include <QVBoxLayout>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLegend>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <cmath>

namespace telim {

namespace {

/// RSSI values the modems report: r / 2 - 130 with r a byte.
constexpr double kRssiFloor = -130.0;
constexpr double kRssiCeiling = 0.0;
/// Markers help while the points are few; later they only blur the lines.
constexpr int kMarkerLimit = 200;

QLineSeries* makeSeries(const QString& name, const QColor& colour, Qt::PenStyle style) {
    auto* series = new QLineSeries;
    series->setName(name);
    QPen pen(colour);
    pen.setWidthF(2.0);
    pen.setStyle(style);
    series->setPen(pen);
    return series;
}

QValueAxis* makeAxis(const QString& title, double low, double high, double interval) {
    auto* axis = new QValueAxis;
    axis->setTitleText(title);
    axis->setLabelFormat(QStringLiteral("%d"));
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0.0);
    axis->setTickInterval(interval);
    axis->setRange(low, high);
    return axis;
}

/// 10, 20, 50, 100, 200, 500 ... : the smallest of them that holds `span`.
double niceSpan(double span) {
    double step = 10.0;
    for (;;) {
        for (double f : {1.0, 2.0, 5.0})
            if (span <= step * f) return step * f;
        step *= 10.0;
    }
}

/// Adds `points` at the end of `series`: one by one when they are few (the usual cycle
/// adds one), else in one replacement (adding many one by one costs quadratic time).
void extend(QLineSeries* series, const QList<QPointF>& points) {
    if (points.size() <= 2) {
        for (const QPointF& p : points)
            series->append(p);
        return;
    }
    QList<QPointF> all = series->points();
    all.append(points);
    series->replace(all);
}

/// Sets an axis's range and tick interval (ticks at whole multiples of it) in the order that never
/// has a wide range with a fine interval in between (the axis would lay out thousands of ticks).
void setRangeAndTicks(QValueAxis* axis, double low, double high, double interval) {
    if (axis->min() == low && axis->max() == high && axis->tickInterval() == interval) return;
    if (interval >= axis->tickInterval()) {
        axis->setTickInterval(interval);
        axis->setRange(low, high);
    } else {
        axis->setRange(low, high);
        axis->setTickInterval(interval);
    }
}

} // namespace

LinkChart::LinkChart(QWidget* parent) : LinkChartWidget(parent) {
    // The chart is handed over at construction: a chart set later would leave the view's
    // own first chart to nobody.
    view_ = new QChartView(new QChart, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    QChart* chart = view_->chart();
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(2, 2, 2, 2));
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->legend()->setAlignment(Qt::AlignTop);
    // A little smaller than the window's text, so that the three names fit whole at the
    // window's first size; if the chart is made narrower, the pointer shows them whole.
    QFont legendFont = font();
    legendFont.setPointSizeF(legendFont.pointSizeF() * 0.9);
    chart->legend()->setFont(legendFont);
    chart->legend()->setMarkerShape(QLegend::MarkerShapeCircle);
    chart->legend()->layout()->setContentsMargins(0, 0, 0, 0);
    chart->legend()->setShowToolTips(true);

    remote_ = makeSeries(QStringLiteral("Remote RSSI"), QColor(0x1f, 0x5f, 0xbf), Qt::SolidLine);
    local_ = makeSeries(QStringLiteral("Local RSSI"), QColor(0xe0, 0x7a, 0x10), Qt::SolidLine);
    rate_ = makeSeries(QStringLiteral("Success rate"), QColor(0x2a, 0x9d, 0x3c), Qt::DashLine);
    for (QLineSeries* s : {remote_, local_}) {
        s->setPointsVisible(true);
        s->setMarkerSize(5.0);
    }
    chart->addSeries(remote_);
    chart->addSeries(local_);
    chart->addSeries(rate_);

    cycleAxis_ = makeAxis(QStringLiteral("Cycle"), 0, 10, 2);
    rssiAxis_ = makeAxis(QStringLiteral("dBm"), kRssiFloor, -30, 20);
    rateAxis_ = makeAxis(QStringLiteral("%"), 0, 100, 20);
    for (QValueAxis* a : {cycleAxis_, rssiAxis_, rateAxis_}) {
        a->setLabelsFont(font());
        a->setTitleFont(font());
    }
    chart->addAxis(cycleAxis_, Qt::AlignBottom);
    chart->addAxis(rssiAxis_, Qt::AlignLeft);
    chart->addAxis(rateAxis_, Qt::AlignRight);
    for (QLineSeries* s : {remote_, local_}) {
        s->attachAxis(cycleAxis_);
        s->attachAxis(rssiAxis_);
    }
    rate_->attachAxis(cycleAxis_);
    rate_->attachAxis(rateAxis_);

    view_->setRenderHint(QPainter::Antialiasing);
    view_->setFrameShape(QFrame::StyledPanel);
    // Nothing to operate: Tab passes it by (its viewport would otherwise take the focus).
    setFocusPolicy(Qt::NoFocus);
    view_->setFocusPolicy(Qt::NoFocus);
    view_->viewport()->setFocusPolicy(Qt::NoFocus);
    setMinimumSize(minimumSizeFor(fontMetrics()));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    view_->setAccessibleName(QStringLiteral("Link test chart"));
    view_->setAccessibleDescription(QStringLiteral("Remote and local RSSI in dBm and the success "
                                                   "rate in % for each cycle of the measurement"));
}

bool LinkChart::same(const Seen& seen, const LinkCycle& cycle) {
    return seen.timeMs == cycle.timeMs && seen.signal == cycle.signal &&
           seen.received == cycle.received && seen.sent == cycle.sent;
}

void LinkChart::showCycles(const std::vector<LinkCycle>& cycles) {
    // The log only grows during a measurement, except that a full log drops its oldest
    // cycle for each new one; a new measurement starts it empty.
    std::size_t from = 0;
    if (total_ > 0) {
        const std::size_t n = cycles.size();
        if (n > inLog_ && same(last_, cycles[inLog_ - 1])) {
            from = inLog_; // the usual case: cycles were added
        } else if (n == inLog_ && same(last_, cycles.back())) {
            return; // nothing new
        } else if (n == inLog_) {
            // A full log moved on: the last cycle shown sits a little further to the front.
            // The search stops at the first older cycle, so it costs a step or two.
            from = n;
            for (std::size_t i = n; i-- > 0 && cycles[i].timeMs >= last_.timeMs;)
                if (same(last_, cycles[i])) {
                    from = i + 1;
                    break;
                }
            if (from == n) {
                clear();
                from = 0;
            }
        } else {
            clear(); // a new measurement
        }
    }
    inLog_ = cycles.size();
    if (from < cycles.size()) append(cycles, from);
}

void LinkChart::clear() {
    for (QLineSeries* s : {remote_, local_, rate_})
        s->clear();
    total_ = 0;
    answered_ = 0;
    inLog_ = 0;
    last_ = Seen{};
    haveRssi_ = false;
    fitAxes();
}

void LinkChart::append(const std::vector<LinkCycle>& cycles, std::size_t from) {
    QList<QPointF> remote, local, rate;
    for (std::size_t i = from; i < cycles.size(); ++i) {
        const LinkCycle& c = cycles[i];
        ++total_;
        if (c.received) ++answered_;
        const double x = total_;
        rate.append(QPointF(x, 100.0 * answered_ / total_));
        if (c.signal && c.received) {
            remote.append(QPointF(x, c.remoteRssi));
            local.append(QPointF(x, c.localRssi));
            const double low = std::min(c.remoteRssi, c.localRssi);
            const double high = std::max(c.remoteRssi, c.localRssi);
            rssiMin_ = haveRssi_ ? std::min(rssiMin_, low) : low;
            rssiMax_ = haveRssi_ ? std::max(rssiMax_, high) : high;
            haveRssi_ = true;
        }
    }
    const LinkCycle& back = cycles.back();
    last_ = Seen{back.timeMs, back.signal, back.received, back.sent};
    for (auto [series, points] : {std::pair{remote_, &remote}, {local_, &local}, {rate_, &rate}})
        extend(series, *points);
    dropOldCycles();
    fitAxes();
}

void LinkChart::dropOldCycles() {
    const double first = total_ - kMaxCycles + 1; // the oldest cycle number kept
    if (first <= 1) return;
    for (QLineSeries* s : {remote_, local_, rate_}) {
        int n = 0;
        while (n < s->count() && s->at(n).x() < first)
            ++n;
        if (n > 0) s->removePoints(0, n);
    }
}

void LinkChart::fitAxes() {
    const double low = std::max(0, total_ - kMaxCycles);
    const double span = niceSpan(total_ - low);
    setRangeAndTicks(cycleAxis_, low, low + span, span / 5);

    double rssiLow = kRssiFloor, rssiHigh = -30;
    if (haveRssi_) {
        rssiLow = std::max(kRssiFloor, std::floor((rssiMin_ - 5) / 10) * 10);
        rssiHigh = std::min(kRssiCeiling, std::ceil((rssiMax_ + 5) / 10) * 10);
    }
    setRangeAndTicks(rssiAxis_, rssiLow, rssiHigh, rssiHigh - rssiLow > 60 ? 20 : 10);

    const bool markers = remote_->count() <= kMarkerLimit;
    if (remote_->pointsVisible() != markers) {
        remote_->setPointsVisible(markers);
        local_->setPointsVisible(markers);
    }
}

} // namespace telim
