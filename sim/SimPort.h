// The "Simulated relay" entry of the port list: an in-process SimRelay behind
// the Port interface, with optional reply delay and 19200-baud pacing.
#pragma once

#include "link/Port.h"
#include "sim/SimRelay.h"

#include <QElapsedTimer>
#include <QTimer>
#include <memory>

namespace sim {

class SimPort : public rlink::Port {
    Q_OBJECT
  public:
    explicit SimPort(SimOptions options = {}, QObject* parent = nullptr);
    ~SimPort() override;

    QString name() const override { return rlink::kSimPortName; }
    bool open() override;
    void close() override;
    bool isOpen() const override { return m_open; }
    bool write(const QByteArray& bytes) override;
    void clearBuffers() override;
    QString errorString() const override { return {}; }

    SimRelay& relay() { return *m_relay; }
    // The DTR and RTS states the front end opened the simulated relay with.
    rlink::LineStates openedLines() const { return m_openedLines; }
    // Delivers whatever is due now (tests call it instead of waiting).
    void pump();
    // Bytes still waiting to be delivered.
    qsizetype pendingBytes() const;

  private:
    std::unique_ptr<SimRelay> m_relay;
    bool m_open = false;
    rlink::LineStates m_openedLines;
    QByteArray m_out;       // reply bytes waiting for delivery
    qint64 m_readyAtMs = 0; // when delivery of m_out may start (reply delay)
    double m_credit = 0;    // characters the line may carry now (paced mode)
    QElapsedTimer m_clock;
    qint64 m_lastPumpMs = 0;
    qint64 m_lastAdvanceMs = 0; // the motor model moves on with real time
    QTimer m_timer;
};

} // namespace sim
