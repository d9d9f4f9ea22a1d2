// The relay clock: frame, formats, R record, day maximum and the guarded set.
#include "controls/SpinEdit.h"
#include "live/Clock.h"
#include "support/Fixture.h"

#include <QAbstractButton>
#include <QTabWidget>

namespace {

class ClockTest : public FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        prompts = 0;
        // The answer is read from the member at the moment of the prompt, so a test can change it
        // after SetUp; the counter shows whether anybody asked.
        form->shell().askUserPassword = [this] {
            ++prompts;
            return password;
        };
        // The PC clock is frozen on a leap day just before midnight, which makes the texts and
        // frames that use it predictable.
        clock()->now = [] { return QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58)); };
    }
    live::RealTimeClock* clock() { return form->findChild<live::RealTimeClock*>(); }
    ctl::SpinEdit* spin(const char* n) { return controls().spin(QString::fromLatin1(n)); }
    void setEditors(int y, int mo, int d, int h, int mi) {
        spin("seYear")->setValue(y);
        spin("seMonth")->setValue(mo);
        spin("seDate")->setValue(d);
        spin("seHour")->setValue(h);
        spin("seMinute")->setValue(mi);
    }
    void showPage(const char* name) {
        form->shell().PageControl1->setCurrentWidget(controls().widget(QString::fromLatin1(name)));
    }
    QString setCaption() { return controls().button(QStringLiteral("bRTC_Setting"))->text(); }
    ctl::Led* lamp() { return controls().led(QStringLiteral("iLedClockStatus")); }

    int password = ctl::Ok;
    int prompts = 0;
};

TEST(ClockFrame, FieldsInOrderAndDayKeptInItsMonth) {
    // Each field takes three digits and the year counts from 2000, so 2024 goes out as 024. An
    // impossible day is lowered to the last one of its month: 31 February 2023 becomes 028.
    const struct {
        live::ClockSetting in;
        const char* frame;
    } cases[] = {
        {{2024, 2, 29, 10, 5}, "*R024002029010005#"},
        {{2000, 2, 29, 0, 0}, "*R000002029000000#"},
        {{2099, 12, 31, 23, 59}, "*R099012031023059#"},
        {{2023, 2, 31, 7, 8}, "*R023002028007008#"}, // 31 February is never sent
        {{2024, 4, 31, 7, 8}, "*R024004030007008#"},
    };
    for (const auto& c : cases) {
        const QByteArray frame = live::clockFrame(c.in);
        EXPECT_EQ(frame, QByteArray(c.frame));
        // Star, letter, five fields of three digits and the hash make 18 characters; seconds are
        // not part of the setting.
        EXPECT_EQ(frame.size(), 18);
    }
}

