/*
 * Checks the building blocks of the relay's text protocol: fixed-width fields, 16-bit sums, digit
 * tests, revision gates and bit helpers. Positions count from 1. In a record the letter stands at
 * position 1, in a frame at position 2 because "*" comes first, and this shift explains the
 * differing start arguments of the two sum functions. The tests call free functions or a local
 * RecordReader on literal values and share no state, so their order does not matter.
 */
#include "link/Protocol.h"

#include <gtest/gtest.h>

using namespace rlink;

// A value outside the range is clamped to it, which keeps the width fixed: 1000 becomes "999" and
// -4 becomes "000". Text is padded with blanks on the right or cut at the width.
TEST(Fields, NumbersAreZeroPaddedAndClamped) {
    EXPECT_EQ(num3(5), "005");
    EXPECT_EQ(num3(999), "999");
    EXPECT_EQ(num3(1000), "999");
    EXPECT_EQ(num3(-4), "000");
    EXPECT_EQ(num5(123), "00123");
    EXPECT_EQ(padText(QStringLiteral("Pump 3"), 8), "Pump 3  ");
    EXPECT_EQ(padText(QStringLiteral("0123456789"), 8), "01234567");
}

TEST(Fields, UserTextsMustNotHoldFrameCharacters) {
    for (const char* bad : {"a*b", "a#b", "why?", "stop!"})
        EXPECT_FALSE(userTextAllowed(QString::fromLatin1(bad))) << bad;
    EXPECT_TRUE(userTextAllowed(QStringLiteral("Feed pump 3 - bay 2")));
}

TEST(Fields, RecordReaderConvertsOrThrows) {
    // The lengths are given because a QByteArray made from a plain literal ends at the first NUL.
    // The record has 12 characters: position 5 starts " 4 ", position 8 starts "xy", and a field
    // of 5 from position 11 would need 15.
    const RecordReader r(QByteArray("S012 4 xy", 9) + QByteArray(" \0\0", 3));
    EXPECT_EQ(r.num(2, 3), 12);
    EXPECT_EQ(r.num(5, 3), 4);              // surrounding blanks are allowed
    EXPECT_THROW(r.num(8, 2), FieldError);  // letters
    EXPECT_THROW(r.num(11, 5), FieldError); // past the end
    EXPECT_EQ(r.text(8, 5), QStringLiteral("xy")); // blank and NUL padding stripped
}

// Numbers are read in place where they can be: every kind of field reads as
// the plain rule (blanks trimmed, then a decimal number) reads it.
TEST(Fields, RecordReaderNumbersFollowTheTrimmedRule) {
    // The NUL case is split into two literals because "\012" would be read as one octal escape, a
    // line feed. The values around 2147483647 test the int limit, beyond which a number is
    // refused, not wrapped.
    const QByteArray fields[] = {"007",
                                 " 7 ",
                                 "\t12\r",
                                 "\n\v\f3",
                                 "+5",
                                 "-3",
                                 "   ",
                                 "1 2",
                                 "12a",
                                 "0x1",
                                 QByteArray("\0"
                                            "12",
                                            3),
                                 "0000000000123",
                                 "2147483647",
                                 "2147483648",
                                 "99999999999",
                                 "-2147483648",
                                 "123456789",
                                 " 000000000 ",
                                 ""};
    for (const QByteArray& field : fields) {
        // The letters on both sides show up a reader that strays outside the field: for "007" the
        // record is "X007Z", and positions 2 to 4 must give 7.
        const RecordReader r("X" + field + "Z");
        const int width = int(field.size());
        bool ok = false;
        const int expected = field.trimmed().toInt(&ok, 10);
        if (ok && width > 0)
            EXPECT_EQ(r.num(2, width), expected) << field.toHex().constData();
        else
            EXPECT_THROW(r.num(2, width), FieldError) << field.toHex().constData();
    }
}

TEST(Sums, FrameAndPayloadSumsOfAnEchoAgree) {
    // A user-detail write and the record that echoes it.
    const QByteArray fields = padText(QStringLiteral("Main feed pump"), 20) + padText(QStringLiteral("P-101"), 8);
    const QByteArray frame = "*U" + fields + "#";
    const QByteArray record = "U" + fields;
    // Both sums start at the letter U and cover the same 1 + 20 + 8 = 29 characters, so a write
    // can be matched with its echo by sum alone.
    EXPECT_EQ(frameSum(frame, 2), payloadSum(record, 1, 29));
    // The frame sum stops before "#", the payload sum at its range.
    EXPECT_EQ(frameSum(frame, 2), frameSum(frame + "junk", 2));
    EXPECT_EQ(payloadSum(record, 1, 29), payloadSum(record + "999", 1, 29));
}

