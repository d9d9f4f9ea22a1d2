// --save-settings and --write-settings: a relay's whole configuration to a
// settings file and back, with no window and no message box. Reasons go to
// standard error; exit 0 on success, 1 when a block was not answered or a
// write not confirmed (or the file has errors), 2 when it could not run.
#include "app/HeadlessSettings.h"

#include "app/AppStart.h"
#include "app/HeadlessWindow.h"
#include "config/LogicStarterFields.h"
#include "writeset/WritePopup.h"
#include "link/ComPort.h"
#include "controls/Progress.h"

#include <QApplication>
#include <QCheckBox>
#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QTextStream>
#include <memory>

// The settings file's reader and writer come with the settings-file commands.
#if __has_include("settings/SettingsFile.h")
#include "settings/SettingsFile.h"
#define VQ_HAVE_SETTINGS_FILE 1
#endif

namespace app {

#ifdef VQ_HAVE_SETTINGS_FILE
namespace {

// How long a relay may take for the connect upload: twice the longest read
// patience of the scheduler (20 polls of 350 ms), the bursts repeating meanwhile.
constexpr int kUploadPatienceMs = 15000;
// A whole write of every block, each at its patience.
constexpr int kWritePatienceMs = 120000;

void runUntil(const std::function<bool()>& done, int ms) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

// Messages go to standard error, one line each; every question is answered
// No, every dialog Cancel.
class Session {
public:
    Session(HeadlessWindow& window, QTextStream& err) : err(err), window(window), dialogs(window.dialogs()) {
        dialogs.onMessage = [this](ctl::MsgKind, const QString& text) {
            if (echo)
                this->err << oneLine(text) << Qt::endl;
        };
        // The pages as the window's first tick leaves them, before any file is
        // read; the window's own start-up notes (a missing audit details file)
        // are no business of a settings command.
        window.adjustToRevisionNow();
        echo = true;
    }
    // The port closes while its messages still have somewhere to go.
    ~Session() {
        window.disconnectPort();
        dialogs.onMessage = nullptr;
    }

    // Opens the port and waits for the connect upload. 0 when every block of
    // it arrived on a port that is still open, 1 (blocks missing) or 2.
    int connectAndUpload(const QString& port) {
        echo = false;
        const bool open = window.connectTo(port);
        echo = true;
        rlink::ComPort& com = window.comPort();
        if (!open) {
            err << "Cannot open port " << port << ": " << oneLine(dialogs.last) << Qt::endl;
            return 2;
        }
        rlink::LinkState& st = window.shell().st;
        // The blocks still awaited, as of the last packet: closing the port
        // forgets them. Connected after the dispatcher, so it sees each
        // packet's outcome.
        QStringList missing = st.pendingReadNames();
        const QMetaObject::Connection watch = QObject::connect(&com, &rlink::ComPort::packet, window.root(), [&] {
            if (com.connected())
                missing = st.pendingReadNames();
        });
        const int before = dialogs.count;
        echo = false; // "All settings uploaded", the lost port's box
        runUntil([&] { return !st.connectUploadActive; }, kUploadPatienceMs);
        echo = true;
        QObject::disconnect(watch);
        // A closed port has also forgotten the relay's revision, which the
        // file's header and its voltage line need.
        if (!com.connected()) {
            err << "The port " << com.portName();
            if (missing.isEmpty())
                err << " closed before the settings could be used." << Qt::endl;
            else
                err << " closed before every block arrived; missing: " << missing.join(QStringLiteral(", "))
                    << Qt::endl;
            if (dialogs.count > before)
                err << oneLine(dialogs.last) << Qt::endl;
            return 1;
        }
        if (!st.connectUploadActive)
            return 0;
        err << "The relay did not answer every block: " << st.pendingReadNames().join(QStringLiteral(", "))
            << Qt::endl;
        return 1;
    }

    settingsfile::Editors editors() {
        return settingsfile::editorsOf(window.root(), window.shell().controls, window.shell().st);
    }

