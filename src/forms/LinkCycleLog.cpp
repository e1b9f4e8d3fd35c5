/*
 * Turns the link test's recorded cycles into a CSV text, one line per cycle, and into a summary of
 * counts, loss percentage and the extremes and averages of the signal values; neither function
 * changes the list.
 */
#include "forms/LinkCycleLog.h"

#include "model/Numbers.h"

#include <algorithm>

namespace telim {

std::string linkCyclesCsv(const std::vector<LinkCycle>& cycles) {
    std::string out =
        "time_ms,frame_sent,echo_received,remote_rssi_dbm,remote_battery_v,local_rssi_dbm\n";
    for (const auto& c : cycles) {
        // The sent frame goes out as upper-case hex, and the echo column is 1 or 0.
        out += std::to_string(c.timeMs) + "," + hexUpper(c.sent) + "," + (c.received ? "1" : "0") +
               ",";
        // The signal columns are filled only for a signal cycle whose answer came back; otherwise
        // three empty fields follow, so every line keeps six columns.
        if (c.signal && c.received)
            out += fixedDecimals(c.remoteRssi, 1) + "," + fixedDecimals(c.battery, 2) + "," +
                   fixedDecimals(c.localRssi, 1);
        else out += ",,";
        out += "\n";
    }
    return out;
}

LinkSummary summarizeLinkCycles(const std::vector<LinkCycle>& cycles) {
    LinkSummary s;
    double remoteSum = 0, localSum = 0, batterySum = 0;
    for (const auto& c : cycles) {
        ++s.sent;
        if (!c.received) continue;
        ++s.received;
        if (!c.signal) continue;
        // The first report seeds every minimum and maximum, so the zero defaults of LinkSummary
        // never pull an extreme towards 0.
        if (s.reports == 0) {
            s.remoteMin = s.remoteMax = c.remoteRssi;
            s.localMin = s.localMax = c.localRssi;
            s.batteryMin = s.batteryMax = c.battery;
        }
        ++s.reports;
        s.remoteMin = std::min(s.remoteMin, c.remoteRssi);
        s.remoteMax = std::max(s.remoteMax, c.remoteRssi);
        s.localMin = std::min(s.localMin, c.localRssi);
        s.localMax = std::max(s.localMax, c.localRssi);
        s.batteryMin = std::min(s.batteryMin, c.battery);
        s.batteryMax = std::max(s.batteryMax, c.battery);
        remoteSum += c.remoteRssi;
        localSum += c.localRssi;
        batterySum += c.battery;
    }
    // Loss counts every sent cycle without an echo: 10 sent and 7 received gives 100 * 3 / 10 = 30
    // percent.
    if (s.sent > 0) s.lossPercent = 100.0 * (s.sent - s.received) / s.sent;
    // Averages divide by the reports with values, not by the cycles sent; with no report they stay
    // 0.
    if (s.reports > 0) {
        s.remoteAvg = remoteSum / s.reports;
        s.localAvg = localSum / s.reports;
        s.batteryAvg = batterySum / s.reports;
    }
    return s;
}

} // namespace telim
