/*
 * Checks the settings file in both directions: the text renderSettings makes from a window's
 * editors, and what loadIntoEditors makes of good, older, shortened and damaged text. The usual
 * path is to fill a window with makeBusy, render it, alter single lines and load the result into a
 * second, fresh window, so that nothing left in the first can hide a loss. Messages are compared
 * word for word, and rendering the second window again shows whether other lines have changed. The
 * golden files hold only with the fixed clock and separator from editorsOf. Separate tests cover
 * the save on disk.
 */
#include "settings/SettingsFileSupport.h"
#include "support/Permissions.h"

#include <QFile>
#include <QRegularExpression>

using namespace settingsfile;
using sftest::editorsOf;

namespace {

// render() and load() take the window as an argument and build its Editors anew, so one test can
// write from the fixture's form and read into others.
class SettingsFileTest : public FormFixture {
protected:
    // The new window shares the fixture's data folder and dialogs, belongs to the caller and runs
    // no timers, so only the test changes its editors.
    std::unique_ptr<TForm1> freshForm() {
        TForm1::Options o;
        o.dataDir = dir.path();
        o.dialogs = &dialogs;
        o.runTimers = false;
        return std::make_unique<TForm1>(o);
    }
    QByteArray render(TForm1& f, Variant v = Variant::File) { return renderSettings(editorsOf(f), v); }
    ReadResult load(TForm1& f, const QByteArray& bytes) {
        Editors e = editorsOf(f);
        return loadIntoEditors(e, bytes);
    }
    static QByteArray patch(const QByteArray& text, int line, int col, const QString& value) {
        QStringList lines = splitLines(text);
        QString& l = lines[line];
        // A line that ends too early is first filled with blanks up to the end of the value, as
        // there would be nothing at that place to replace.
        if (l.size() < col - 1 + value.size())
            l = l.leftJustified(col - 1 + int(value.size()));
        l.replace(col - 1, value.size(), value);
        return joinLines(lines);
    }
};

// Every control the layout names exists with the kind the writer and reader use.
TEST_F(SettingsFileTest, EveryNamedControlExists) {
    const ctl::Controls& c = controls();
    QStringList missing;
    // Collects the names instead of stopping at the first, so one run reports all missing
    // controls. An empty name means that the entry has no control.
    auto need = [&](const QString& n) {
        if (!n.isEmpty() && !c.has(n))
            missing << n;
    };
    for (const Field& f : fields()) {
        need(QString::fromLatin1(f.control));
        // In these two forms the field has a second control, named in aux, which has to exist as
        // well.
        if (f.form == Form::CtRatio || f.form == Form::RtdLevel)
            need(QString::fromLatin1(f.aux));
    }
    // Protocols 1 to 3 have fields at fixed places; 4 and 5 are described by labels instead, for
    // the internal and the external module.
    for (int p = 1; p <= 3; ++p)
        for (const Field& f : protocolFields(p))
            need(QString::fromLatin1(f.control));
    for (int m = 0; m < 2; ++m)
        for (int p = 4; p <= 5; ++p)
            for (const NetLabel& l : netLabels(m, p))
                for (const QString& n : l.controls)
                    need(n);
    for (const StatLine& s : statLines())
        need(QString::fromLatin1(s.control));
    for (const LegendBlock& b : legend())
        if (b.list)
            need(QString::fromLatin1(b.list));
    for (const char* n : {"mbSerialNum", "mbSW_Rev", "mbRelModel", "memIntCommsPROFINET_MACAddr", "memExtCommsPROFINET_MACAddr",
                          "cbVSelector01"})
        need(QString::fromLatin1(n));
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char(' ')).toStdString();
    for (int p = 0; p < 8; ++p) {
        Editors e = editorsOf(*form);
        // The index is capped at the end of the list, so a list with fewer than eight protocols
        // has its last entry rendered again rather than an index out of range.
        sftest::selectWithHandler(e, QStringLiteral("cbCommsProtocol"), qMin(p, c.combo(QStringLiteral("cbCommsProtocol"))->count() - 1));
        EXPECT_NO_THROW(render(*form));
    }
}

