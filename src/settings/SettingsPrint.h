// The printed settings report: how its lines fall on pages, and drawing them on
// a printer or into a PDF file. The report is laid out at a 600 dpi reference
// and scaled to the device, so the first page fits A4 at any resolution.
#pragma once

#include <QList>
#include <QPageLayout>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;
class QPrinter;

namespace settingsfile {

struct ReportPage {
    int first = 0;        // first line index on the page
    int last = -1;        // last line index; last < first: no report line
    QString footer;       // "Page N of P" with its blanks
    bool closing = false; // the last page: a blank line, then the footer
};

// Page 1 takes lines 0 to 65, each later page 65 lines; the last page ends
// with the closing footer (alone when the line count mod 65 is 1).
QList<ReportPage> pagePlan(int lineCount);
QString pageFooter(int page, int pages);

// Reference layout, in 600 dpi pixels.
constexpr int kReportDpi = 600;
constexpr int kReportLeft = 50;
constexpr int kReportTop = 50;
constexpr int kReportEm = 83; // 10 pt at 600 dpi
constexpr int kReportLineStep = kReportEm + 12;

// Draws the report on an open device (a printer or a PDF writer). False when
// the device could not be started.
bool paintReport(QPagedPaintDevice& device, const QStringList& lines);

// The report as a PDF file written to a temporary file and renamed over path.
// Empty on success, else "Cannot save file \"PATH\". REASON."
QString saveReportPdf(const QString& path, const QStringList& lines,
                      const QPageLayout& layout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                                              QMarginsF(0, 0, 0, 0)),
                      int resolution = kReportDpi);

// The report on the chosen printer: a PDF file (atomically) when it prints to
// a file, else the printer itself. Empty on success, else the message to show.
QString printReport(QPrinter& printer, const QStringList& lines);

} // namespace settingsfile
