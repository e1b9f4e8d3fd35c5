#pragma once
// The link test's live chart: remote and local signal strength (dBm, left axis) and the
// share of answered cycles so far (%, right axis) over the cycles of the running
// measurement. It follows the form's cycle log: each call appends the cycles logged since
// the last one; a new measurement (the log started again) starts the chart afresh.
//
// It is the only user of Qt Charts, and lives in the plugin telim-linkchart (the program
// knows it as a LinkChartWidget, LinkChartWidget.h). The chart view is its one child.
// No Q_OBJECT: the chart has no signals of its own.
#include "app/LinkChartWidget.h"
#include "model/Bytes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class QChartView;
class QLineSeries;
class QValueAxis;

namespace telim {

class LinkChart : public LinkChartWidget {
public:
    /// Cycles the chart keeps; older ones scroll out to the left (the CSV log keeps them).
    static constexpr int kMaxCycles = 5000;

    explicit LinkChart(QWidget* parent = nullptr);

    /// Appends the cycles of `cycles` not shown yet; when the log no longer continues what
    /// is shown (a new measurement), the chart is cleared first. Costs nothing when no
    /// cycle was added.
    void showCycles(const std::vector<LinkCycle>& cycles) override;
    /// Cycles counted since the measurement began (also those scrolled out).
    int cycleCount() const override { return total_; }

    /// Remote RSSI in dBm, one point per cycle that brought a signal report.
    QLineSeries* remoteRssiSeries() const { return remote_; }
    /// Local RSSI in dBm, one point per cycle that brought a signal report.
    QLineSeries* localRssiSeries() const { return local_; }
    /// Answered cycles / cycles sent so far, in %, one point per cycle.
    QLineSeries* successRateSeries() const { return rate_; }
    /// The cycle-number axis (x).
    QValueAxis* cycleAxis() const { return cycleAxis_; }
    /// The signal-strength axis (left).
    QValueAxis* rssiAxis() const { return rssiAxis_; }

private:
    struct Seen {
        std::int64_t timeMs = 0;
        bool signal = false;
        bool received = false;
        Bytes sent;
    };
    void clear();
    void append(const std::vector<LinkCycle>& cycles, std::size_t from);
    void dropOldCycles();
    void fitAxes();
    static bool same(const Seen& seen, const LinkCycle& cycle);

    QChartView* view_ = nullptr;
    QLineSeries* remote_ = nullptr;
    QLineSeries* local_ = nullptr;
    QLineSeries* rate_ = nullptr;
    QValueAxis* cycleAxis_ = nullptr;
    QValueAxis* rssiAxis_ = nullptr;
    QValueAxis* rateAxis_ = nullptr;

    int total_ = 0;         // cycles of this measurement so far
    int answered_ = 0;      // of which answered
    std::size_t inLog_ = 0; // length of the log when it was last followed
    Seen last_;             // the last cycle shown, to find it again in the log
    double rssiMin_ = 0, rssiMax_ = 0;
    bool haveRssi_ = false;
};

} // namespace telim
