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
};

// Parses the command line (after QApplication exists). Exits for --help and
// --version, and on errors, as QCommandLineParser does.
StartOptions parseCommandLine(const QStringList& arguments);
// The application folder: the executable's folder when writable (a portable
// install), else the per-user data folder; an explicit folder wins.
QString chooseDataDir(const QString& explicitDir, const QString& exeDir);
int run(int argc, char** argv);
// Application name, version and organisation for QCoreApplication.
void nameApplication();

} // namespace app
