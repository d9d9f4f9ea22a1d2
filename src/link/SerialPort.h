// A real serial port: 19200 8N1, DTR and RTS on, no flow control.
#pragma once

#include "link/Port.h"

#include <QSerialPort>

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
    QString errorString() const override { return m_error; }

private:
    void onError(QSerialPort::SerialPortError error);
    QString m_name;
    QString m_error;
    QSerialPort m_port;
    bool m_lost = false;
};

} // namespace rlink
