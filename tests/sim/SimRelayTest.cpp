// The simulated relay against the front end's side of the protocol: every
// request gets a record the dispatcher accepts, every verified write reads back
// with matching sums, firmware revisions and misbehaviour change what it sends.
#include <cctype>
#include "sim/SimRelay.h"
#include "SimTestSupport.h"
#include "link/Protocol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

using rlink::digitsAt;
using rlink::frameSum;
using rlink::payloadSum;
using simtest::patched;
using simtest::payloads;

namespace {

// Leaves the other options at their defaults, so a test differs from a plain relay in its revision
// only.
sim::SimOptions withRevision(const char* rev) {
    sim::SimOptions o;
    o.revision = QString::fromLatin1(rev);
    return o;
}

// ---- every request gets its record -------------------------------------------

namespace {
// Readable test names: revision and request letters ("r5c_M", "r5a_ba").
std::string caseName(const char* revision, const char* request) {
    std::string name = std::string("r") + revision + "_";
    for (const char* p = request; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p)))
            name += *p;
        else if (*p == '>' || *p == '-' || *p == '+')
            name += "x";
    return name;
}

} // namespace

struct RequestCase {
    const char* request;
    const char* key; // what the payload begins with
    int length;      // payload length
    int testFrom;    // digit test of the front end (0: none)
    int testTo;
    // Stands last and has a default, so only the rows for streamed requests need to give it.
    int records = 1; // streamed requests answer with several
};
// ctest lists each case by what it is, not by its bytes.
void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.request << " -> " << c.key << " (" << c.length << ")"; }

// Lengths follow from the record layouts; the tested ranges are the front
// end's acceptance rules.
const RequestCase kRequests[] = {
    {"*?A#", "A", 109, 2, 107},       {"*?a#", "a", 70, 2, 70},     {"*?I#", "I", 17, 2, 13},
    {"*?R#", "R", 19, 2, 19},         {"*?T#", "T", 81, 2, 81},     {"*?U#", "U", 29, 0, 0},
    {"*?N#", "N", 34, 2, 34},         {"*?n#", "n", 34, 2, 34},     {"*?S#", "S", 129, 2, 129},
    {"*?W#", "W", 161, 2, 161},       {"*?Q#", "Q", 97, 2, 97},     {"*?O#", "O", 25, 2, 25},
    {"*?M#", "M", 31, 2, 31},         {"*?D#", "D", 124, 2, 124},   {"*?G#", "G", 49, 2, 49},
    {"*?j#", "j", 151, 2, 150},       {"*?k#", "k", 73, 2, 49},     {"*??ba#", "ba", 152, 3, 151},
    {"*??bb#", "bb", 74, 3, 50},      {"*?C#", "C", 39, 2, 39},     {"*?c#", "c001", 52, 2, 52},
    {"*?d#", "c002", 52, 2, 52},      {"*Hr#", "H", 101, 2, 101},   {"*Hw#", "H", 101, 2, 101},
    {"*Hb#", "H", 101, 2, 101},       {"*?F#", "F", 53, 2, 53, 35}, {"*?E00200#", "E", 67, 2, 67, 200},
    {"*?E00001#", "E", 67, 2, 67, 1},
};

class EveryRequest : public ::testing::TestWithParam<RequestCase> {};

TEST_P(EveryRequest, AnswersWithRecordsTheDispatcherAccepts) {
    const RequestCase& c = GetParam();
    // Revision "00" has to answer like the newest one, so each row runs with both.
    for (const char* rev : {"5c", "00"}) {
        sim::SimRelay relay(withRevision(rev));
        const QList<QByteArray> got = payloads(relay.receive(c.request));
        ASSERT_EQ(got.size(), c.records) << c.request << " rev " << rev;
        for (const QByteArray& p : got) {
            // The key may be longer than the letter: "*?c#" and "*?d#" both bring a "c" record,
            // and only "c001" and "c002" tell them apart.
            EXPECT_TRUE(p.startsWith(c.key)) << p.constData();
            EXPECT_EQ(p.size(), c.length) << c.request;
            // The "U" record holds text, so its row gives 0 and skips the digit test.
            if (c.testFrom > 0) {
                EXPECT_TRUE(digitsAt(p, c.testFrom, c.testTo)) << c.request << ": " << p.constData();
            }
        }
    }
}

