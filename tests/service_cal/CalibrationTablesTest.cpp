// The calibration frames, records and file as tables, on a page built alone
// (no main window): every case is a row.
#include "controls/Controls.h"
#include "controls/SpinEdit.h"
#include "controls/Widgets.h"
#include "link/Protocol.h"
#include "service/CalibrationTables.h"
#include "service/Calibration.h"
#include "service/SensorCal.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

using namespace service;

// Checks how the calibration page's controls are turned into the frames sent to the relay and the
// seven-line file, and how records and file text are written back into the controls. The fixture
// builds the page and registers its controls in a lookup by object name; a test sets controls
// through that lookup, runs one conversion and compares exact bytes, or decodes a record and
// compares the text the controls then hold. Refusals are checked by the name of the control or the
// number of the file line reported. Several table tests call SetUp again for a row, so SetUp has
// to work on a fixture already in use.
class CalibrationTablesTest : public ::testing::Test {
public:
    void SetUp() override {
        // Emptied before the page is replaced, because SetUp also runs in the middle of a test:
        // lookups by name must find the new controls, not those destroyed with the old page on the
        // next line.
        c = ctl::Controls();
        page = std::make_unique<QWidget>();
        // The layout installs itself on the page and is owned by it, so no pointer is kept.
        new QVBoxLayout(page.get());
        buildCalibrationPage(page.get(), c);
        buildSensorCalibration(page.get(), c);
        // The copies of the supply selection on the Actual and Spectrum pages.
        auto* mb = new ctl::Memo(page.get());
        // The name is set before add, which is given only the widget, while later lookups go by
        // name.
        mb->setObjectName(QStringLiteral("mbFreqSelector"));
        c.add(mb);
        auto* eb = new QLineEdit(page.get());
        eb->setObjectName(QStringLiteral("ebFreqSelector"));
        c.add(eb);
    }

    ctl::SpinEdit* spin(const char* name) { return c.spin(QString::fromLatin1(name)); }
    // The text as the control holds it rather than a number, so that values outside the range,
    // such as 550 or -100, can be compared as received.
    QString raw(const char* name) { return spin(name)->rawText(); }
    QLineEdit* edit(const char* name) { return c.edit(QString::fromLatin1(name)); }
    // Reads the Window role of the palette, so a panel coloured by some other means would not show
    // its colour here.
    QColor panel(const char* name) { return c.widget(QString::fromLatin1(name))->palette().color(QPalette::Window); }

    // The page owns the widgets and c only finds them. Members are destroyed in reverse order, so
    // c goes before the widgets it refers to.
    std::unique_ptr<QWidget> page;
    ctl::Controls c;
};

// Yellow is the panels' colour until a loop record arrives; lime and red are the two results of
// decoding its status.
const QColor kLime(0, 255, 0), kRed(255, 0, 0), kYellow(255, 255, 0);

// ---- C frame and record ------------------------------------------------------------------

