// The entry point of the plugin telim-linkchart (see LinkChartWidget.h): its name is
// kLinkChartEntry.
#include "app/LinkChart.h"

extern "C" Q_DECL_EXPORT telim::LinkChartWidget* telim_link_chart_create_1(QWidget* parent) {
    return new telim::LinkChart(parent);
}
