#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QApplication;

namespace rlink {
class TraceWriter;
}

namespace app {

struct StartOptions {
    QString port;     // --port NAME ("sim": the simulated relay)
    bool connect = false;
    QString dataDir;  // --data-dir DIR
    bool splash = true;
    QString setAccess; // --set-access NAME: store an access value read from standard input
    QString trace;     // --trace FILE: every frame on the line to FILE
};

// Parses the command line (after QApplication exists). Exits for --help and
// --version, and on errors, as QCommandLineParser does.
StartOptions parseCommandLine(const QStringList& arguments);
// The application folder: the executable's folder when writable (a portable
// install), else the per-user data folder; an explicit folder wins and is
// made when it is not there. Empty, with *error naming the folder and the
// reason, when the explicit folder cannot be made.
// An executable in an installed layout (a "bin" folder beside
// share/vorquel-frontend) always uses the per-user folder, even where it
// could write beside itself (run as root).
QString chooseDataDir(const QString& explicitDir, const QString& exeDir, QString* error = nullptr);
bool installedLayout(const QString& exeDir);
int run(int argc, char** argv);
// Application name, version and organisation for QCoreApplication.
void nameApplication();

// What every mode that talks to a relay does with the shared options before
// it builds its window: the application folder (the chosen one, never the
// executable's when a folder is given; a folder other than the executable's
// gets the default audit details), and the trace file. False with *error
// when either cannot be used: the caller exits with 2.
bool prepareFolderAndTrace(const StartOptions& options, QString* dataDir, rlink::TraceWriter& trace, QString* error);
// The folder part of it alone.
bool prepareDataDir(const StartOptions& options, QString* dataDir, QString* error);
// Qt's own notes (platform plugin, runtime folder) are no business of a
// command whose standard error carries its messages: only Qt's critical
// errors still go there.
void keepQtNotesOffStandardError();
// The application object of a command without a window: no display needed
// (offscreen unless the environment names a platform), Qt's notes kept off
// standard error, the application named. argc must outlive it.
std::unique_ptr<QApplication> headlessApplication(int& argc, char** argv);

} // namespace app