TEST_F(CalibrationTablesTest, CalibrationFrames) {
    struct Case {
        const char* what;
        // Takes the fixture by its base type. This works because the fixture's members are public:
        // protected ones could not be reached through a base reference from the class TEST_F
        // derives.
        std::function<void(CalibrationTablesTest&)> set;
        const char* frame; // nullptr: refused
        const char* bad;
    };
    // An accepted frame is "*C", nine three-digit fields, eight digits of serial, a three-digit
    // supply index and "#": 2 + 27 + 8 + 3 + 1 = 41 characters. The literals are split only to
    // make the serial stand out; the compiler joins them.
    const Case cases[] = {
        {"defaults with 50Hz",
         [](auto& t) { t.c.combo("cbFreqSelector")->setItemIndexQuiet(0); },
         "*C100100100100100100100060040""00000000""000#", ""},
        {"every field its own value",
         [](auto& t) {
             // Listed in the order the fields have in the frame. The nine values below all differ,
             // so two swapped fields would show up in the comparison.
             const char* names[] = {"seVredCorrectFact", "seVwhiteCorrectFact", "seVblueCorrectFact",
                                    "seIr_CorrectFact", "seIw_CorrectFact", "seIb_CorrectFact",
                                    "seEarthLeakCorrectFact", "seHighFreqLimit", "seLowFreqLimit"};
             const int values[] = {90, 101, 110, 95, 119, 120, 70, 55, 45};
             for (int k = 0; k < 9; ++k)
                 t.spin(names[k])->setValue(values[k]);
             // Shorter than its field: 1234 goes out padded on the left as 00001234.
             t.edit("ebSerialNumber")->setText(QStringLiteral("1234"));
             t.c.combo("cbFreqSelector")->setItemIndexQuiet(1);
         },
         "*C090101110095119120070055045""00001234""001#", ""},
        {"eight-digit serial", [](auto& t) {
             // Fills the field exactly, so nothing is padded; the file test below refuses a ninth
             // digit.
             t.edit("ebSerialNumber")->setText(QStringLiteral("99999999"));
             t.c.combo("cbFreqSelector")->setItemIndexQuiet(0);
         }, "*C100100100100100100100060040""99999999""000#", ""},
        {"no supply frequency chosen", [](auto&) {}, nullptr, "cbFreqSelector"},
        {"serial with a letter", [](auto& t) { t.edit("ebSerialNumber")->setText(QStringLiteral("12a4")); },
         nullptr, "ebSerialNumber"},
        {"empty serial", [](auto& t) { t.edit("ebSerialNumber")->setText(QString()); }, nullptr, "ebSerialNumber"},
        {"factor above its range", [](auto& t) { t.spin("seIb_CorrectFact")->setRawText(QStringLiteral("121")); },
         nullptr, "seIb_CorrectFact"},
        {"factor below its range", [](auto& t) { t.spin("seVblueCorrectFact")->setRawText(QStringLiteral("89")); },
         nullptr, "seVblueCorrectFact"},
        {"limit not a number", [](auto& t) { t.spin("seLowFreqLimit")->setRawText(QStringLiteral("4x")); },
         nullptr, "seLowFreqLimit"},
        {"emptied limit", [](auto& t) { t.spin("seHighFreqLimit")->setRawText(QString()); }, nullptr,
         "seHighFreqLimit"},
        {"negative factor", [](auto& t) { t.spin("seEarthLeakCorrectFact")->setRawText(QStringLiteral("-100")); },
         nullptr, "seEarthLeakCorrectFact"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Gives the row a page with default values; otherwise the bad text left by one refused row
        // could be reported in the next.
        SetUp();
        k.set(*this);
        QString bad;
        const auto frame = calibrationFrame(c, &bad);
        if (k.frame) {
            // ASSERT rather than EXPECT, because the next line dereferences the optional. A
            // failure ends the whole test, so the rows after it do not run.
            ASSERT_TRUE(frame.has_value()) << bad.toStdString();
            EXPECT_EQ(*frame, QByteArray(k.frame));
            EXPECT_EQ(frame->size(), kCalibrationFrameLength);
        } else {
            EXPECT_FALSE(frame.has_value());
            // The refused rows below the supply row leave the supply unselected as well. That they
            // still name the serial or a spin edit shows that those are checked before the supply.
            EXPECT_EQ(bad, QString::fromLatin1(k.bad));
        }
    }
}

TEST_F(CalibrationTablesTest, CalibrationRecordFillsThePageAndTheSupplyCopies) {
    // A record has the frame's fields in the same order, but without the leading "*" and the
    // closing "#".
    decodeCalibration(c, rlink::RecordReader("C090101110095119120070055045""00001234""001"));
    const std::pair<const char*, const char*> spins[] = {
        {"seVredCorrectFact", "90"}, {"seVwhiteCorrectFact", "101"}, {"seVblueCorrectFact", "110"},
        {"seIr_CorrectFact", "95"},  {"seIw_CorrectFact", "119"},    {"seIb_CorrectFact", "120"},
        {"seEarthLeakCorrectFact", "70"}, {"seHighFreqLimit", "55"}, {"seLowFreqLimit", "45"},
    };
    for (const auto& [name, text] : spins)
        EXPECT_EQ(raw(name), QString::fromLatin1(text)) << name;
    // The serial comes back as the eight digits sent.
    EXPECT_EQ(edit("ebSerialNumber")->text(), QStringLiteral("00001234"));
    EXPECT_EQ(c.combo("cbFreqSelector")->itemIndex(), 1);
    EXPECT_EQ(c.combo("cbFreqSelector")->currentText(), QStringLiteral("60Hz"));
    EXPECT_EQ(c.memo("mbFreqSelector")->text(), QStringLiteral("60Hz"));
    EXPECT_EQ(edit("ebFreqSelector")->text(), QStringLiteral("60Hz"));

    // The record goes out again unchanged.
    EXPECT_EQ(calibrationFrame(c).value(), QByteArray("*C090101110095119120070055045""00001234""001#"));

    // A second record on the same page: the copies must follow a change from 60Hz back to 50Hz,
    // not just the first value.
    decodeCalibration(c, rlink::RecordReader("C100100100100100100100060040""00000000""000"));
    EXPECT_EQ(c.memo("mbFreqSelector")->text(), QStringLiteral("50Hz"));
    EXPECT_EQ(edit("ebFreqSelector")->text(), QStringLiteral("50Hz"));
}

TEST_F(CalibrationTablesTest, OddCalibrationRecordIsShownAsReceivedAndRefusedOnTransmit) {
    // A factor of 50, a high limit of 550 and an index of 7 are outside what
    // the page can hold: shown whole, never cut or clamped.
    decodeCalibration(c, rlink::RecordReader("C050100100100100100200550040""00000001""007"));
    EXPECT_EQ(raw("seVredCorrectFact"), QStringLiteral("50"));
    EXPECT_EQ(raw("seEarthLeakCorrectFact"), QStringLiteral("200"));
    EXPECT_EQ(raw("seHighFreqLimit"), QStringLiteral("550"));
    // The list has no entry 7, so nothing is selected, while the two copies still get a text.
    EXPECT_EQ(c.combo("cbFreqSelector")->itemIndex(), -1);
    // Only index 0 is 50 Hz.
    EXPECT_EQ(c.memo("mbFreqSelector")->text(), QStringLiteral("60Hz"));
    EXPECT_EQ(edit("ebFreqSelector")->text(), QStringLiteral("60Hz"));
    QString bad;
    EXPECT_FALSE(calibrationFrame(c, &bad));
    // The earth leakage factor, the high limit and the supply are unusable too; the one reported
    // is the first in frame order.
    EXPECT_EQ(bad, QStringLiteral("seVredCorrectFact"));
}

TEST_F(CalibrationTablesTest, ShortCalibrationRecordKeepsTheFieldsBeforeTheBreak) {
    // Raises at the serial number: the nine fields before it are written.
    EXPECT_THROW(decodeCalibration(c, rlink::RecordReader("C095096097098099100101062041")), rlink::FieldError);
    // Decoding writes the fields as it reads them and does not roll back: the record ends after 1
    // + 27 characters, so the limits and factors are new while the serial keeps its default "0".
    EXPECT_EQ(raw("seVredCorrectFact"), QStringLiteral("95"));
    EXPECT_EQ(raw("seLowFreqLimit"), QStringLiteral("41"));
    EXPECT_EQ(edit("ebSerialNumber")->text(), QStringLiteral("0"));
}

// ---- "*c" frames and c records ------------------------------------------------------------

TEST_F(CalibrationTablesTest, ModuleFrames) {
    // Zeros for n unused three-digit fields.
    auto zeros = [](int n) { return QByteArray(3 * n, '0'); };
    {
        SCOPED_TRACE("sensor offsets at 0");
        // "*c", then 001 for the sensor type, sixteen three-digit offsets and "#": 5 + 48 + 1 = 54
        // characters.
        QByteArray expected = "*c001";
        for (int k = 0; k < 16; ++k)
            expected += "100";
        expected += '#';
        EXPECT_EQ(moduleFrame(c, ModuleType::Sensors).value(), expected);
        EXPECT_EQ(expected.size(), kModuleFrameLength);
    }
    {
        SCOPED_TRACE("sensor offsets at the ends and between");
        // Offsets are sent with 100 added, which keeps them free of a sign: -30 becomes 070, -1
        // becomes 099 and 30 becomes 130. The expected text has one row for each sensor kind, with
        // channels 1 to 4 from left to right.
        spin("seCal_PT100_1")->setValue(-30);
        spin("seCal_PT1000_4")->setValue(30);
        spin("seCal_PTC_2")->setValue(-1);
        spin("seCal_NTC_4")->setValue(7);
        const QByteArray expected = "*c001"
                                    "070100100100"
                                    "100100100130"
                                    "100099100100"
                                    "100100100107#";
        EXPECT_EQ(moduleFrame(c, ModuleType::Sensors).value(), expected);
    }
    {
        SCOPED_TRACE("current-loop values");
        // Loop values go out as they are, without the 100 added to sensor offsets. Four values and
        // twelve zero fields give the same 54 characters as a sensor frame.
        spin("seIn1")->setValue(12);
        spin("seIn2")->setValue(34);
        spin("seOut1")->setValue(56);
        spin("seOut2")->setValue(78);
        const QByteArray expected = "*c002012034056078" + zeros(12) + "#";
        EXPECT_EQ(moduleFrame(c, ModuleType::Loop).value(), expected);
        EXPECT_EQ(expected.size(), kModuleFrameLength);
    }
    // Values one step outside the range (-31, 201, -1), a text that is no number, and an empty
    // one.
    const std::tuple<ModuleType, const char*, const char*> refused[] = {
        {ModuleType::Sensors, "seCal_NTC_3", "-31"},
        {ModuleType::Sensors, "seCal_PT100_2", "x"},
        {ModuleType::Sensors, "seCal_PTC_1", ""},
        {ModuleType::Loop, "seOut2", "201"},
        {ModuleType::Loop, "seIn1", "-1"},
    };
    for (const auto& [type, name, text] : refused) {
        SCOPED_TRACE(name);
        // Without a fresh page the "x" in seCal_PT100_2 would still be there in the seCal_PTC_1
        // row and, coming first in the frame, be reported instead.
        SetUp();
        spin(name)->setRawText(QString::fromLatin1(text));
        QString bad;
        EXPECT_FALSE(moduleFrame(c, type, &bad));
        EXPECT_EQ(bad, QString::fromLatin1(name));
    }
}

TEST_F(CalibrationTablesTest, SensorRecord) {
    QByteArray rec = "c001";
    // As received, with the 100 still added: 70 stands for -30. The 0 and 255 give -100 and 155,
    // beyond what a frame may carry.
    const int values[16] = {70, 130, 100, 99, 101, 0, 255, 100, 100, 100, 100, 100, 71, 129, 100, 100};
    for (int v : values)
        rec += rlink::num(v, 3);
    decodeModuleCalibration(c, rlink::RecordReader(rec));
    const char* names[16] = {"seCal_PT100_1",  "seCal_PT100_2",  "seCal_PT100_3",  "seCal_PT100_4",
                             "seCal_PT1000_1", "seCal_PT1000_2", "seCal_PT1000_3", "seCal_PT1000_4",
                             "seCal_PTC_1",    "seCal_PTC_2",    "seCal_PTC_3",    "seCal_PTC_4",
                             "seCal_NTC_1",    "seCal_NTC_2",    "seCal_NTC_3",    "seCal_NTC_4"};
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(raw(names[k]), QString::number(values[k] - 100)) << names[k]; // -100 and 155 as received
    // Out-of-range offsets cannot go back out clamped.
    QString bad;
    EXPECT_FALSE(moduleFrame(c, ModuleType::Sensors, &bad));
    // The sixth value, 0, is the first one out of range; seCal_PT1000_3 with 155 comes after it.
    EXPECT_EQ(bad, QStringLiteral("seCal_PT1000_2"));
}

TEST_F(CalibrationTablesTest, LoopRecordIsNotTheFramesShape) {
    struct Case {
        const char* record;
        const char* rev;
        const char* in[4];
        // Expected colours of Panel12 and Panel24, in that order.
        QColor a, b;
    };
    // type, revision number and letter, In1..Out2, status, unused up to 52.
    const QByteArray tail(27, '0');
    // The revision letter counts from 0 = a, so 25 is z, and 26 gives "?". Panel12 is lime when
    // the low four bits of the status are all set and Panel24 when the next four are: 15 gives
    // lime and red, 240 red and lime, 14 red twice. 256 has none of the eight bits set, so both
    // are red. Loop values above 200 are shown as received.
    const Case cases[] = {
        {"c002003001012034056078255", "3b", {"12", "34", "56", "78"}, kLime, kLime},
        {"c002001000000200100050015", "1a", {"0", "200", "100", "50"}, kLime, kRed},
        {"c002010025001002003004240", "10z", {"1", "2", "3", "4"}, kRed, kLime},
        {"c002004026201202203204256", "4?", {"201", "202", "203", "204"}, kRed, kRed},
        {"c002002003009009009009014", "2d", {"9", "9", "9", "9"}, kRed, kRed},
    };
    // The rows share one page, so a record must also replace what the row before it left, colours
    // included.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.record);
        decodeModuleCalibration(c, rlink::RecordReader(QByteArray(k.record) + tail));
        EXPECT_EQ(edit("ed4to20Rev")->text(), QString::fromLatin1(k.rev));
        const char* names[4] = {"seIn1", "seIn2", "seOut1", "seOut2"};
        for (int n = 0; n < 4; ++n)
            EXPECT_EQ(raw(names[n]), QString::fromLatin1(k.in[n])) << names[n];
        EXPECT_EQ(panel("Panel12"), k.a);
        EXPECT_EQ(panel("Panel24"), k.b);
    }
}

