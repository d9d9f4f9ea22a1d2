// Reset commands and the recorder: frames, the password guard of the thermal
// reset, the sample values, channel groups, the bounded history and the log.
#include "controls/Plot.h"
#include "live/Recorder.h"
#include "live/Resets.h"
#include "support/Fixture.h"

#include <QAbstractButton>
#include <QTabWidget>
#include <QImage>
#include <QCoreApplication>
#include <QTableWidget>

namespace {

class ResetsTest : public FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        form->shell().askUserPassword = [this] {
            ++prompts;
            return password;
        };
    }
    live::Resets* resets() { return form->findChild<live::Resets*>(); }
    int password = ctl::Ok;
    int prompts = 0;
};

TEST_F(ResetsTest, TripResetsSendAtOnceThermalResetsAskThePassword) {
    using H = void (live::Resets::*)();
    // The two trip resets are listed with Abort as the answer: their frame must go out all the
    // same, because the password is not asked for. The thermal resets ask once and send only on
    // Ok.
    const struct {
        const char* button;
        H handler;
        int answer;
        QList<QByteArray> sent;
        int prompts;
    } cases[] = {
        {"bRelayResetAct", &live::Resets::bRelayResetActClick, ctl::Abort, {"*?+#"}, 0},
        {"bResetRelay", &live::Resets::bResetRelayClick, ctl::Abort, {"*?+#"}, 0},
        {"bTC_ResetAct", &live::Resets::bTC_ResetActClick, ctl::Ok, {"*?-#"}, 1},
        {"bTC_ResetAct", &live::Resets::bTC_ResetActClick, ctl::Abort, {}, 1},
        {"bTC_ResetAct", &live::Resets::bTC_ResetActClick, ctl::Cancel, {}, 1},
        {"bThermalCapReset", &live::Resets::bThermalCapResetClick, ctl::Ok, {"*?-#"}, 1},
        {"bThermalCapReset", &live::Resets::bThermalCapResetClick, ctl::Abort, {}, 1},
        {"bThermalCapReset", &live::Resets::bThermalCapResetClick, ctl::Cancel, {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " answer " + std::to_string(c.answer));
        // Each case needs a new form whose port is closed. This SetUp does not touch the counter,
        // so it is set back by hand.
        SetUp();
        prompts = 0;
        password = c.answer;
        // Port closed: the message, nothing sent, no prompt.
        (resets()->*c.handler)();
        EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Please connect first !")});
        EXPECT_EQ(prompts, 0);

        connectIdle();
        dialogs.shown.clear();
        // The button runs the handler (enabled as the system timer would).
        QAbstractButton* b = controls().button(QString::fromLatin1(c.button));
        // A click on a disabled button does nothing, so the handler would not run and the case
        // would fail for the wrong reason.
        b->setEnabled(true);
        b->click();
        EXPECT_EQ(capture->sent, c.sent);
        EXPECT_EQ(prompts, c.prompts);
        EXPECT_TRUE(dialogs.shown.isEmpty()); // no answer awaited, nothing reported
    }
    EXPECT_EQ(controls().button(QStringLiteral("bTC_ResetAct"))->text(), QStringLiteral("Zero"));
    EXPECT_EQ(controls().button(QStringLiteral("bTC_ResetAct"))->toolTip(),
              QStringLiteral("Reset Thermal Capacity used to 0%"));
}

TEST(RecorderStore, RingKeepsTheNewestUpToItsCapacity) {
    // Two channels and room for five samples: of the seven added, 0 and 1 are overwritten. Index 0
    // is the oldest one left, so its time is 2000.
    ctl::SampleRing ring(2, 5);
    for (int i = 0; i < 7; ++i) {
        const float v[2] = {float(i), float(-i)};
        ring.append(1000 * i, v);
    }
    ASSERT_EQ(ring.size(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(ring.time(i), 1000 * (i + 2));
        EXPECT_EQ(ring.value(i, 1), float(-(i + 2)));
    }
    ring.clear();
    EXPECT_TRUE(ring.isEmpty());

    // The plot's store stops at its history; the window holds one minute.
    ctl::TimePlot plot(3, 300);
    const std::vector<float> v(3, 1.0f);
    for (int i = 0; i < 1000; ++i)
        plot.addSample(qint64(i) * 333, v);
    // Of 1000 samples the newest 300 remain, which is more than the minute shown, so the window
    // has to pick its part of them.
    EXPECT_EQ(plot.samples().size(), 300);
    EXPECT_EQ(plot.samples().newestTime(), 999 * 333);
    const auto [first, end] = plot.windowRange();
    // 60000 / 333 is about 180.2, so 180 whole intervals fit, bounded by 181 samples; end lies one
    // past the last.
    EXPECT_EQ(end - first, 181); // 60 s at 333 ms, both ends included
}

// The painting itself has no expected picture here. The test calls for it in states that are easy
// to get wrong and checks the legend and the window next to it.
TEST(RecorderStore, PaintsEmptyFullGappedAndAfterAClockStepBack) {
    ctl::TimePlot plot(4, 100);
    plot.resize(600, 300);
    QImage image(plot.size(), QImage::Format_ARGB32_Premultiplied);
    plot.render(&image); // no samples yet
    const float v[4] = {1, -5000, 6000, 0};
    // 150 samples go into a store of 100, so the ring has wrapped and sample 50 is the oldest. The
    // gap between samples 60 and 61 is 10350 ms instead of 350.
    for (int i = 0; i < 150; ++i)
        plot.addSample(1000000 + qint64(i) * 350 + (i > 60 ? 10000 : 0), v); // a gap after sample 60
    plot.setChannelVisible(1, false);
    plot.render(&image);
    EXPECT_EQ(plot.legendTitles(), (QStringList{"0", "2", "3"}));
    // The PC clock set back: the window starts at the step.
    plot.addSample(1000000, v);
    plot.addSample(1000350, v);
    const auto [first, end] = plot.windowRange();
    // Only the two samples after the step belong to the window. The older ones carry later times
    // and would break the time order.
    EXPECT_EQ(end - first, 2);
    plot.render(&image);
}

// The plot keeps what stays put (titles, value grid, legend) from one frame to
// the next: whatever changed in between, a frame must look exactly as one
// painted from scratch.
TEST(RecorderStore, KeptFrameLooksAsIfPaintedAfresh) {
    auto image = [](ctl::TimePlot& plot) {
        QImage out(plot.size(), QImage::Format_ARGB32_Premultiplied);
        plot.render(&out);
        return out;
    };
    auto feed = [](ctl::TimePlot& plot, int from, int to, float scale) {
        for (int i = from; i < to; ++i) {
            const float v[4] = {float(i) * scale, 50, -float(i), 7};
            plot.addSample(1000000 + qint64(i) * 333, v);
        }
    };
    ctl::TimePlot kept(4, 400);
    kept.resize(700, 320);
    feed(kept, 0, 100, 1);
    image(kept);
    // Each step changes what the kept frame shows; the fresh plot is built in
    // the end state in one go.
    const std::function<void(ctl::TimePlot&)> steps[] = {
        [&](ctl::TimePlot& p) { feed(p, 100, 110, 1); },         // new samples, same value range
        [&](ctl::TimePlot& p) { feed(p, 110, 120, 40); },        // the value range grows
        [](ctl::TimePlot& p) { p.setChannelVisible(2, false); }, // legend and range
        [](ctl::TimePlot& p) { p.setChannelTitle(0, QStringLiteral("Current red phase")); },
        [](ctl::TimePlot& p) { p.setChannelColor(3, Qt::white); },
        [](ctl::TimePlot& p) { p.setTitle(QStringLiteral("Recorder")); },
        [](ctl::TimePlot& p) { p.setValueAxisTitle(QStringLiteral("Value")); },
        [](ctl::TimePlot& p) { p.setTimeLabelFormat(QStringLiteral("mm:ss")); },
        [](ctl::TimePlot& p) { // another ink: the kept time labels are drawn again
            QPalette pal = p.palette();
            pal.setColor(QPalette::Text, Qt::red);
            p.setPalette(pal);
        },
        [](ctl::TimePlot& p) { p.resize(640, 360); },
        [](ctl::TimePlot& p) {
            QFont f = p.font();
            f.setPointSize(f.pointSize() + 3);
            p.setFont(f);
        },
    };
    for (size_t n = 0; n < std::size(steps); ++n) {
        steps[n](kept);
        ctl::TimePlot fresh(4, 400);
        fresh.resize(700, 320);
        feed(fresh, 0, 100, 1);
        for (size_t k = 0; k <= n; ++k)
            steps[k](fresh);
        EXPECT_TRUE(image(kept) == image(fresh)) << "after step " << n;
    }
}

// A sample that keeps the value range repaints only the traces and the time
// labels; what it leaves alone must already be right on screen.
TEST(RecorderStore, NewSampleRepaintsOnlyWhatMoves) {
    ctl::TimePlot plot(3, 400);
    plot.resize(800, 400);
    QImage screen(plot.size(), QImage::Format_ARGB32_Premultiplied);
    for (int i = 0; i < 50; ++i) {
        // The values stay between -3 and 40 here and in the later loop, so the value axis has no
        // reason to change and the partial repaint is enough.
        const float v[3] = {float(i % 7), 40, -3};
        plot.addSample(5000000 + qint64(i) * 333, v);
    }
    plot.render(&screen);
    // Taken once after the first full painting and used for all the later samples, so the area
    // must stay put as long as the value range does.
    const QRect moving = plot.movingRect();
    ASSERT_FALSE(moving.isEmpty());
    // If the area covered the whole plot, the comparison below would prove nothing about the parts
    // left alone.
    EXPECT_LT(moving.width() * moving.height(), plot.width() * plot.height());
    for (int i = 50; i < 120; ++i) { // past a time line and its label
        const float v[3] = {float(i % 5), 40, -3};
        plot.addSample(5000000 + qint64(i) * 333, v);
        // Paints only the moving area over the picture of the previous round, which is never
        // renewed as a whole. A pixel left wrong outside it therefore stays wrong and shows in the
        // comparison with the full painting.
        plot.render(&screen, moving.topLeft(), QRegion(moving), QWidget::RenderFlags());
        QImage whole(plot.size(), QImage::Format_ARGB32_Premultiplied);
        plot.render(&whole);
        ASSERT_TRUE(screen == whole) << "after sample " << i;
    }
}

TEST(RecorderValues, DisplayTextsToNumbers) {
    const struct {
        const char* text;
        bool sensor;
        float value;
    } cases[] = {
        {"OC!", true, 5000},
        {"SC!", true, -5000},
        {"OR!", true, 6000},
        {"", true, 0},
        {"123", true, 123},
        {"OC!", false, 0},
        {"-12", false, -12},
        {" 415\n", false, 415},
        {"", false, 0},
        {"+7", false, 7},
        {"12.5 A", false, 12},
        {"-", false, 0},
        {"1000000005", false, 1e8f},    // nine digits at most
        {"\xd9\xa3\xd9\xa4", false, 0}, // digits of another script are no number
    };
    for (const auto& c : cases)
        EXPECT_EQ(live::recorderNumber(QString::fromUtf8(c.text), c.sensor), c.value) << c.text;
}

class RecorderTest : public FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        // Each request for the time moves it on by 350 ms, so the time stamps in the log can be
        // foretold as long as a sample asks once.
        rec()->nowMs = [this] { return clock += 350; };
    }
    live::Recorder* rec() { return form->findChild<live::Recorder*>(); }
    ctl::TimePlot* plot() { return rec()->plot(); }
    // A control of the Actual page, made here when that page has not made it.
    template <class T> T* source(const char* name) {
        // The lookup comes first so that a control made by the page is used as it is, and a second
        // call for the same name returns the same one.
        const QString n = QString::fromLatin1(name);
        if (controls().has(n))
            return form->shell().controls.get<T>(n);
        auto* w = new T;
        w->setObjectName(n);
        return form->shell().controls.add(w);
    }
    void showPage(const char* name) {
        form->shell().PageControl1->setCurrentWidget(controls().widget(QString::fromLatin1(name)));
    }
    qint64 clock = QDateTime(QDate(2024, 5, 6), QTime(10, 0, 0)).toMSecsSinceEpoch();
};

