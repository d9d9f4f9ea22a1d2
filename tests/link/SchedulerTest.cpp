/*
 * Drives the scheduler one tick at a time on a capture port and checks which frames go out and how
 * jobs end. A job is a flag in the link state. While it is set, a tick sends its frames and moves
 * the progress position on, until the position reaches that job's limit; the next tick then clears
 * the flag and shows the failure text. Idle polling fills the ticks that no such job holds, and
 * Timer5 sends the burst after a connect. Tests set the flags and frames first, call begin on the
 * progress, then tick.
 */
#include "support/Fixture.h"

#include <QTabWidget>

using rlink::LinkState;

class SchedulerTest : public FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        connectIdle();
        // A page with no requests of its own, so only the live records go out.
        form->shell().PageControl1->setCurrentWidget(controls().widget(QStringLiteral("tsLogic")));
    }
    // Compares whole frames, so "*T00001#" does not count as "*?T#". Used where other requests may
    // share the tick.
    static int count(const QList<QByteArray>& sent, const QByteArray& frame) { return int(sent.count(frame)); }
};

TEST_F(SchedulerTest, IndependentReadGivesUpAtItsLimitWithoutSendingAgain) {
    struct Case {
        // A pointer to a flag member of LinkState, applied with ".*", so one loop can drive all
        // nine jobs.
        rlink::JobFlag job;
        QByteArray request;
        int ticks;
        const char* failure;
    };
    const Case cases[] = {
        {&LinkState::readSettingsJob, "*?S#", 10, "Reading settings failed"},
        {&LinkState::readLogicJob, "*?W#", 10, "Reading logics failed"},
        {&LinkState::readStarterJob, "*?Q#", 10, "Reading starter failed"},
        {&LinkState::readRelaysJob, "*?O#", 20, "Reading relays failed"},
        {&LinkState::readCommsJob, "*?M#", 20, "Reading communication failed"},
        {&LinkState::readUserJob, "*?U#", 10, "Reading user detail failed"},
        {&LinkState::readExtMod2Job, "*?G#", 20, "Reading external modules 02 failed"},
        {&LinkState::readIntComms2Job, "*??bb#", 20, "Reading internal communication 02 failed"},
        {&LinkState::readExtComms2Job, "*?k#", 20, "Reading external communication 02 failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request.toStdString());
        st().*c.job = true;
        // The position must start at 0, since it measures the job's patience at ten a tick: ten
        // ticks reach 100, twenty reach 200. The maximum of 200 is therefore not what stops the
        // ten-tick jobs.
        progress().begin(QStringLiteral("Reading"), 0, 200);
        for (int i = 0; i < c.ticks; ++i) {
            // Read before the tick, so it shows the progress of the ticks already done: 0 on the
            // first pass, 10 on the second.
            EXPECT_EQ(progress().position(), i * 10);
            const auto sent = tick();
            EXPECT_EQ(sent, QList<QByteArray>{c.request}); // no idle polling while a job runs
        }
        const auto last = tick();
        // Rules out one more try of this request only; other frames in the failing tick are not
        // judged.
        EXPECT_EQ(count(last, c.request), 0);
        EXPECT_FALSE(st().*c.job);
        EXPECT_EQ(progress().text(), QString::fromLatin1(c.failure));
        EXPECT_TRUE(progress().okEnabled());
        EXPECT_EQ(progress().buttonCaption(), QStringLiteral("Ok"));
        progress().btOkClick();
    }
}

// The read chooses among three outcomes and the write between two. For "Rev 00" the failed read
// leaves the dialog's text as it was, while the failed write shows the text without a number.
TEST_F(SchedulerTest, ExternalModulesFailureTextFollowsTheRevision) {
    struct Case {
        const char* rev;
        const char* read;
        const char* write;
    };
    const Case cases[] = {
        {"Rev 2d", "Reading external modules failed", "Transmitting external modules failed"},
        {"Rev 5c", "Reading external modules 01 failed", "Transmitting external modules 01 failed"},
        {"Rev 00", "Busy text", "Transmitting external modules failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rev);
        form->shell().setRevision(QString::fromLatin1(c.rev));
        st().readExtMod1Job = st().readExtMod2Job = true;
        // Starting at 100 puts the read at its limit, so a single tick makes it fail.
        progress().begin(QStringLiteral("Busy text"), 100, 100);
        tick();
        EXPECT_EQ(progress().text(), QString::fromLatin1(c.read));
        // The failure of module 1 also drops the waiting job for module 2; the write does the same
        // below.
        EXPECT_FALSE(st().readExtMod2Job);
        st().txExtMod1Job = st().txExtMod2Job = true;
        st().frameExtMod1 = "*D123#";
        // The write starts at 200 so that it too gives up on its first tick.
        progress().begin(QStringLiteral("Busy text"), 200, 200);
        tick();
        EXPECT_EQ(progress().text(), QString::fromLatin1(c.write));
        EXPECT_FALSE(st().txExtMod2Job);
    }
}

// Each of the ten ticks sends the stored frame and then the request for the same record, in that
// order. The eleventh sends nothing, clears the job and ends the mass download with it.
TEST_F(SchedulerTest, TransmitSendsFrameThenReadBackAndFailsByPatience) {
    st().frameSettings = "*S" + QByteArray(126, '1') + "#";
    st().txSettingsJob = true;
    st().massDownloadActive = true;
    progress().begin(QStringLiteral("Transmitting settings"), 0, 100);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(tick(), (QList<QByteArray>{st().frameSettings, "*?S#"}));
    EXPECT_TRUE(tick().isEmpty());
    EXPECT_FALSE(st().txSettingsJob);
    EXPECT_FALSE(st().massDownloadActive);
    EXPECT_EQ(progress().text(), QStringLiteral("Transmitting settings failed"));
}

TEST_F(SchedulerTest, RelayWriteWaitsForTheLogicWriteAndFallsWithIt) {
    st().frameLogic = "*W1#";
    st().frameRelays = "*O2#";
    st().txLogicJob = st().txRelaysJob = true;
    progress().begin(QStringLiteral("Transmitting logic"), 0, 200);
    for (int i = 0; i < 10; ++i) {
        const auto sent = tick();
        // The relay frame is held back as long as the logic write is still pending.
        EXPECT_EQ(count(sent, "*O2#"), 0);
        EXPECT_EQ(count(sent, "*W1#"), 1);
    }
    tick(); // the logic write gives up
    EXPECT_EQ(progress().text(), QStringLiteral("Transmitting logic failed"));
    // The position goes to the full 200 although the relay write never ran.
    EXPECT_EQ(progress().position(), 200);
    EXPECT_FALSE(st().txRelaysJob);
    // One tick more, to show that the relay write does not start late once the logic write is out
    // of the way.
    EXPECT_EQ(count(tick(), "*O2#"), 0);
}

// A one-shot job sends its frame once and clears its flag in the same tick, without waiting for an
// answer. That is why "*?A#" still goes out in that tick.
TEST_F(SchedulerTest, OneShotJobsDoNotHoldBackIdlePolling) {
    st().txFrame = "*T00001#";
    st().txStatisticsJob = true;
    const auto sent = tick();
    // Only the first two frames are compared, because the idle requests follow them.
    EXPECT_EQ(sent.mid(0, 2), (QList<QByteArray>{"*T00001#", "*?T#"}));
    EXPECT_EQ(count(sent, "*?A#"), 1);
    EXPECT_FALSE(st().txStatisticsJob);
    st().frameRaw = "*c001#";
    st().txRawJob = true;
    EXPECT_EQ(tick().first(), QByteArray("*c001#"));
    EXPECT_FALSE(st().txRawJob);
}

// Each idle tick starts with "*?A#" and "*?a#", and the open page may add a request of its own
// after them.
TEST_F(SchedulerTest, IdlePollingByPage) {
    struct Case {
        const char* page;
        QList<QByteArray> extra;
    };
    const Case cases[] = {
        {"tsActual", {"*?R#"}},        {"tsIntCommsTab", {"*?N#"}}, {"tsStatistics", {"*?T#"}},
        {"tsExtCommsTab", {"*?n#"}},   {"tsRealTimeClock", {"*?R#"}}, {"tsSpectrum", {"*Hr#"}},
        {"tsSettings", {}},            {"tsAudit", {}},
    };
    for (const Case& c : cases) {
        form->shell().PageControl1->setCurrentWidget(controls().widget(QString::fromLatin1(c.page)));
        // Reset for each case, or the identity request due on every twelfth idle tick could turn
        // up in a list that is compared exactly.
        st().identityPollCount = 0;
        EXPECT_EQ(tick(), QList<QByteArray>({"*?A#", "*?a#"}) + c.extra) << c.page;
    }
    // Editing the counters or the clock stops their page's poll.
    form->shell().PageControl1->setCurrentWidget(controls().widget(QStringLiteral("tsStatistics")));
    // The flag holds back the page's own request only, so this counts that frame instead of
    // expecting an empty tick.
    st().statisticsEditing = true;
    EXPECT_EQ(count(tick(), "*?T#"), 0);
    form->shell().PageControl1->setCurrentWidget(controls().widget(QStringLiteral("tsRealTimeClock")));
    st().clockEditing = true;
    EXPECT_EQ(count(tick(), "*?R#"), 0);
}

TEST_F(SchedulerTest, IdentityGoesOutOnEveryTwelfthIdleTick) {
    // The count must start at 0 for the first request to fall on tick 12. Running 36 ticks covers
    // three rounds, which shows that the count starts over each time.
    st().identityPollCount = 0;
    QList<int> identityTicks;
    for (int i = 1; i <= 36; ++i)
        if (count(tick(), "*?I#"))
            identityTicks.append(i);
    EXPECT_EQ(identityTicks, (QList<int>{12, 24, 36}));
}

TEST_F(SchedulerTest, NothingIsSentWhileThePortIsClosed) {
    st().readSettingsJob = true;
    form->Connect1Click(); // closes
    // Both handlers are called directly, so they must hold back by themselves when the port is
    // closed; a stopped timer would not be enough here.
    form->scheduler().tmrCommsTimer();
    form->scheduler().Timer5Timer();
    EXPECT_TRUE(capture->sent.isEmpty());
}

TEST_F(SchedulerTest, SequentialStageFailsAtItsLimit) {
    form->sbDownloadSettingsClick();
    EXPECT_EQ(progress().text(), QStringLiteral("Reading settings"));
    EXPECT_EQ(progress().maximum(), 1400);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(tick(), QList<QByteArray>{"*?S#"});
    EXPECT_TRUE(tick().isEmpty());
    EXPECT_EQ(progress().text(), QStringLiteral("Reading settings failed"));
    // Giving up moves the position to 1300, short of the maximum of 1400.
    EXPECT_EQ(progress().position(), 1300);
    // The first stage's failure ends the whole sequence: no later stage is left with its flag set.
    EXPECT_FALSE(st().sequentialReadActive);
    EXPECT_FALSE(st().anyReadJob());
}

// No job flag is set here, as between two stages. The sequence flag alone must keep the tick
// silent, or idle requests would slip in there.
TEST_F(SchedulerTest, SequentialReadHoldsIdlePollingEvenBetweenStages) {
    st().sequentialReadActive = true;
    EXPECT_TRUE(tick().isEmpty());
}

TEST_F(SchedulerTest, ConnectBurstByRevision) {
    const QList<QByteArray> base = {"*?C#", "*?S#", "*?I#", "*?U#", "*?T#", "*?W#", "*?Q#",
                                    "*?O#", "*?M#", "*?D#", "*?G#", "*?j#", "*?k#"};
    struct Case {
        const char* rev;
        bool intComms;
    };
    for (const Case& c : {Case{"Rev 5c", true}, Case{"Rev 5a", false}, Case{"Rev 00", false}}) {
        form->shell().setRevision(QString::fromLatin1(c.rev));
        capture->sent.clear();
        // The count keeps growing over the three passes, so each pass compares with its own
        // starting value.
        const int clears = capture->clears;
        // Started so that the last check means something: the handler must stop the timer itself,
        // which makes the burst go out once.
        form->Timer5.start();
        form->scheduler().Timer5Timer();
        const QList<QByteArray> expected = c.intComms ? base + QList<QByteArray>({"*??ba#", "*??bb#"}) : base;
        EXPECT_EQ(capture->sent, expected) << c.rev;
        EXPECT_EQ(capture->clears, clears + 1);
        EXPECT_FALSE(form->Timer5.isActive());
    }
}

TEST_F(SchedulerTest, DisconnectDuringASequentialReadLeavesNoJob) {
    form->sbDownloadSettingsClick();
    // One tick puts the first stage under way before the link is cut.
    tick();
    // SetUp left the port connected, so this click disconnects it.
    form->Connect1Click();
    EXPECT_FALSE(st().anyReadJob());
    EXPECT_FALSE(st().sequentialReadActive);
    // The dialog can be closed: nothing is left to answer it.
    EXPECT_TRUE(progress().okEnabled());
}
