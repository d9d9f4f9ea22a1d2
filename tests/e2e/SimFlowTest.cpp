// Whole flows against the in-process simulated relay, stepped tick by tick.
#include "link/Protocol.h"
#include "support/SimLink.h"
#include "sim/SimPort.h"
#include "support/Fixture.h"

class SimFlowTest : public FormFixture {
protected:
    // Tests that build a new form with makeForm() call this again by hand, because the link has to
    // be attached to the form now in use.
    void SetUp() override {
        FormFixture::SetUp();
        link.attach(*form);
    }
    // One round of the timers: system, burst when due, poll; then the relay answers.
    void step() { link.step(*form); }
    void connectAndUpload() {
        link.connectAndUpload(*form, dialogs, 40);
        ASSERT_TRUE(form->ComPort1().connected());
    }

    SimLink link;
    // Refers into link, so link must be declared before it. Tests set the options here before they
    // connect.
    sim::SimOptions& options = link.options;
};

TEST_F(SimFlowTest, ConnectUploadsEveryBlockAtEachRevision) {
    for (const char* rev : {"5c", "5a", "3e", "2d", "00"}) {
        SCOPED_TRACE(rev);
        options.revision = QString::fromLatin1(rev);
        makeForm(true);
        SetUp();
        connectAndUpload();
        EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("All settings uploaded")});
        EXPECT_FALSE(st().anyReadJob());
        if (qstrcmp(rev, "00") != 0) { // "Rev 00" takes no M record
            EXPECT_EQ(form->dispatcher().dropped, 0);
        }
        EXPECT_EQ(controls().group(QStringLiteral("ParamSettings"))->caption(),
                  QStringLiteral(" Parameter Settings and  Feature Selection - From Relay"));
        // Idle polling keeps the link alive.
        for (int i = 0; i < 5; ++i)
            step();
        // An accepted record sets this count to 60, so a value above 50 means that one was taken
        // not long ago.
        EXPECT_GT(st().linkAliveTicks, 50);
        EXPECT_TRUE(controls().isEnabled(QStringLiteral("bReadSetFromRelay")));
    }
}

TEST_F(SimFlowTest, SequentialReadOfEveryBlock) {
    connectAndUpload();
    form->sbDownloadSettingsClick();
    // The round limit turns a stalled read into a failed check below instead of an endless loop.
    for (int i = 0; i < 30 && st().sequentialReadActive; ++i)
        step();
    EXPECT_EQ(progress().text(), QStringLiteral("Reading complete"));
    EXPECT_EQ(progress().position(), 1400);
}

TEST_F(SimFlowTest, VerifiedWriteConfirmsOrFailsByPatience) {
    for (bool drop : {false, true}) {
        SCOPED_TRACE(drop ? "relay drops writes" : "relay keeps writes");
        options.dropWrites = drop;
        makeForm(true);
        SetUp();
        connectAndUpload();
        // A logic frame carries the record's fields after its head; change one.
        QByteArray fields = link.port->relay().record("W").mid(1);
        // Swaps the first character for another digit, '0' to '1' and anything else to '0'. The
        // frame must differ from what the relay holds, or the last check could not tell a kept
        // write from a dropped one.
        fields[0] = fields[0] == '0' ? '1' : '0';
        st().frameLogic = "*W" + fields + "#";
        // The sum starts at position 2 because the relay's answer repeats the letter and fields
        // without the "*".
        st().ExpectedEcho = rlink::frameSum(st().frameLogic, 2);
        st().EchoConfirmed = false;
        st().txLogicJob = true;
        progress().begin(QStringLiteral("Transmitting logic"), 0, 100);
        for (int i = 0; i < 15 && st().txLogicJob; ++i)
            step();
        EXPECT_FALSE(st().txLogicJob);
        EXPECT_EQ(progress().text(), drop ? QStringLiteral("Transmitting logic failed")
                                          : QStringLiteral("Transmitting logic complete"));
        // Looks into the relay's own record, so the outcome does not rest on the dialog text
        // alone.
        EXPECT_EQ(link.port->relay().record("W").mid(1) == fields, !drop);
    }
}

TEST_F(SimFlowTest, SilentRelayLeavesCommandsDisabledAndReadsFail) {
    options.silent = true;
    makeForm(true);
    SetUp();
    form->Connect1Click();
    for (int i = 0; i < 10; ++i)
        step();
    EXPECT_TRUE(st().connectUploadActive); // still waiting, bursting again
    EXPECT_FALSE(controls().isEnabled(QStringLiteral("bReadSetFromRelay")));
    // The first click disconnects and the second connects again.
    form->Connect1Click();
    form->Connect1Click();
    // Connecting has started an upload. It is called off so that the read begun next is the only
    // one waiting for an answer.
    st().connectUploadActive = false;
    st().clearReadJobs();
    form->sbDownloadSettingsClick();
    for (int i = 0; i < 12; ++i)
        step();
    EXPECT_EQ(progress().text(), QStringLiteral("Reading settings failed"));
    EXPECT_TRUE(progress().okEnabled());
}

TEST_F(SimFlowTest, CorruptRecordsAreDroppedNotApplied) {
    options.corruptShare = 0.3;
    makeForm(true);
    SetUp();
    // The upload must still finish with about a third of the records damaged, so lost blocks have
    // to be asked for again.
    connectAndUpload();
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("All settings uploaded")});
    // Shows that damaged records really did arrive and the run was not clean by chance.
    EXPECT_GT(form->dispatcher().dropped, 0);
}
