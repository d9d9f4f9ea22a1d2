// Event and fault files as the pages write them, for the record view tests.
#pragma once

#include "records/RecordsSupport.h"

#include "records/RecordTables.h"
#include "recordview/RecordFile.h"

#include <QFile>
#include <gtest/gtest.h>

namespace rvtest {

using namespace records_test;

// Sample events and faults are packed as payloads, run through the program's own decoders and line
// writers, and turned into the bytes of the files that the tests open. Event text goes from
// someEvents through eventFile and bytesOf to writeBytes. The rows of faultGrid serve twice, as
// the body of a fault file and as cells for the form's grid. Expected counts, dates and values in
// the view tests follow from the sample numbers here, so changing one means changing both.
inline records::FileHeader header() {
    records::FileHeader h;
    h.driveId = QStringLiteral("PUMP-07");
    h.driveName = QStringLiteral("Cooling water pump");
    h.serialNumber = QStringLiteral("40012345");
    h.pcDate = QStringLiteral("14-03-2016");
    h.pcTime = QStringLiteral("09:05:00");
    h.relayDate = QStringLiteral("14/03/16");
    h.relayTime = QStringLiteral("09:04");
    return h;
}

// Nothing is put between the lines here, so any line end has to come from records::fileBytes.
inline QByteArray bytesOf(const QStringList& lines) {
    QByteArray b;
    for (const QString& l : lines)
        b += records::fileBytes(l);
    return b;
}

// A few events of every kind, oldest first, as the download writes them.
inline std::vector<records::EventRecord> someEvents() {
    const Ev evs[] = {
        {1390, 10, 24, 3, 1, 8, 0},                                     // power up
        {1391, 9, 24, 3, 1, 8, 5},                                      // start
        {1392, 1, 24, 3, 1, 8, 6},                                      // running
        {1393, 3, 24, 3, 1, 9, 0, {6, 0, 0, 0, 0}},                     // alarm
        {1394, 4, 24, 3, 1, 9, 1, {}, {1, 0, 0, 0, 0}, 120, 150, 230},  // trip: overcurrent
        {1395, 9, 24, 3, 2, 7, 0},                                      // start, next day
        {1396, 9, 24, 3, 2, 9, 30},                                     // start
        {1397, 4, 24, 3, 2, 10, 0, {}, {0, 2, 0, 0, 0}, 125, 60, 180},  // trip: undervoltage
        {1398, 132, 24, 3, 2, 11, 0, {}, {1, 0, 0, 0, 0}},              // simulated trip
        {1399, 4, 24, 3, 2, 12, 0, {}, {1, 0, 0, 0, 0}, 126, 170, 231}, // trip: overcurrent
    };
    std::vector<records::EventRecord> out;
    // Declared outside the loop because the same string goes to every decodeEvent call, in the
    // array's order, oldest first.
    QString last;
    for (const Ev& e : evs)
        out.push_back(records::decodeEvent(rlink::RecordReader(ePayload(e)), last));
    return out;
}

inline QStringList eventFile(const std::vector<records::EventRecord>& events) {
    QStringList lines = records::eventFileHeader(header());
    for (const records::EventRecord& e : events)
        lines << records::eventFileLine(e);
    return lines;
}

// The fault grid's rows 1..35 from F records: three actual faults, one simulated.
inline QList<QStringList> faultGrid() {
    QList<QStringList> rows;
    const Fl fls[] = {
        {1, 0, 24, 3, 9, 10, 0, {1, 0, 0, 0, 0}, 200, 150, 225, 15},
        {2, 1, 24, 3, 8, 10, 0, {0, 2, 0, 0, 0}, 190, 40, 170, 9},
        {3, 0, 24, 3, 7, 10, 0, {1, 0, 0, 0, 0}, 180, 140, 226, 11},
        {4, 0, 24, 3, 6, 10, 0, {0, 0, 0, 1, 0}, 170, 60, 229, 12},
    };
    for (int slot = 1; slot <= records::kFaultSlots; ++slot) {
        Fl f{slot};
        // Cleared so that a slot without an entry in fls carries no trip cause, whatever Fl's
        // defaults are. Slots 5 to 35 keep this form; slots 1 to 4 are replaced whole.
        f.trips = {};
        for (const Fl& g : fls)
            if (g.slot == slot) f = g;
        rows << records::decodeFault(rlink::RecordReader(fPayload(f))).cells;
    }
    return rows;
}

inline const QStringList kSummary = {QStringLiteral("Thermal Cap Curve Class (Sec): \t15"),
                                     QStringLiteral("Minimum Load_disable\t[x]")};

// ASSERT_TRUE needs a void function and leaves only this one: after a failed open the calling test
// still runs on. The bytes are flushed when f goes out of scope.
inline void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace rvtest
