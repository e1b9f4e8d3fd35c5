#pragma once
// The link test's cycle log: a CSV text of every cycle and a summary of a run.
#include "forms/MainForm.h"

#include <string>
#include <vector>

namespace telim {

struct LinkSummary {
    int sent = 0;
    int received = 0;
    double lossPercent = 0; // 0 when nothing was sent
    int reports = 0;        // signal reports with values
    double remoteMin = 0, remoteAvg = 0, remoteMax = 0;
    double localMin = 0, localAvg = 0, localMax = 0;
    double batteryMin = 0, batteryAvg = 0, batteryMax = 0; // the remote modem's, in volts
};

/// "time_ms,frame_sent,echo_received,remote_rssi_dbm,remote_battery_v,local_rssi_dbm" and a
/// line per cycle; the signal columns are empty where no report came back.
std::string linkCyclesCsv(const std::vector<LinkCycle>& cycles);

/// Counts and signal-strength extremes of a run.
LinkSummary summarizeLinkCycles(const std::vector<LinkCycle>& cycles);

} // namespace telim