// Golden files: written once from these editor states and checked by hand
// against the layout; reproduced byte for byte.
TEST_F(SettingsFileTest, GoldenFiles) {
    struct Case {
        const char* file;
        int intProtocol, extProtocol; // -1: factory state
        Variant variant;
    };
    const Case cases[] = {
        {"factory.set", -1, -1, Variant::File},
        {"busy.set", 4, 5, Variant::File},
        {"canbus.set", 3, 0, Variant::File},
        {"busy-report.txt", 4, 5, Variant::Report},
    };
    for (const Case& k : cases) {
        auto f = freshForm();
        // The factory case keeps the window as created. The others need the same serial number and
        // model on each run, as both appear in the text.
        if (k.intProtocol >= 0) {
            sftest::makeBusy(*f, k.intProtocol, k.extProtocol);
            f->shell().controls.memo(QStringLiteral("mbSerialNum"))->setText(QStringLiteral("40012345"));
            f->shell().controls.memo(QStringLiteral("mbRelModel"))->setText(QStringLiteral("VQ 25"));
        }
        const QByteArray text = render(*f, k.variant);
        const QString path = sftest::goldenPath(QString::fromLatin1(k.file));
        // With this variable set the test rewrites the golden files and compares nothing, so it
        // passes whatever the writer produced. Run it again without the variable to compare.
        if (qEnvironmentVariableIsSet("VQ_WRITE_GOLDEN")) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(text);
            continue;
        }
        QFile in(path);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << k.file;
        const QByteArray golden = in.readAll();
        const QStringList a = splitLines(text), b = splitLines(golden);
        // Stops at the first differing line and names it, which tells more than a mismatch of
        // whole files. The loop covers only the lines both have, hence the size check after it.
        for (int i = 0; i < qMin(a.size(), b.size()); ++i)
            ASSERT_EQ(a[i].toStdString(), b[i].toStdString()) << k.file << " line " << i;
        EXPECT_EQ(a.size(), b.size()) << k.file;
        // Splitting drops the line ends, so only this comparison of the raw bytes notices a
        // difference in them.
        EXPECT_EQ(text, golden) << k.file;
    }
}

// The file the save puts on disk is the golden file byte for byte on every
// platform (no text-mode line ends, Latin-1 whatever the system's code page).
TEST_F(SettingsFileTest, SavedFileHasTheSameBytesOnEveryPlatform) {
    struct Case {
        const char* serial;
        const char* golden; // nullptr: no golden file, check the bytes below
    };
    // The second serial number ends in an accented letter that is the single byte e9 in Latin-1
    // but the two bytes c3 a9 in UTF-8, so the bytes tell which encoding was written.
    const Case cases[] = {{"40012345", "busy.set"}, {"4001234\xe9", nullptr}};
    for (const Case& k : cases) {
        auto f = freshForm();
        // The same protocols, default seed, serial number and model as the busy.set case in
        // GoldenFiles; a change in one place needs the same change in the other.
        sftest::makeBusy(*f, 4, 5);
        f->shell().controls.memo(QStringLiteral("mbSerialNum"))->setText(QString::fromLatin1(k.serial));
        f->shell().controls.memo(QStringLiteral("mbRelModel"))->setText(QStringLiteral("VQ 25"));
        const QString path = dir.filePath(QStringLiteral("saved.set"));
        ASSERT_EQ(saveAtomically(path, render(*f)), QString());
        QFile saved(path);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        const QByteArray bytes = saved.readAll();
        if (k.golden) {
            QFile golden(sftest::goldenPath(QString::fromLatin1(k.golden)));
            ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
            EXPECT_EQ(bytes, golden.readAll()) << k.golden;
            continue;
        }
        EXPECT_TRUE(bytes.contains("Serial Number : 4001234\xe9 ")) << "one Latin-1 byte for the accent";
        EXPECT_FALSE(bytes.contains("\xc3\xa9"));
        // Equal counts in both checks mean that each line feed and each carriage return belongs to
        // a pair. A line end turned into "\r\r\n" would give two carriage returns for one pair and
        // fail.
        EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
        EXPECT_EQ(bytes.count('\r'), bytes.count("\r\n"));
    }
}

