// The Recorder page: a one-minute rolling plot of 76 live values and logic
// states taken from the Actual page on every idle poll tick, channel groups
// shown by twelve check boxes, and the data log the audit records into.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

class QTableWidget;
struct Shell;
struct Shell;
namespace ctl {
class TimePlot;
class TriCheck;
}

namespace live {

// A recorder value from a display text: "OC!", "SC!" and "OR!" of a sensor
// give 5000, -5000 and 6000; otherwise the leading integer, 0 for none.
float recorderNumber(const QString& text, bool sensor);

class Recorder : public QObject {
    Q_OBJECT
public:
    static constexpr int kChannels = 76;

    explicit Recorder(Shell& sh);

    // The PC clock in ms since the epoch; tests and the benchmark replace it.
    std::function<qint64()> nowMs;

    ctl::TimePlot* plot() const { return m_plot; }
    // One sample of every channel (the poll scheduler's idle tick).
    void sample();
    // The 76 values a sample would take now.
    std::vector<float> values();
    // Shows each group's channels (traces and legend) by its check box.
    void applyVisibility();
    void bClearScrnSwitchClick();

    // Data log for the audit: the file name, start (a new file with a header
    // line; an error is shown when it cannot start), running state, stop.
    void setLogFileName(const QString& path);
    bool startLogging();
    bool isLogging() const;
    void stopLogging();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPage();

    Shell& s;
    ctl::TimePlot* m_plot = nullptr;
    std::vector<QPointer<QObject>> m_sources; // resolved when first found
    // Each channel row's check box (nullptr: always shown), kept: the system
    // timer applies them ten times a second while the page is on show.
    std::vector<QPointer<ctl::TriCheck>> m_boxes;
    QPointer<QTableWidget> m_plc;
};

} // namespace live
