// fuzz_settings: arbitrary bytes read as a settings file into one main
// window's editors, as the open command would (every value checked, every
// handler run). Nothing may crash, read past a line or leave the loading flag
// set.

#include "app/MainWindow.h"
#include "controls/ScriptedDialogs.h"
#include "settings/SettingsFile.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

struct Harness {
    QTemporaryDir dir;
    ctl::ScriptedDialogs dialogs;
    std::unique_ptr<TForm1> form;

    Harness() {
        QFile details(dir.path() + QStringLiteral("/AuditDetails.dat"));
        if (details.open(QIODevice::WriteOnly | QIODevice::Text))
            details.write("Fuzz\nSite\nReason\nSub\nMCC\nCubicle\n2024\n1\n1\n");
        details.close();
        form = std::make_unique<TForm1>(TForm1::Options{dir.path(), &dialogs, /*runTimers*/ false});
    }
};

Harness& harness() {
    static Harness h;
    return h;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    (void)argc;
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& msg) {
        if (type == QtFatalMsg)
            fprintf(stderr, "%s\n", qPrintable(msg));
    });
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt keeps references to argc and argv; hand it only the program name.
    static int qtArgc = 1;
    static char* qtArgv[] = {(*argv)[0], nullptr};
    static QApplication app(qtArgc, qtArgv);
    harness();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Harness& h = harness();
    Shell& sh = h.form->shell();
    sh.st.LoadingSettingsFile = false;
    h.dialogs.shown.clear();

    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    settingsfile::Editors editors = settingsfile::editorsOf(h.form.get(), sh.controls, sh.st);
    const settingsfile::ReadResult result = settingsfile::loadIntoEditors(editors, bytes);
    if (sh.st.LoadingSettingsFile)
        std::abort();
    // A file that was not applied says why.
    if (!result.applied && result.messages.isEmpty())
        std::abort();
    // What was read must write back out.
    if (result.applied)
        (void)settingsfile::buildLines(editors);
    QCoreApplication::sendPostedEvents();
    return 0;
}