// Editors -> file -> fresh window -> editors, every section and protocol.
TEST_F(SettingsFileTest, RoundTripThroughAFreshWindow) {
    // Internal and external protocol. The internal side runs through 0 to 7, the external side
    // through 0, 4 and 5.
    const int pairs[][2] = {{0, 0}, {1, 4}, {2, 5}, {3, 0}, {4, 5}, {5, 4}, {6, 0}, {7, 0}};
    int seed = 1;
    for (const auto& p : pairs) {
        auto a = freshForm();
        // A new seed for each pair gives other values and other sensor types, so the round trip is
        // not tried with one set of numbers only.
        sftest::makeBusy(*a, p[0], p[1], seed++);
        const QByteArray text = render(*a);
        auto b = freshForm();
        // Cleared first, so that finding it set afterwards shows that loading did it.
        b->shell().st.SettingsSaved = false;
        const ReadResult r = load(*b, text);
        EXPECT_TRUE(r.applied);
        EXPECT_EQ(r.messages, QStringList()) << "protocols " << p[0] << "/" << p[1];
        EXPECT_TRUE(b->shell().st.SettingsSaved);
        EXPECT_FALSE(b->shell().st.LoadingSettingsFile);
        // Rendering the second window and comparing the lines also finds a value that was lost or
        // altered without a message.
        const QStringList x = splitLines(text), y = splitLines(render(*b));
        ASSERT_EQ(x.size(), y.size());
        for (int i = 0; i < x.size(); ++i)
            ASSERT_EQ(x[i].toStdString(), y[i].toStdString()) << "protocols " << p[0] << "/" << p[1] << " line " << i;
    }
}

// Every item of every list field reads back through its cell.
TEST_F(SettingsFileTest, EveryListItemReadsBack) {
    const ctl::Controls& c = controls();
    // Holds pointers into the table that fields() returns, so that table has to stay in place for
    // the whole test.
    std::vector<const Field*> itemFields;
    int rounds = 0;
    for (const Field& f : fields())
        if (f.rule == Rule::Item && QLatin1String(f.control) != QLatin1String("cbStarterType")) {
            itemFields.push_back(&f);
            // The longest list sets the number of rounds, so that each item of each list gets its
            // turn.
            rounds = qMax(rounds, c.combo(QString::fromLatin1(f.control))->count());
        }
    // A fresh window has no starter type or voltage chosen yet.
    Editors e = editorsOf(*form);
    sftest::selectWithHandler(e, QStringLiteral("cbStarterType"), 0);
    c.combo(QStringLiteral("cbVSelector01"))->setItemIndexQuiet(0);
    // One window takes the files of all rounds, so every load also has to replace the choices left
    // by the round before.
    auto b = freshForm();
    const ctl::Controls& bc = b->shell().controls;
    for (int round = 0; round < rounds; ++round) {
        for (const Field* f : itemFields) {
            auto* list = c.combo(QString::fromLatin1(f->control));
            // Shorter lists start over: with three items the rounds select 0, 1, 2, 0 and so on.
            // The handlers run too, as a choice can change what other editors accept.
            sftest::selectWithHandler(e, list->objectName(), round % list->count());
        }
        // A sensor type leaves some levels outside their new range until set.
        for (const Field& f : fields())
            if (f.form == Form::RtdLevel)
                c.spin(QString::fromLatin1(f.control))->setValue(c.spin(QString::fromLatin1(f.control))->value());
        const ReadResult r = load(*b, render(*form));
        // Stops the test at the first round with a message, before the indexes are compared.
        ASSERT_EQ(r.messages, QStringList()) << "round " << round;
        for (const Field* f : itemFields) {
            const QString n = QString::fromLatin1(f->control);
            ASSERT_EQ(bc.combo(n)->itemIndex(), c.combo(n)->itemIndex()) << f->control << " round " << round;
        }
    }
}

