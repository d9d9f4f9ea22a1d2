// The pure parts of the Test page: the simulation frame, the sequence
// commands and steps, and the sequence files.
#include "service/Sequencer.h"
#include "service/SimulationFrame.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace service;

namespace {

// Six values of five digits (three currents, three voltages), two of three (frequency, power
// factor) and the earth leakage with five: 30 + 6 + 5 = 41.
const QByteArray kZeroValues = QByteArray(41, '0'); // nine measured values

TEST(SimulationFrame, ZeroedValuesByRevision) {
    const SimValues zero;
    // 73 characters common to all revisions. The enable byte and the # make 77, the # alone 74.
    const QByteArray body = "*Z" + kZeroValues + "000000" + "030030030030" + "000000000000";
    struct Case {
        const char* rev;
        QByteArray frame;
    };
    // The change of layout falls between 3d and 3e, which is why both neighbours are listed. "Rev
    // 00" shares the shorter form with 3d.
    const Case cases[] = {
        {"Rev 5c", body + "000#"},
        {"Rev 3e", body + "000#"},
        {"Rev 00", body + "#"}, // the newest firmware has its own layout: no enable byte
        {"Rev 3d", body + "#"},
    };
    for (const Case& c : cases) {
        const QByteArray f = simulationFrame(zero, QString::fromLatin1(c.rev));
        EXPECT_EQ(f, c.frame) << c.rev;
    }
    EXPECT_EQ(simulationFrame(zero, QStringLiteral("Rev 5c")).size(), 77);
    EXPECT_EQ(simulationFrame(zero, QStringLiteral("Rev 00")).size(), 74);
    EXPECT_EQ(simulationFrame(zero, QStringLiteral("Rev 3d")).size(), 74);
}

// Each field gets a value of its own, so that two swapped fields show up. Positions in the table
// count from 1, as in the protocol positions used for the status records, and are reduced by one
// for mid.
TEST(SimulationFrame, FieldsAtTheirPositions) {
    SimValues v;
    v.iRed = 1000;
    v.iWhite = 2;
    v.iBlue = 3;
    v.vRed = 400;
    v.vWhite = 231;
    v.vBlue = 229;
    v.frequency = 50;
    v.powerFactor = 86;
    v.earthLeak = 3000;
    v.inputBits1 = 0x05;
    v.inputBits2 = 0x81;
    v.rtd = {-30, 0, 120, 220};
    v.loops = {40, 200, 255, 0};
    v.simulate = {true, false, false, true, false, true, false, true};
    struct Case {
        int pos;
        const char* text;
    };
    // Temperatures are sent with 30 added, so -30, 0, 120 and 220 become 000, 030, 150 and 250 and
    // no sign is needed. The first input byte is 5 + 128 = 133 with the mode on, the second 0x81 =
    // 129. The enable byte is 1 + 8 + 32 + 128 = 169.
    const Case withMode[] = {
        {3, "01000"},  {8, "00002"},  {13, "00003"}, // currents first
        {18, "00400"}, {23, "00231"}, {28, "00229"}, {33, "050"}, {36, "086"}, {39, "03000"},
        {44, "133"}, // bit 7: the input mode
        {47, "129"}, {50, "000"}, {53, "030"}, {56, "150"}, {59, "250"},
        {62, "040"}, {65, "200"}, {68, "255"}, {71, "000"},
        {74, "169"}, // enable: bits 0, 3, 5, 7
        {77, "#"},
    };
    v.fieldInputSim = true;
    const QByteArray f = simulationFrame(v, QStringLiteral("Rev 5c"));
    for (const Case& c : withMode)
        EXPECT_EQ(f.mid(c.pos - 1, qstrlen(c.text)), QByteArray(c.text)) << "position " << c.pos;

    // Mode off clears bit 7 even when the stored byte carries it.
    v.fieldInputSim = false;
    // 0x85 is 5 with bit 7 set. The mode flag alone decides that bit, so the frame shows 005 and
    // not 133.
    v.inputBits1 = 0x85;
    EXPECT_EQ(simulationFrame(v, QStringLiteral("Rev 5c")).mid(43, 3), QByteArray("005"));
}

TEST(SequenceCommand, Parsing) {
    struct Case {
        const char* cell;
        SeqKind kind;
        int io;
        int target;
        int ms;
    };
    // A time runs from 50 to 86400000 ms, which is 24 hours, and both ends are tested with their
    // outer neighbours. An input or output number is a single digit, a target runs from 1 to 99.
    // Anything left over after a parameter makes the cell invalid, so "wait 31" is not read as
    // "wait 3".
    const Case cases[] = {
        {"1000", SeqKind::Time, 0, 0, 1000},
        {"  50 ", SeqKind::Time, 0, 0, 50},
        {"86400000", SeqKind::Time, 0, 0, 86400000},
        {"49", SeqKind::Invalid, 0, 0, 0},
        {"0", SeqKind::Invalid, 0, 0, 0},
        {"86400001", SeqKind::Invalid, 0, 0, 0},
        {"", SeqKind::Invalid, 0, 0, 0},
        {"1e3", SeqKind::Invalid, 0, 0, 0},
        {"-100", SeqKind::Invalid, 0, 0, 0},
        {"end", SeqKind::End, 0, 0, 0},
        {" end ", SeqKind::End, 0, 0, 0},
        {"loop 1", SeqKind::Loop, 0, 1, 0},
        {"loop 15", SeqKind::Loop, 0, 15, 0},
        {"loop 99", SeqKind::Loop, 0, 99, 0},
        {"loop 0", SeqKind::Invalid, 0, 0, 0},
        {"loop 00", SeqKind::Invalid, 0, 0, 0},
        {"loop", SeqKind::Invalid, 0, 0, 0},
        {"loop x", SeqKind::Invalid, 0, 0, 0},
        {"loop 1x", SeqKind::Invalid, 0, 0, 0},
        {"wait 3", SeqKind::WaitSet, 3, 0, 0},
        {"wait 0", SeqKind::WaitSet, 0, 0, 0},
        {"wait !3", SeqKind::WaitReset, 3, 0, 0},
        {"wait !0", SeqKind::WaitReset, 0, 0, 0},
        {"wait !", SeqKind::Invalid, 0, 0, 0},
        {"wait", SeqKind::Invalid, 0, 0, 0},
        {"wait x", SeqKind::Invalid, 0, 0, 0},
        {"if d2 go 7", SeqKind::IfInput, 2, 7, 0},
        {"if d2 go 15", SeqKind::IfInput, 2, 15, 0},
        {"if s9 go 99", SeqKind::IfStarter, 9, 99, 0},
        {"if d2 go", SeqKind::Invalid, 0, 0, 0},
        {"if dx go 7", SeqKind::Invalid, 0, 0, 0},
        {"if d2 go 0", SeqKind::Invalid, 0, 0, 0},
        {"if s2 go 1y", SeqKind::Invalid, 0, 0, 0},
        {"goto 5", SeqKind::Invalid, 0, 0, 0},
        // Characters after the parameter make no command of a cut one.
        {"loop 123", SeqKind::Invalid, 0, 0, 0},
        {"loop 1 2", SeqKind::Invalid, 0, 0, 0},
        {"wait 31", SeqKind::Invalid, 0, 0, 0},
        {"wait !3x", SeqKind::Invalid, 0, 0, 0},
        {"if d2 go 155", SeqKind::Invalid, 0, 0, 0},
        {"if s3 go 7 ", SeqKind::IfStarter, 3, 7, 0}, // blanks around are not part of the cell's text
    };
    for (const Case& c : cases) {
        const SeqCommand cmd = parseSeqCommand(QString::fromLatin1(c.cell));
        EXPECT_EQ(cmd.kind, c.kind) << '"' << c.cell << '"';
        // The other fields mean nothing for an invalid command and are not compared. With a wrong
        // kind they are skipped too, so one mistake gives one failure.
        if (cmd.kind == c.kind && c.kind != SeqKind::Invalid) {
            EXPECT_EQ(cmd.io, c.io) << c.cell;
            EXPECT_EQ(cmd.target, c.target) << c.cell;
            EXPECT_EQ(cmd.ms, c.ms) << c.cell;
        }
    }
}

// Builds a state as the sequencer takes it: cell 0 is the time or command and the values follow,
// so value k is in cell k + 1.
QStringList row(const QString& time, const QString& values = QStringLiteral("1")) {
    QStringList r{time};
    for (int k = 0; k < kSeqValues; ++k)
        r << values;
    return r;
}

TEST(SequenceStep, Decisions) {
    bool starter3 = false, input2 = false;
    SeqInputs io;
    // The flags are captured by reference, so flipping starter3 or input2 below changes what the
    // next call sees without building the inputs anew. Numbers other than 3 and 2 read as off.
    io.starterOutput = [&](int n) { return n == 3 && starter3; };
    io.digitalInput = [&](int n) { return n == 2 && input2; };

    SeqStep s = sequenceStep(5, row(QStringLiteral("wait 3")), io);
    EXPECT_EQ(s.action, SeqStep::Move);
    EXPECT_EQ(s.next, 5);
    // A wait that is not met returns its own row with a short interval, which makes the caller's
    // timer poll the condition.
    EXPECT_EQ(s.interval, 50);
    starter3 = true;
    EXPECT_EQ(sequenceStep(5, row(QStringLiteral("wait 3")), io).next, 6);
    EXPECT_EQ(sequenceStep(5, row(QStringLiteral("wait !3")), io).next, 5);
    starter3 = false;
    EXPECT_EQ(sequenceStep(5, row(QStringLiteral("wait !3")), io).next, 6);
    EXPECT_EQ(sequenceStep(5, row(QStringLiteral("wait 0")), io).next, 5);  // waits until stopped
    EXPECT_EQ(sequenceStep(5, row(QStringLiteral("wait !0")), io).next, 6); // goes on

    EXPECT_EQ(sequenceStep(4, row(QStringLiteral("if d2 go 15")), io).next, 5);
    input2 = true;
    EXPECT_EQ(sequenceStep(4, row(QStringLiteral("if d2 go 15")), io).next, 15);
    EXPECT_EQ(sequenceStep(4, row(QStringLiteral("if d2 go 7")), io).next, 7);
    EXPECT_EQ(sequenceStep(4, row(QStringLiteral("if d8 go 7")), io).next, 5); // no input 8: off
    EXPECT_EQ(sequenceStep(4, row(QStringLiteral("if s3 go 9")), io).next, 5);
    EXPECT_EQ(sequenceStep(4, row(QStringLiteral("loop 2")), io).next, 2);

    s = sequenceStep(3, row(QStringLiteral("250"), QStringLiteral(" 7 ")), io);
    EXPECT_EQ(s.action, SeqStep::Apply);
    EXPECT_EQ(s.interval, 250);
    EXPECT_EQ(s.next, 4);
    // The cells hold " 7 ", so this also shows that blanks around a value are accepted. Values 0
    // and 16 are the first and the last of the 17.
    EXPECT_EQ(s.values[0], 7);
    EXPECT_EQ(s.values[16], 7);

    EXPECT_EQ(sequenceStep(99, row(QStringLiteral("100")), io).next, 100);
    // Row 100 is past the table, so the step wraps whatever the cells hold: this valid timed row
    // is not applied.
    s = sequenceStep(100, row(QStringLiteral("100")), io);
    EXPECT_EQ(s.action, SeqStep::Wrap);
    EXPECT_EQ(s.next, 1);
    EXPECT_EQ(s.interval, 50);
    EXPECT_EQ(sequenceStep(1, row(QStringLiteral("end")), io).action, SeqStep::Stop);
}

TEST(SequenceStep, InvalidCells) {
    // The callbacks can stay unset because none of these rows waits for an output or asks for an
    // input.
    const SeqInputs io;
    QStringList emptyValue = row(QStringLiteral("100"));
    emptyValue[9] = QString();
    QStringList fraction = row(QStringLiteral("100"));
    fraction[17] = QStringLiteral("1.5");
    QStringList negative = row(QStringLiteral("100"));
    // Cell 11 is value 10, the second temperature, and the same index is read back below.
    negative[11] = QStringLiteral("-30"); // a temperature below zero is whole
    for (const QStringList& r : {row(QString()), row(QStringLiteral("loop 0")), row(QStringLiteral("abc")),
                                 row(QStringLiteral("20")), emptyValue, fraction})
        EXPECT_EQ(sequenceStep(1, r, io).action, SeqStep::Invalid) << r.join(QLatin1Char('|')).toStdString();
    const SeqStep s = sequenceStep(1, negative, io);
    EXPECT_EQ(s.action, SeqStep::Apply);
    EXPECT_EQ(s.values[10], -30);
}

QStringList sampleCells() {
    QStringList cells;
    // Each 18th cell is a time from 100 upwards. Of the others, those with an index divisible by 5
    // are empty and the rest hold a digit, so the file has blank lines within its states. Cells 18
    // and 36 then turn the time cells of states 2 and 3 into commands.
    for (int i = 0; i < kSimFileLines; ++i)
        cells << (i % 18 == 0 ? QStringLiteral("%1").arg(100 + i) : i % 5 ? QString::number(i % 7) : QString());
    cells[18] = QStringLiteral("wait !3");
    cells[36] = QStringLiteral("if d2 go 15");
    return cells;
}

TEST(SimFile, RoundTripAndLayout) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("seq.sim"));
    const QStringList cells = sampleCells();
    ASSERT_EQ(writeSimFile(path, cells), QString());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    // 99 states of 18 cells make 1782 lines, and the last line is terminated as well.
    EXPECT_EQ(text.count('\n'), 1782);
    EXPECT_TRUE(text.startsWith("100\r\n1\r\n2\r\n3\r\n4\r\n\r\n6\r\n"));
    const SimFileRead r = readSimFile(path);
    EXPECT_EQ(r.error, QString());
    EXPECT_EQ(r.cells, cells);

    // LF only, and no terminator after the last line, read the same.
    QByteArray lf = text;
    lf.replace("\r\n", "\n");
    // Drops the final line feed. The last cell, number 1781, holds "3" (1781 modulo 7), so the
    // line is still there to be read without it.
    lf.chop(1);
    QFile g(dir.filePath(QStringLiteral("lf.sim")));
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write(lf);
    // Closed before reading, so that buffered data is in the file by then.
    g.close();
    EXPECT_EQ(readSimFile(g.fileName()).cells, cells);
}

