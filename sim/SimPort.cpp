#include "sim/SimPort.h"

#include "link/Protocol.h"

namespace sim {

namespace {

constexpr int kTickMs = 5;
// Characters the line carries per millisecond at 19200 baud, 10 bits each.
constexpr double kCharsPerMs = rlink::kBaudRate / 10.0 / 1000.0;
// Held event records are moved to the line in small batches so that a stop
// request can still cut the transfer short.
constexpr int kStreamLowWater = 256;

} // namespace

SimPort::SimPort(SimOptions options, QObject* parent)
    : rlink::Port(parent), m_relay(std::make_unique<SimRelay>(std::move(options))) {
    m_relay->setHoldStreams(true);
    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &SimPort::pump);
    m_clock.start();
}

SimPort::~SimPort() = default;

bool SimPort::open() {
    m_open = true;
    m_openedLines = lines;
    m_lastPumpMs = m_clock.elapsed();
    m_lastAdvanceMs = m_lastPumpMs;
    m_credit = 0;
    m_timer.start();
    return true;
}

void SimPort::close() {
    m_open = false;
    m_timer.stop();
    m_out.clear();
    m_credit = 0;
}

bool SimPort::write(const QByteArray& bytes) {
    if (!m_open) return false;
    const QByteArray reply = m_relay->receive(bytes);
    if (!reply.isEmpty()) {
        if (m_out.isEmpty()) m_readyAtMs = m_clock.elapsed() + m_relay->options().replyDelayMs;
        m_out += reply;
    }
    return true;
}

void SimPort::clearBuffers() {
    // What has already come down the line is handed on, as a real port does
    // with bytes it has read; a relay still sending goes on with the rest of
    // its reply, which the PC cannot take back.
    if (m_relay->options().paced) {
        pump();
        return;
    }
    // Unpaced, a reply arrives whole the moment it is due.
    if (!m_out.isEmpty() && m_clock.elapsed() >= m_readyAtMs) {
        m_out.clear();
        m_credit = 0;
    }
}

qsizetype SimPort::pendingBytes() const {
    return m_out.size();
}

void SimPort::pump() {
    const qint64 now = m_clock.elapsed();
    m_relay->advance(int(now - m_lastAdvanceMs));
    m_lastAdvanceMs = now;
    const qint64 since = m_lastPumpMs;
    m_lastPumpMs = now;
    if (!m_open) return;

    const SimOptions& opt = m_relay->options();
    if (m_relay->hasStreamed() && m_out.size() < kStreamLowWater) {
        if (m_out.isEmpty()) m_readyAtMs = now;
        m_out += m_relay->takeStreamed(opt.paced ? 4 : 1400);
    }
    if (m_out.isEmpty()) {
        m_credit = 0; // an idle line saves nothing up
        return;
    }
    if (now < m_readyAtMs) return;

    qsizetype n = m_out.size();
    if (opt.paced) {
        m_credit += double(now - qMax(since, m_readyAtMs)) * kCharsPerMs;
        // A late tick must not release a burst far beyond what the line carries.
        m_credit = qMin(m_credit, 100 * kCharsPerMs);
        n = qMin(n, qsizetype(m_credit));
        if (n <= 0) return;
        m_credit -= double(n);
    }
    const QByteArray chunk = m_out.left(n);
    m_out.remove(0, n);
    emit bytesReceived(chunk);
}

} // namespace sim
