#include "app/AppStart.h"

#include "app/FrontPage.h"
#include "app/HeadlessRecords.h"
#include "app/HeadlessSettings.h"
#include "app/MainWindow.h"
#include "access/PasswordStore.h"
#include "link/CommSetup.h"
#include "link/Port.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTextStream>
#include <QTimer>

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
    parser.addOptions({port, connect, dataDir, noSplash, setAccess, saveSettings, writeSettings, blocks});
    parser.addOptions(headlessRecordOptions());
    parser.process(arguments);
    StartOptions o;
    o.port = parser.value(port);
    o.connect = parser.isSet(connect);
    o.dataDir = parser.value(dataDir);
    o.splash = !parser.isSet(noSplash);
    o.setAccess = parser.value(setAccess);
    return o;
}

QString chooseDataDir(const QString& explicitDir, const QString& exeDir) {
    if (!explicitDir.isEmpty()) {
        QDir().mkpath(explicitDir);
        return QDir(explicitDir).absolutePath();
    }
    // Writable executable folder: a portable install keeps its files beside it.
    QTemporaryFile probe(QDir(exeDir).filePath(QStringLiteral("vq_probe_XXXXXX")));
    if (probe.open())
        return exeDir;
    const QString user = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(user);
    return user;
}

void nameApplication() {
    QCoreApplication::setApplicationName(QStringLiteral("Vorquel Frontend"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VQ_VERSION));
    QCoreApplication::setOrganizationName(QStringLiteral("Vorquel"));
}

namespace {
bool wantsSetAccess(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (qstrncmp(argv[i], "--set-access", 12) == 0)
            return true;
    return false;
}
} // namespace

int run(int argc, char** argv) {
    // Provisioning an access value needs no window (and may run where there is
    // no display).
    if (wantsSetAccess(argc, argv)) {
        QCoreApplication core(argc, argv);
        nameApplication();
        const StartOptions options = parseCommandLine(QCoreApplication::arguments());
        QTextStream in(stdin), out(stdout);
        return passwords::runSetAccess(chooseDataDir(options.dataDir, QCoreApplication::applicationDirPath()),
                                       options.setAccess, in, out);
    }
    if (wantsHeadlessRecords(argc, argv))
        return runHeadlessRecords(argc, argv);
    if (wantsHeadlessSettings(argc, argv))
        return runHeadlessSettings(argc, argv);
    QApplication a(argc, argv);
    nameApplication();
    const StartOptions options = parseCommandLine(QApplication::arguments());

    TForm1::Options formOptions;
    formOptions.dataDir = chooseDataDir(options.dataDir, QApplication::applicationDirPath());
    TForm1 form(formOptions);
    if (!options.port.isEmpty()) {
        const QString name = options.port == QLatin1String("sim") ? rlink::kSimPortName : options.port;
        form.Form2().selectPort(name);
    }
    if (options.splash) {
        TfFrontPage splash;
        splash.exec();
    }
    form.show();
    if (options.connect)
        QTimer::singleShot(0, &form, [&form] {
            if (!form.ComPort1().connected())
                form.Connect1Click();
        });
    return a.exec();
}

} // namespace app
