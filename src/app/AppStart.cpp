/*
 * Starts the program: run() looks through the raw arguments and hands over to the first mode that
 * matches, from help and access values through the commands without a window to the main window.
 * That choice comes before an application object is made, since a process may hold only one at a
 * time and its kind depends on the mode. parseCommandLine turns the options into StartOptions,
 * chooseDataDir settles the folder, and nameApplication has to run before it because the per-user
 * folder depends on the names it sets.
 */
#include "app/AppStart.h"

#include "app/FirstStart.h"
#include "app/HeadlessCompare.h"
#include "app/HeadlessSummary.h"
#include "app/FrontPage.h"
#include "app/HeadlessRecords.h"
#include "app/HeadlessSettingsFile.h"
#include "app/HeadlessSettings.h"
#include "app/MainWindow.h"
#include "access/ConsoleEcho.h"
#include "access/PasswordStore.h"
#include "link/CommSetup.h"
#include "link/Port.h"
#include "link/Trace.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace app {

StartOptions parseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Front end for Vorquel motor protection relays."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Adds NAME to the port list and selects it (\"sim\": the simulated relay)."),
                                  QStringLiteral("NAME"));
    const QCommandLineOption connect(QStringLiteral("connect"), QStringLiteral("Opens the port once the window shows."));
    const QCommandLineOption dataDir(QStringLiteral("data-dir"),
                                     QStringLiteral("Folder of VQ.dat, AUDIT_SET.dat and AuditDetails.dat."),
                                     QStringLiteral("DIR"));
    const QCommandLineOption noSplash(QStringLiteral("no-splash"), QStringLiteral("Skips the start-up picture."));
    const QCommandLineOption setAccess(
        QStringLiteral("set-access"),
        QStringLiteral("Stores the factory, service or calibration access value read from standard input, then exits."),
        QStringLiteral("NAME"));
    const QCommandLineOption trace(
        QStringLiteral("trace"),
        QStringLiteral("Writes every frame sent and every packet received to FILE, one tab-separated line each."),
        QStringLiteral("FILE"));
    // Listed for --help; the headless settings commands parse them themselves.
    const QCommandLineOption saveSettings(
        QStringLiteral("save-settings"),
        QStringLiteral("Reads every block from the relay on --port and saves them to FILE, without a window."),
        QStringLiteral("FILE"));
    const QCommandLineOption writeSettings(
        QStringLiteral("write-settings"),
        QStringLiteral("Checks FILE and writes its blocks to the relay on --port, without a window."),
        QStringLiteral("FILE"));
    const QCommandLineOption blocks(QStringLiteral("blocks"),
                                    QStringLiteral("With --write-settings: the blocks to write (settings, logic, "
                                                   "starter, relays, comms, drive, ext-modules, int-comms, ext-comms)."),
                                    QStringLiteral("LIST"));
    parser.addOptions({port, connect, dataDir, noSplash, setAccess, trace, saveSettings, writeSettings, blocks});
    // Registered so that this parser does not reject them as unknown; their values do not reach
    // StartOptions.
    parser.addOptions(headlessRecordOptions());
    parser.addOptions(headlessSettingsFileOptions());
    parser.addOptions(headlessCompareOptions());
    parser.addOptions(headlessSummaryOptions());
    parser.process(arguments);
    StartOptions o;
    o.port = parser.value(port);
    o.connect = parser.isSet(connect);
    o.dataDir = parser.value(dataDir);
    o.splash = !parser.isSet(noSplash);
    o.setAccess = parser.value(setAccess);
    o.trace = parser.value(trace);
    return o;
}

// Both signs are needed: a portable copy may sit in a folder named bin too. For /opt/vq/bin the
// second test looks for the folder /opt/vq/share/vorquel-frontend.
bool installedLayout(const QString& exeDir) {
    const QDir exe(exeDir);
    return exe.dirName() == QLatin1String("bin") &&
           QFileInfo(exe.filePath(QStringLiteral("../share/vorquel-frontend"))).isDir();
}