// The index keeps the names unique even where two requests reduce to the same letters.
INSTANTIATE_TEST_SUITE_P(RequestTable, EveryRequest, ::testing::ValuesIn(kRequests), [](const auto& info) {
    return caseName("", info.param.request) + "_" + std::to_string(info.index);
});

TEST(SimRelay, CommandsAndUnknownRequestsAnswerNothing) {
    sim::SimRelay relay;
    // Mixes commands that act without a reply with requests the relay does not know and an event
    // request with too few digits. Silence is the answer to all of them.
    for (const char* frame : {"*?e#", "*?>#", "*?X#", "*?V#", "*?-#", "*?+#", "*z#", "*?Y#", "*??bc#", "*Hx#",
                              "*?E12#", "*hello#"})
        EXPECT_TRUE(relay.receive(frame).isEmpty()) << frame;
}

TEST(SimRelay, LiveValuesArePlausibleForARunningMotor) {
    sim::SimRelay relay;
    rlink::RecordReader a(relay.record("A"));
    for (int pos : {13, 18, 23}) // phase currents near full load
        EXPECT_NEAR(a.num(pos, 5), 91, 8) << pos;
    // Position 8 carries the highest of the three phase currents, so it is compared with their
    // maximum and not with a fixed number.
    EXPECT_EQ(a.num(8, 5), std::max({a.num(13, 5), a.num(18, 5), a.num(23, 5)}));
    EXPECT_EQ(a.num(60, 3), 50);       // frequency
    EXPECT_NEAR(a.num(39, 5), 231, 5); // "400V" selection: 231 V phase to neutral
    rlink::RecordReader status(relay.record("a"));
    EXPECT_TRUE(rlink::bitTest(quint8(status.num(2, 3)), 0)); // in service
    EXPECT_TRUE(rlink::bitTest(quint8(status.num(5, 3)), 0)); // voltage present

    // Taken from the reader made before the advance; the later value needs a new record.
    const int before = a.num(2, 3);
    relay.advance(10 * 60 * 1000);
    EXPECT_GT(rlink::RecordReader(relay.record("A")).num(2, 3), before)
        << "thermal capacity rises while running";
}

// ---- verified writes read back with the front end's sums ------------------------

struct Edit {
    int pos; // record position
    QByteArray with;
};

using FrameBuilder = std::function<QByteArray(const QByteArray& record)>;
using Ranges = std::vector<std::pair<int, int>>; // 1-based, to = -1: up to the "#"

// One row is one block's round trip: read the record, patch it, send it as a frame, read it again.
// The two range lists must cover the same fields, each in its own counting. A frame has a "*" in
// front, so for a plain block frame position 2 is payload position 1.
struct WriteCase {
    const char* name;
    const char* readKey; // record(...) key
    const char* request;
    FrameBuilder frame; // the write frame carrying the record's fields
    std::vector<Edit> edits;
    Ranges frameRanges;
    Ranges payloadRanges;
};

quint16 frameSums(const QByteArray& frame, const Ranges& ranges) {
    quint16 s = 0;
    for (auto [from, to] : ranges)
        s = quint16(s + frameSum(frame, from, to));
    return s;
}

quint16 payloadSums(const QByteArray& payload, const Ranges& ranges) {
    quint16 s = 0;
    for (auto [from, to] : ranges)
        s = quint16(s + payloadSum(payload, from, to));
    return s;
}

