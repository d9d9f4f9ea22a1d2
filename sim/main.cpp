// vorquel-relay-sim: a simulated relay on a pseudo-terminal. Prints the device
// to open as its first line and answers on it until SIGTERM or SIGINT.
#include "sim/PtyServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <unistd.h>

#ifndef VQ_VERSION
// Used only when the build passes no VQ_VERSION; the adjacent string literal is what --version
// prints.
#define VQ_VERSION "0.0"
#endif

namespace {

// Read end [0] is watched by the notifier in main, write end [1] is used by onSignal. They are
// global because a signal handler receives nothing but the signal number.
int g_signalPipe[2] = {-1, -1};

// Does no more than write one byte, since few functions may be called inside a signal handler and
// quitting the Qt loop is not one of them. The event loop picks the byte up and quits from normal
// code.
void onSignal(int) {
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &c, 1);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vorquel-relay-sim"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VQ_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Simulated Vorquel relay on a pseudo-terminal."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption revision(QStringLiteral("revision"),
                                      QStringLiteral("Firmware revision, two characters (default 5c)."),
                                      QStringLiteral("XX"), QStringLiteral("5c"));
    const QCommandLineOption silent(QStringLiteral("silent"), QStringLiteral("Answer nothing."));
    const QCommandLineOption corrupt(QStringLiteral("corrupt"),
                                     QStringLiteral("Share (0..1) of records sent with a broken digit."),
                                     QStringLiteral("SHARE"), QStringLiteral("0"));
    const QCommandLineOption dropWrites(QStringLiteral("drop-writes"),
                                        QStringLiteral("Accept write frames but keep the old blocks."));
    const QCommandLineOption delay(QStringLiteral("delay"), QStringLiteral("Delay before each reply, ms."),
                                   QStringLiteral("MS"), QStringLiteral("0"));
    const QCommandLineOption noPace(QStringLiteral("no-pace"),
                                    QStringLiteral("Send replies at once instead of at 19200 baud."));
    const QCommandLineOption fullHistory(QStringLiteral("full-history"),
                                         QStringLiteral("Start with 1400 events and 35 faults in the relay's memory."));
    const QCommandLineOption stopped(QStringLiteral("stopped"), QStringLiteral("The motor stands still."));
    const QCommandLineOption cutStream(QStringLiteral("cut-stream"),
                                       QStringLiteral("End fault and event transfers after K records."),
                                       QStringLiteral("K"), QStringLiteral("-1"));
    parser.addOptions({revision, silent, corrupt, dropWrites, delay, noPace, fullHistory, stopped, cutStream});
    // Handles --help, --version and unknown options by ending the process itself, so the code
    // below sees only options declared above. The name and version must be set before this call.
    parser.process(app);

    sim::SimOptions options;
    options.revision = parser.value(revision);
    // "5c" passes; "5" or "5c1" ends with exit code 2, which stands for bad options, while 1
    // stands for a failed system or server start.
    if (options.revision.size() != 2) {
        std::fprintf(stderr, "--revision needs two characters, e.g. 5c\n");
        return 2;
    }
    bool ok = true;
    options.corruptShare = parser.value(corrupt).toDouble(&ok);
    // ok is false for text that is not a number; 1.5 parses but fails the range test.
    if (!ok || options.corruptShare < 0 || options.corruptShare > 1) {
        std::fprintf(stderr, "--corrupt needs a share between 0 and 1\n");
        return 2;
    }
    options.replyDelayMs = parser.value(delay).toInt(&ok);
    if (!ok || options.replyDelayMs < 0) {
        std::fprintf(stderr, "--delay needs a number of milliseconds\n");
        return 2;
    }
    options.cutStreamAfter = parser.value(cutStream).toInt(&ok);
    // The default of -1 has to pass, so the lower limit is -1 and not 0: -1 and 0 are accepted, -2
    // is refused.
    if (!ok || options.cutStreamAfter < -1) {
        std::fprintf(stderr, "--cut-stream needs a number of records\n");
        return 2;
    }
    options.silent = parser.isSet(silent);
    options.dropWrites = parser.isSet(dropWrites);
    options.motorStopped = parser.isSet(stopped);
    // The option is negative and the field positive, hence the inversion: without --no-pace
    // replies are paced.
    options.paced = !parser.isSet(noPace);
    options.fullHistory = parser.isSet(fullHistory);

    // The pipe must exist before the handlers are installed, or an early signal would write to
    // descriptor -1.
    if (::pipe(g_signalPipe) != 0) {
        std::perror("pipe");
        return 1;
    }
    QSocketNotifier signalNotifier(g_signalPipe[0], QSocketNotifier::Read);
    // Quitting makes exec() return 0, so a stop by signal is a normal exit and the locals of main
    // are destroyed in order.
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &app, [] {
        char c;
        [[maybe_unused]] const ssize_t n = ::read(g_signalPipe[0], &c, 1);
        QCoreApplication::quit();
    });
    // Installed before the server starts. A signal arriving before exec() leaves its byte in the
    // pipe, and the loop quits as soon as it runs.
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);

    sim::PtyServer server(options);
    if (!server.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(server.errorString()));
        return 1;
    }
    std::printf("%s\n", qPrintable(server.slavePath()));
    // Standard output is fully buffered when it is a pipe; without the flush a program waiting for
    // the device path would not get it while the simulator runs.
    std::fflush(stdout);
    return app.exec();
}
