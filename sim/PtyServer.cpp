/*
 * Carries bytes both ways between a simulated relay port and the master side of a pseudo-terminal.
 * What a client writes to the slave wakes readMaster, which passes it to m_port; replies come back
 * through the bytesReceived signal into m_pending, and flushPending hands them to the terminal as
 * fast as it takes them. Both directions run on socket notifiers, so they need a running event
 * loop and a start() that succeeded.
 */
#include "sim/PtyServer.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace sim {

PtyServer::PtyServer(SimOptions options, QObject* parent) : QObject(parent), m_port(std::move(options)) {
    connect(&m_port, &SimPort::bytesReceived, this, &PtyServer::writeMaster);
}

// The notifiers go first, because they must not watch descriptors that are already closed. A
// descriptor that start() never opened is still -1 and is skipped.
PtyServer::~PtyServer() {
    m_readNotifier.reset();
    m_writeNotifier.reset();
    m_port.close();
    if (m_slave >= 0) ::close(m_slave);
    if (m_master >= 0) ::close(m_master);
}

bool PtyServer::start() {
    // Reads errno, so it has to be called straight after the failing call. Descriptors opened
    // before the failure stay in the members for the destructor to close.
    auto fail = [this](const char* what) {
        m_error =
            QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    };
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0) return fail("posix_openpt");
    if (::grantpt(m_master) != 0) return fail("grantpt");
    if (::unlockpt(m_master) != 0) return fail("unlockpt");
    const char* name = ::ptsname(m_master);
    if (!name) return fail("ptsname");
    m_slavePath = QString::fromLocal8Bit(name);

    // Holding the slave open keeps the master readable between client opens.
    m_slave = ::open(name, O_RDWR | O_NOCTTY);
    if (m_slave < 0) return fail("open slave");
    termios tio{};
    if (::tcgetattr(m_slave, &tio) != 0) return fail("tcgetattr");
    ::cfmakeraw(&tio);
    ::cfsetispeed(&tio, B19200);
    ::cfsetospeed(&tio, B19200);
    // Without raw mode the terminal would echo bytes, wait for whole lines and translate control
    // characters, which would spoil the packets.
    if (::tcsetattr(m_slave, TCSANOW, &tio) != 0) return fail("tcsetattr");

    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_readNotifier = std::make_unique<QSocketNotifier>(m_master, QSocketNotifier::Read);
    connect(m_readNotifier.get(), &QSocketNotifier::activated, this, &PtyServer::readMaster);
    m_writeNotifier = std::make_unique<QSocketNotifier>(m_master, QSocketNotifier::Write);
    // The master is writable nearly all the time, so this notifier would fire without pause if it
    // stayed on. flushPending enables it only while bytes are waiting.
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier.get(), &QSocketNotifier::activated, this, &PtyServer::flushPending);
    m_port.open();
    return true;
}

void PtyServer::readMaster() {
    char buf[512];
    for (;;) {
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n > 0) {
            m_port.write(QByteArray(buf, int(n)));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // EAGAIN: drained. EIO: no client holds the slave (we keep it open, so
        // this is rare); carry on and wait for the next one.
        return;
    }
}

void PtyServer::writeMaster(const QByteArray& bytes) {
    m_pending += bytes;
    flushPending();
}

void PtyServer::flushPending() {
    while (!m_pending.isEmpty()) {
        const ssize_t n = ::write(m_master, m_pending.constData(), size_t(m_pending.size()));
        if (n > 0) {
            // A write may take only part: of 300 waiting bytes with 200 taken, the last 100 stay
            // in front of later replies, which keeps the order.
            m_pending.remove(0, n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            m_pending.clear(); // the pty is gone; nothing to keep the bytes for
        break;
    }
    m_writeNotifier->setEnabled(!m_pending.isEmpty());
}

} // namespace sim
