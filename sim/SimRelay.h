// A model of the relay's side of the protocol: answers every request with a
// record of the right layout, keeps every block written to it, and can be told
// its firmware revision and to misbehave. Pure logic, no timers: SimPort adds
// the timing.
#pragma once

#include <QByteArray>
#include <QString>

namespace sim {

struct SimOptions {
    QString revision = QStringLiteral("5c"); // two characters: "5c", "3e", "2d", "00", ...
    bool silent = false;                     // answers nothing at all
    double corruptShare = 0.0;               // share (0..1) of records sent with a broken digit
    bool dropWrites = false;                 // accepts write frames but keeps the old block
    bool motorStopped = false;               // the motor stands still (blocks may be written)
    int replyDelayMs = 0;                    // SimPort: delay before a reply starts
    bool paced = false;                      // SimPort: release bytes at 19200 baud
    quint32 seed = 1;                        // for the corruption and the motor's noise
    bool fullHistory = false;                // 1400 events and 35 faults instead of a short history
    bool gBeforeD = false;                   // answers "*?D#" only after the next "*?G#" answer
    int cutStreamAfter = -1;                 // F and E transfers end after this many records (-1: whole)
};

class SimRelay {
  public:
    explicit SimRelay(SimOptions options = {});
    ~SimRelay();
    SimRelay(const SimRelay&) = delete;
    SimRelay& operator=(const SimRelay&) = delete;

    SimOptions& options();
    const SimOptions& options() const;

    // Bytes from the front end (any split); returns the bytes the relay sends
    // back, zero or more complete records "*...#".
    QByteArray receive(const QByteArray& bytes);
    // One complete frame "*...#"; returns the reply bytes.
    QByteArray handleFrame(const QByteArray& frame);
    // Moves the motor model on by the given time.
    void advance(int ms);

    // The payload the relay would send now for a record key ("A", "S", "ba",
    // "bb", ...), without delimiters; empty for an unknown key.
    QByteArray record(const QByteArray& key);

    // Event transfers send up to 1400 records. By default receive() returns the
    // whole transfer at once; a caller that paces the line holds the stream and
    // takes the records as the line drains, so that "*?e#" can stop a transfer
    // part way.
    void setHoldStreams(bool hold);
    bool hasStreamed() const;
    // Up to maxRecords held event records, framed.
    QByteArray takeStreamed(int maxRecords);

  private:
    QByteArray answerInOrder(const QByteArray& frame);
    struct Impl;
    Impl* d;
};

} // namespace sim
