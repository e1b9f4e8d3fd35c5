/*
 * Builds the commissioning report's chart, HTML page and PDF with Qt, and stores who signed it.
 * chartImage chooses between the signal-strength chart and the text test's success chart and
 * passes the series to drawChart. writeCommissioningReport turns that image into base64 PNG inside
 * the HTML and writes the HTML atomically. It then prints the same page into the PDF, with the
 * image registered as a document resource. Each path that paints first calls ensureGuiApplication,
 * which may create an offscreen QGuiApplication kept in ownApplication until finishReports deletes
 * it.
 */
#include "report/ReportFiles.h"

#include "files/AtomicFileWriter.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSettings>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <vector>

namespace telim {

namespace {

// The name the report page uses for the chart inside the PDF's text document; writePdf registers
// the image under this same URL, so the two must agree.
constexpr const char* kChartResource = "chart.png";
// Pixel size of the chart embedded in both report files; linkChartPng takes its size from its
// caller instead.
constexpr int kChartWidth = 1280;
constexpr int kChartHeight = 560;

/// The application made here for a program that has none (see finishReports).
QGuiApplication* ownApplication = nullptr;

/// Painting text needs a GUI application: a program without one gets an offscreen one,
/// kept until finishReports.
void ensureGuiApplication() {
    // A program that already has a Qt application keeps it: no message handler is installed and no
    // application is made.
    if (QCoreApplication::instance()) return;
    // Qt's own notes (an unset runtime folder, a missing font) are no business of a
    // command-line user; its errors still show.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        // Debug, info and warning messages are dropped; only critical and fatal texts are printed
        // to stderr.
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    });
    // Static because QGuiApplication keeps references to argc and argv for its whole life; the
    // arguments select the offscreen platform, so no display is needed.
    static int argc = 3;
    static char name[] = "telimctl";
    static char platformOption[] = "-platform";
    static char platform[] = "offscreen";
    static char* argv[] = {name, platformOption, platform, nullptr};
    // Owned here and deleted only by finishReports.
    ownApplication = new QGuiApplication(argc, argv);
}

// The window's settings (the window names its organisation and program so).
#define TELIM_WINDOW_SETTINGS                                                                      \
    QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Telim"),                        \
        QStringLiteral("telim-config")

// One line of the chart; each point's x is the 1-based cycle number and y the value in the chart's
// unit.
struct Series {
    QString name;
    QColor colour;
    Qt::PenStyle style;
    std::vector<QPointF> points; // (cycle number, value)
};