TEST_F(RecorderTest, SampleTakesTheActualPageValues) {
    source<ctl::Memo>("mbVR_Level")->setText(QStringLiteral("412"));
    source<ctl::Memo>("mbRTD1_lev")->setText(QStringLiteral("OC!"));
    source<ctl::Memo>("mbAnaOut2_Lev")->setText(QString());
    source<ctl::Led>("iLedDF_Inp3")->setActive(true);
    source<ctl::Led>("iLedLatchB")->setActive(true);
    // PLC input n sits in column 16 - n and goes to channel 31 + n: input 1 is column 15 and
    // channel 32, input 9 is column 7 and channel 40, input 16 is column 0 and channel 47.
    auto* plc = source<QTableWidget>("sgPLC_inputs");
    plc->setRowCount(2);
    plc->setColumnCount(16);
    plc->setItem(1, 15, new QTableWidgetItem(QStringLiteral("1"))); // PLC input 1
    plc->setItem(1, 0, new QTableWidgetItem(QStringLiteral("1")));  // PLC input 16
    plc->setItem(1, 7, new QTableWidgetItem(QStringLiteral("0")));  // PLC input 9

    const std::vector<float> v = rec()->values();
    // The size is asserted before the fixed indices below are read, since the vector does not
    // check them.
    ASSERT_EQ(v.size(), 76u);
    EXPECT_EQ(v[0], 412);
    // The open-circuit text of the sensor arrives as its code value, through the same conversion
    // that the table above checks.
    EXPECT_EQ(v[68], 5000);
    EXPECT_EQ(v[75], 0);
    EXPECT_EQ(v[11], 1); // DF_03
    EXPECT_EQ(v[63], 1); // Latch B
    EXPECT_EQ(v[32], 1);
    EXPECT_EQ(v[47], 1);
    EXPECT_EQ(v[40], 0);
    EXPECT_EQ(plot()->channelTitle(75), QStringLiteral("A4to20Out2"));
    EXPECT_EQ(plot()->channelTitle(32), QStringLiteral("PLC Bit 01"));
    EXPECT_EQ(plot()->title(), QStringLiteral("Actual Data"));
}