// Builds a frame whose fields stand in the record's order. The record's key is cut off by its
// length, since the frame's head can differ from it: "ba" is written as "BA". Working with
// QByteArray keeps NUL bytes in names.
QByteArray sameOrder(const char* head, int keyLength, const QByteArray& record) {
    return QByteArray("*") + head + record.mid(keyLength) + "#";
}

// "*S": the first field is 100 minus the thermal capacity, and the under current
// level (record 20-22) moves behind the minimum load restart delay (record 65-67).
QByteArray settingsFrame(const QByteArray& r) {
    // mid() counts from 0, so mid(1, 3) is record positions 2 to 4.
    const int tcap = r.mid(1, 3).toInt();
    // With record positions the order is 100 minus 2-4, then 5-19, 23-67, 20-22 and 68 to the end.
    // That makes 3 + 15 + 45 + 3 + 62 = 128 digits, as many as the 129-character record has behind
    // its key.
    return "*S" + rlink::num3(100 - tcap) + r.mid(4, 15) + r.mid(22, 45) + r.mid(19, 3) + r.mid(67) + "#";
}

// "*T": the seven counters only.
QByteArray statisticsFrame(const QByteArray& r) {
    // Takes four counters from positions 2 to 21 and three from 52 to 66, five digits each. What
    // lies between them is not written, which is why the "T" row sums two separate payload ranges.
    return "*T" + r.mid(1, 20) + r.mid(51, 15) + "#";
}

QByteArray nameField(const char* name) {
    // Fills up to 24 bytes with NULs. A longer name would not be cut and would shift the length of
    // the record, so names must stay within 24 characters.
    return QByteArray(name).leftJustified(24, '\0');
}

// A function with a local static, because the table is needed both when the suite is instantiated
// and inside the tests. It is built at the first call, whichever comes first, and the references
// handed out stay valid.
const std::vector<WriteCase>& writeCases() {
    // The ranges leave out what cannot match. "S" skips the thermal capacity, sent as 100 minus
    // its value: frame positions 3-5, payload 2-4. Where frame and record write the key in
    // different case, as "K" and "k", the key is not summed either. "M" compares payload positions
    // 1 to 7 only, so its edits at 14 and 17 are sent but not compared.
    static const std::vector<WriteCase> cases = {
        {"S",
         "S",
         "*?S#",
         settingsFrame,
         {{5, "025"}, {20, "045"}, {65, "003"}, {119, "00150"}, {127, "015"}},
         {{2, 2}, {6, -1}},
         {{1, 1}, {5, 129}}},
        {"W",
         "W",
         "*?W#",
         [](const QByteArray& r) { return sameOrder("W", 1, r); },
         {{2, "128"}, {5, "063"}, {74, "00600"}, {159, "085"}},
         {{2, -1}},
         {{1, 161}}},
        {"Q",
         "Q",
         "*?Q#",
         [](const QByteArray& r) { return sameOrder("Q", 1, r); },
         {{2, "003"}, {8, "029"}, {62, "00020"}, {95, "031"}},
         {{2, -1}},
         {{1, 97}}},
        {"M",
         "M",
         "*?M#",
         [](const QByteArray& r) { return sameOrder("M", 1, r); },
         {{2, "133"}, {5, "003"}, {14, "001"}, {17, "160"}},
         {{2, 8}},
         {{1, 7}}},
        {"U",
         "U",
         "*?U#",
         [](const QByteArray& r) { return sameOrder("U", 1, r); },
         {{2, "Cooling fan 2       "}, {22, "CF-02   "}},
         {{2, -1}},
         {{1, 29}}},
        {"T",
         "T",
         "*?T#",
         statisticsFrame,
         {{2, "00200"}, {7, "00011"}, {52, "50000"}, {62, "02000"}},
         {{2, -1}},
         {{1, 21}, {52, 66}}},
        {"D",
         "D",
         "*?D#",
         [](const QByteArray& r) { return sameOrder("D", 1, r); },
         {{2, "160"}, {50, "010"}, {74, "180"}, {122, "228"}},
         {{2, -1}},
         {{1, 124}}},
        {"BA",
         "ba",
         "*??ba#",
         [](const QByteArray& r) { return sameOrder("BA", 2, r); },
         {{3, "005"}, {9, "012"}, {105, "017"}, {150, "003"}},
         {{7, -1}},
         {{6, 152}}},
        {"BB",
         "bb",
         "*??bb#",
         [](const QByteArray& r) { return sameOrder("BB", 2, r); },
         {{3, "019"}, {15, "010"}, {51, nameField("plc-1.a")}},
         {{4, -1}},
         {{3, 74}}},
        {"J",
         "j",
         "*?j#",
         [](const QByteArray& r) { return sameOrder("J", 1, r); },
         {{2, "004"}, {5, "010"}, {41, "010"}, {149, "004"}},
         {{6, -1}},
         {{5, 151}}},
        {"K",
         "k",
         "*?k#",
         [](const QByteArray& r) { return sameOrder("K", 1, r); },
         {{2, "007"}, {14, "010"}, {50, nameField("line-3")}},
         {{3, -1}},
         {{2, 73}}},
    };
    return cases;
}

