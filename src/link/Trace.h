// --trace FILE: every link event as one text line, flushed at once so a crash
// keeps what came before it. A write that fails (full disk, pulled stick) stops
// the trace with one message; the link itself carries on.
#pragma once

#include "link/LinkEvent.h"

#include <QFile>
#include <QString>
#include <functional>

namespace rlink {

class TraceWriter : public LinkObserver {
public:
    TraceWriter() = default;
    ~TraceWriter() override;

    // Creates or empties the file; on failure returns false and *error holds
    // the platform's reason.
    bool open(const QString& path, QString* error);
    void linkEvent(const LinkEvent& event) override;

    bool isTracing() const { return m_file.isOpen() && !m_failed; }
    bool failed() const { return m_failed; }
    QString path() const { return m_file.fileName(); }
    // Told once when a write fails, with the text to show.
    std::function<void(const QString& message)> onFailed;

private:
    QFile m_file;
    bool m_failed = false;
};

} // namespace rlink
