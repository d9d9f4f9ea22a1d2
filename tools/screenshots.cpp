// Screenshots of every page of the main window, made without a display
// (QT_QPA_PLATFORM=offscreen; QT_SCALE_FACTOR sets the scale), and a check
// that no caption, button or group title is cut on any page.
//
//   vorquel-screenshots --out DIR [--theme system|light|dark] [--size 1366x768]
//
// Writes DIR/NN-<page>.png (at the device pixel ratio) and lists cut texts
// and overlapping controls on standard error. Exit status 0: every page
// written and nothing cut; 1: some text is cut or a control overlaps;
// 2: bad arguments or a file that cannot be written.
#include "app/MainWindow.h"
#include "controls/Fit.h"
#include "controls/ScriptedDialogs.h"
#include "controls/Theme.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QScrollArea>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Screenshots of every page of the front end."));
    parser.addHelpOption();
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Folder for the pictures."),
                                 QStringLiteral("DIR"));
    const QCommandLineOption theme(QStringLiteral("theme"), QStringLiteral("system, light or dark."),
                                   QStringLiteral("THEME"), QStringLiteral("system"));
    const QCommandLineOption size(QStringLiteral("size"), QStringLiteral("Window size in logical pixels."),
                                  QStringLiteral("WxH"), QStringLiteral("1366x768"));
    parser.addOptions({out, theme, size});
    parser.process(app);
    const QStringList wh = parser.value(size).split(u'x');
    const int width = wh.value(0).toInt(), height = wh.value(1).toInt();
    if (!parser.isSet(out) || width < 200 || height < 200) {
        std::fprintf(stderr,
                     "usage: vorquel-screenshots --out DIR [--theme system|light|dark] [--size 1366x768]\n");
        return 2;
    }
    const QString folder = parser.value(out);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(folder));
        return 2;
    }

    // A fresh application folder, so the pictures show the window as designed.
    QTemporaryDir data;
    QFile details(data.filePath(QStringLiteral("AuditDetails.dat")));
    if (details.open(QIODevice::WriteOnly))
        details.write("Site A\nSite A\nReason\nSub A\nMCC A\nFG A\n\n\n\n");
    details.close();
    const QString name = parser.value(theme).toLower();
    QFile ini(data.filePath(QStringLiteral("frontend.ini")));
    if (ini.open(QIODevice::WriteOnly))
        ini.write("[window]\ntheme=\"" +
                  (name == QLatin1String("dark")    ? QByteArray("Dark")
                   : name == QLatin1String("light") ? QByteArray("Light")
                                                    : QByteArray("System")) +
                  "\"\n");
    ini.close();

    ctl::ScriptedDialogs dialogs;
    TForm1::Options o;
    o.dataDir = data.path();
    o.dialogs = &dialogs;
    o.runTimers = false;
    TForm1 form(o);
    QTabWidget* pages = form.shell().PageControl1;
    for (int i = 0; i < pages->count(); ++i)
        pages->setTabVisible(i, true);
    form.resize(width, height);
    form.show();
    QCoreApplication::processEvents();
    form.resize(width, height); // the screen's free area may have cut it

    int status = 0;
    for (int i = 0; i < pages->count(); ++i) {
        pages->setCurrentIndex(i);
        QCoreApplication::processEvents();
        const QString page = pages->widget(i)->objectName();
        const QString file =
            QDir(folder).filePath(QStringLiteral("%1-%2.png").arg(i + 1, 2, 10, QLatin1Char('0')).arg(page));
        if (!form.grab().save(file, "PNG", 0)) { // the smallest file
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 2;
        }
        auto* area = qobject_cast<QScrollArea*>(pages->widget(i));
        QWidget* content = area ? area->widget() : pages->widget(i);
        for (const QString& cut : ctl::clippedTexts(content) + ctl::overlappingControls(content)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(page), qPrintable(cut));
            status = 1;
        }
    }
    std::printf("%d pages in %s\n", int(pages->count()), qPrintable(QDir::toNativeSeparators(folder)));
    return status;
}