    QTextStream& err;
    HeadlessWindow& window;
    HeadlessDialogs& dialogs;
    bool echo = false;
};

// --blocks names to write steps.
std::optional<QList<int>> stepsOf(const QString& list, int starterType, QString* bad) {
    QList<int> steps;
    for (QString name : list.split(u',', Qt::SkipEmptyParts)) {
        name = name.trimmed().toLower();
        int step = -1;
        if (name == QLatin1String("relays"))
            step = starterType > 0 ? 2 : 1; // the output relays go with the block that carries them
        else if (name == QLatin1String("comms") || name == QLatin1String("int-comms"))
            step = 3;
        else
            for (int k = 0; k < config::kWriteSteps; ++k)
                if (const char* cli = config::kWriteStepDefs[size_t(k)].cliName; cli && name == QLatin1String(cli))
                    step = k;
        if (step < 0) {
            *bad = name;
            return std::nullopt;
        }
        if (!steps.contains(step))
            steps.append(step);
    }
    std::sort(steps.begin(), steps.end());
    return steps;
}

int saveFromRelay(Session& session, const QString& port, const QString& out) {
    if (const int rc = session.connectAndUpload(port); rc != 0)
        return rc;
    const QByteArray bytes = settingsfile::renderSettings(session.editors());
    if (const QString error = settingsfile::saveAtomically(out, bytes); !error.isEmpty()) {
        session.err << error << Qt::endl;
        return 2;
    }
    return 0;
}

int writeToRelay(Session& session, const QString& port, const QString& in, const QString& blocks, bool blocksSet) {
    QString bad;
    if (blocksSet && !stepsOf(blocks, 0, &bad)) {
        session.err << "Unknown block \"" << bad
                    << "\" (settings, logic, starter, relays, comms, drive, ext-modules, int-comms, ext-comms)"
                    << Qt::endl;
        return 2;
    }
    QByteArray bytes;
    if (const QString error = settingsfile::readFile(in, &bytes); !error.isEmpty()) {
        session.err << error << Qt::endl;
        return 2;
    }
    // Checked before anything is sent.
    {
        settingsfile::Editors e = session.editors();
        const settingsfile::ReadResult check = settingsfile::loadIntoEditors(e, bytes);
        if (check.hasErrors()) {
            for (const QString& m : check.messages)
                session.err << oneLine(m) << Qt::endl;
            return 1;
        }
    }
    Shell& sh = session.window.shell();
    // The reader took the file's firmware revision (and shaped the pages by
    // it): the relay tells its own.
    sh.setRevision(rlink::kRevNoRelay);
    session.window.adjustToRevisionNow();
    if (const int rc = session.connectAndUpload(port); rc != 0)
        return rc;
    // The upload filled the editors with the relay's values: the file's go
    // over them, after the upload, and late answers leave them alone.
    const QString relayRevision = sh.revision();
    QString voltageNotOffered;
    auto applyFile = [&] {
        settingsfile::Editors e = session.editors();
        settingsfile::loadIntoEditors(e, bytes);
        const QString fileRevision = sh.revision();
        sh.setRevision(relayRevision);
        session.window.adjustToRevisionNow();
        voltageNotOffered = settingsfile::carryVoltage(sh.controls, fileRevision, relayRevision);
    };
    applyFile();

    auto* ws = session.window.find<config::WriteSet>();
    ws->adjustToRevision();
    QList<int> steps;
    if (blocksSet) {
        steps = *stepsOf(blocks, config::starterType(sh), &bad);
    } else {
        // What the dialog offers this relay; calibration never from here.
        for (int k = 0; k < config::kCalibrationStep; ++k)
            if (k != config::kExtCommsStep || ws->frmWriteSet->box(k)->isVisibleTo(ws->frmWriteSet))
                steps.append(k);
    }
    bool allConfirmed = true;
    QList<int> confirmed;
    QTextStream out(stdout);
    // The relay keeps its own voltage selection then: said, and not a success.
    if (!voltageNotOffered.isEmpty() && steps.contains(0)) {
        out << config::kWriteStepDefs[0].caption << ": Voltage selection " << voltageNotOffered
            << " is not offered by this relay: not written" << Qt::endl;
        allConfirmed = false;
    }
    // A named block this relay's firmware does not have is not written.
    const bool extComms = ws->frmWriteSet->box(config::kExtCommsStep)->isVisibleTo(ws->frmWriteSet);
    if (!extComms && steps.removeAll(config::kExtCommsStep) > 0) {
        out << config::kWriteStepDefs[config::kExtCommsStep].caption << ": not on this relay" << Qt::endl;
        allConfirmed = false;
    }
    for (int k = 0; k < config::kWriteSteps; ++k)
        ws->frmWriteSet->box(k)->setChecked(steps.contains(k));

    bool done = false;
    int messagesBefore = 0;
    ws->stepDone = [&](const config::WriteSet::StepResult& r) {
        const QString caption = QString::fromLatin1(config::kWriteStepDefs[size_t(r.step)].caption);
        QString text = r.text;
        bool ok = r.dialog && !r.failed;
        if (!r.dialog)
            text = session.dialogs.count > messagesBefore ? session.dialogs.last : QStringLiteral("not written");
        out << caption << ": " << oneLine(text) << Qt::endl;
        allConfirmed = allConfirmed && ok;
        if (ok)
            confirmed.append(r.step);
        messagesBefore = session.dialogs.count;
    };
    ws->finished = [&] { done = true; };
    session.echo = false; // each block's line says it
    messagesBefore = session.dialogs.count;
    ws->start();
    TfrmProgress& progress = session.window.progress();
    runUntil(
        [&] {
            // Nobody reads a failure's dialog here: close it as its Ok would.
            if (progress.isShowing() && progress.okEnabled())
                progress.btOkClick();
            return done;
        },
        kWritePatienceMs);
    session.echo = true;
    if (!done) {
        session.err << "The write did not finish in time." << Qt::endl;
        return 1;
    }
    // A sequence that ended early (a failed write, a lost port) left blocks unwritten.
    if (sh.st.massDownloadStep <= config::kWriteSteps) {
        if (allConfirmed)
            session.err << "The write ended before every block was written." << Qt::endl;
        return 1;
    }
    // Each block the relay confirmed must now hold what the file says: the
    // file once more beside the relay's last records.
    if (!session.window.comPort().connected()) {
        session.err << "The port " << session.window.comPort().portName() << " closed before the blocks were checked."
                    << Qt::endl;
        return 1;
    }
    applyFile();
    ws->refreshChanges();
    bool same = true;
    for (int k : confirmed) {
        const QString caption = QString::fromLatin1(config::kWriteStepDefs[size_t(k)].caption);
        const QString note = ws->frmWriteSet->changes(k)->text();
        if (note.isEmpty() || note == QLatin1String("unchanged"))
            continue;
        same = false;
        out << caption << ": the relay does not hold the file's values (" << note << ")" << Qt::endl;
        for (const config::Difference& d : ws->frmWriteSet->differences)
            if (d.block == caption)
                session.err << caption << ": " << d.label << ": relay " << d.relay << ", file " << d.toWrite
                            << Qt::endl;
    }
    return allConfirmed && same ? 0 : 1;
}

} // namespace
#endif

bool wantsHeadlessSettings(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--save-settings") == 0 || qstrcmp(argv[i], "--write-settings") == 0 ||
            qstrncmp(argv[i], "--save-settings=", 16) == 0 || qstrncmp(argv[i], "--write-settings=", 17) == 0)
            return true;
    return false;
}