TEST_F(CalibrationTablesTest, OtherRecordTypesAreIgnored) {
    // Fixes the starting colour, so that yellow at the end means untouched.
    EXPECT_EQ(panel("Panel12"), kYellow);
    // As long as a real record and filled with 111, which would show as 11 in a sensor offset or
    // 111 in a loop value if the type were not checked.
    decodeModuleCalibration(c, rlink::RecordReader("c003" + QByteArray(48, '1')));
    decodeModuleCalibration(c, rlink::RecordReader("c000" + QByteArray(48, '1')));
    EXPECT_EQ(raw("seCal_PT100_1"), QStringLiteral("0"));
    EXPECT_EQ(raw("seIn1"), QStringLiteral("0"));
    EXPECT_EQ(edit("ed4to20Rev")->text(), QString());
    EXPECT_EQ(panel("Panel12"), kYellow);
    EXPECT_EQ(panel("Panel24"), kYellow);
}

// ---- ".cal" file ---------------------------------------------------------------------------

TEST_F(CalibrationTablesTest, CalibrationFileRoundTrip) {
    spin("seVredCorrectFact")->setValue(91);
    spin("seVwhiteCorrectFact")->setValue(109);
    spin("seVblueCorrectFact")->setValue(100);
    spin("seEarthLeakCorrectFact")->setValue(150);
    spin("seHighFreqLimit")->setValue(65);
    spin("seLowFreqLimit")->setValue(45);
    edit("ebSerialNumber")->setText(QStringLiteral("00001234"));
    // Set although the file has no line for it: the expected text below must not contain 97.
    spin("seIr_CorrectFact")->setValue(97);
    const auto values = calibrationFileValues(c);
    ASSERT_TRUE(values);
    const QByteArray text = calibrationFileText(*values);
    EXPECT_EQ(text, QByteArray("91\r\n109\r\n100\r\n150\r\n65\r\n45\r\n00001234\r\n"));

    // Loaded into a fresh page: the file's seven values, the current factors
    // and the supply selection as they were.
    SetUp();
    // Differs from both the default 100 and the 97 on the saved page, so a load that touched the
    // current factor would be noticed.
    spin("seIr_CorrectFact")->setValue(120);
    CalFileError error;
    const auto read = parseCalibrationFile(text, &error);
    ASSERT_TRUE(read);
    applyCalibrationFile(c, *read);
    EXPECT_EQ(raw("seVredCorrectFact"), QStringLiteral("91"));
    EXPECT_EQ(raw("seVwhiteCorrectFact"), QStringLiteral("109"));
    EXPECT_EQ(raw("seEarthLeakCorrectFact"), QStringLiteral("150"));
    EXPECT_EQ(raw("seHighFreqLimit"), QStringLiteral("65"));
    EXPECT_EQ(raw("seLowFreqLimit"), QStringLiteral("45"));
    EXPECT_EQ(edit("ebSerialNumber")->text(), QStringLiteral("00001234"));
    EXPECT_EQ(raw("seIr_CorrectFact"), QStringLiteral("120"));
    EXPECT_EQ(c.combo("cbFreqSelector")->itemIndex(), -1);
}