TEST_F(RecorderTest, ArmedOnTheFirstIdleTickThenOneSamplePerTick) {
    connectIdle();
    // This tick only arms the recorder, so three ticks leave two samples.
    tick();
    EXPECT_TRUE(st().recorderArmed);
    EXPECT_EQ(plot()->samples().size(), 0);
    tick();
    tick();
    EXPECT_EQ(plot()->samples().size(), 2);

    // No samples while the port is closed; reconnecting resumes without re-arming.
    form->Connect1Click();
    tick();
    EXPECT_EQ(plot()->samples().size(), 2);
    // Had the recorder been armed anew, the next tick would add no sample and the count would stay
    // at 2.
    connectIdle();
    tick();
    EXPECT_EQ(plot()->samples().size(), 3);

    controls().button(QStringLiteral("bClearScrnSwitch"))->click();
    EXPECT_EQ(plot()->samples().size(), 0);
}

TEST_F(RecorderTest, CheckBoxesShowAndHideChannelGroups) {
    // These nine channels are shown before any box is ticked, and the legend lists them in channel
    // order.
    QStringList always = {"V red", "V white", "V blue", "TC Used %", "Power Cos PI %",
                          "I red %", "I white %", "I blue %", "EL Level"};
    EXPECT_EQ(plot()->legendTitles(), always);

    showPage("tsRecorder");
    auto* plcBox = controls().check(QStringLiteral("cb_RecPLC_InpVis"));
    // With its signals blocked the box cannot switch the channels by itself, so a change must come
    // from the timer step.
    plcBox->blockSignals(true); // only the system timer step acts
    plcBox->setChecked(true);
    form->tmrSystemTimer();
    for (int ch = 32; ch <= 47; ++ch)
        EXPECT_TRUE(plot()->channelVisible(ch)) << ch;
    EXPECT_EQ(plot()->legendTitles().size(), 9 + 16);

    // One sample is stored before the group is hidden, to show that hiding changes what is drawn
    // and not what is kept.
    plot()->addSample(1, rec()->values());
    plcBox->setChecked(false);
    form->tmrSystemTimer();
    EXPECT_EQ(plot()->legendTitles(), always);
    EXPECT_EQ(plot()->samples().size(), 1); // the samples stay

    // The step does nothing while another page is shown.
    showPage("tsActual");
    plcBox->setChecked(true);
    form->tmrSystemTimer();
    EXPECT_FALSE(plot()->channelVisible(32));
}