QString chooseDataDir(const QString& explicitDir, const QString& exeDir, QString* error) {
    if (!explicitDir.isEmpty()) {
        // Made absolute, so a later change of the working folder does not move the data.
        const QString dir = QDir(explicitDir).absolutePath();
        std::error_code ec;
        // Missing parent folders are made too, and an existing folder is no error. With ec passed,
        // a failure is reported there instead of thrown; the UTF-16 path keeps names outside the
        // local 8-bit encoding intact.
        std::filesystem::create_directories(std::filesystem::path(dir.toStdU16String()), ec);
        if (!ec && !QFileInfo(dir).isDir()) ec = std::make_error_code(std::errc::not_a_directory);
        if (ec) {
            if (error)
                *error = QStringLiteral("Cannot create the data folder \"%1\": %2.")
                             .arg(QDir::toNativeSeparators(dir), QString::fromLocal8Bit(ec.message()));
            return {};
        }
        return dir;
    }
    // Writable executable folder: a portable install keeps its files beside
    // it. An installed one never does, whoever runs it.
    if (!installedLayout(exeDir)) {
        // Creating a real file settles whether the folder is writable, which permission flags do
        // not always tell. The name gets a unique ending, and the file is removed when probe goes
        // out of scope, on the return as well.
        QTemporaryFile probe(QDir(exeDir).filePath(QStringLiteral("vq_probe_XXXXXX")));
        if (probe.open())
            return exeDir;
    }
    // Qt builds this path from the organisation and application names, so nameApplication must
    // have run or the folder would be a different one.
    const QString user = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(user);
    return user;
}

void nameApplication() {
    QCoreApplication::setApplicationName(QStringLiteral("Vorquel Frontend"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VQ_VERSION));
    QCoreApplication::setOrganizationName(QStringLiteral("Vorquel"));
}

bool prepareDataDir(const StartOptions& options, QString* dataDir, QString* error) {
    const QString exeDir = QCoreApplication::applicationDirPath();
    *dataDir = chooseDataDir(options.dataDir, exeDir, error);
    if (dataDir->isEmpty())
        return false;
    // A folder of its own starts with the default audit details, as the
    // per-user folder of an installed front end does (the build puts the
    // default beside the executable).
    if (QDir(*dataDir) != QDir(exeDir))
        copyDefaultFile(*dataDir, QStringLiteral("AuditDetails.dat"), defaultFileFolders(exeDir) << exeDir);
    return true;
}

// The trace is opened first, so when that fails no data folder has been made.
bool prepareFolderAndTrace(const StartOptions& options, QString* dataDir, rlink::TraceWriter& trace, QString* error) {
    // A trace that cannot be written is a start-up error, never silently missing.
    if (!options.trace.isEmpty() && !trace.open(options.trace, error))
        return false;
    return prepareDataDir(options, dataDir, error);
}

void keepQtNotesOffStandardError() {
    // Installed for the whole process, so it has to precede the application object, whose
    // construction may already print notes. A fatal message still ends the program once the
    // handler returns.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& msg) {
        if (type == QtCriticalMsg || type == QtFatalMsg) {
            std::fprintf(stderr, "%s\n", msg.toLocal8Bit().constData());
            std::fflush(stderr);
        }
    });
}

std::unique_ptr<QApplication> headlessApplication(int& argc, char** argv) {
    // The platform is chosen while QApplication is constructed, so the variable has to be set
    // before that. An empty value counts as not set.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    keepQtNotesOffStandardError();
    auto app = std::make_unique<QApplication>(argc, argv);
    nameApplication();
    return app;
}

namespace {
// A start-up error: told on the error output, exit code 2 as for a wrong
// command line.
int startError(const QString& text) {
    QTextStream(stderr) << text << "\n";
    return 2;
}

// Help and version need no window: they are answered before any is made,
// so that they work where there is no display.
bool wantsHelpOrVersion(int argc, char** argv) {
    // Scans argv itself because Qt's argument list needs an application object. Starts at 1 to
    // skip the program name.
    for (int i = 1; i < argc; ++i)
        for (const char* o : {"--help", "-h", "-?", "--help-all", "--version", "-v"})
            if (qstrcmp(argv[i], o) == 0)
                return true;
    return false;
}

bool wantsSetAccess(int argc, char** argv) {
    // Comparing the first 12 characters accepts both "--set-access" and "--set-access=service".
    for (int i = 1; i < argc; ++i)
        if (qstrncmp(argv[i], "--set-access", 12) == 0)
            return true;
    return false;
}
} // namespace