int runHeadlessSettings(int argc, char** argv) {
    // No window and no display needed.
    const std::unique_ptr<QApplication> app = headlessApplication(argc, argv);
    QTextStream err(stderr);

    QCommandLineParser parser;
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port of the relay."), QStringLiteral("PORT"));
    const QCommandLineOption dataDir(QStringLiteral("data-dir"), QStringLiteral("Application folder."),
                                     QStringLiteral("DIR"));
    const QCommandLineOption save(QStringLiteral("save-settings"), QStringLiteral("Settings file to write."),
                                  QStringLiteral("OUT.set"));
    const QCommandLineOption write(QStringLiteral("write-settings"), QStringLiteral("Settings file to write to the relay."),
                                   QStringLiteral("IN.set"));
    const QCommandLineOption blocks(QStringLiteral("blocks"), QStringLiteral("Blocks to write."), QStringLiteral("LIST"));
    const QCommandLineOption noSplash(QStringLiteral("no-splash"), QStringLiteral("Ignored here."));
    const QCommandLineOption trace(QStringLiteral("trace"), QStringLiteral("Trace file."), QStringLiteral("FILE"));
    parser.addOptions({port, dataDir, save, write, blocks, noSplash, trace});
    if (!parser.parse(QApplication::arguments())) {
        err << parser.errorText() << Qt::endl;
        return 2;
    }
    if (parser.isSet(save) == parser.isSet(write)) {
        err << "Give one of --save-settings and --write-settings." << Qt::endl;
        return 2;
    }
    if (parser.value(port).isEmpty()) {
        err << "--save-settings and --write-settings need --port PORT." << Qt::endl;
        return 2;
    }
    if (parser.isSet(blocks) && !parser.isSet(write)) {
        err << "--blocks goes with --write-settings." << Qt::endl;
        return 2;
    }

#ifdef VQ_HAVE_SETTINGS_FILE
    StartOptions shared;
    shared.dataDir = parser.value(dataDir);
    shared.trace = parser.value(trace);
    QString error;
    const std::unique_ptr<HeadlessWindow> window =
        HeadlessWindow::forRelay(shared, [&err](const QString& message) { err << message << Qt::endl; }, &error);
    if (!window) {
        err << error << Qt::endl;
        return 2;
    }
    Session session(*window, err);
    if (parser.isSet(save))
        return saveFromRelay(session, parser.value(port), parser.value(save));
    return writeToRelay(session, parser.value(port), parser.value(write), parser.value(blocks), parser.isSet(blocks));
#else
    err << "This build has no settings files." << Qt::endl;
    return 2;
#endif
}

} // namespace app