/// Draws the series over a grid from `lo` to `hi` in `steps` steps, and under it one mark
/// per cycle: green when the cycle was answered, red when not.
QImage drawChart(const QString& title, const QString& unit, double lo, double hi, int steps,
                 const std::vector<Series>& series, const std::vector<bool>& answered, int width,
                 int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = p.font();
    // The font follows the image height, at least 10 px: an image 560 px high gives 20 px.
    font.setPixelSize(std::max(10, height / 28));
    p.setFont(font);
    const QFontMetricsF metrics(font);
    const double text = metrics.height();
    // Leaves five text heights on the left for value labels, 2.5 on top for the title, and eight
    // below for the cycle strip, the cycle numbers and the legend.
    const QRectF plot(text * 5.0, text * 2.5, width - text * 6.5, height - text * 8.0);
    const QRectF strip(plot.left(), plot.bottom() + text * 0.5, plot.width(), text * 0.9);
    // At least 1, so x() never divides by zero when the report has no cycles.
    const int cycles = std::max<int>(1, static_cast<int>(answered.size()));
    // Cycle n is centred in the n-th of `cycles` equal columns: with 4 cycles, cycle 1 sits one
    // eighth of the plot width from the left edge.
    const auto x = [&](double cycle) {
        return plot.left() + (cycle - 0.5) / cycles * plot.width();
    };
    // Maps lo to the plot's bottom and hi to its top; both callers pass hi above lo.
    const auto y = [&](double v) { return plot.bottom() - (v - lo) / (hi - lo) * plot.height(); };
    p.setPen(Qt::black);
    p.drawText(QRectF(0, 0, width, text * 1.6), Qt::AlignCenter, title);
    // Grid and value labels.
    for (int i = 0; i <= steps; ++i) {
        // Grid lines are evenly spaced, and their labels are rounded to whole numbers.
        const double v = lo + (hi - lo) * i / steps;
        p.setPen(QColor(220, 220, 220));
        p.drawLine(QPointF(plot.left(), y(v)), QPointF(plot.right(), y(v)));
        p.setPen(Qt::black);
        p.drawText(QRectF(0, y(v) - text, plot.left() - text * 0.4, text * 2),
                   Qt::AlignRight | Qt::AlignVCenter, QString::number(v, 'f', 0));
    }
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    p.drawRect(plot);
    p.drawText(QRectF(0, plot.top() - text * 1.4, plot.left() - text * 0.4, text), Qt::AlignRight,
               unit);
    // The cycles: a mark each, the first and the last numbered.
    const double markWidth = std::max(1.0, plot.width() / cycles * 0.7);
    // One mark per cycle, 70 % of a column wide but at least 1 px, so long runs still show each
    // cycle.
    for (std::size_t i = 0; i < answered.size(); ++i)
        p.fillRect(QRectF(x(static_cast<double>(i + 1)) - markWidth / 2, strip.top(), markWidth,
                          strip.height()),
                   answered[i] ? QColor(40, 150, 40) : QColor(200, 30, 30));
    const double labelTop = strip.bottom() + text * 0.2;
    // Centres a number under its cycle's column in a box six text heights wide.
    const auto cycleLabel = [&](int cycle) {
        p.drawText(QRectF(x(cycle) - text * 3, labelTop, text * 6, text * 1.2), Qt::AlignCenter,
                   QString::number(cycle));
    };
    cycleLabel(1);
    // A single cycle gets one label, not the same number twice.
    if (cycles > 1) cycleLabel(cycles);
    p.drawText(QRectF(plot.left(), labelTop, plot.width(), text * 1.2), Qt::AlignCenter,
               QStringLiteral("cycle"));
    // The lines.
    for (const Series& s : series) {
        // Line width grows with the image height, at least 2 px.
        p.setPen(QPen(s.colour, std::max(2, height / 180), s.style));
        p.setBrush(s.colour);
        // A single point makes no path, so it is shown as a filled dot of radius 4.
        if (s.points.size() == 1)
            p.drawEllipse(QPointF(x(s.points[0].x()), y(s.points[0].y())), 4, 4);
        // The brush is cleared so the path below is only stroked, not filled.
        p.setBrush(Qt::NoBrush);
        if (s.points.size() > 1) {
            QPainterPath path(QPointF(x(s.points[0].x()), y(s.points[0].y())));
            for (std::size_t i = 1; i < s.points.size(); ++i)
                path.lineTo(x(s.points[i].x()), y(s.points[i].y()));
            p.drawPath(path);
        }
    }
    // The legend.
    double legendX = plot.left();
    // The legend runs along the bottom line of the image.
    const double ly = height - text * 1.2;
    const auto legendText = [&](const QString& name) {
        p.setPen(Qt::black);
        p.drawText(QPointF(legendX + text * 2.4, ly + text * 0.35), name);
        // Each entry advances past its symbol, its text and a gap, so entries follow one another
        // left to right.
        legendX += text * 4 + metrics.horizontalAdvance(name);
    };
    for (const Series& s : series) {
        p.setPen(QPen(s.colour, std::max(2, height / 180), s.style));
        p.drawLine(QPointF(legendX, ly), QPointF(legendX + text * 2, ly));
        legendText(s.name);
    }
    // The strip's two colours get legend entries too, after the series.
    for (const bool got : {true, false}) {
        p.fillRect(QRectF(legendX + text * 0.6, ly - text * 0.4, text * 0.8, text * 0.8),
                   got ? QColor(40, 150, 40) : QColor(200, 30, 30));
        legendText(got ? QStringLiteral("answered") : QStringLiteral("no answer"));
    }
    return image;
}

// Draws the signal chart when `r.signal` is set, otherwise the text test's running success rate.
QImage chartImage(const CommissioningReport& r, int width, int height) {
    std::vector<bool> answered;
    for (const LinkCycle& c : r.cycles)
        answered.push_back(c.received);
    if (r.signal) {
        Series remote{
            QStringLiteral("Remote signal strength"), QColor(30, 90, 200), Qt::SolidLine, {}};
        Series local{
            QStringLiteral("Local signal strength"), QColor(230, 120, 20), Qt::DashLine, {}};
        double lo = 0, hi = 0;
        for (std::size_t i = 0; i < r.cycles.size(); ++i) {
            const LinkCycle& c = r.cycles[i];
            // Unanswered cycles carry no readings, so they get no points and the lines run
            // straight across them.
            if (!c.received) continue;
            const double cycle = static_cast<double>(i + 1);
            remote.points.emplace_back(cycle, c.remoteRssi);
            local.points.emplace_back(cycle, c.localRssi);
            const double a = std::min(c.remoteRssi, c.localRssi);
            const double b = std::max(c.remoteRssi, c.localRssi);
            // The first answered cycle seeds the range; later ones only widen it.
            if (remote.points.size() == 1) lo = a, hi = b;
            lo = std::min(lo, a);
            hi = std::max(hi, b);
        }
        // With no answered cycle at all, the axis falls back to -130 to -30 dBm.
        if (remote.points.empty()) lo = -130, hi = -30;
        // Pads the range by 5 dB and widens it to whole tens: readings from -87 to -52 give lo =
        // floor(-9.2) * 10 = -100 and hi = ceil(-4.7) * 10 = -40.
        lo = std::floor((lo - 5) / 10) * 10;
        hi = std::ceil((hi + 5) / 10) * 10;
        // One grid step per 10 dB as long as that makes at most ten steps (-100 to -40 gives six);
        // a wider range is split into five steps instead.
        const int tens = static_cast<int>(std::lround((hi - lo) / 10));
        return drawChart(QStringLiteral("Signal strength at both ends"), QStringLiteral("dBm"), lo,
                         hi, tens <= 10 ? tens : 5, {remote, local}, answered, width, height);
    }
    Series success{
        QStringLiteral("Echoes received so far (%)"), QColor(30, 90, 200), Qt::SolidLine, {}};
    int received = 0;
    // Each point is the share of echoes received up to and including that cycle: answers at cycles
    // 1 and 3 of 4 give 100, 50, 66.7 and 50.
    for (std::size_t i = 0; i < r.cycles.size(); ++i) {
        received += r.cycles[i].received ? 1 : 0;
        success.points.emplace_back(static_cast<double>(i + 1),
                                    100.0 * received / static_cast<double>(i + 1));
    }
    return drawChart(QStringLiteral("Echoes of the text test"), QStringLiteral("%"), 0, 100, 5,
                     {success}, answered, width, height);
}

