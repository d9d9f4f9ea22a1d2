// The front end's one port: a name chosen in Comms Setup, the port behind it
// (serial, simulated relay or a test capture) and the packet splitter.
#pragma once

#include "link/LinkEvent.h"
#include "link/PacketSplitter.h"
#include "link/Port.h"

#include <functional>
#include <memory>
#include <vector>

namespace rlink {

class ComPort : public QObject {
    Q_OBJECT
public:
    using Factory = std::function<std::unique_ptr<Port>(const QString& name)>;
    explicit ComPort(QObject* parent = nullptr);
    ~ComPort() override;

    // Makes the Port for a name; the default gives a named port (see below)
    // for its name and a serial port otherwise.
    void setFactory(Factory factory) { m_factory = std::move(factory); }
    std::unique_ptr<Port> defaultPort(const QString& name) const;

    // Ports offered besides the serial ones (the application registers the
    // simulated relay here), in the order they were added.
    void addNamedPort(const QString& name, Factory factory);
    QStringList namedPorts() const;

    QString portName() const { return m_name; }
    void setPortName(const QString& name) { m_name = name; }
    // The DTR and RTS states the next open() sets.
    LineStates lineStates() const { return m_lines; }
    void setLineStates(LineStates lines) { m_lines = lines; }

    // Opens the named port; on failure returns false and error() has the message.
    bool open();
    void close();
    bool connected() const { return m_port && m_port->isOpen(); }
    bool write(const QByteArray& bytes);
    void clearBuffers();
    // Waits at most `msecs` until what was written has left (Port::flush).
    bool flush(int msecs);
    QString error() const { return m_error; }
    Port* port() const { return m_port.get(); }

    // Counters for the benchmark and the status line.
    qint64 bytesSent = 0;
    qint64 bytesReceived = 0;

    // Link monitor and trace. With no observer attached nothing is built for
    // them; an observer must be removed before it is destroyed.
    void addObserver(LinkObserver* observer);
    void removeObserver(LinkObserver* observer);
    bool observed() const { return !m_observers.empty(); }
    // The dispatcher reports each packet here once it knows its fate.
    void notifyReceived(const QByteArray& payload, const QByteArray& key, DropReason reason);
    // Monotonic milliseconds of the events; tests replace it.
    std::function<qint64()> clock;

signals:
    void packet(const QByteArray& payload);
    void lost(const QString& reason);
    // The port was opened successfully.
    void opened();

private:
    void notifySent(const QByteArray& bytes);
    void notify(LinkEvent& event);

    QString m_name = QStringLiteral("COM1");
    LineStates m_lines;
    QString m_error;
    Factory m_factory;
    QList<std::pair<QString, Factory>> m_named;
    std::unique_ptr<Port> m_port;
    PacketSplitter m_splitter;
    std::vector<LinkObserver*> m_observers;
    qint64 m_openedAtMs = 0;
};

} // namespace rlink
