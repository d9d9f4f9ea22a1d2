#include "link/ComPort.h"

#include "link/SerialPort.h"

namespace rlink {

ComPort::ComPort(QObject* parent)
    : QObject(parent), m_splitter([this](const QByteArray& payload) { emit packet(payload); }) {
    m_factory = [this](const QString& name) { return defaultPort(name); };
}

ComPort::~ComPort() { close(); }

std::unique_ptr<Port> ComPort::defaultPort(const QString& name) const {
    for (const auto& [named, factory] : m_named)
        if (named == name)
            return factory(name);
    return std::make_unique<SerialPort>(name);
}

void ComPort::addNamedPort(const QString& name, Factory factory) {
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

bool ComPort::open() {
    close();
    m_error.clear();
    std::unique_ptr<Port> port = m_factory(m_name);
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

bool ComPort::write(const QByteArray& bytes) {
    if (!connected())
        return false;
    bytesSent += bytes.size();
    return m_port->write(bytes);
}

void ComPort::clearBuffers() {
    if (connected())
        m_port->clearBuffers();
}

} // namespace rlink


