// Editors -> frames -> simulated relay -> records -> editors, for each firmware
// generation.
#include "ExtModFixture.h"
#include "support/SimLink.h"

#include "sim/SimPort.h"
#include "sim/SimRelay.h"

using namespace config::extmod;

namespace {

// Every value the two blocks carry, as the editors show it.
QStringList dValues(const ctl::Controls& c) {
    // Fields without a control have no editor and are skipped. The raw text is taken rather than a
    // number, so a change of formatting also shows as a difference.
    QStringList out;
    for (const DField& f : kDRecord)
        if (f.control)
            out << QString::fromLatin1(f.control) + "=" + c.spin(QString::fromLatin1(f.control))->rawText();
    // The sensor types sit in combo boxes outside kDRecord's controls, so they are added by hand.
    // Without them a lost type would go unnoticed.
    for (int k = 1; k <= 4; ++k)
        out << QStringLiteral("type%1=%2").arg(k).arg(c.combo(QStringLiteral("cbRTD%1_type").arg(k))->itemIndex());
    return out;
}
QStringList gValues(const ctl::Controls& c) {
    QStringList out;
    for (const GField& f : kGRecord) {
        const QString name = QString::fromLatin1(f.control);
        out << name + "=" +
                   (f.kind == GKind::Spin ? c.spin(name)->rawText() : QString::number(c.combo(name)->itemIndex()));
    }
    return out;
}

} // namespace

class ExtModSimTest : public ExtModTest {
protected:
    // The revision is put into the options before the link is attached, and each call makes a
    // form, so every case in a loop connects from the start.
    void useSim(const char* rev) {
        options.revision = QString::fromLatin1(rev);
        makeForm(true);
        link.attach(*form);
    }
    void step() { link.step(*form); }
    // Connects and waits until the relay's revision and modules blocks have
    // arrived; the rest of the connect upload is not this page's business.
    void connectAndUpload(const QString& rev) {
        // A failed ASSERT returns from this helper only; the calling test carries on with its next
        // line.
        form->Connect1Click();
        ASSERT_TRUE(form->ComPort1().connected());
        // The bound of 40 steps turns a relay that never answers into a failed assertion below
        // instead of an endless loop.
        for (int i = 0; i < 40 && (form->shell().revision() != rev || st().readExtMod1Job || st().readExtMod2Job);
             ++i)
            step();
        ASSERT_EQ(form->shell().revision(), rev);
        ASSERT_FALSE(st().readExtMod1Job || st().readExtMod2Job);
        // The remaining upload jobs are dropped so that they do not mix with the write and read
        // under test.
        st().clearReadJobs();
        st().connectUploadActive = false;
        form->Timer5.stop();
    }
    // Evaluates the condition afresh before each step. It gives up silently after 40 steps, so
    // callers check the outcome themselves.
    void runWhile(const std::function<bool()>& busy) {
        for (int i = 0; i < 40 && busy(); ++i)
            step();
    }

    // A setting in every field; resistance values in tens so they survive the wire.
    void editEverything() {
        pickType(1, Ptc);
        pickType(2, Ntc);
        pickType(3, Pt1000);
        pickType(4, Pt100);
        // Row sensor - 1 holds that sensor's levels and the column is the level's enum value. The
        // rows go with the types picked above, so sensor 1 (Ptc) gets 1500, 1200, 0, 0.
        const int rtd[4][4] = {{1500, 1200, 0, 0}, {2500, 2500, 300, 400}, {100, 80, 10, -10}, {220, 100, 30, -30}};
        int i = 0;
        for (const DField& f : kDRecord) {
            if (!f.control)
                continue;
            // Only fields with an editor advance i. At i = 10 a delay gets 250 * (10 % 9) = 250
            // and a plain field 7 * 10 + 3 = 73.
            ctl::SpinEdit* se = spin(QString::fromLatin1(f.control));
            if (f.conv == DConv::RtdLevel)
                se->setValue(rtd[f.sensor - 1][int(f.level)]);
            else if (f.conv == DConv::Delay)
                se->setValue(250 * (i % 9));
            else
                se->setValue(7 * i + 3);
            ++i;
        }
        // The two outputs differ in every field, so values swapped between An1 and An2 would fail
        // the comparison.
        spin(QStringLiteral("SE_An1_ROC_Tmr_Int"))->setValue(250);
        combo(QStringLiteral("CB_An1_Source"))->setCurrentIndex(27);
        spin(QStringLiteral("SE_An1_HighVal"))->setValue(65535);
        spin(QStringLiteral("SE_An1_LowVal"))->setValue(12345);
        combo(QStringLiteral("CB_An1_Type"))->setCurrentIndex(2);
        spin(QStringLiteral("SE_An1_ROC_mA_Per_TmrInt"))->setValue(255);
        spin(QStringLiteral("SE_An2_ROC_Tmr_Int"))->setValue(10000);
        combo(QStringLiteral("CB_An2_Source"))->setCurrentIndex(13);
        spin(QStringLiteral("SE_An2_HighVal"))->setValue(2200);
        spin(QStringLiteral("SE_An2_LowVal"))->setValue(1);
        combo(QStringLiteral("CB_An2_Type"))->setCurrentIndex(1);
        spin(QStringLiteral("SE_An2_ROC_mA_Per_TmrInt"))->setValue(9);
    }
    // Something else everywhere, so the read has to bring every value back.
    void scramble() {
        // Sensors 1 and 3 become Pt100, 2 and 4 Pt1000, which differs from editEverything for all
        // four.
        for (int k = 1; k <= 4; ++k)
            pickType(k, k % 2 ? Pt100 : Pt1000);
        // editEverything sets 5 nowhere: plain fields get 3, 10, 17 and so on, delays are
        // multiples of 250 and resistances multiples of ten.
        for (const DField& f : kDRecord)
            if (f.control)
                spin(QString::fromLatin1(f.control))->setValue(5);
        for (const GField& f : kGRecord) {
            if (f.kind == GKind::Spin)
                spin(QString::fromLatin1(f.control))->setValue(5);
            else
                combo(QString::fromLatin1(f.control))->setCurrentIndex(0);
        }
    }

