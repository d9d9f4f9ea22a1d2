// Serves a SimRelay on a pseudo-terminal: the front end (or any serial
// program) opens the slave device as if it were a relay's serial port.
// POSIX only.
#pragma once

#include "sim/SimPort.h"

#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <memory>

namespace sim {

class PtyServer : public QObject {
    Q_OBJECT
  public:
    explicit PtyServer(SimOptions options, QObject* parent = nullptr);
    ~PtyServer() override;

    // Opens the master side and keeps the slave open so that the master never
    // reads EIO while no client has the device open. False with errorString()
    // set on failure.
    bool start();
    QString slavePath() const { return m_slavePath; }
    QString errorString() const { return m_error; }

  private:
    void readMaster();
    void writeMaster(const QByteArray& bytes);
    void flushPending();

    SimPort m_port;
    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
    QString m_error;
    QByteArray m_pending; // reply bytes the pty did not take yet
    std::unique_ptr<QSocketNotifier> m_readNotifier;
    std::unique_ptr<QSocketNotifier> m_writeNotifier;
};

} // namespace sim