// The parameter is an index into writeCases(), not the row itself.
class VerifiedWrite : public ::testing::TestWithParam<size_t> {};

TEST_P(VerifiedWrite, ReadBackCarriesTheWrittenFieldsAndMatchingSums) {
    const WriteCase& c = writeCases()[GetParam()];
    sim::SimRelay relay;
    const QByteArray before = relay.record(c.readKey);
    ASSERT_FALSE(before.isEmpty()) << c.name;

    // The edits are put into the record, not into the frame, so their positions are record
    // positions whatever order the frame uses.
    QByteArray edited = before;
    for (const Edit& e : c.edits)
        edited = patched(edited, e.pos, e.with);
    // If the edits equalled the relay's present values, a write that did nothing would still pass
    // the checks below.
    ASSERT_NE(edited, before) << c.name << ": the edits must change the block";
    const QByteArray frame = c.frame(edited);

    EXPECT_TRUE(relay.receive(frame).isEmpty()) << c.name << " writes are not answered";
    const QList<QByteArray> back = payloads(relay.receive(c.request));
    ASSERT_EQ(back.size(), 1) << c.name;
    // Compares the sum over what was sent with the sum over what came back, the same check the
    // front end makes after a write.
    EXPECT_EQ(frameSums(frame, c.frameRanges), payloadSums(back[0], c.payloadRanges)) << c.name;
    // Sums cannot see fields that changed places; the record must hold each
    // written field where the record carries it.
    for (auto [from, to] : c.payloadRanges)
        EXPECT_EQ(back[0].mid(from - 1, to - from + 1), edited.mid(from - 1, to - from + 1))
            << c.name << " positions " << from << "-" << to;
}

INSTANTIATE_TEST_SUITE_P(WriteTable, VerifiedWrite, ::testing::Range(size_t(0), writeCases().size()),
                         [](const auto& info) { return std::string(writeCases()[info.param].name); });

TEST(SimRelay, SettingsFrameSetsTheThermalCapacityAsOneHundredMinusItsFirstField) {
    sim::SimRelay relay;
    // 100 - 37 = 63 goes over the line, and the relay turns it back into 37 for both the settings
    // and the live values.
    const QByteArray frame = settingsFrame(patched(relay.record("S"), 2, "037"));
    ASSERT_EQ(frame.mid(2, 3), "063");
    relay.receive(frame);
    EXPECT_EQ(relay.record("S").mid(1, 3), "037");
    EXPECT_EQ(relay.record("A").mid(1, 3), "037");
}