// Encodes the image as PNG in memory and returns the bytes, NULs included, in a std::string.
std::string pngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// Prints the report page into the PDF at `path`; returns "" on success, otherwise the path and the
// error text.
std::string writePdf(const CommissioningReport& report, const QImage& chart,
                     const std::string& path) {
    QTextDocument document;
    // No ligatures: the PDF's text reads back (and copies) as the letters it is made of.
    QFont font = document.defaultFont();
    font.setStyleStrategy(QFont::PreferNoShaping);
    document.setDefaultFont(font);
    // The page refers to the chart by kChartResource, and the document resolves that name from
    // this resource rather than from a file.
    document.addResource(QTextDocument::ImageResource, QUrl(QString::fromLatin1(kChartResource)),
                         chart);
    document.setHtml(QString::fromStdString(commissioningReportHtml(report, kChartResource)));
    // QSaveFile writes to a temporary file and replaces `path` only on commit, so a failed write
    // leaves any earlier PDF in place.
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly)) return path + ": " + file.errorString().toStdString();
    {
        QPdfWriter writer(&file);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        writer.setTitle(QStringLiteral("Radio link commissioning report"));
        writer.setCreator(QStringLiteral("telim"));
        document.print(&writer);
    }
    if (!file.commit()) return path + ": " + file.errorString().toStdString();
    return {};
}

} // namespace

void prepareReports() {
    ensureGuiApplication();
}

// Deleting a null pointer does nothing, so this is harmless when the program had its own
// application.
void finishReports() {
    // Ended before the program ends, so that it lets go of what it holds (the font
    // configuration's caches among them).
    delete ownApplication;
    // Reset so that a second call deletes nothing.
    ownApplication = nullptr;
}

std::string linkChartPng(const CommissioningReport& report, int width, int height) {
    ensureGuiApplication();
    return pngOf(chartImage(report, width, height));
}

std::string writeCommissioningReport(const CommissioningReport& report, const ReportPaths& paths) {
    // Serialises whole reports, so the chart, the HTML and the PDF of one report never interleave
    // with another's.
    static std::mutex oneAtATime;
    const std::lock_guard<std::mutex> lock(oneAtATime);
    ensureGuiApplication();
    const QImage chart = chartImage(report, kChartWidth, kChartHeight);
    const QByteArray png = QByteArray::fromStdString(pngOf(chart));
    // The HTML carries the chart inline as a data URL so the page stands alone; the PDF uses the
    // QImage as a resource instead.
    const std::string html =
        commissioningReportHtml(report, "data:image/png;base64," + png.toBase64().toStdString());
    const FileWriteResult written = AtomicFileWriter::write(paths.html, html);
    // A failed HTML write returns at once, and the PDF is not attempted.
    if (!written.ok) return paths.html + ": " + written.description;
    return writePdf(report, chart, paths.pdf);
}

// Values that are missing keep ReportSigner's defaults; a stored minimum that is not an integer in
// 0..100 is ignored.
ReportSigner rememberedSigner() {
    QSettings settings(TELIM_WINDOW_SETTINGS);
    ReportSigner signer;
    signer.technician =
        settings.value(QStringLiteral("report/technician")).toString().toStdString();
    signer.site = settings.value(QStringLiteral("report/site")).toString().toStdString();
    bool ok = false;
    const int min = settings.value(QStringLiteral("report/minSuccess")).toInt(&ok);
    if (ok && min >= 0 && min <= 100) signer.minSuccess = min;
    return signer;
}

void rememberSigner(const ReportSigner& signer) {
    QSettings settings(TELIM_WINDOW_SETTINGS);
    if (!signer.technician.empty())
        settings.setValue(QStringLiteral("report/technician"),
                          QString::fromStdString(signer.technician));
    if (!signer.site.empty())
        settings.setValue(QStringLiteral("report/site"), QString::fromStdString(signer.site));
    // minSuccess is optional; only a present value is stored.
    if (signer.minSuccess)
        settings.setValue(QStringLiteral("report/minSuccess"), *signer.minSuccess);
}

} // namespace telim