// One bad value per rule kind: exactly one message, the control's value, and
// every other line as it was.
TEST_F(SettingsFileTest, BadValuesGiveOneMessageAndTheDefault) {
    // The tables below give line numbers and neighbouring values for this state, so other
    // protocols or another seed would not fit them.
    sftest::makeBusy(*form, 4, 5);
    const QByteArray base = render(*form);
    struct Case {
        int line, col;
        const char* text;
        const char* message; // "": none
        const char* control;
        QVariant expected; // int: spin value or item index; string: text
    };
    // What a field does with bad text depends on its rule. Delays off the 50 ms grid move to a
    // multiple, 125 to 150 and 30 to 50, while the rate-of-change interval falls back to 0. "12a"
    // gives the MLC default, yet the timer reads "1x2" as 12 without a message and takes its
    // default only where no digit is left. List texts must match in case: "zero" is not "Zero".
    // The mask case names no control, so only its message and the other lines are checked.
    const Case cases[] = {
        {11, 26, "12a", "MLC 01 value incorrect : 12a changed to 10 %.", "seMLC", 10},
        {26, 26, "700", "Running stall trip level value out of range : 700 changed to 300 %.", "seRunStallTripLev", 300},
        {18, 26, "0125", "Earth leakage trip time value not in increments of 50 ms : 125 changed to 150 ms.", "seEL_TripDelay", 150},
        {27, 26, "1025", "Running stall time value not in increments of 50 ms : 1025 changed to 1050 ms.", "seSR_DelayTime", 1050},
        {38, 26, "0030", "Field input 1 delay not in increments of 50 ms : 30 changed to 50 ms.", "seDF_DelTime_1", 50},
        {169, 26, " 0125 ms   ", "Feedback time value not in increments of 50 ms : 125 changed to 150 ms.", "seFeedbackTime", 150},
        {75, 54, "1x2 Sec             ", "", "seTmrA_TimeLim", 12},
        {75, 54, "abc                 ", "Timer A time value incorrect : abc                  changed to 1 Sec.", "seTmrA_TimeLim", 1},
        {75, 54, "1234567890123       ", "Timer A time value out of range : 1234567890123 changed to 1 Sec.", "seTmrA_TimeLim", 1},
        {243, 18, " 300      ", "4 to 20 input 1 high trip level out of range : 300 changed to 0.", "seAnaIn1Hi_TripLev", 0},
        {75, 12, "Bogus           ", "Timer A start input out of range : Bogus changed to Zero", "cbTmrA_Start", 0},
        {75, 12, "  zero          ", "Timer A start input out of range : zero changed to Zero", "cbTmrA_Start", 0},
        {15, 71, "Maybe               ", "Over voltage out of range : Maybe changed to Disabled", "cbOV_Sel", 0},
        {14, 71, "Relay               ", "Relay 1 configuration out of range : Relay changed to Maintrip", "rgMTR_Select", 0},
        {16, 26, "XXXX", "Earth leakage trip type out of range : XXXX changed to IDMT.", "cbEL_Selector", 1},
        {19, 26, "VQ 9               ", "Relay model out of range : VQ 9 changed to VQ 1.", "cbRelMod", 0},
        {20, 26, "0:5  ", "CT ratio primary out of range : 0 changed to 1.", "seCTprim", 1},
        {20, 26, "250:x", "CT ratio secondary out of range : x changed to 1.", "seCTsec", 1},
        {52, 11, "2", "Logic function 1 mask error check T1 column", nullptr, 0},
        {263, 23, "00125", "4 to 20mA Out 1 ROC time interval not muiltiable of 50 : 125 changed to 0 ms.", "SE_An1_ROC_Tmr_Int", 0},
        {255, 22, " Nothing            ", "4 to 20 Out 1 source out of range : Nothing changed to PLC Byte 02", "CB_An1_Source", 0},
        {123, 19, "Nowhere             ", "External reset input out of range : Nowhere changed to Zero", "cbExtReset", 0},
    };
    const QStringList baseLines = splitLines(base);
    for (const Case& k : cases) {
        auto b = freshForm();
        const QByteArray text = patch(base, k.line, k.col, QString::fromLatin1(k.text));
        const ReadResult r = load(*b, text);
        // An empty message stands for an empty list, so a case that expects silence fails on any
        // message.
        const QStringList want = *k.message ? QStringList{QString::fromLatin1(k.message)} : QStringList();
        EXPECT_EQ(r.messages, want) << "line " << k.line << " " << k.text;
        const ctl::Controls& bc = b->shell().controls;
        if (k.control) {
            const QString n = QString::fromLatin1(k.control);
            QObject* o = bc.object(n);
            // No expected value is -99, so a control of a kind not handled below fails instead of
            // passing as 0.
            int got = -99;
            if (auto* s = qobject_cast<ctl::SpinEdit*>(o))
                got = s->value();
            else if (auto* cb = qobject_cast<ctl::ComboList*>(o))
                got = cb->itemIndex();
            else if (auto* t = qobject_cast<ctl::TriCheck*>(o))
                got = t->isTicked();
            else if (auto* rg = qobject_cast<ctl::RadioGroup*>(o))
                got = rg->itemIndex();
            EXPECT_EQ(got, k.expected.toInt()) << k.control;
        }
        const QStringList after = splitLines(render(*b));
        ASSERT_EQ(after.size(), baseLines.size());
        // Everything but the patched line must come out as in the base file, so one bad value
        // cannot disturb its neighbours or shift the reading of later lines.
        for (int i = 0; i < after.size(); ++i) {
            if (i != k.line && !(i == 5 && k.line == 19)) { // the model shows on line 5 too
                EXPECT_EQ(after[i].toStdString(), baseLines[i].toStdString()) << "patched line " << k.line << ", line " << i;
            }
        }
    }
}

