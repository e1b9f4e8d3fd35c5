#pragma once
// What the link test's page knows of its live chart. The chart itself (LinkChart, drawn
// with Qt Charts) lives in the plugin telim-linkchart, which the page loads when Step 2 is
// first shown (LinkChartLoader), so that the program does not load Qt Charts at start.
//
// Everything here is inline: the program and the plugin each carry their own copy, and
// neither needs a symbol of the other.
#include "procedures/LinkTestRun.h"

#include <QFontMetrics>
#include <QSize>
#include <QWidget>

#include <vector>

namespace telim {

class LinkChartWidget : public QWidget {
public:
    using QWidget::QWidget;

    /// Appends the cycles of `cycles` not shown yet; when the log no longer continues what
    /// is shown (a new measurement), the chart is cleared first.
    virtual void showCycles(const std::vector<LinkCycle>& cycles) = 0;
    /// Cycles counted since the measurement began (also those scrolled out).
    virtual int cycleCount() const = 0;

    /// The smallest size the chart takes with the font `fm` measures; a place kept for the
    /// chart before it is built takes the same.
    static QSize minimumSizeFor(const QFontMetrics& fm) {
        return {fm.averageCharWidth() * 40, fm.height() * 8};
    }
};

/// The plugin's one entry point (extern "C", named kLinkChartEntry): builds a chart in
/// `parent`. The number in the name changes whenever LinkChartWidget changes, so that a
/// plugin of another version is refused instead of called.
using LinkChartCreate = LinkChartWidget* (*)(QWidget* parent);
inline constexpr char kLinkChartEntry[] = "telim_link_chart_create_1";

} // namespace telim
