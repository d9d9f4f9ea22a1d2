/*
 * Compares a settings file with another file, or with the configuration of a relay, and prints the
 * settings that differ without showing a window. runHeadlessCompare parses the options, reads each
 * file once, and loads the bytes into the editors of an unshown window to have them checked; only
 * then are the texts parsed and compared. For a relay, readRelay lets a second unshown window
 * upload the blocks and writes its editors out as the same kind of text, so both sides go through
 * one parser.
 */
#include "app/HeadlessCompare.h"

#include "app/AppStart.h"
#include "app/HeadlessWindow.h"
#include "compare/SettingsCompare.h"
#include "link/ComPort.h"
#include "settings/SettingsFile.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QTextStream>
#include <memory>

namespace app {

namespace {

// Without dashes, as the parser wants them; wantsHeadlessCompare spells "--diff" out itself, so a
// new name has to be changed there too.
const char* const kDiff = "diff";
const char* const kFormat = "format";

// How long the relay may take for the upload of every block (the scheduler's
// read patience twice over, the bursts repeating meanwhile).
constexpr int kUploadPatienceMs = 15000;

// The window's editors, as the settings file reads and writes them.
settingsfile::Editors windowEditors(HeadlessWindow& window) {
    return settingsfile::editorsOf(window.root(), window.shell().controls, window.shell().st);
}

// The relay's configuration as a settings text, read through the connect
// upload by a window of its own with a throw-away data folder. Empty with
// `error` set when the port or the relay failed.
QStringList readRelay(const QString& port, QString* error) {
    const std::unique_ptr<HeadlessWindow> s = HeadlessWindow::scratch(true);
    // A failed connection tells its reason in a dialog; here the text of the last one, put on one
    // line, becomes the error.
    if (!s->connectTo(port)) {
        *error = oneLine(s->dialogs().last);
        return {};
    }
    rlink::LinkState& st = s->shell().st;
    QDeadlineTimer deadline(kUploadPatienceMs);
    // No event loop is running yet, so events are handled here. The wait ends when the upload is
    // done, the time is up or the port drops.
    while (st.connectUploadActive && !deadline.hasExpired() && s->comPort().connected())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // Looks at the upload again instead of the deadline, so one that finished just as time ran out
    // still counts. A dropped port fails even if the upload is no longer marked active.
    if (st.connectUploadActive || !s->comPort().connected()) {
        *error = QStringLiteral("The relay on %1 did not answer every block.").arg(port);
        return {};
    }
    return settingsfile::buildLines(windowEditors(*s));
}

} // namespace

QList<QCommandLineOption> headlessCompareOptions() {
    return {
        QCommandLineOption(
            QString::fromLatin1(kDiff),
            QStringLiteral("Compares the settings file A with the file B (or with the relay on --port) "
                           "setting by setting, then exits (0 same, 1 different, 2 unreadable)."),
            QStringLiteral("A")),
        QCommandLineOption(QString::fromLatin1(kFormat),
                           QStringLiteral("With --diff: \"tab\" (default) or \"csv\"."),
                           QStringLiteral("FORMAT")),
    };
}

bool wantsHeadlessCompare(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--diff") == 0 || qstrncmp(argv[i], "--diff=", 7) == 0) return true;
    return false;
}

int runHeadlessCompare(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTextStream err(stderr), out(stdout);
    // Standard error lists the files' problems: Qt's own notes would read as more.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& msg) {
        if (type == QtCriticalMsg || type == QtFatalMsg) QTextStream(stderr) << msg << Qt::endl;
    });
    QApplication a(argc, argv);
    nameApplication();

    QCommandLineParser parser;
    parser.addOptions(headlessCompareOptions());
    const QCommandLineOption port(QStringLiteral("port"), {}, QStringLiteral("PORT"));
    parser.addOption(port);
    // This option and the next are declared only so that they are accepted; neither is looked at
    // afterwards.
    parser.addOption(QCommandLineOption(QStringLiteral("data-dir"), {}, QStringLiteral("DIR")));
    parser.addOption(QCommandLineOption(QStringLiteral("no-splash")));
    // parse() and not process(): on a bad command line process() would exit with 1, which here
    // means that the two sides differ.
    if (!parser.parse(QApplication::arguments())) {
        err << "vorquel-frontend: " << parser.errorText() << Qt::endl;
        return 2;
    }
    const QString format = parser.isSet(QString::fromLatin1(kFormat))
                               ? parser.value(QString::fromLatin1(kFormat)).toLower()
                               : QStringLiteral("tab");
    if (format != QLatin1String("tab") && format != QLatin1String("csv")) {
        err << "vorquel-frontend: --format is \"tab\" or \"csv\"" << Qt::endl;
        return 2;
    }
    const QStringList rest = parser.positionalArguments();
    const bool withRelay = parser.isSet(port);
    // In "--diff A B", A is the value of the option and B the one positional argument; with --port
    // the relay is the second side, so none may be left.
    if (rest.size() != (withRelay ? 0 : 1)) {
        err << "vorquel-frontend: give --diff A.set B.set or --diff A.set --port PORT" << Qt::endl;
        return 2;
    }

    // The files: readable, a settings file, and without problems for the reader.
    QStringList paths = {parser.value(QString::fromLatin1(kDiff))};
    if (!withRelay) paths << rest.first();
    QList<QByteArray> bytes;
    for (const QString& path : paths) {
        QByteArray b;
        if (const QString error = settingsfile::readFile(path, &b); !error.isEmpty()) {
            err << error << Qt::endl;
            return 2;
        }
        bytes << b;
    }
    bool problems = false;
    {
        // Never shown, with a throw-away data folder: nothing of the user's is read or written.
        const std::unique_ptr<HeadlessWindow> checker = HeadlessWindow::scratch(false);
        // Both files are checked before giving up, so one run lists the problems of both. Messages
        // alone do not stop the comparison, only those that count as errors.
        for (int i = 0; i < paths.size(); ++i) {
            settingsfile::Editors e = windowEditors(*checker);
            const settingsfile::ReadResult r = settingsfile::loadIntoEditors(e, bytes[i]);
            for (const QString& m : r.messages)
                err << QFileInfo(paths[i]).fileName() << ": " << oneLine(m) << Qt::endl;
            problems = problems || r.hasErrors();
        }
    }
    if (problems) return 2;

    // From here on index 0 is file A and index 1 is file B or the relay, in sides and names alike.
    QList<QStringList> sides;
    for (const QByteArray& b : bytes)
        sides << settingsfile::splitLines(b);
    QStringList names = {QFileInfo(paths[0]).fileName()};
    if (withRelay) {
        QString error;
        const QStringList relay = readRelay(parser.value(port), &error);
        if (relay.isEmpty()) {
            err << error << Qt::endl;
            return 2;
        }
        sides << relay;
        names << QStringLiteral("Relay on %1").arg(parser.value(port));
    } else {
        names << QFileInfo(paths[1]).fileName();
    }

    const compare::Parsed left = compare::parseSettings(sides[0]);
    const compare::Parsed right = compare::parseSettings(sides[1]);
    const compare::Comparison c = compare::compareSides(left, right);
    // Points into c.rows, so c must stay alive and unchanged while the list is in use.
    std::vector<const compare::Row*> differing;
    for (const compare::Row& r : c.rows)
        if (r.differs()) differing.push_back(&r);
    const QStringList lines = format == QLatin1String("csv")
                                  ? compare::csvLines(differing, names[0], names[1])
                                  : compare::tabLines(differing);
    for (const QString& l : lines)
        out << l << '\n';
    out << (format == QLatin1String("csv") ? compare::csvField(compare::countsText(c))
                                           : compare::countsText(c))
        << '\n';
    out.flush();
    return c.matches() ? 0 : 1;
}

} // namespace app