TEST_F(SettingsFileTest, ShortLinesKeepTheEditorsValue) {
    // Protocol 3 is the CANbus one, whose lines are cut below.
    sftest::makeBusy(*form, 3, 0);
    QStringList lines = splitLines(render(*form));
    lines[11].truncate(27);         // needs 28
    lines[75].truncate(31);         // start input needs 32, the rest too
    lines[58].truncate(19);         // functions 4..6 mask cells
    for (int l = 272; l <= 278; ++l) // CANbus lines
        lines[l].truncate(20);
    auto b = freshForm();
    const ctl::Controls& bc = b->shell().controls;
    // Set by hand before loading. Finding 77 and 99 afterwards shows that a field cut off by a
    // short line leaves its editor alone and does not fall back to a default.
    bc.spin(QStringLiteral("seMLC"))->setValue(77);
    bc.edit(QStringLiteral("ebLF5_Table"))->setText(QStringLiteral("99"));
    const ReadResult r = load(*b, joinLines(lines));
    EXPECT_EQ(r.messages, (QStringList{
                              QStringLiteral("MLC 01 length error"),
                              QStringLiteral("IO expander connected length error"),
                              QStringLiteral("Logic function 4 mask length error"),
                              QStringLiteral("Logic function 5 mask length error"),
                              QStringLiteral("Logic function 6 mask length error"),
                              QStringLiteral("Logic function 4 input A length error"),
                              QStringLiteral("Logic function 4 input B length error"),
                              QStringLiteral("Logic function 4 input C length error"),
                              QStringLiteral("Timer A start input length error"),
                              QStringLiteral("Timer A reset input length error"),
                              QStringLiteral("Timer A time length error"),
                              QStringLiteral("Canbus address length error"),
                              QStringLiteral("Canbus baud rate length error"),
                              QStringLiteral("Canbus time out length error"),
                              QStringLiteral("Canbus actual base address length error"),
                              QStringLiteral("Canbus command base address length error"),
                              QStringLiteral("Canbus setting base address length error"),
                              QStringLiteral("Canbus RZ type length error"),
                          }));
    EXPECT_EQ(bc.spin(QStringLiteral("seMLC"))->value(), 77);
    EXPECT_EQ(bc.edit(QStringLiteral("ebLF5_Table"))->text(), QStringLiteral("99"));
    EXPECT_FALSE(bc.check(QStringLiteral("cbRZComp"))->isTicked());
}

// A file failing the line count or the title changes nothing; any line end works.
TEST_F(SettingsFileTest, LineCountTitleAndLineEnds) {
    sftest::makeBusy(*form, 2, 0);
    const QByteArray good = render(*form);
    QStringList lines = splitLines(good);
    auto b = freshForm();
    // Three rejected files go into this same window; its text must equal this copy at the end,
    // which shows that none of them was applied in part.
    const QByteArray before = render(*b);
    // Stays false below: a rejected file must not mark the settings as saved.
    b->shell().st.SettingsSaved = false;
    EXPECT_EQ(load(*b, joinLines(lines.mid(0, 261))).messages, QStringList{QStringLiteral("Line count not matching")});
    QStringList untitled = lines;
    untitled[1] = QStringLiteral("   Some Other Settings");
    EXPECT_EQ(load(*b, joinLines(untitled)).messages, QStringList{QStringLiteral("Not a Vorquel settings file")});
    // One byte over the limit is turned away with the same message as a wrong title.
    EXPECT_EQ(load(*b, QByteArray(kMaxFileBytes + 1, 'x')).messages, QStringList{QStringLiteral("Not a Vorquel settings file")});
    EXPECT_EQ(render(*b), before);
    EXPECT_FALSE(b->shell().st.SettingsSaved);
    EXPECT_FALSE(b->shell().st.LoadingSettingsFile);
    // LF, CR and no final line end read the same.
    for (const QByteArray& ending : {QByteArray("\n"), QByteArray("\r")}) {
        QByteArray t = good;
        t.replace("\r\n", ending);
        // After the replacement a line end is one character, so this removes the last one
        // completely.
        t.chop(1);
        auto c = freshForm();
        const ReadResult r = load(*c, t);
        EXPECT_EQ(r.messages, QStringList());
        // Rendering writes "\r\n" again, so equality with the original shows that no stray
        // line-end character got into an editor.
        EXPECT_EQ(render(*c), good);
    }
}

