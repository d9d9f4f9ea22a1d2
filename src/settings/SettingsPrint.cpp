/*
 * Lays out the report's lines as pages and draws them on a paged device, either a printer or a PDF
 * file. The page plan is worked out first from the line count alone; the painter then walks it,
 * scaling fixed reference pixels to the device. PDF output with a file name goes through the
 * file-saving helper, other output straight to the printer. Failures come back as message text,
 * and an empty string means success.
 */
#include "settings/SettingsPrint.h"

#include "controls/SaveFile.h"

#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace settingsfile {

namespace {

// "Courier New" where it is installed, else the system's fixed-pitch font:
// the report's columns only line up in a fixed pitch.
QFont reportFont() {
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    if (!QFontInfo(font).fixedPitch())
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Set after the fallback so that either font gets the same size, in reference pixels that the
    // painter's scale later converts.
    font.setPixelSize(kReportEm);
    return font;
}

// The height the tallest page needs: 66 report lines, then the footer.
constexpr int kPageBlockHeight = kReportTop + 66 * kReportLineStep + kReportLineStep;
// Two-column lines are 91 characters; fixed-pitch glyphs are about 0.6 em wide.
constexpr int kPageBlockWidth = kReportLeft + 92 * kReportEm * 6 / 10;

// Adds the final full stop itself, so `reason` must come without one.
QString cannotSave(const QString& path, const QString& reason) {
    return QStringLiteral("Cannot save file \"%1\". %2.").arg(QDir::toNativeSeparators(path), reason);
}

} // namespace

QString pageFooter(int page, int pages) {
    return QString(37, u' ') + QStringLiteral("Page %1 of %2").arg(page).arg(pages) + QString(30, u' ');
}

// Breaks after every line index that is a multiple of 65, except 0, so the first page holds 66
// lines and later ones at most 65. With 130 lines the pages are 0-65 and 66-129. With 66 lines the
// second page has no report lines, only the closing line and footer, which agrees with the
// rounded-up count of 2.
QList<ReportPage> pagePlan(int lineCount) {
    const int pages = lineCount / 65 + (lineCount % 65 != 0 ? 1 : 0);
    QList<ReportPage> plan;
    ReportPage page;
    int number = 1;
    for (int i = 0; i < lineCount; ++i) {
        page.last = i;
        if (i % 65 == 0 && i > 0) {
            page.footer = pageFooter(number, pages);
            plan.append(page);
            ++number;
            page = ReportPage{};
            page.first = i + 1;
            // Leaves `last` one below `first`, an empty range, until the next line extends it.
            page.last = i;
        }
    }
    page.closing = true;
    page.footer = pageFooter(pages, pages);
    plan.append(page);
    return plan;
}

bool paintReport(QPagedPaintDevice& device, const QStringList& lines) {
    QPainter p;
    if (!p.begin(&device))
        return false;
    // Reference pixels to device pixels; smaller still when the printable
    // area cannot hold a full page at that size.
    const QRect area = p.viewport();
    qreal scale = qreal(device.logicalDpiY()) / kReportDpi;
    if (area.height() > 0 && kPageBlockHeight * scale > area.height())
        scale = qreal(area.height()) / kPageBlockHeight;
    // Tested with the scale the height check left, so the width can only shrink it further and
    // both limits hold.
    if (area.width() > 0 && kPageBlockWidth * scale > area.width())
        scale = qreal(area.width()) / kPageBlockWidth;
    const QFont font = reportFont();
    const qreal ascent = QFontMetricsF(font).ascent();
    const QList<ReportPage> plan = pagePlan(int(lines.size()));
    for (int n = 0; n < plan.size(); ++n) {
        const ReportPage& page = plan[n];
        if (n > 0)
            device.newPage();
        p.resetTransform();
        p.scale(scale, scale);
        p.setFont(font);
        qreal y = kReportTop;
        // `drawText` places the baseline, so the ascent is added to make `y` the top of the line.
        auto draw = [&](const QString& text) { p.drawText(QPointF(kReportLeft, y + ascent), text); };
        for (int i = page.first; i <= page.last; ++i) {
            draw(lines[i]);
            y += kReportLineStep;
        }
        if (page.closing) {
            draw(QString(74, u' '));
            y += kReportLineStep;
        }
        // The footer follows the last line drawn, so it sits higher on a short page.
        draw(page.footer);
    }
    return p.end();
}

QString saveReportPdf(const QString& path, const QStringList& lines, const QPageLayout& layout, int resolution) {
    // The callback's text is the failure reason, and an empty string reports success.
    const QString why = ctl::saveFileWith(path, [&](QFileDevice& file) {
        QPdfWriter pdf(&file);
        pdf.setPageLayout(layout);
        pdf.setResolution(resolution);
        pdf.setCreator(QStringLiteral("Vorquel Frontend"));
        if (!paintReport(pdf, lines))
            return QStringLiteral("The report could not be drawn");
        return QString();
    });
    if (!why.isEmpty())
        return cannotSave(path, why);
    return {};
}

QString printReport(QPrinter& printer, const QStringList& lines) {
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        return saveReportPdf(printer.outputFileName(), lines, printer.pageLayout(), printer.resolution());
    if (!paintReport(printer, lines))
        return QStringLiteral("Cannot print on \"%1\".").arg(printer.printerName());
    return {};
}

} // namespace settingsfile
