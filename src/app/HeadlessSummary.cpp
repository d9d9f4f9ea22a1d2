/*
 * Answers a record-file summary request on the console: a raw scan of the arguments decides
 * whether the mode applies, then the parser takes them properly, and the file is read and turned
 * into lines. Results go to standard output and failures to standard error, so the summary can be
 * piped on its own.
 */
#include "app/HeadlessSummary.h"

#include "app/AppStart.h"
#include "recordview/RecordFile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

namespace app {

QList<QCommandLineOption> headlessSummaryOptions() {
    return {QCommandLineOption(
        QStringLiteral("summary"),
        QStringLiteral("Prints the counts, dates, trips per cause and breaker clearing-time "
                       "line of the event or fault file FILE, then exits."),
        QStringLiteral("FILE"))};
}

bool wantsHeadlessSummary(int argc, char** argv) {
    // Starts at 1 to skip the program name. The 10 is the length of "--summary=", so "--summary=a"
    // matches while "--summaryX" matches neither form.
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--summary") == 0 || qstrncmp(argv[i], "--summary=", 10) == 0) return true;
    return false;
}

int runHeadlessSummary(int argc, char** argv) {
    QCoreApplication core(argc, argv);
    nameApplication();
    QTextStream out(stdout), err(stderr);
    QCommandLineParser parser;
    parser.addOptions(headlessSummaryOptions());
    parser.addOption(QCommandLineOption(QStringLiteral("data-dir"), {}, QStringLiteral("DIR")));
    parser.addOption(QCommandLineOption(QStringLiteral("no-splash")));
    // A stray positional argument leaves the parser's error text empty, and the usage hint is
    // printed instead.
    if (!parser.parse(QCoreApplication::arguments()) || !parser.positionalArguments().isEmpty()) {
        err << "vorquel-frontend: "
            << (parser.errorText().isEmpty() ? QStringLiteral("give --summary FILE") : parser.errorText())
            << Qt::endl;
        return 2;
    }
    const QString path = parser.value(QStringLiteral("summary"));
    const recordview::ReadResult r = recordview::readRecordFile(path);
    if (!r.ok) {
        err << QFileInfo(path).fileName() << ": " << r.error << Qt::endl;
        return 2;
    }
    for (const QString& line : recordview::summaryLines(r.file, QFileInfo(path).fileName()))
        out << line << '\n';
    out.flush();
    return 0;
}

} // namespace app
