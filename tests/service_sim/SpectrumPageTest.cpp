// The Spectrum Analyser page on a capture port, tick by tick.
#include "support/Fixture.h"

#include "controls/AnalogDisplay.h"
#include "controls/RadioGroup.h"
#include "controls/SpectrumBars.h"
#include "service/SpectrumPage.h"

#include <QTabWidget>
#include <QTableWidget>

namespace {

// Each test feeds relay records, runs ticks with tick(), which returns the frames sent, and then
// reads the cells, the distortion display and the bars back.
class SpectrumPageTest : public FormFixture {
protected:
    // The capture is emptied last, so frames sent while connecting or switching to the page do not
    // mix with those a test looks at.
    void SetUp() override {
        FormFixture::SetUp();
        connectIdle();
        form->shell().PageControl1->setCurrentWidget(controls().widget(QStringLiteral("tsSpectrum")));
        capture->sent.clear();
    }
    // Row n + 1 holds harmonic fn, so index 3 of the result is f3. Column 0 gives the labels,
    // column 1 the amplitudes.
    QStringList cells(int column) {
        QStringList out;
        for (int row = 1; row <= 10; ++row)
            out << controls().grid(QStringLiteral("sgCurrentLevels"))->item(row, column)->text();
        return out;
    }
    QString thd() { return controls().get<ctl::AnalogDisplay>(QStringLiteral("iAdTHD"))->text(); }
    QAbstractButton* demo() { return controls().button(QStringLiteral("isLedSimSpectrum")); }
    ctl::SpectrumBars* bars() { return controls().get<ctl::SpectrumBars>(QStringLiteral("iSpecDisp")); }
    void inService(bool on) { feed("a" + rlink::num3(on ? 1 : 0) + QByteArray(66, '0')); }
    // One period of a square wave as twenty five-digit samples. With 412 and 612 the halves lie
    // 100 below and 100 above 512, the level of no current.
    QByteArray hRecord(int first, int second) {
        QByteArray p = "H";
        for (int n = 0; n < 20; ++n)
            p += rlink::num5(n < 10 ? first : second);
        return p;
    }
    // Percent of the fundamental. With twenty samples an odd harmonic k of a square wave is sin(9
    // deg) / sin(k * 9 deg), so f3 is 0.1564 / 0.4540 = 34.5 %. Even ones vanish. The squares of
    // f3, f5, f7 and f9 add up to the 47.3 % distortion.
    const QStringList kSquare = {"0", "100", "0", "34.5", "0", "22.1", "0", "17.6", "0", "15.8"};
    const QStringList kZeros = QStringList(10, QStringLiteral("0"));
};

TEST_F(SpectrumPageTest, ShowingThePageLabelsAndSelectsRed) {
    EXPECT_EQ(controls().combo(QStringLiteral("cbI_Selector"))->itemIndex(), 0);
    // No supply frequency known yet: the 60 Hz labels.
    EXPECT_EQ(cells(0).first(), QStringLiteral(" f0   (0Hz)"));
    EXPECT_EQ(cells(0)[1], QStringLiteral(" f1  (60Hz)"));
    EXPECT_EQ(cells(0).last(), QStringLiteral(" f9 (540Hz)"));
    const QList<QByteArray> sent = tick();
    EXPECT_EQ(sent.last(), "*Hr#");
}

TEST_F(SpectrumPageTest, DemonstrationWaveforms) {
    demo()->click();
    EXPECT_EQ(demo()->text(), QStringLiteral("Stop demo"));
    tick();
    EXPECT_EQ(cells(1), QStringList({"0", "100", "0", "0.4", "0", "0", "0", "0.4", "0", "0.2"}));
    // The root of the summed squares above f1: 0.4, 0.4 and 0.2 give the root of 0.36.
    EXPECT_EQ(thd(), QStringLiteral("0.6"));
    EXPECT_EQ(bars()->value(1), 100);
    controls().get<ctl::RadioGroup>(QStringLiteral("rgSimSpectrum"))->setItemIndex(1);
    tick();
    EXPECT_EQ(cells(1), kSquare);
    EXPECT_EQ(thd(), QStringLiteral("47.3"));
    EXPECT_NEAR(bars()->value(3), 34.5, 0.05);

    demo()->click();
    EXPECT_EQ(demo()->text(), QStringLiteral("Start demo"));
    tick();
    EXPECT_EQ(cells(1), kZeros);
    EXPECT_EQ(thd(), QStringLiteral("0.0"));
    EXPECT_EQ(bars()->value(1), 0);
    EXPECT_TRUE(bars()->decaying()); // the peaks fall back on their own timer
}

TEST_F(SpectrumPageTest, RunningMotorEndsTheDemonstration) {
    inService(true);
    demo()->click();
    tick();
    EXPECT_FALSE(demo()->isChecked());
    EXPECT_EQ(demo()->text(), QStringLiteral("Start demo"));
}

TEST_F(SpectrumPageTest, LiveRecordsShowFromTheNextTick) {
    inService(true);
    // The first tick in service comes before any H record: zeros.
    tick();
    EXPECT_EQ(cells(1), kZeros);
    EXPECT_EQ(thd(), QStringLiteral("0.0"));
    feed(hRecord(412, 612));
    const QList<QByteArray> sent = tick();
    EXPECT_EQ(cells(1), kSquare);
    EXPECT_EQ(thd(), QStringLiteral("47.3"));
    // Shown first, then the next record asked for.
    EXPECT_EQ(sent.last(), "*Hr#");

    feed(hRecord(422, 622));
    tick();
    QStringList shifted = kSquare;
    // Ten more counts on twenty samples add 200 to the sum, against about 1278.5 for the
    // fundamental: 15.6 %. The distortion leaves f0 out and stays.
    shifted[0] = QStringLiteral("15.6");
    EXPECT_EQ(cells(1), shifted);
    EXPECT_EQ(thd(), QStringLiteral("47.3"));

    // No current: zeros, never NaN.
    feed(hRecord(512, 512));
    tick();
    EXPECT_EQ(cells(1), kZeros);
    EXPECT_EQ(thd(), QStringLiteral("0.0"));

    // A broken record keeps the last samples.
    feed(hRecord(412, 612));
    // Apart from one letter this is a flat record. Had any of it been taken over, the cells below
    // would no longer show the clean square wave.
    QByteArray bad = hRecord(512, 512);
    bad[50] = 'x';
    feed(bad);
    tick();
    EXPECT_EQ(cells(1), kSquare);

    // Leaving service: stored records are not shown.
    inService(false);
    tick();
    EXPECT_EQ(cells(1), kZeros);
}

TEST_F(SpectrumPageTest, PhaseSelectionAndBusyTicks) {
    auto* phase = controls().combo(QStringLiteral("cbI_Selector"));
    // The list runs red, white, blue (r, w, b); with nothing selected no harmonic request goes
    // out.
    phase->setCurrentIndex(2);
    EXPECT_EQ(tick().last(), "*Hb#");
    phase->setCurrentIndex(1);
    EXPECT_EQ(tick().last(), "*Hw#");
    phase->setCurrentIndex(-1);
    for (const QByteArray& f : tick())
        EXPECT_FALSE(f.startsWith("*H")) << f.constData();

    // A pending job: no transform, no request.
    phase->setCurrentIndex(0);
    // The demonstration is on, so the zeros below show that the transform was skipped; without it
    // they would prove nothing.
    demo()->click();
    st().readSettingsJob = true;
    progress().setPosition(0);
    const QList<QByteArray> busy = tick();
    EXPECT_FALSE(busy.contains("*Hr#"));
    EXPECT_EQ(cells(1), kZeros);
}

} // namespace