TEST(Sums, WrapAtSixteenBitsAndCountNulBytes) {
    // A 0xFF byte has to count as 255 even where char is signed. The total of 76500 wraps to 76500
    // - 65536 = 10964.
    const QByteArray frame = "*K" + QByteArray(300, char(0xFF)) + "#";
    EXPECT_EQ(frameSum(frame, 3), quint16(300 * 255));
    const QByteArray withNul = QByteArray("*K\0\0" "12#", 7);
    EXPECT_EQ(frameSum(withNul, 3), quint16('1' + '2'));
    // The third argument is the last position included, not a count: positions 2 to 8 are
    // "M123456", seven characters.
    EXPECT_EQ(frameSum("*M1234567890#", 2, 8), quint16('M' + '1' + '2' + '3' + '4' + '5' + '6'));
}

TEST(Sums, DigitTestFailsPastTheEnd) {
    // Identity record: positions 2 to 13 digits, the revision after them.
    EXPECT_TRUE(digitsAt("I012345678901xx5c", 2, 13));
    // Ten characters cannot pass a test up to position 129.
    EXPECT_FALSE(digitsAt("S123456789", 2, 129));
    EXPECT_FALSE(digitsAt("A12x4", 2, 5));
    EXPECT_TRUE(digitsAt("A1234", 2, 5));
}

TEST(RevisionGates, AllThreeForms) {
    struct Case {
        const char* rev;
        const char* gate;
        bool atLeast, inclusive, strict, strictBelow;
        Gate threeWay;
    };
    // Revisions compare as plain strings by character code. "Rev 00" is the special case: it
    // passes the inclusive gate, fails both strict ones and gives Unchanged, although as a string
    // it is lower. The strict gate still accepts an equal revision, as "Rev 5c" against "Rev 5c"
    // shows; it differs from the inclusive one in refusing "Rev 00".
    const Case cases[] = {
        {"Rev 5c", "Rev 2e", true, true, true, false, Gate::Later},
        {"Rev 5c", "Rev 5a", true, true, true, false, Gate::Later},
        {"Rev 3e", "Rev 5a", false, false, false, true, Gate::Older},
        {"Rev 2d", "Rev 2e", false, false, false, true, Gate::Older},
        {"Rev 5c", "Rev 5c", true, true, true, false, Gate::Later},
        {"Rev 00", "Rev 2d", false, true, false, false, Gate::Unchanged},
        {"Rev 00", "Rev 5c", false, true, false, false, Gate::Unchanged},
        {"Rev 5C", "Rev 5c", false, false, false, true, Gate::Older}, // case-sensitive: "C" < "c"
        {"Rev 5", "Rev 5a", false, false, false, true, Gate::Older},  // a prefix is lower
    };
    for (const Case& c : cases) {
        const QString rev = QString::fromLatin1(c.rev), gate = QString::fromLatin1(c.gate);
        SCOPED_TRACE(std::string(c.rev) + " vs " + c.gate);
        EXPECT_EQ(revAtLeast(rev, gate), c.atLeast);
        EXPECT_EQ(gateInclusive(rev, gate), c.inclusive);
        EXPECT_EQ(gateStrict(rev, gate), c.strict);
        EXPECT_EQ(gateStrictBelow(rev, gate), c.strictBelow);
        EXPECT_EQ(gateThreeWay(rev, gate), c.threeWay);
    }
}

// A mask of several bits needs all of them set: 0b1001 has only one of the two in 0b0011 and
// fails, and 0x10 under the mask 0x30 gives "0" for the same reason. bitSet changes the one bit
// and leaves the others, so 0xFF becomes 0xFE.
TEST(Bits, HelpersOnOneByte) {
    EXPECT_TRUE(maskTest(0b1011, 0b0011));
    EXPECT_FALSE(maskTest(0b1001, 0b0011));
    EXPECT_TRUE(bitTest(0x80, 7));
    EXPECT_FALSE(bitTest(0x7F, 7));
    EXPECT_EQ(bitText(0x20, 0x20), QStringLiteral("1"));
    EXPECT_EQ(bitText(0x10, 0x30), QStringLiteral("0"));
    quint8 b = 0;
    bitSet(Qt::Checked, b, 3);
    EXPECT_EQ(b, 8);
    bitSet(Qt::PartiallyChecked, b, 3); // a greyed box clears the bit
    EXPECT_EQ(b, 0);
    b = 0xFF;
    bitSet(Qt::Unchecked, b, 0);
    EXPECT_EQ(b, 0xFE);
}