// Older files: the communication block moves, the outputs and the external
// block come and go with the file's revision.
TEST_F(SettingsFileTest, RevisionGates) {
    // CANbus inside and Modbus/TCP outside, so the moved block and the external block both have
    // something to read.
    sftest::makeBusy(*form, 3, 4);
    const QStringList current = splitLines(render(*form));
    // The older layout: no outputs block, the communication block at 255.
    QStringList older = current.mid(0, 251);
    older << current.mid(267);
    ASSERT_EQ(older[255], current[271]);
    struct Case {
        const char* rev;
        bool oldLayout;
        int code;
        bool outputsRead, extRead;
    };
    // The code is the number times 256 plus the letter counted from A = 0: "01B" is 256 + 1 = 257
    // and "01Z" is 256 + 25 = 281. In these cases the outputs are read from 257 on and the
    // external block from 512 on.
    const Case cases[] = {
        {"00A", true, 0, false, false},   {"01A", true, 256, false, false}, {"01B", false, 257, true, false},
        {"01Z", false, 281, true, false}, {"02A", false, 512, true, true},  {"03A", false, 768, true, true},
    };
    for (const Case& k : cases) {
        QStringList lines = k.oldLayout ? older : current;
        lines[2] = QString(34, QLatin1Char(' ')) + QStringLiteral("File Rev : ") + QString::fromLatin1(k.rev);
        EXPECT_EQ(revisionCode(lines[2]), k.code);
        auto b = freshForm();
        const ctl::Controls& bc = b->shell().controls;
        // A marker that the file does not hold: it survives exactly when the outputs are not read.
        bc.spin(QStringLiteral("SE_An1_HighVal"))->setValue(31);
        Editors be = editorsOf(*b);
        // Starts on a protocol that is neither possible result. An external block that is read
        // gives 4, and one that is not read gives 0, so the earlier choice does not survive in
        // either case.
        sftest::selectWithHandler(be, QStringLiteral("cbExtCommsTypeSel"), 5);
        const ReadResult r = load(*b, joinLines(lines));
        EXPECT_EQ(r.messages, QStringList()) << k.rev;
        EXPECT_EQ(bc.combo(QStringLiteral("cbCommsProtocol"))->itemIndex(), 3) << k.rev;
        EXPECT_EQ(bc.edit(QStringLiteral("edActualAddr"))->text(), form->shell().controls.edit(QStringLiteral("edActualAddr"))->text());
        EXPECT_EQ(bc.spin(QStringLiteral("SE_An1_HighVal"))->value() == 31, !k.outputsRead) << k.rev;
        EXPECT_EQ(bc.combo(QStringLiteral("cbExtCommsTypeSel"))->itemIndex(), k.extRead ? 4 : 0) << k.rev;
    }
    // Line 2 too short: the current layout, with its message.
    QStringList shortRev = current;
    shortRev[2] = QStringLiteral("  File Rev");
    auto b = freshForm();
    EXPECT_EQ(load(*b, joinLines(shortRev)).messages, QStringList{QStringLiteral("File revision length error")});
}

TEST_F(SettingsFileTest, SpecialFieldRules) {
    sftest::makeBusy(*form, 3, 5);
    const QByteArray base = render(*form);
    QStringList lines = splitLines(base);
    // Hexadecimal by hand, RZ mode with a stray letter, a negative level.
    lines[275] = lines[275].left(25) + QStringLiteral("0x1A");
    // The message names only the first letter, in upper case, and the setting falls back to No.
    lines[278] = lines[278].left(25) + QStringLiteral("maybe");
    // Low trip of the first sensor whose editor takes negative levels.
    int sensor = 1;
    // Stops at the first sensor whose range goes below zero, or at the fourth without having
    // tested it.
    while (sensor < 4 && form->shell().controls.spin(QStringLiteral("seRTD%1Lo_TripLev").arg(sensor))->minValue() >= 0)
        ++sensor;
    // Each sensor has a column of 15 characters starting at 17, so the third begins at 47.
    const int at = 17 + 15 * (sensor - 1);
    lines[234].replace(at, 13, QStringLiteral(" -012 DegC   "));
    // The external PROFINET block without its device name: every later label is lost.
    const int dev = int(lines.indexOf(QRegularExpression(QStringLiteral("^ Device Name\\.+ : .*")), 279));
    ASSERT_GT(dev, 0);
    lines.removeAt(dev);
    auto b = freshForm();
    const ctl::Controls& bc = b->shell().controls;
    const ReadResult r = load(*b, joinLines(lines));
    EXPECT_EQ(bc.edit(QStringLiteral("edActualAddr"))->text(), QStringLiteral("01A"));
    EXPECT_FALSE(bc.check(QStringLiteral("cbRZComp"))->isTicked());
    // Ends the test here if there are too few messages, as the lines below index into the list.
    ASSERT_GE(r.messages.size(), 3);
    EXPECT_EQ(r.messages[0], QStringLiteral("Canbus RZ type incorrect M changed to No."));
    EXPECT_EQ(r.messages[1], QStringLiteral("Could not find devce name"));
    EXPECT_EQ(r.messages[2], QStringLiteral("IP Address not found. Changed IP Address to 000.000.000.000"));
    EXPECT_EQ(r.messages.last(), QStringLiteral("Could not find Cyclic Word 20"));
    // The RZ type and the device name make 2, the addresses 3, the bits 32 and the cyclic words
    // 20, together 57.
    EXPECT_EQ(r.messages.size(), 2 + 3 + 32 + 20);
    EXPECT_EQ(bc.spin(QStringLiteral("seRTD%1Lo_TripLev").arg(sensor))->value(), -12);
}

