// The relay's record and write-frame layouts as data: each record is a list of
// fields in payload order, each write frame a list of fields after its head.
// A field names a value in the relay's store; records that share a value (the
// relay model in S, A and I, for example) name the same store entry.
#pragma once

#include <QByteArray>
#include <vector>

namespace sim::records {

enum class Kind {
    Num,  // zero-padded decimal digits
    Text, // free characters (blank or NUL padded), stored as received
};

struct Field {
    QByteArray name; // store entry; empty = a filler the relay ignores
    int width = 3;
    long long factory = 0; // Num: the relay's default
    QByteArray text = {};  // Text: the default characters
    Kind kind = Kind::Num;
    char pad = ' '; // Text: padding of the default
};

inline Field num(const char* name, int width, long long factory = 0) {
    return Field{name, width, factory, {}, Kind::Num, ' '};
}
inline Field text(const char* name, int width, const char* factory, char pad = ' ') {
    return Field{name, width, 0, factory, Kind::Text, pad};
}
// The default characters of a field, exactly `width` long.
QByteArray factoryBytes(const Field& f);

using Fields = std::vector<Field>;

// One response record: its key ("S", "ba", ...) opens the payload, the fields
// follow. testFrom..testTo is the range the front end checks for digits.
struct Record {
    QByteArray id;  // "S", "ba", "c1" (temperature-sensor type of c), ...
    QByteArray key; // what opens the payload
    Fields fields;
    int testFrom = 2;
    int testTo = 0;              // 0: no digit test (the U record)
    QByteArray minRevision = {}; // the relay has the block from this firmware on
};

// One write frame: "*" + head + fields + "#".
struct Frame {
    QByteArray head; // "S", "BA", "c001", ...
    Fields fields;
    QByteArray minRevision = {};
    int optionalTail = 0; // trailing fields older firmware's frames leave out
};

// Blocks kept in the relay's store and echoed on request.
const std::vector<Record>& blockRecords();
// Write frames of those blocks and of the unverified writes (R, C, c, Z).
const std::vector<Frame>& writeFrames();
// Records computed from the running relay: A, a, I, R, N, n, H, E, F.
const Record& liveRecord(const QByteArray& key);

const Record* findBlockRecord(const QByteArray& id);
const Frame* findFrame(const QByteArray& head);

// Payload length of a record: the key plus its fields.
int payloadLength(const Record& r);

// Names of the internal and external comms settings bytes 0..65 and of their
// device names, shared by the ba/bb and j/k records and the M record mirror.
QByteArray commsByteName(const char* module, int k);
QByteArray commsNameField(const char* module);

// Phase-to-neutral reference voltage of a voltage selection index (0..26).
double referenceVolts(int selection);

} // namespace sim::records