TEST(SimRelay, RelayAssignmentEchoesTheWrittenCodesExactly) {
    sim::SimRelay relay;
    const QByteArray frame = "*O180181182007000001037040#";
    // "*O", eight codes of three digits and "#": 2 + 24 + 1 = 27.
    ASSERT_EQ(frame.size(), 27);
    relay.receive(frame);
    const QList<QByteArray> back = payloads(relay.receive("*?O#"));
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back[0].mid(1, 24), frame.mid(2, 24));
}

TEST(SimRelay, UnverifiedWritesAreKept) {
    sim::SimRelay relay;
    // Calibration: the record repeats the frame's fields.
    const QByteArray cal = "*C10010110210310410510606004000001234001#";
    // "*C", 38 digits and "#". The record has the same 38 digits behind its key.
    ASSERT_EQ(cal.size(), 41);
    relay.receive(cal);
    EXPECT_EQ(relay.record("C"), "C" + cal.mid(2, 38));
    EXPECT_EQ(relay.record("I").mid(4, 8), "00001234") << "the identity carries the serial number";

    // Sensor and loop calibration share the letter c, told apart by the type.
    relay.receive("*c001070130" + QByteArray("100").repeated(14) + "#");
    EXPECT_EQ(payloads(relay.receive("*?c#")).value(0).mid(1, 9), "001070130");
    relay.receive("*c002012034056078" + QByteArray(36, '0') + "#");
    // The record places these values further back than the frame does: they start six characters
    // later, behind fields the write does not set this way.
    EXPECT_EQ(payloads(relay.receive("*?d#")).value(0).mid(10, 12), "012034056078");

    // The clock runs on from the time set; the seconds start at 0.
    relay.receive("*R024002029010005#");
    const QByteArray clock = relay.record("R");
    // Only the 15 characters written are compared; the seconds behind them keep running.
    EXPECT_EQ(clock.mid(1, 15), "024002029010005");

    // A value written with a new network protocol below "Rev 5c" shows in the
    // internal module's record too, which repeats those settings.
    relay.receive("*M133003002010001160002000003000#");
    // The first two fields change places: "133" and "003" in the "M" frame show as "003" and "133"
    // in "ba". The other eight follow in the same order.
    EXPECT_EQ(relay.record("ba").mid(2, 30), "003133002010001160002000003000");
}

TEST(SimRelay, MalformedWriteFramesLeaveTheBlockAlone) {
    sim::SimRelay relay;
    const QByteArray before = relay.record("W");
    // The X replaces a single digit, so the frame has the right length and can only be refused for
    // its content.
    relay.receive(sameOrder("W", 1, patched(before, 10, "X"))); // a letter in a numeric field
    relay.receive(sameOrder("W", 1, before.left(100)));         // too short
    relay.receive(sameOrder("W", 1, before + "000"));           // too long
    // One check covers all three frames: had the relay taken even part of one, the block would
    // differ.
    EXPECT_EQ(relay.record("W"), before);
}

// ---- firmware revision ------------------------------------------------------------

struct RevisionCase {
    const char* revision;
    const char* request;
    int length; // 0: no answer
};
void PrintTo(const RevisionCase& c, std::ostream* os) {
    *os << "Rev " << c.revision << " " << c.request << " -> " << c.length;
}

// The rows stand on both sides of each change. "M" grows from 7 to 31 characters at "2e", "G"
// appears at "3e", "j", "k" and "n" by "5a", and "ba" and "bb" by "5c". "00" answers like the
// newest revision. Of the two calibration records, "c" needs "2d" while "d" is already there at
// "2c".
const RevisionCase kRevisions[] = {
    {"2d", "*?M#", 7},    {"2e", "*?M#", 31}, {"5c", "*?M#", 31},  {"00", "*?M#", 31},  {"3d", "*?G#", 0},
    {"3e", "*?G#", 49},   {"00", "*?G#", 49}, {"3e", "*?j#", 0},   {"5a", "*?j#", 151}, {"5a", "*?k#", 73},
    {"5a", "*?n#", 34},   {"3e", "*?n#", 0},  {"5a", "*??ba#", 0}, {"5a", "*??bb#", 0}, {"5c", "*??ba#", 152},
    {"00", "*??bb#", 74}, {"2c", "*?c#", 0},  {"2d", "*?c#", 52},  {"2c", "*?d#", 52},
};