int run(int argc, char** argv) {
    if (wantsHelpOrVersion(argc, argv)) {
        QCoreApplication core(argc, argv);
        nameApplication();
        parseCommandLine(QCoreApplication::arguments()); // prints and exits
        return 0;
    }
    // Provisioning an access value needs no window (and may run where there is
    // no display).
    if (wantsSetAccess(argc, argv)) {
        keepQtNotesOffStandardError();
        QCoreApplication core(argc, argv);
        nameApplication();
        const StartOptions options = parseCommandLine(QCoreApplication::arguments());
        QString error;
        // Not prepareDataDir: this command needs only the folder, so no default audit details are
        // copied.
        const QString dataDir = chooseDataDir(options.dataDir, QCoreApplication::applicationDirPath(), &error);
        if (dataDir.isEmpty()) return startError(error);
        QTextStream in(stdin), out(stdout), err(stderr);
        // The value is a secret: not shown while it is typed on a terminal.
        const passwords::ConsoleEchoOff quiet;
        return passwords::runSetAccess(dataDir, options.setAccess, in, out, err);
    }
    // Each of these gets argc and argv with no application object made yet. When the arguments fit
    // several, the first test in this order decides.
    if (wantsHeadlessSummary(argc, argv))
        return runHeadlessSummary(argc, argv);
    if (wantsHeadlessCompare(argc, argv))
        return runHeadlessCompare(argc, argv);
    if (wantsHeadlessRecords(argc, argv))
        return runHeadlessRecords(argc, argv);
    if (wantsHeadlessSettingsFile(argc, argv))
        return runHeadlessSettingsFile(argc, argv);
    if (wantsHeadlessSettings(argc, argv))
        return runHeadlessSettings(argc, argv);
    QApplication a(argc, argv);
    nameApplication();
    const StartOptions options = parseCommandLine(QApplication::arguments());

    // Declared before form and so destroyed after it: the form's port is given the address of
    // trace as an observer.
    rlink::TraceWriter trace;
    QString error;
    if (!options.trace.isEmpty() && !trace.open(options.trace, &error))
        return startError(error);
    TForm1::Options formOptions;
    // The window shows as soon as its first page is built; the others follow
    // when first needed.
    formOptions.deferPages = true;
    if (!prepareDataDir(options, &formOptions.dataDir, &error)) {
        // The text goes to standard error first, because the box below waits for an answer; a
        // start from the desktop may show only the box.
        const int rc = startError(error);
        QMessageBox::critical(nullptr, QCoreApplication::applicationName(), error);
        return rc;
    }
    TForm1 form(formOptions);
    if (trace.isTracing()) {
        form.ComPort1().addObserver(&trace);
        // Told from inside a record or timer handler: the message waits its turn.
        trace.onFailed = [&form](const QString& message) {
            // message is captured by value because the reference may be gone when the timer fires,
            // and form as the timer's context drops the call if the window no longer exists.
            QTimer::singleShot(0, &form, [&form, message] { form.shell().dialogs->error(message); });
        };
    }
    if (!options.port.isEmpty()) {
        const QString name = options.port == QLatin1String("sim") ? rlink::kSimPortName : options.port;
        form.Form2().selectPort(name);
    }
    if (options.splash) {
        TfFrontPage splash;
        // Returns after the splash has closed, so the main window appears only then. The splash
        // waits in an event loop of its own, where messages queued above can already show.
        splash.showAndWait();
    }
    form.show();
    // Queued, so it runs once exec() handles events, after the window was shown. The connection is
    // tested when the timer fires, so a port opened in the meantime is left alone.
    if (options.connect)
        QTimer::singleShot(0, &form, [&form] {
            if (!form.ComPort1().connected())
                form.Connect1Click();
        });
    return a.exec();
}

} // namespace app
