// Puts the in-process simulated relay behind a main window's port and steps
// the timers tick by tick: every flow test on the simulated relay uses this.
#pragma once

#include "app/MainWindow.h"
#include "controls/ScriptedDialogs.h"
#include "sim/SimPort.h"

#include <memory>

struct SimLink {
    sim::SimOptions options;
    sim::SimPort* port = nullptr;

    // The next port the window opens is a simulated relay with `options`.
    void attach(TForm1& form) {
        form.ComPort1().setFactory([this](const QString&) {
            auto p = std::make_unique<sim::SimPort>(options);
            port = p.get();
            return p;
        });
    }
    // One round of the timers (system, the burst when due, the poll), then the
    // relay's answers arrive.
    void step(TForm1& form) {
        form.tmrSystemTimer();
        if (form.Timer5.isActive())
            form.scheduler().Timer5Timer();
        form.scheduler().tmrCommsTimer();
        if (port)
            port->pump();
    }
    // Connects and steps until "All settings uploaded" (at most maxSteps).
    void connectAndUpload(TForm1& form, const ctl::ScriptedDialogs& dialogs, int maxSteps = 40) {
        form.Connect1Click();
        for (int i = 0; i < maxSteps && !dialogs.texts().contains(QStringLiteral("All settings uploaded")); ++i)
            step(form);
    }
};
