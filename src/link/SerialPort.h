// A real serial port: 19200 8N1, DTR and RTS on, no flow control.
//
// A record arrives in many small deliveries (a few characters each, every few
// milliseconds). While one is still coming in, and after each request sent,
// the port reads the line in steps of kReadStepMs instead of waking for every
// delivery; a delivery that ends a record otherwise leaves it listening at
// once. Where the platform's port has no reading notifier to pause (Windows),
// every delivery is read as it comes.
#pragma once

#include "link/Port.h"

#include <QPointer>
#include <QSerialPort>
#include <QTimer>

class QSocketNotifier;

namespace rlink {

class SerialPort : public Port {
    Q_OBJECT
public:
    explicit SerialPort(const QString& name, QObject* parent = nullptr);
    ~SerialPort() override;

    QString name() const override { return m_name; }
    bool open() override;
    void close() override;
    bool isOpen() const override { return m_port.isOpen(); }
    bool write(const QByteArray& bytes) override;
    void clearBuffers() override;
    bool flush(int msecs) override;
    QString errorString() const override { return m_error; }

    // Reading steps, after a request and while a record is incomplete: at
    // 19200 baud about 96 characters, so most records, or the replies to one
    // poll, come in one or two steps. Everything the program waits for runs on 100 ms or 350 ms
    // ticks, so a record seen this much later delays nothing.
    static constexpr int kReadStepMs = 50;
    // True while the port waits for the next reading step.
    bool readPaused() const { return m_readStep.isActive(); }
    // Tests lengthen the step to see it at work.
    void setReadStep(int ms) { m_readStep.setInterval(ms); }
    // Whether the device took the line states of the last open (a
    // pseudo-terminal has no modem lines).
    bool linesApplied = false;

  private:
    void onReadyRead();
    void pauseReading();
    void resumeReading();
    void onError(QSerialPort::SerialPortError error);
    QString m_name;
    QPointer<QSocketNotifier> m_readNotifier; // the port's own, while open (null where it has none)
    QTimer m_readStep;
    QString m_error;
    QSerialPort m_port;
    bool m_lost = false;
};

} // namespace rlink
