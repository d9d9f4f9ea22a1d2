#include "app/HeadlessSettingsFile.h"

#include "app/AppStart.h"
#include "app/HeadlessWindow.h"
#include "link/Trace.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsPrint.h"

#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>
#include <memory>

namespace app {

namespace {

// The option definitions and the parser lookups share these names. The early scan of the raw
// arguments spells its own "--check" and "--print", so a renamed option has to change there too.
const char* const kCheck = "check";
const char* const kPrint = "print";
const char* const kPdf = "pdf";

// The text goes in as an argument of "%s", so a percent sign in a file name or message prints as
// it is. The temporary byte array lives until the call returns, which keeps the pointer valid.
void say(const QString& text) {
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

// The prefix marks mistakes in the arguments; problems of the file are printed without it.
void sayTagged(const QString& text) { say(QStringLiteral("vorquel-frontend: ") + text); }

// One message per line, as the file error dialog lists them.
void listProblems(const QStringList& messages) {
    for (const QString& m : messages)
        say(oneLine(m));
}

} // namespace

QList<QCommandLineOption> headlessSettingsFileOptions() {
    return {
        QCommandLineOption(QString::fromLatin1(kCheck),
                           QStringLiteral("Lists the problems of the settings file FILE, then exits (0 none, 1 found)."),
                           QStringLiteral("FILE")),
        QCommandLineOption(QString::fromLatin1(kPrint),
                           QStringLiteral("Writes the report of the settings file FILE to the PDF named by --pdf."),
                           QStringLiteral("FILE")),
        QCommandLineOption(QString::fromLatin1(kPdf), QStringLiteral("With --print: the PDF file to write."),
                           QStringLiteral("OUT")),
    };
}

// Works on the raw arguments, so it needs no application object. "--check" and "--check=FILE" both
// match, while a longer word such as "--checksum" does not, because the prefix must end in an
// equals sign. A lone --pdf does not match either.
bool wantsHeadlessSettingsFile(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        for (const char* name : {"--check", "--print"})
            if (a == name || a.startsWith(QByteArray(name) + '='))
                return true;
    }
    return false;
}

int runHeadlessSettingsFile(int argc, char** argv) {
    // No display is needed: the window is built but never shown. Standard
    // error carries the file's problems: Qt's own notes (platform, fonts,
    // runtime folder) would read as problems of the file.
    const std::unique_ptr<QApplication> app = headlessApplication(argc, argv);

    QCommandLineParser parser;
    parser.addOptions(headlessSettingsFileOptions());
    parser.addOption(QCommandLineOption(QStringLiteral("data-dir"), {}, QStringLiteral("DIR")));
    parser.addOption(QCommandLineOption(QStringLiteral("no-splash")));
    // Nothing crosses a line here: a trace is accepted and stays empty.
    parser.addOption(QCommandLineOption(QStringLiteral("trace"), {}, QStringLiteral("FILE")));
    if (!parser.parse(QApplication::arguments())) {
        sayTagged(parser.errorText());
        return 2;
    }
    const bool check = parser.isSet(QString::fromLatin1(kCheck));
    const bool print = parser.isSet(QString::fromLatin1(kPrint));
    const QString pdf = parser.value(QString::fromLatin1(kPdf));
    if (check == print || !parser.positionalArguments().isEmpty()) {
        sayTagged(QStringLiteral("give one of --check FILE and --print FILE --pdf OUT.pdf"));
        return 2;
    }
    if (print == pdf.isEmpty()) {
        sayTagged(print ? QStringLiteral("--print needs --pdf OUT.pdf") : QStringLiteral("--pdf goes with --print"));
        return 2;
    }
    const QString in = parser.value(QString::fromLatin1(check ? kCheck : kPrint));
    // The same folder rule as every other mode, although nothing of the
    // user's folder is read or written here.
    {
        StartOptions shared;
        shared.dataDir = parser.value(QStringLiteral("data-dir"));
        shared.trace = parser.value(QStringLiteral("trace"));
        QString error;
        rlink::TraceWriter trace;
        if (!shared.dataDir.isEmpty() && chooseDataDir(shared.dataDir, QString(), &error).isEmpty()) {
            say(error);
            return 2;
        }
        if (!shared.trace.isEmpty() && !trace.open(shared.trace, &error)) {
            say(error);
            return 2;
        }
    }

    QByteArray bytes;
    if (const QString error = settingsfile::readFile(in, &bytes); !error.isEmpty()) {
        say(error);
        return 2;
    }

    // A window of its own with a throw-away data folder: nothing of the
    // user's is read or written, and no message box: the window's own
    // messages are not the command's business.
    const std::unique_ptr<HeadlessWindow> window = HeadlessWindow::scratch(false);
    // The pages as the window's first tick leaves them (the protocol list the
    // reader refills by the file's firmware among them).
    window->adjustToRevisionNow();
    Shell& sh = window->shell();
    settingsfile::Editors editors = settingsfile::editorsOf(window->root(), sh.controls, sh.st);
    const settingsfile::ReadResult result = settingsfile::loadIntoEditors(editors, bytes);
    if (result.hasErrors()) {
        listProblems(result.messages);
        return 1;
    }
    if (check)
        return 0;
    const QStringList report = settingsfile::buildLines(editors, settingsfile::Variant::Report);
    if (const QString error = settingsfile::saveReportPdf(pdf, report); !error.isEmpty()) {
        say(error);
        return 2;
    }
    return 0;
}

} // namespace app