    SimLink link;
    // Refers into link, so link has to stay declared above it: members are initialised in
    // declaration order.
    sim::SimOptions& options = link.options;
};

TEST_F(ExtModSimTest, WriteAndReadBackAtEachRevision) {
    // Without G the closing texts lack "02". Revision "00" is expected to behave like the ones
    // with G, although its number is the lowest.
    const struct {
        const char* rev;
        bool withG;
        const char* written;
        const char* read;
    } cases[] = {
        {"2d", false, "Transmitting external modules complete", "Reading external modules complete"},
        {"3e", true, "Transmitting external modules 02 complete", "Reading external modules 02 complete"},
        {"5c", true, "Transmitting external modules 02 complete", "Reading external modules 02 complete"},
        {"00", true, "Transmitting external modules 02 complete", "Reading external modules 02 complete"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rev);
        useSim(c.rev);
        connectAndUpload(QStringLiteral("Rev ") + QString::fromLatin1(c.rev));

        editEverything();
        // Values and frames are captured before the write, because scramble changes the editors
        // later.
        const QStringList d = dValues(controls());
        const QStringList g = gValues(controls());
        const QByteArray frameD = mods().buildD();
        const QByteArray frameG = mods().buildG();

        step(); // the system timer enables the relay commands
        controls().button(QStringLiteral("bTxExtModSettings"))->click();
        ASSERT_TRUE(st().txExtMod1Job);
        // Either flag keeps the loop going, so a write with a second stage is followed through
        // both.
        runWhile([&] { return st().txExtMod1Job || st().txExtMod2Job; });
        EXPECT_EQ(progress().text(), QString::fromLatin1(c.written));
        progress().finishClose();
        // The relay keeps exactly the written fields.
        EXPECT_EQ(link.port->relay().record("D"), frameD.mid(1, 124));
        if (c.withG) {
            // The record is its letter plus the 48 characters from index 2 of the frame, whereas D
            // is compared with one stretch starting at index 1.
            EXPECT_EQ(link.port->relay().record("G"), "G" + frameG.mid(2, 48));
        }

        scramble();
        controls().button(QStringLiteral("bRxExtModSetting"))->click();
        ASSERT_TRUE(st().readExtMod1Job);
        runWhile([&] { return st().readExtMod1Job || st().readExtMod2Job; });
        EXPECT_EQ(progress().text(), QString::fromLatin1(c.read));
        progress().finishClose();
        EXPECT_EQ(dValues(controls()), d);
        // Without G nothing brings these editors back, so they still hold the scrambled values.
        if (c.withG) {
            EXPECT_EQ(gValues(controls()), g);
        }
        // The scrambling counted as edits, so this caption has to come from the read.
        EXPECT_EQ(caption("GroupBox77"), QStringLiteral(" Temperature Measurements - From Relay"));
    }
}

TEST_F(ExtModSimTest, WriteIsConfirmedWhicheverStageAnswersFirst) {
    for (const bool gFirst : {false, true}) {
        SCOPED_TRACE(gFirst ? "G before the D echo" : "D echo first");
        // Set before useSim attaches the link, so the relay answers in this order from the first
        // step.
        options.gBeforeD = gFirst;
        useSim("5c");
        connectAndUpload(QStringLiteral("Rev 5c"));
        editEverything();
        const QByteArray frameD = mods().buildD();
        step();
        controls().button(QStringLiteral("bTxExtModSettings"))->click();
        runWhile([&] { return st().txExtMod1Job || st().txExtMod2Job; });
        EXPECT_FALSE(st().txExtMod1Job);
        EXPECT_EQ(progress().text(), QStringLiteral("Transmitting external modules 02 complete"));
        EXPECT_FALSE(progress().okEnabled());
        // The G confirmation must not stay set once the write is over, whichever answer came
        // first.
        EXPECT_FALSE(st().extMod2Confirmed);
        progress().finishClose();
        EXPECT_EQ(link.port->relay().record("D"), frameD.mid(1, 124));
    }
}