// The header's date separator is the locale's plain one; where the short
// format has none (C/POSIX "d MMM yyyy", Arabic with its direction marks) it
// is "/", never a blank or a character the 8-bit file turns into "?".
TEST_F(SettingsFileTest, HeaderDateSeparatorByLocale) {
    struct Case {
        QLocale locale;
        char separator;
    };
    const Case cases[] = {
        {QLocale::c(), '/'},
        {QLocale(QLocale::Arabic, QLocale::Egypt), '/'},
        {QLocale(QLocale::Arabic, QLocale::SaudiArabia), '/'},
        {QLocale(QLocale::German, QLocale::Germany), '.'},
        {QLocale(QLocale::Dutch, QLocale::Netherlands), '-'},
        {QLocale(QLocale::Hungarian, QLocale::Hungary), '.'},
        {QLocale(QLocale::English, QLocale::UnitedStates), '/'},
    };
    for (const Case& c : cases) {
        const QString format = c.locale.dateFormat(QLocale::ShortFormat);
        SCOPED_TRACE(format.toStdString());
        const QChar sep = Editors::dateSeparatorOf(format);
        EXPECT_EQ(sep, QLatin1Char(c.separator));
        Editors e = editorsOf(*form);
        e.dateSeparator = sep;
        // The order is year, month, day for each locale; only the separator changes.
        const QString date = QStringLiteral("2016") + sep + QStringLiteral("03") + sep + QStringLiteral("14");
        // value() gives an empty string if there were fewer lines, so the check fails instead of
        // reading past the end.
        const QString line = buildLines(e).value(3);
        EXPECT_TRUE(line.startsWith(QStringLiteral(" Date : ") + date + QStringLiteral(" Time : 09h05")))
            << line.toStdString();
    }
    EXPECT_EQ(Editors::dateSeparatorOf(QStringLiteral("d 'de/' MMMM yyyy")), QLatin1Char('/')); // quoted text
}

TEST_F(SettingsFileTest, NetworkLabelsAndAddresses) {
    sftest::makeBusy(*form, 4, 0);
    QStringList lines = splitLines(render(*form));
    // The network lines are found by their labels, since this block is read by label and not by
    // fixed line numbers.
    const int gw = int(lines.indexOf(QRegularExpression(QStringLiteral("^ Gateway \\.+ : .*"))));
    const int ip = int(lines.indexOf(QRegularExpression(QStringLiteral("^ IP address\\.+ : .*"))));
    const int mask = int(lines.indexOf(QRegularExpression(QStringLiteral("^ Subnet mask\\.+ : .*"))));
    const int bit = int(lines.indexOf(QRegularExpression(QStringLiteral("^ Cyclic Word In A Bit 03 .*"))));
    ASSERT_GT(gw, 271);
    // The first 34 characters are the label and stay. The groups run from byte 4 down to byte 1:
    // 192 is kept, "1x8" and 300 each become 0 with a message of their own, and 001 is read as 1.
    lines[ip] = lines[ip].left(34) + QStringLiteral("192:1x8:300:001");
    // Groups are separated by colons, so with dots the address cannot be split and is replaced as
    // a whole with a single message.
    lines[mask] = lines[mask].left(34) + QStringLiteral("255.255.255.0");
    lines[bit] = lines[bit].left(34) + QStringLiteral("NoSuchSignal");
    // Removed after the other edits, because ip, mask and bit were looked up in the complete list
    // and lines behind the gap would have moved up. The missing gateway costs one message, and the
    // labels after it are still read.
    lines.removeAt(gw);
    auto b = freshForm();
    const ctl::Controls& bc = b->shell().controls;
    const ReadResult r = load(*b, joinLines(lines));
    EXPECT_EQ(r.messages, (QStringList{
                              QStringLiteral("IP Address byte 3 format incorrect : 1x8 Changed to 000"),
                              QStringLiteral("IP Address byte 2 format outof range : 300 Changed to 000"),
                              QStringLiteral("Subnet mask format incorrect : 255.255.255.0 Changed to 000.000.000.000"),
                              QStringLiteral("Gateway not found. Changed to 000.000.000.000"),
                              QStringLiteral("Cyclic Word In A Bit 03 out of range : NoSuchSignal changed to Zero"),
                          }));
    EXPECT_EQ(bc.spin(QStringLiteral("seIntCommsMBTCP_IPv4"))->value(), 192);
    EXPECT_EQ(bc.spin(QStringLiteral("seIntCommsMBTCP_IPv3"))->value(), 0);
    EXPECT_EQ(bc.spin(QStringLiteral("seIntCommsMBTCP_IPv1"))->value(), 1);
    // Bit 03 of word A is in row 4, column 1; an unknown signal name falls back to Zero.
    EXPECT_EQ(config::fieldbus::cellText(bc.grid(QStringLiteral("IntCommsModbusTCP_AssBits")), 4, 1), QStringLiteral("Zero"));
}