TEST(SimFile, BadFilesAreRefusedWhole) {
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.sim"));
    ASSERT_EQ(writeSimFile(good, sampleCells()), QString());
    QFile f(good);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    struct Case {
        const char* name;
        QByteArray data;
        QString error;
    };
    // Cuts behind a complete line near the middle, so the text is faulty only in its length. The
    // error names the first line that is not there, hence the count of line feeds plus one.
    const int cut = text.indexOf("\r\n", text.size() / 2);
    QByteArray binary = text;
    // "100" and "1" with their line ends take 5 + 3 = 8 bytes, so byte 8 is the single digit of
    // the third line.
    binary[8] = '\0'; // line 3
    const Case cases[] = {
        {"short.sim", text.left(cut + 2),
         QStringLiteral("\"short.sim\", line %1: the file ends early; expected 1782 lines (99 states of 18 cells).")
             .arg(text.left(cut + 2).count('\n') + 1)},
        {"long.sim", text + "extra\r\n",
         QStringLiteral("\"long.sim\", line 1783: expected the file to end after 1782 lines (99 states of 18 cells).")},
        {"empty.sim", QByteArray(),
         QStringLiteral("\"empty.sim\", line 1: the file ends early; expected 1782 lines (99 states of 18 cells).")},
        {"binary.sim", binary, QStringLiteral("\"binary.sim\", line 3: expected one cell of text, found a control character.")},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        QFile w(path);
        ASSERT_TRUE(w.open(QIODevice::WriteOnly));
        w.write(c.data);
        w.close();
        const SimFileRead r = readSimFile(path);
        EXPECT_EQ(r.error, c.error) << c.name;
        // A refused file returns no cells at all, not the ones read before the fault, so a caller
        // cannot load half a sequence.
        EXPECT_TRUE(r.cells.isEmpty()) << c.name;
    }
    EXPECT_EQ(readSimFile(dir.filePath(QStringLiteral("missing.sim"))).error,
              QStringLiteral("I/O error or File does not exist."));
}

} // namespace
