/*
 * Owns at most one open port and carries bytes both ways. Received bytes go through the splitter
 * and leave as packet signals; written bytes are first shown to the observers, then handed to the
 * port. Observers get events stamped by a replaceable clock, with received packets reported
 * through notifyReceived().
 */
#include "link/ComPort.h"

#include "link/SerialPort.h"

#include <QElapsedTimer>
#include <algorithm>

namespace rlink {

namespace {
// Counts from the first call, so only differences between two readings mean anything.
qint64 monotonicMs() {
    static QElapsedTimer since = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return since.elapsed();
}
} // namespace

ComPort::ComPort(QObject* parent)
    : QObject(parent), m_splitter([this](const QByteArray& payload) { emit packet(payload); }) {
    m_factory = [this](const QString& name) { return defaultPort(name); };
    clock = &monotonicMs;
}

ComPort::~ComPort() { close(); }

// A registered name wins over a serial device of the same name.
std::unique_ptr<Port> ComPort::defaultPort(const QString& name) const {
    for (const auto& [named, factory] : m_named)
        if (named == name)
            return factory(name);
    return std::make_unique<SerialPort>(name);
}

void ComPort::addNamedPort(const QString& name, Factory factory) {
    // Replacing in place keeps names unique and their order in namedPorts() unchanged.
    for (auto& entry : m_named)
        if (entry.first == name) {
            entry.second = std::move(factory);
            return;
        }
    m_named.append({name, std::move(factory)});
}

QStringList ComPort::namedPorts() const {
    QStringList names;
    for (const auto& entry : m_named)
        names.append(entry.first);
    return names;
}

// The old port is closed even if the new one then fails to open. m_port is set only after success,
// so a failure leaves no port and its reason in m_error.
bool ComPort::open() {
    close();
    m_error.clear();
    std::unique_ptr<Port> port = m_factory(m_name);
    if (port) port->lines = m_lines;
    if (!port || !port->open()) {
        m_error = port ? port->errorString() : QStringLiteral("Cannot open %1").arg(m_name);
        return false;
    }
    m_splitter.reset();
    connect(port.get(), &Port::bytesReceived, this, [this](const QByteArray& bytes) {
        bytesReceived += bytes.size();
        m_splitter.feed(bytes);
    });
    connect(port.get(), &Port::portLost, this, [this](const QString& reason) { emit lost(reason); });
    m_port = std::move(port);
    m_openedAtMs = clock();
    emit opened();
    return true;
}

void ComPort::close() {
    if (!m_port)
        return;
    // Disconnect first: a closing device may still report errors or bytes.
    m_port->disconnect(this);
    m_port->close();
    // Deleting a port from inside one of its own signals would pull the object
    // out from under its caller.
    m_port.release()->deleteLater();
    m_splitter.reset();
}

bool ComPort::flush(int msecs) { return m_port && m_port->flush(msecs); }

// Counting and notifying come before the port's write, so bytesSent includes these bytes whatever
// that write returns.
bool ComPort::write(const QByteArray& bytes) {
    if (!connected())
        return false;
    bytesSent += bytes.size();
    if (!m_observers.empty())
        notifySent(bytes);
    return m_port->write(bytes);
}

void ComPort::clearBuffers() {
    if (connected())
        m_port->clearBuffers();
}

// Null and repeated observers are ignored, so each is told once per event. Only the pointer is
// kept: an observer must be removed before it is destroyed.
void ComPort::addObserver(LinkObserver* observer) {
    if (observer && std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void ComPort::removeObserver(LinkObserver* observer) { std::erase(m_observers, observer); }

void ComPort::notify(LinkEvent& event) {
    event.atMs = clock();
    event.sinceConnectMs = event.atMs - m_openedAtMs;
    // By index: an observer may detach itself or another while being told.
    for (size_t i = 0; i < m_observers.size(); ++i)
        m_observers[i]->linkEvent(event);
}

void ComPort::notifySent(const QByteArray& bytes) {
    // One event per frame: a connect burst goes out as one write.
    qsizetype from = 0;
    while (from < bytes.size()) {
        // Each frame keeps its closing "#", and a tail without one is an event too: "AB#CD" gives
        // "AB#" and "CD".
        qsizetype end = bytes.indexOf('#', from);
        end = end < 0 ? bytes.size() : end + 1;
        LinkEvent event;
        event.dir = LinkDir::Tx;
        event.bytes = bytes.mid(from, end - from);
        event.kind = frameKind(event.bytes);
        notify(event);
        from = end;
    }
}

// The cut flag is read from the splitter now, so call this while the payload is still its latest
// packet. A cut packet with reason None stays Rx; with any other reason it becomes a TooLong drop.
void ComPort::notifyReceived(const QByteArray& payload, const QByteArray& key, DropReason reason) {
    if (m_observers.empty())
        return;
    LinkEvent event;
    event.cut = m_splitter.lastCut();
    // A packet that never saw its "#" is reported as such, whatever the digit test said.
    if (event.cut && reason != DropReason::None)
        reason = DropReason::TooLong;
    event.dir = reason == DropReason::None ? LinkDir::Rx : LinkDir::Drop;
    event.reason = reason;
    event.kind = key;
    event.bytes = payload;
    notify(event);
}

} // namespace rlink