TEST(ClockFormats, TranslatedIntoQtFormats) {
    // "mm" means minutes after an hour and the month elsewhere, while "nn" is minutes in any
    // place. Slashes and colons give way to the separators passed in, and quoted text stays as it
    // is.
    const struct {
        const char* format;
        const char* qt;
    } cases[] = {
        {"dd/mm/yyyy", "dd-MM-yyyy"}, {"hh:mm:ss", "HH:mm:ss"}, {"hh:nn", "HH:mm"},
        {"yyyy/m/d h:mm", "yyyy-M-d H:mm"}, {"dd/mm/yy 'at' hh", "dd-MM-yy 'at' HH"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(live::qtFormat(QString::fromLatin1(c.format), u'-', u':'), QString::fromLatin1(c.qt)) << c.format;

    // Has to come first, because the two texts below are expected in the formats it puts in force.
    live::applyClockFormats();
    EXPECT_EQ(live::shortDateText(QDate(2024, 2, 9)), QStringLiteral("09-02-2024"));
    EXPECT_EQ(live::longTimeText(QTime(7, 5, 3)), QStringLiteral("07:05:03"));
}

TEST_F(ClockTest, RecordFillsEditorsAndRelayDateAndTime) {
    connectIdle();
    // Unlike the setting frame, the record has a sixth field for the seconds. They have no editor
    // and appear only in the time text.
    feed("R009003007004005006");
    EXPECT_EQ(spin("seYear")->value(), 2009);
    EXPECT_EQ(spin("seMonth")->value(), 3);
    EXPECT_EQ(spin("seDate")->value(), 7);
    EXPECT_EQ(spin("seHour")->value(), 4);
    EXPECT_EQ(spin("seMinute")->value(), 5);
    EXPECT_EQ(controls().memo(QStringLiteral("mbDate"))->text(), QStringLiteral("2009/03/07"));
    EXPECT_EQ(controls().memo(QStringLiteral("mbTime"))->text(), QStringLiteral("04h05m06s"));

    // A record with a letter among its digits is dropped whole.
    feed("R0100030070040050x6");
    // Taking over the bad record would have turned the year into 2010.
    EXPECT_EQ(spin("seYear")->value(), 2009);
}

TEST_F(ClockTest, DayMaximumFollowsMonthAndYear) {
    // The year 2000 is included because it is a leap year although it closes a century: it can be
    // divided by 400.
    const struct {
        int year, month, max;
    } cases[] = {{2023, 1, 31}, {2023, 4, 30}, {2023, 2, 28}, {2024, 2, 29}, {2000, 2, 29}, {2023, 12, 31}};
    for (const auto& c : cases) {
        // Day 1 exists in every month, so moving to the new year and month cannot fail on a day
        // left over from the case before.
        setEditors(c.year, c.month, 1, 0, 0);
        spin("seDate")->setValue(c.max); // the date editor's own change handler
        EXPECT_EQ(spin("seDate")->maxValue(), c.max) << c.year << "-" << c.month;
    }
    EXPECT_EQ(live::dayMaximum(13, 2024, 27), 27); // no month: the maximum stays

    // Changing the month (or the year) pulls a day that no longer exists back.
    setEditors(2023, 1, 31, 12, 0);
    spin("seMonth")->setValue(2);
    EXPECT_EQ(spin("seDate")->value(), 28);
    // 29 February is valid in 2024 only, so the change of year alone has to lower the day to 28.
    setEditors(2024, 2, 29, 12, 0);
    spin("seYear")->setValue(2023);
    EXPECT_EQ(spin("seDate")->value(), 28);
    EXPECT_EQ(spin("seYear")->maxValue(), 2099);
}

TEST_F(ClockTest, EmptiedEditorsGetTheirDefaultOnExit) {
    const struct {
        const char* name;
        int value;
    } cases[] = {{"seYear", 2011}, {"seMonth", 1}, {"seDate", 1}, {"seHour", 0}, {"seMinute", 0}};
    // None of these values equals the default of its editor, so a default found later cannot be a
    // leftover.
    setEditors(2030, 5, 6, 7, 8);
    for (const auto& c : cases) {
        spin(c.name)->setRawText(QString());
        spin(c.name)->runExit();
        EXPECT_EQ(spin(c.name)->rawText(), QString::number(c.value)) << c.name;
    }
}

TEST_F(ClockTest, SettingNeedsAConnection) {
    clock()->TxRTC_Click();
    // Without a connection the click must not open the editors either, which is why the editing
    // flag is checked as well.
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Please connect first !")});
    EXPECT_FALSE(st().clockEditing);
}

TEST_F(ClockTest, FirstClickEditsSecondClickSendsAfterThePassword) {
    // Ok sends the frame, Abort sends nothing and reports the refusal, and Cancel sends nothing
    // and stays silent.
    const struct {
        int answer;
        QList<QByteArray> sent;
        QStringList messages;
    } cases[] = {
        {ctl::Ok, {"*R024002029010005#"}, {}},
        {ctl::Abort, {}, {QStringLiteral("Access denied !")}},
        {ctl::Cancel, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // Running SetUp again gives each answer a new form and sets the prompt counter back to 0,
        // on which the checks for exactly 0 and 1 prompts rely.
        SetUp();
        connectIdle();
        showPage("tsRealTimeClock");
        password = c.answer;
        clock()->TxRTC_Click();
        EXPECT_TRUE(st().clockEditing);
        EXPECT_EQ(lamp()->centerText(), QStringLiteral("Off Line"));
        EXPECT_EQ(lamp()->activeColor(), QColor(255, 255, 0));
        EXPECT_EQ(setCaption(), QStringLiteral("Transmit setting to relay"));
        EXPECT_EQ(prompts, 0);
        // No clock request on this page while editing; the PC time still shows.
        const QList<QByteArray> polled = tick();
        EXPECT_FALSE(polled.contains("*?R#"));
        EXPECT_EQ(controls().memo(QStringLiteral("mbClock"))->text(), QStringLiteral("23:59:58"));

        setEditors(2024, 2, 29, 10, 5);
        // Drops the polling requests of the tick, so the list holds only what the second click
        // sends.
        capture->sent.clear();
        clock()->TxRTC_Click();
        EXPECT_EQ(prompts, 1);
        EXPECT_EQ(capture->sent, c.sent);
        EXPECT_EQ(dialogs.texts(), c.messages);
        // Editing ends whatever the answer was. If a refused or cancelled password left the flag
        // set, the clock polling checked below would not resume.
        EXPECT_FALSE(st().clockEditing);
        EXPECT_EQ(lamp()->centerText(), QStringLiteral("On Line"));
        EXPECT_EQ(lamp()->activeColor(), QColor(0, 255, 0));
        EXPECT_EQ(setCaption(), QStringLiteral("Set the real time clock"));
        EXPECT_TRUE(tick().contains("*?R#"));
    }
}

TEST_F(ClockTest, UpdateFromPcTakesThePcClockIntoTheEditorsFirst) {
    connectIdle();
    controls().check(QStringLiteral("cbRTC_UpdatePC"))->setChecked(true);
    // The editors get a different date first, so the values found later can only come from the PC
    // clock.
    setEditors(2011, 1, 31, 1, 1);
    clock()->TxRTC_Click();
    clock()->TxRTC_Click();
    // Comparing the whole list also proves that two clicks sent one frame, not two.
    EXPECT_EQ(capture->sent, QList<QByteArray>{"*R024002029023059#"});
    EXPECT_EQ(spin("seYear")->value(), 2024);
    EXPECT_EQ(spin("seMonth")->value(), 2);
    EXPECT_EQ(spin("seDate")->value(), 29);
    EXPECT_EQ(spin("seHour")->value(), 23);
    EXPECT_EQ(spin("seMinute")->value(), 59);
}

} // namespace
