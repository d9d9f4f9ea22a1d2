#include "link/SerialPort.h"

#include "link/PortList.h"
#include "link/Protocol.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QSocketNotifier>

#if defined(Q_OS_UNIX)
#include <termios.h>
#elif defined(Q_OS_WIN)
#include <windows.h>
#endif

namespace rlink {

SerialPort::SerialPort(const QString& name, QObject* parent) : Port(parent), m_name(name) {
    connect(&m_port, &QSerialPort::readyRead, this, &SerialPort::onReadyRead);
    connect(&m_port, &QSerialPort::errorOccurred, this, &SerialPort::onError);
    m_readStep.setSingleShot(true);
    m_readStep.setInterval(kReadStepMs);
    connect(&m_readStep, &QTimer::timeout, this, &SerialPort::resumeReading);
}

SerialPort::~SerialPort() {
    if (m_port.isOpen())
        m_port.close();
}

void SerialPort::onReadyRead() {
    const QByteArray bytes = m_port.readAll();
    emit bytesReceived(bytes);
    // The rest of an unfinished record is read in one step rather than as it
    // trickles in; a finished one leaves the port listening at once for
    // whatever the relay sends unasked.
    if (bytes.isEmpty() || bytes.endsWith('#'))
        return;
    pauseReading();
}

void SerialPort::pauseReading() {
    // A step under way is not lengthened: requests sent more often than the
    // step must not keep the port from reading.
    if (!m_port.isOpen() || !m_readNotifier || m_readStep.isActive())
        return;
    m_readNotifier->setEnabled(false);
    m_readStep.start();
}

void SerialPort::resumeReading() {
    m_readStep.stop();
    if (!m_readNotifier || !m_port.isOpen())
        return;
    m_readNotifier->setEnabled(true);
    // What waited in the driver is read now, before anything else the
    // program does can start another step.
    m_port.waitForReadyRead(0);
}

bool SerialPort::open() {
    m_lost = false;
    m_port.setPortName(m_name);
    m_port.setBaudRate(kBaudRate);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    if (!m_port.open(QIODevice::ReadWrite)) {
        m_error = m_port.errorString();
        // Some failures leave no reason of the system's (a plain file opens,
        // then is no terminal): say what it is instead of "No error".
        if (m_port.error() == QSerialPort::NoError || m_error.isEmpty() || m_error == QLatin1String("No error") ||
            m_error == QLatin1String("Unknown error"))
            m_error = QFileInfo(m_name).isFile() ? QStringLiteral("It is a file, not a serial port")
                                                 : QStringLiteral("Cannot open %1").arg(m_name);
        // A device the user may not open (not merely one in use): say how to fix it.
        if (m_port.error() == QSerialPort::PermissionError) {
            const QString group = deniedDeviceGroup(portSystemLocation(m_name));
            if (!group.isEmpty())
                m_error += QStringLiteral("\r") + permissionHint(group);
        }
        m_port.clearError();
        return false;
    }
    // The system raises both lines as the port opens; they are set at once
    // after. Pseudo-terminals and some adapters have no modem lines: that is
    // harmless.
    linesApplied = m_port.setDataTerminalReady(lines.dtr) && m_port.setRequestToSend(lines.rts);
    // Whatever waited in the driver from before the port was opened is stale.
    m_port.clear(QSerialPort::Input);
    m_port.clearError();
    m_error.clear();
    // On Unix the port reads through a notifier of its own (a child object):
    // pausing it between reading steps leaves the bytes waiting in the driver.
    // A port without one (Windows) is read at every delivery.
    m_readNotifier = nullptr;
    for (QSocketNotifier* n : m_port.findChildren<QSocketNotifier*>(Qt::FindDirectChildrenOnly))
        if (n->type() == QSocketNotifier::Read)
            m_readNotifier = n;
    return true;
}

void SerialPort::close() {
    m_readStep.stop();
    m_readNotifier = nullptr;
    if (m_port.isOpen())
        m_port.close();
    m_port.clearError();
}

bool SerialPort::write(const QByteArray& bytes) {
    if (!m_port.isOpen())
        return false;
    const bool written = m_port.write(bytes) == bytes.size();
    // The answer starts coming in a few milliseconds later and takes longer
    // than that to arrive: its first step begins now.
    pauseReading();
    return written;
}

void SerialPort::clearBuffers() {
    if (!m_port.isOpen())
        return;
    // Records that have already arrived are handed on rather than thrown away
    // half-read: the splitter sorts out anything stale. That includes what
    // waits in the driver while the port is between reading steps. The
    // driver's receive queue is not flushed: a flush also takes the characters
    // still on their way in, so a record arriving at that moment (a repeated
    // connect burst lands while the relay still answers the first) lost its
    // middle, was dropped, and the upload waited for the next burst's answer.
    if (readPaused())
        resumeReading();
    if (m_port.isOpen() && m_port.bytesAvailable() > 0)
        emit bytesReceived(m_port.readAll());
    if (m_port.isOpen())
        m_port.clear(QSerialPort::Output);
}

bool SerialPort::flush(int msecs) {
    if (!m_port.isOpen())
        return false;
    const QDeadlineTimer deadline(msecs);
    while (m_port.bytesToWrite() > 0 && !deadline.hasExpired())
        if (!m_port.waitForBytesWritten(int(qMax<qint64>(1, deadline.remainingTime()))))
            break;
    // Handed to the driver is not yet on the wire, and clearing the buffers
    // would still drop it: wait until the driver has sent it.
#if defined(Q_OS_UNIX)
    ::tcdrain(int(m_port.handle()));
#elif defined(Q_OS_WIN)
    ::FlushFileBuffers(m_port.handle());
#endif
    return m_port.bytesToWrite() == 0;
}

void SerialPort::onError(QSerialPort::SerialPortError error) {
    switch (error) {
    case QSerialPort::NoError: // also what clearError() reports
        return;
    case QSerialPort::UnsupportedOperationError: // DTR/RTS on a pseudo-terminal
    case QSerialPort::TimeoutError:
        m_port.clearError();
        return;
    default:
        break;
    }
    if (!m_port.isOpen() || m_lost)
        return; // open failures are reported by open()
    if (error == QSerialPort::ResourceError || error == QSerialPort::PermissionError ||
        error == QSerialPort::DeviceNotFoundError || error == QSerialPort::ReadError ||
        error == QSerialPort::WriteError) {
        m_lost = true;
        m_error = m_port.errorString();
        emit portLost(m_error);
    }
}

} // namespace rlink