namespace {
struct PaintCount : QObject {
    explicit PaintCount(QObject* watched) { watched->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        count += e->type() == QEvent::Paint;
        return false;
    }
    int count = 0;
};
} // namespace

// With its page hidden a sample goes into the store and nothing is repainted
// or rearranged; the boxes are applied as the page shows.
TEST_F(RecorderTest, HiddenPageSamplesOnlyIntoTheStore) {
    form->show();
    showPage("tsRecorder");
    QCoreApplication::processEvents();
    showPage("tsActual");
    QCoreApplication::processEvents();
    auto* plcBox = controls().check(QStringLiteral("cb_RecPLC_InpVis"));
    plcBox->blockSignals(true);
    plcBox->setChecked(true);
    PaintCount paints(plot());
    const quint64 before = plot()->samples().size();
    rec()->sample();
    rec()->sample();
    QCoreApplication::processEvents();
    EXPECT_EQ(plot()->samples().size(), before + 2);
    EXPECT_EQ(paints.count, 0);
    EXPECT_FALSE(plot()->channelVisible(32));

    showPage("tsRecorder");
    EXPECT_TRUE(plot()->channelVisible(32));
    QCoreApplication::processEvents();
    EXPECT_GT(paints.count, 0);
}

TEST_F(RecorderTest, LogWritesHeaderAndOneLinePerSample) {
    const QString path = dir.filePath(QStringLiteral("FG A_10472316_[x]_Rec.log"));
    rec()->setLogFileName(path);
    ASSERT_TRUE(rec()->startLogging());
    EXPECT_TRUE(rec()->isLogging());
    // A second start is refused with a message, and the running log goes on in the same file.
    EXPECT_FALSE(rec()->startLogging());
    EXPECT_EQ(dialogs.lastText(),
              QStringLiteral("The recorder is already logging to \"%1\".").arg(QDir::toNativeSeparators(path)));
    // Set before the first sample, because a line takes the values as they are when it is written.
    source<ctl::Memo>("mbIB_Level")->setText(QStringLiteral("97"));
    rec()->sample();
    rec()->sample();
    rec()->stopLogging();
    EXPECT_FALSE(rec()->isLogging());
    // This sample comes after the log was stopped and must not reach the file, which is why three
    // lines are expected: the header and two samples.
    rec()->sample();

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    const QStringList header = lines[0].split(u'\t');
    // The time column and the 76 channels; channel n therefore stands in column n + 1.
    ASSERT_EQ(header.size(), 77);
    EXPECT_EQ(header[0], QStringLiteral("Time"));
    EXPECT_EQ(header[1], QStringLiteral("V red"));
    EXPECT_EQ(header[76], QStringLiteral("A4to20Out2"));
    const QStringList first = lines[1].split(u'\t');
    ASSERT_EQ(first.size(), 77);
    // The test clock starts at 10:00:00 and adds 350 ms before it answers, so the first stamp
    // already shows .350.
    EXPECT_EQ(first[0], QStringLiteral("06-05-2024 10:00:00.350"));
    // Column 8 is channel 7, the blue current set above.
    EXPECT_EQ(first[8], QStringLiteral("97"));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("06-05-2024 10:00:00.700\t")));

    // A missing folder is not created; the start fails and the user is told.
    rec()->setLogFileName(dir.filePath(QStringLiteral("no such folder/x_Rec.log")));
    EXPECT_FALSE(rec()->startLogging());
    EXPECT_TRUE(dialogs.lastText().startsWith(QStringLiteral("Cannot create file \"")));
}

} // namespace