TEST_F(CalibrationTablesTest, CalibrationFileText) {
    struct Case {
        const char* text;
        // Lines count from 1. For a refused text this is the line reported, which for a truncated
        // file is the first one missing.
        int line; // 0: accepted
        const char* expectation;
        // Left out in most rows, where the default 0 means that no value is listed.
        int outside = 0; // accepted with this line's value outside its range
    };
    const Case cases[] = {
        {"100\n100\n100\n100\n60\n40\n0\n", 0, ""},               // LF only
        {"100\r\n100\r\n100\r\n100\r\n60\r\n40\r\n0", 0, ""},     // no break after the last line
        {"100\n100\n100\n100\n60\n40\n0\n\n\r\n", 0, ""},         // blank lines after the seventh
        {" 100\n100\n100\n100\n060\n40\n12345678\n", 0, ""},      // blanks and leading zeros
        {"", 1, "a whole number from 90 to 110"},
        {"100\n100\n100\n100\n60\n40\n", 7, "one to eight digits"}, // truncated
        {"100\n100\n100\n", 4, "a whole number from 70 to 150"},
        {"abc\n100\n100\n100\n60\n40\n0\n", 1, "a whole number from 90 to 110"},
        // Outside the ranges, as a relay's own calibration can be: read, and listed.
        {"100\n111\n100\n100\n60\n40\n0\n", 0, "", 2},
        {"100\n100\n100\n151\n60\n40\n0\n", 0, "", 4},
        {"100\n100\n100\n100\n71\n40\n0\n", 0, "", 5},
        {"100\n100\n100\n100\n60\n39\n0\n", 0, "", 6},
        {"100\n100\n100\n100\n60\n40\n0\n", 0, ""},
        {"100\n100\n100\n100\n60\n999\n0\n", 0, "", 6},
        {"1000\n100\n100\n100\n60\n40\n0\n", 1, "a whole number from 90 to 110"}, // more than a relay holds
        {"100\n100\n100\n100\n60\n-40\n0\n", 6, "a whole number from 40 to 60"},
        {"100\n100\n100\n100\n60\n40\n123456789\n", 7, "one to eight digits"},
        {"100\n100\n100\n100\n60\n40\n12 4\n", 7, "one to eight digits"},
        {"100\n100\n100\n100\n60\n40\n\n", 7, "one to eight digits"},
        {"100\n100\n100\n100\n60\n40\n0\n100\n", 8, "empty: the file has seven lines"},
        {"100.5\n100\n100\n100\n60\n40\n0\n", 1, "a whole number from 90 to 110"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        CalFileError error;
        QList<CalOutside> outside;
        const auto values = parseCalibrationFile(k.text, &error, &outside);
        if (k.line == 0) {
            EXPECT_TRUE(values);
            // The list must be empty for values within range; the size is asserted because
            // outside[0] is read next.
            ASSERT_EQ(outside.size(), k.outside ? 1 : 0);
            if (k.outside) {
                EXPECT_EQ(outside[0].line, k.outside);
            }
        } else {
            EXPECT_FALSE(values);
            EXPECT_EQ(error.line, k.line);
            EXPECT_EQ(error.expectation, QString::fromLatin1(k.expectation));
        }
    }
    // The error pointer may be null. Blanks and leading zeros are dropped from the values
    // returned: " 100" becomes "100" and "060" becomes "60".
    const auto normalised = parseCalibrationFile(" 100\n100\n100\n100\n060\n40\n12345678\n", nullptr);
    EXPECT_EQ(*normalised, (QStringList{"100", "100", "100", "100", "60", "40", "12345678"}));
}

TEST_F(CalibrationTablesTest, ValuesTheFileCouldNotHoldAreNotSaved) {
    // The relay's own values outside the ranges are kept, and listed.
    decodeCalibration(c, rlink::RecordReader("C100100100100100100100080040""00000001""000"));
    QString bad, expectation;
    QList<CalOutside> outside;
    const auto values = calibrationFileValues(c, &bad, &expectation, &outside);
    ASSERT_TRUE(values);
    EXPECT_EQ(values->value(4), QStringLiteral("80"));
    ASSERT_EQ(outside.size(), 1);
    EXPECT_EQ(outside[0].line, 5);
    EXPECT_EQ(outside[0].control, QStringLiteral("seHighFreqLimit"));
    EXPECT_EQ(outside[0].value, QStringLiteral("80"));
    // Text that is no whole number would not load again: not saved.
    spin("seHighFreqLimit")->setRawText(QStringLiteral("8O"));
    // The text ends in the letter O, not a zero. Unlike the 80 above, it is refused, with the
    // control and the expected range reported.
    EXPECT_FALSE(calibrationFileValues(c, &bad, &expectation));
    EXPECT_EQ(bad, QStringLiteral("seHighFreqLimit"));
    EXPECT_EQ(expectation, QStringLiteral("a whole number from 50 to 70"));
}

} // namespace
