// What every fuzz target starts from: a Qt application that ignores
// libFuzzer's options and keeps quiet about odd input, and one main window
// over a throwaway data folder, its timers driven by the target.
#pragma once

#include "app/MainWindow.h"
#include "controls/ScriptedDialogs.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace fuzzing {

struct Window {
    QTemporaryDir dir;
    ctl::ScriptedDialogs dialogs;
    std::unique_ptr<TForm1> form;

    Window() {
        QFile details(dir.path() + QStringLiteral("/AuditDetails.dat"));
        if (details.open(QIODevice::WriteOnly | QIODevice::Text))
            details.write("Fuzz\nSite\nReason\nSub\nMCC\nCubicle\n2024\n1\n1\n");
        details.close();
        form = std::make_unique<TForm1>(TForm1::Options{dir.path(), &dialogs, /*runTimers*/ false});
    }
};

// Call from LLVMFuzzerInitialize before the first window is made.
inline void startApplication(char** argv) {
    // Decoders note every odd record; millions of them would bury the findings.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& msg) {
        if (type == QtFatalMsg)
            fprintf(stderr, "%s\n", qPrintable(msg));
    });
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt keeps references to argc and argv; hand it only the program name so it
    // does not look at libFuzzer's options.
    static int qtArgc = 1;
    static char* qtArgv[] = {argv[0], nullptr};
    static QApplication app(qtArgc, qtArgv);
}

} // namespace fuzzing
