/*
 * Turns each link event into a line of the file that open() has emptied; before open() succeeds,
 * and after a failed write, events are dropped.
 */
#include "link/Trace.h"

#include "controls/SmallFile.h"
#include <QDir>

namespace rlink {

TraceWriter::~TraceWriter() {
    if (m_file.isOpen())
        m_file.close();
}

bool TraceWriter::open(const QString& path, QString* error) {
    m_failed = false;
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error)
            *error = QStringLiteral("Cannot open trace file \"%1\": %2")
                         .arg(QDir::toNativeSeparators(path), ctl::reasonOf(m_file));
        return false;
    }
    return true;
}

void TraceWriter::linkEvent(const LinkEvent& event) {
    if (!m_file.isOpen() || m_failed)
        return;
    QByteArray line = eventLine(event, event.atMs);
    line += '\n';
    if (m_file.write(line) == line.size() && m_file.flush())
        return;
    // Set before onFailed runs, so an event raised from there is ignored. The reason is copied
    // before close(), which clears the error text.
    m_failed = true;
    const QString reason = m_file.errorString();
    m_file.close();
    if (onFailed)
        onFailed(QStringLiteral("Tracing to \"%1\" stopped: %2\rThe connection carries on without the trace.")
                     .arg(QDir::toNativeSeparators(m_file.fileName()), reason));
}

} // namespace rlink
