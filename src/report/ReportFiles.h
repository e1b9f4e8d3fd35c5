#pragma once
// The commissioning report's two files: an HTML page that stands alone (the chart inside
// it as a PNG image) and a PDF printed from the same page by Qt's text document and PDF
// writer. The chart is drawn by Qt's painter. A program without a Qt application of its
// own (telimctl) gets an offscreen one the first time a report is made.
//
// Who made the report and where are remembered in the window's settings, so that the
// window and telimctl ask for them once.
#include "forms/CommissioningReport.h"

#include <string>

namespace telim {

/// Makes the Qt application the report needs when the program has none; to be called on the
/// program's main thread before reports are written on others.
void prepareReports();

/// Ends the Qt application prepareReports made (nothing when it made none); on the main
/// thread, once no report is being written.
void finishReports();

/// Writes the PDF and the HTML file of `report`, each whole or not at all. "" when both
/// were written, otherwise what went wrong, naming the file. Reports written from several
/// threads at once are written one after the other.
std::string writeCommissioningReport(const CommissioningReport& report, const ReportPaths& paths);

/// The technician, the site and the minimum success of the last report.
ReportSigner rememberedSigner();
/// Keeps the values that are given (an empty text or no minimum keeps the one before).
void rememberSigner(const ReportSigner& signer);

/// The chart of a run as a PNG image, `width` by `height` pixels: the signal strength at
/// both ends cycle by cycle, or for the text test each cycle's echo and the success so far.
std::string linkChartPng(const CommissioningReport& report, int width, int height);

} // namespace telim
