// The External Modules page: digital field input delays 8 to 15, the RTD
// sensors, the 4-20 mA loops and analogue outputs, and their two relay blocks
// (D always, G from "Rev 3e").
#pragma once

#include "controls/Controls.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <array>
#include <functional>
#include <stdexcept>

class QWidget;
struct Shell;
struct Shell;
namespace rlink {
class RecordReader;
}

namespace config {

class ExtModules : public QObject {
    Q_OBJECT
public:
    explicit ExtModules(Shell& sh);

    // Relay commands of the page.
    void bRxExtModSettingClick();
    void bTxExtModSettingsClick();

    // Adapts one sensor's level editors to its type (sensor 1..4), then runs
    // the change rule of " Temperature Sensor Types". The settings-file reader
    // calls these after setting a type.
    void cbRTD_typeChange(int sensor);
    void cbRTD1_typeChange() { cbRTD_typeChange(1); }
    void cbRTD2_typeChange() { cbRTD_typeChange(2); }
    void cbRTD3_typeChange() { cbRTD_typeChange(3); }
    void cbRTD4_typeChange() { cbRTD_typeChange(4); }

    // Record decoders (the dispatcher has done the digit test).
    void applyD(const rlink::RecordReader& record);
    void applyG(const rlink::RecordReader& record);

    // Write frames from the editors; throw BuildError when a value does not
    // fit its field.
    struct BuildError : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    QByteArray buildD() const;
    QByteArray buildG() const;

    // System timer, revision step: the analogue output controls by firmware,
    // and the analogue output readings.
    void adjustToRevision();
    void updateOutputReadings();

    // Set by the audit: while it returns true a D record leaves the RTD types
    // and levels alone.
    std::function<bool()> auditRunning;

    // Record values the editors could not take (a list index past the list's
    // end), newest last; kept short.
    const QStringList& notes() const { return m_notes; }

private:
    void buildPage();
    void note(const QString& text);
    Shell& s;
    QStringList m_notes;
    // Unnamed headings that go with the analogue output settings.
    QList<QWidget*> m_outputDecor;
    // What the output readings use on every system-timer tick, looked up once.
    struct OutputChannel {
        ctl::ControlRef<QObject> reading, level, select;
        ctl::ControlRef<ctl::ComboList> source, type;
        ctl::ControlRef<ctl::SpinEdit> high, low;
    };
    std::array<OutputChannel, 2> m_outputs;
    ctl::ControlRef<QObject> m_analogueModule;
};

} // namespace config
