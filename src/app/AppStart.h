#pragma once

#include <QString>
#include <QStringList>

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
QString chooseDataDir(const QString& explicitDir, const QString& exeDir, QString* error = nullptr);
int run(int argc, char** argv);
// Application name, version and organisation for QCoreApplication.
void nameApplication();

} // namespace app