class Revision : public ::testing::TestWithParam<RevisionCase> {};

TEST_P(Revision, OlderFirmwareLacksLaterBlocks) {
    const RevisionCase& c = GetParam();
    sim::SimRelay relay(withRevision(c.revision));
    const QList<QByteArray> got = payloads(relay.receive(c.request));
    if (c.length == 0) {
        EXPECT_TRUE(got.isEmpty()) << c.request << " rev " << c.revision;
    } else {
        ASSERT_EQ(got.size(), 1) << c.request << " rev " << c.revision;
        EXPECT_EQ(got[0].size(), c.length);
        // Two-letter keys begin with "b", so their digits start one position later.
        const int from = got[0].startsWith('b') ? 3 : 2;
        // Stops at position 31 because longer records can end in a name, as "bb" does from 51 on.
        // The short 7-character "M" record is tested to its own end.
        EXPECT_TRUE(digitsAt(got[0], from, std::min(c.length, 31)));
    }
}

INSTANTIATE_TEST_SUITE_P(RevisionTable, Revision, ::testing::ValuesIn(kRevisions), [](const auto& info) {
    return caseName(info.param.revision, info.param.request) + "_" + std::to_string(info.index);
});

TEST(SimRelay, IdentityAndActualValuesCarryTheRevision) {
    for (const char* rev : {"5c", "5a", "3e", "2e", "2d", "00"}) {
        sim::SimRelay relay(withRevision(rev));
        EXPECT_EQ(relay.record("I").mid(15, 2), rev);
        EXPECT_EQ(relay.record("A").mid(107, 2), rev);
    }
    sim::SimRelay relay;
    // options() gives access to the relay's live settings, so no new relay is needed to change the
    // revision.
    relay.options().revision = QStringLiteral("3e");
    EXPECT_EQ(relay.record("I").mid(15, 2), "3e") << "a changed revision applies at once";
}

TEST(SimRelay, OlderFirmwareRefusesFramesOfBlocksItLacks) {
    sim::SimRelay relay(withRevision("5a"));
    // The revision is raised only to read the block, set back to "5a" for the write, and raised
    // again to compare. The relay therefore must keep the block's values while its revision
    // changes.
    relay.options().revision = QStringLiteral("5c");
    const QByteArray before = relay.record("ba");
    relay.options().revision = QStringLiteral("5a");
    relay.receive(sameOrder("BA", 2, patched(before, 6, "010")));
    relay.options().revision = QStringLiteral("5c");
    EXPECT_EQ(relay.record("ba"), before);
}

// ---- misbehaviour --------------------------------------------------------------

TEST(SimRelay, SilentRelayAnswersNothing) {
    sim::SimOptions o;
    o.silent = true;
    sim::SimRelay relay(o);
    for (const RequestCase& c : kRequests)
        EXPECT_TRUE(relay.receive(c.request).isEmpty()) << c.request;
}

