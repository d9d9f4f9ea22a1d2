// The byte pipe to one relay: a real serial port, the simulated relay, or a
// test capture. Everything runs on the user-interface thread.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

namespace rlink {

// The modem control lines a port sets when it opens. Some USB adapters and
// relay interfaces reset or hang when DTR toggles, so either may be left off.
struct LineStates {
    bool dtr = true;
    bool rts = true;
    bool operator==(const LineStates&) const = default;
};

class Port : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~Port() override = default;

    virtual QString name() const = 0;
    // Opens with 19200 8N1, the line states below, no flow control. On
    // failure returns false and errorString() holds the platform's message.
    virtual bool open() = 0;
    // Set by the owner before open().
    LineStates lines;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Queues bytes for sending; false when the port refuses them.
    virtual bool write(const QByteArray& bytes) = 0;
    // Drops whatever waits to be sent. What has been received is handed on
    // rather than dropped (the splitter throws away what is stale), so that a
    // record arriving at that moment is not cut.
    virtual void clearBuffers() = 0;
    // Waits at most `msecs` until what was written has left, so that a last
    // frame before closing is not cleared away. True when nothing waits.
    virtual bool flush(int msecs) {
        Q_UNUSED(msecs);
        return true;
    }
    virtual QString errorString() const = 0;

signals:
    void bytesReceived(const QByteArray& bytes);
    // The port failed while open (adapter pulled, device gone). Emitted once;
    // the owner closes the port in response.
    void portLost(const QString& reason);
};

// Name of the built-in simulated relay in the port list; "sim" on the command line.
inline const QString kSimPortName = QStringLiteral("Simulated relay");

} // namespace rlink