TEST_F(SettingsFileTest, WritingChangesNoEditor) {
    const ctl::Controls& c = controls();
    // Nothing selected and an empty drive ID are states in which the writer has to put in text of
    // its own, "None" or a blank, without storing it in the editors.
    c.combo(QStringLiteral("cbCommsProtocol"))->setItemIndexQuiet(-1);
    c.combo(QStringLiteral("cbExtCommsTypeSel"))->setItemIndexQuiet(-1);
    c.edit(QStringLiteral("ebDriveID"))->clear();
    const QStringList lines = buildLines(editorsOf(*form));
    // An empty text is written as one blank, then the drive ID part is filled to 45 characters and
    // the description to 25.
    EXPECT_EQ(lines[6], QString(QStringLiteral(" Drive ID :  ")).leftJustified(45) + QStringLiteral(" Drive Description : ") +
                            c.edit(QStringLiteral("ebUserName"))->text().leftJustified(1).leftJustified(25));
    EXPECT_TRUE(lines[271].startsWith(QStringLiteral(" Communication Type... : None ")));
    EXPECT_TRUE(lines.contains(QString(QStringLiteral(" External Communication Type... : None")).leftJustified(91)));
    EXPECT_EQ(c.combo(QStringLiteral("cbCommsProtocol"))->itemIndex(), -1);
    EXPECT_EQ(c.edit(QStringLiteral("ebDriveID"))->text(), QString());
    // Building the lines is not an edit, so the settings still count as saved.
    EXPECT_TRUE(form->shell().st.SettingsSaved);
}

TEST_F(SettingsFileTest, AtomicSaveKeepsTheOldFile) {
    const QString path = dir.filePath(QStringLiteral("a.set"));
    EXPECT_EQ(saveAtomically(path, "old\r\n"), QString());
    // A folder where the temporary file cannot be made: the old file stays whole.
    const QString blocked = dir.filePath(QStringLiteral("locked"));
    QDir().mkpath(blocked);
    // This first save must succeed, as it puts the old content in place that has to survive the
    // failed one.
    EXPECT_EQ(saveAtomically(blocked + QStringLiteral("/b.set"), "x"), QString());
    // Without write permission on the folder no new file can be made in it, although the existing
    // one stays readable.
    QFile::setPermissions(blocked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QString err = saveAtomically(blocked + QStringLiteral("/b.set"), "new");
    // Given back before the checks, so that the folder can be cleaned up even if one of them ends
    // the test.
    QFile::setPermissions(blocked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Some accounts and platforms write in spite of these permissions; the second save may then
    // succeed, and there is no failure to look at.
    if (vqtest::permissionsStopWrites()) {
        EXPECT_TRUE(err.startsWith(QStringLiteral("Cannot save file \"") + QDir::toNativeSeparators(blocked) + QStringLiteral("/b.set\". ")))
            << err.toStdString();
        QFile f(blocked + QStringLiteral("/b.set"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("x"));
    }
    QByteArray bytes;
    // 18 characters are the message up to and including the opening quote; the path and the cause
    // behind it are not compared.
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("none.set")), &bytes).left(18), QStringLiteral("Cannot open file \""));
}

} // namespace