// Runs 100 rounds of four requests, 400 records in all, and notes for each whether the digit test
// fails. The lambda makes a new relay at every call, so two runs with the same share and seed
// start from the same state.
TEST(SimRelay, CorruptShareBreaksThatShareOfRecordsDeterministically) {
    auto failures = [](double share, quint32 seed) {
        sim::SimOptions o;
        o.corruptShare = share;
        o.seed = seed;
        sim::SimRelay relay(o);
        QList<bool> failed;
        for (int i = 0; i < 100; ++i)
            for (const char* req : {"*?S#", "*?W#", "*?a#", "*?C#"}) {
                const QByteArray p = payloads(relay.receive(req)).value(0);
                // The last digit position, which for these four records is also the length of the
                // payload.
                const int to = p.startsWith('S')   ? 129
                               : p.startsWith('W') ? 161
                               : p.startsWith('a') ? 70
                                                   : 39;
                EXPECT_EQ(p.size(), to) << "corruption keeps the length";
                failed.append(!digitsAt(p, 2, to));
            }
        return failed;
    };
    const QList<bool> all = failures(1.0, 1);
    EXPECT_EQ(all.count(true), all.size());
    EXPECT_EQ(failures(0.0, 1).count(true), 0);

    const QList<bool> some = failures(0.3, 7);
    // A share of 0.3 of 400 records is about 120, so 80 and 160 leave wide room for chance.
    EXPECT_GT(some.count(true), 80);
    EXPECT_LT(some.count(true), 160);
    EXPECT_EQ(some, failures(0.3, 7)) << "the same seed breaks the same records";
}

TEST(SimRelay, DroppedWritesKeepTheOldBlock) {
    sim::SimOptions o;
    o.dropWrites = true;
    sim::SimRelay relay(o);
    for (const WriteCase& c : writeCases()) {
        const QByteArray before = relay.record(c.readKey);
        QByteArray edited = before;
        for (const Edit& e : c.edits)
            edited = patched(edited, e.pos, e.with);
        relay.receive(c.frame(edited));
        // Skips the first two characters, so that the key is left out whether it has one letter or
        // two.
        EXPECT_EQ(payloads(relay.receive(c.request)).value(0).mid(2), before.mid(2)) << c.name;
    }
}

// ---- splitting the byte stream ---------------------------------------------------

TEST(SimRelay, SplitsFramesAcrossChunksAndSeveralInOneChunk) {
    sim::SimRelay whole;
    // The reference: three complete frames, each in its own call, with the replies joined.
    const QByteArray expected = whole.receive("*?W#") + whole.receive("*?Q#") + whole.receive("*?O#");

    sim::SimRelay split;
    // Text before and between the frames has to be ignored. The stream is sent once byte by byte
    // and once as a whole, and both must give the reference bytes.
    const QByteArray stream = "noise*?W#*?Q#xx*?O#";
    QByteArray reply;
    for (char c : stream)
        reply += split.receive(QByteArray(1, c));
    EXPECT_EQ(reply, expected);

    sim::SimRelay together;
    EXPECT_EQ(together.receive(stream), expected);
}

TEST(SimRelay, AnUnfinishedFrameIsDroppedWhenTheNextOneStarts) {
    sim::SimRelay relay;
    // The second "*" starts a new frame and discards the "*?S" that never got its "#".
    const QList<QByteArray> got = payloads(relay.receive("*?S*?O#"));
    ASSERT_EQ(got.size(), 1);
    EXPECT_TRUE(got[0].startsWith('O'));
}

TEST(SimRelay, WriteFramesWithNulBytesSurviveAnySplit) {
    sim::SimRelay relay;
    // "pump-7" has 6 characters, so 18 NUL bytes fill the rest of the name field.
    const QByteArray rec = patched(relay.record("bb"), 51, nameField("pump-7"));
    const QByteArray frame = sameOrder("BB", 2, rec);
    // Makes sure that the frame has a NUL at all, since the split below is placed by it.
    ASSERT_TRUE(frame.contains('\0'));
    const qsizetype nul = frame.indexOf('\0');
    // Cuts right behind the first NUL, so the second piece is five NULs and nothing else. Code
    // that took a piece for a C string would see it as empty and lose those bytes.
    relay.receive(frame.left(nul + 1));
    relay.receive(frame.mid(nul + 1, 5));
    relay.receive(frame.mid(nul + 6));
    EXPECT_EQ(relay.record("bb"), rec);
}

} // namespace
