/*
 * Feeds relay records straight into the dispatcher and checks what each one sets off: whether it
 * is accepted, decoded, or ends a waiting read or write. Every test starts from a connected form,
 * and the tests set the job flags and expected sums in the shared link state by hand, as the rest
 * of the program would. A record first has to pass its digit and length test. It then goes to its
 * decoder, and last it is matched against the pending job, which moves the progress dialog on or
 * closes it. Positions in records count from 1.
 */
#include "controls/Widgets.h"
#include "link/Dispatcher.h"
#include "link/Protocol.h"
#include "support/Fixture.h"

using rlink::LinkState;
using rlink::payloadSum;

class DispatcherTest : public FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        connectIdle();
    }
    QString caption(const char* group) { return controls().group(QString::fromLatin1(group))->caption(); }
};

// Digit ranges of every record, as the relay documents them.
TEST_F(DispatcherTest, DigitTestOfEveryRecord) {
    struct Case {
        QByteArray head;
        // This can be less than the full record length: "k" needs digits up to 49, while other
        // tests feed it 73 characters long.
        int last; // last position that must be a digit
    };
    const Case cases[] = {{"A", 107}, {"C", 39}, {"D", 124}, {"E", 67}, {"F", 53},  {"G", 49},
                          {"H", 101}, {"I", 13}, {"M", 31},  {"N", 34}, {"O", 25},  {"Q", 97},
                          {"R", 19},  {"S", 129}, {"T", 81}, {"W", 161}, {"a", 70}, {"ba", 151},
                          {"bb", 50}, {"c", 52}, {"j", 150}, {"k", 49}, {"n", 34}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.head.toStdString());
        QByteArray good = digitsRecord(c.head, c.last);
        st().linkAliveTicks = 0;
        QByteArray bad = good;
        // Position last is index last - 1; for "I" the letter goes to index 12. Spoiling the very
        // last digit shows that the test reaches that far.
        bad[c.last - 1] = 'x';
        feed(bad);
        EXPECT_EQ(st().linkAliveTicks, 0);
        // Leaves out just the last required digit, so the length limit is tested at its edge too.
        feed(good.left(c.last - 1)); // one short
        EXPECT_EQ(st().linkAliveTicks, 0);
        feed(good);
        // The untouched record is accepted, so the two refusals above came from the spoiled or
        // missing digit and nothing else.
        EXPECT_EQ(st().linkAliveTicks, 60);
    }
}

TEST_F(DispatcherTest, UnknownAndTextRecords) {
    // "b" is only half of a two-letter head and "bc" is not a known one. An empty payload has no
    // head at all and must be ignored as well.
    for (const QByteArray& p : {QByteArray("Z123"), QByteArray("bc123"), QByteArray(""), QByteArray("b")}) {
        feed(p);
        EXPECT_EQ(st().linkAliveTicks, 0) << p.constData();
    }
    // The user text record has no digit test, so any characters after the U are accepted.
    feed("U&%?any text at all");
    EXPECT_EQ(st().linkAliveTicks, 60);
    EXPECT_EQ(caption("GroupBox16"), QStringLiteral(" User Defined Data - From Relay"));
}

TEST_F(DispatcherTest, CommunicationRecordLengthFollowsTheRevision) {
    struct Case {
        const char* rev;
        int length;
        bool accepted;
    };
    // "Rev 2d" takes the short record of 7, and from "Rev 2e" on 31 characters are needed. "Rev
    // 00" refuses even the full length.
    const Case cases[] = {{"Rev 2d", 7, true}, {"Rev 2e", 7, false}, {"Rev 2e", 31, true}, {"Rev 00", 31, false}};
    for (const Case& c : cases) {
        form->shell().setRevision(QString::fromLatin1(c.rev));
        st().linkAliveTicks = 0;
        feed(digitsRecord("M", c.length));
        EXPECT_EQ(st().linkAliveTicks != 0, c.accepted) << c.rev << " " << c.length;
    }
    // Not taken at "Rev 00", but it still answers the connect upload.
    controls().group(QStringLiteral("gbIntCommsOuterBorder"))->setCaption(QStringLiteral("x"));
    st().connectUploadActive = st().readCommsJob = true;
    feed(digitsRecord("M", 31));
    EXPECT_FALSE(st().readCommsJob);
    // The "x" put there before the record is still in place, so the record ended the read without
    // being applied.
    EXPECT_EQ(caption("gbIntCommsOuterBorder"), QStringLiteral("x"));
}

TEST_F(DispatcherTest, UnaskedSettingsRecordOnlyDecodes) {
    // A dialog for other work is open at 30. The record must leave its bar, text and open state
    // alone because no job asked for it.
    progress().begin(QStringLiteral("Something else"), 30, 100);
    int decoded = 0;
    form->dispatcher().setDecoder("S", [&](const rlink::RecordReader& r) {
        // The flag is up only while a decoder runs, and it is down again when feed() returns.
        EXPECT_TRUE(st().DecodingBlock);
        // Three characters from position 2: "S123" gives 123.
        EXPECT_EQ(r.num(2, 3), 123);
        ++decoded;
    });
    feed(digitsRecord("S123", 129));
    EXPECT_EQ(decoded, 1);
    EXPECT_FALSE(st().DecodingBlock);
    EXPECT_EQ(caption("ParamSettings"), QStringLiteral(" Parameter Settings and  Feature Selection - From Relay"));
    EXPECT_EQ(progress().position(), 30);
    EXPECT_EQ(progress().text(), QStringLiteral("Something else"));
    EXPECT_FALSE(progress().closePending());
}

TEST_F(DispatcherTest, SettingsWriteConfirmedByEqualSumsOnly) {
    const QByteArray record = digitsRecord("S12", 129, '4');
    st().txSettingsJob = true;
    st().frameSettings = "*S...#";
    // Positions 2 to 4 are left out of the sum, so a difference there does not stop a write from
    // being confirmed. Adding to the sums gives an int, and the cast brings it back to the 16 bits
    // of ExpectedEcho.
    st().ExpectedEcho = quint16(payloadSum(record, 1, 1) + payloadSum(record, 5, 129) + 1); // off by one
    progress().begin(QStringLiteral("Transmitting settings"), 20, 100);
    feed(record);
    EXPECT_TRUE(st().txSettingsJob); // the next tick sends the frame again
    // The mismatch left the job and its frame in place, which is all the next tick needs to send
    // it again.
    EXPECT_EQ(tick().first(), QByteArray("*S...#"));

    // Takes the extra one off again, so the same record now matches.
    st().ExpectedEcho -= 1;
    feed(record);
    EXPECT_FALSE(st().txSettingsJob);
    EXPECT_TRUE(st().EchoConfirmed);
    EXPECT_EQ(st().ReceivedEcho, st().ExpectedEcho);
    EXPECT_EQ(progress().position(), 100);
    EXPECT_EQ(progress().text(), QStringLiteral("Transmitting settings complete"));
    EXPECT_TRUE(progress().closePending());
}

TEST_F(DispatcherTest, BlockWritesChainTheRelayWrite) {
    const QByteArray record = digitsRecord("W", 161, '3');
    // With the relay job waiting as well, the logic answer ends only the first half of the write.
    st().txLogicJob = st().txRelaysJob = true;
    st().ExpectedEcho = payloadSum(record, 1, 161);
    progress().begin(QStringLiteral("Transmitting logic"), 0, 200);
    feed(record);
    EXPECT_EQ(progress().text(), QStringLiteral("Transmitting relays"));
    // The dialog has to stay open for the relay write that is still to come.
    EXPECT_FALSE(progress().closePending());
}

TEST_F(DispatcherTest, OnlyThePendingBlockConfirmsAWrite) {
    // The logic write waits; an S record with the very same sum must not end it.
    const QByteArray record = digitsRecord("S", 129, '5');
    st().txLogicJob = true;
    // The sum is built as for a settings write and fits the record exactly. Only the pending job,
    // which waits for a W record, keeps it from counting.
    st().ExpectedEcho = quint16(payloadSum(record, 1, 1) + payloadSum(record, 5, 129));
    feed(record);
    EXPECT_TRUE(st().txLogicJob);
    EXPECT_FALSE(st().EchoConfirmed);
}

TEST_F(DispatcherTest, RelayWriteNeedsTheExactEcho) {
    // Eight fields of three digits each, from 000 to 007.
    const QByteArray fields = "000001002003004005006007";
    st().frameRelays = "*O" + fields + "#";
    st().txRelaysJob = true;
    int applied = 0;
    form->dispatcher().setDecoder("O", [&](const rlink::RecordReader&) { ++applied; });
    progress().begin(QStringLiteral("Transmitting relays"), 0, 200);
    // Only the last digit differs, 9 for 7. The test sets no ExpectedEcho, so the answer is
    // measured against frameRelays itself, and on a mismatch the decoder is not even called.
    feed("O000001002003004005006009");
    EXPECT_EQ(applied, 0);
    EXPECT_TRUE(st().txRelaysJob);
    feed("O" + fields);
    EXPECT_EQ(applied, 1);
    EXPECT_FALSE(st().txRelaysJob);
    EXPECT_EQ(progress().text(), QStringLiteral("Transmitting relays complete"));
    EXPECT_EQ(progress().position(), 200);
}

TEST_F(DispatcherTest, TwoStageWrite) {
    const QByteArray ba = digitsRecord("ba", 152, '2');
    // Two characters of head, 48 digits and 24 zero bytes make 74. The digit test for "bb" stops
    // at position 50, so the zero bytes do not get the record refused.
    const QByteArray bb = QByteArray("bb") + QByteArray(48, '1') + QByteArray(24, '\0');
    st().txIntComms1Job = true;
    // This sum starts at position 6 and the one for "bb" at 3, right after its head. Each stage
    // has its own expected sum because both are set before the first answer comes.
    st().ExpectedEcho = payloadSum(ba, 6, 152);
    st().ExpectedEcho2 = payloadSum(bb, 3, 74);
    progress().begin(QStringLiteral("Transmitting internal communication 01"), 0, 200);
    feed(ba);
    EXPECT_FALSE(st().txIntComms1Job);
    // Only the first job was set; the answer to it starts the second stage.
    EXPECT_TRUE(st().txIntComms2Job);
    // The write as a whole is not confirmed yet, since the second half has still to be answered.
    EXPECT_FALSE(st().EchoConfirmed);
    EXPECT_EQ(progress().text(), QStringLiteral("Transmitting internal communication 02"));
    // The timer has to run on so that a missing second answer can still end the write.
    EXPECT_TRUE(form->UpdateFailTmr.isActive());
    feed(bb);
    EXPECT_FALSE(st().txIntComms2Job);
    EXPECT_EQ(progress().text(), QStringLiteral("Transmitting internal communication 02 complete"));
    EXPECT_EQ(caption("gbIntCommsOuterBorder"), QStringLiteral(" Internal Communication Module - From Relay"));
}

TEST_F(DispatcherTest, ExternalModulesWriteKeepsTheDialogThroughTheSecondStage) {
    const QByteArray d = digitsRecord("D", 124, '1');
    // Here both stages are waiting from the start, unlike the internal communication write, where
    // the first answer sets the second job.
    st().txExtMod1Job = st().txExtMod2Job = true;
    st().ExpectedEcho = payloadSum(d, 1, 124);
    progress().begin(QStringLiteral("Transmitting external modules"), 0, 200);
    feed(d);
    EXPECT_EQ(progress().text(), QStringLiteral("Transmitting external modules 02"));
    // Closing after the first block would hide the outcome of the second.
    EXPECT_FALSE(progress().closePending());
    feed(digitsRecord("G", 49));
    EXPECT_EQ(progress().text(), QStringLiteral("Transmitting external modules 02 complete"));
    EXPECT_TRUE(progress().closePending());
}

TEST_F(DispatcherTest, FieldThatDoesNotConvertSkipsTheRest) {
    st().readSettingsJob = true;
    int written = 0;
    form->dispatcher().setDecoder("S", [&](const rlink::RecordReader& r) {
        written = r.num(2, 3);
        // Five characters from position 128 would reach 132 in a record of 129. The decoder is
        // left at this call, so written keeps the 42 read from "S042".
        r.num(128, 5); // runs past the end
        written = -1;
    });
    progress().begin(QStringLiteral("Reading settings"), 0, 100);
    feed(digitsRecord("S042", 129));
    EXPECT_EQ(written, 42);
    // The flag must come down on this way out too, or later edits would be taken for part of a
    // decode.
    EXPECT_FALSE(st().DecodingBlock);
    EXPECT_TRUE(st().readSettingsJob); // no completion: the patience step decides
    // The record had passed its digit test before the decoder ran, so it still counts as a sign of
    // life.
    EXPECT_EQ(st().linkAliveTicks, 60);
}

TEST_F(DispatcherTest, IndependentReadCompletion) {
    struct Case {
        QByteArray record;
        rlink::JobFlag job;
        int bar;
        const char* text;
        // The read that must be waiting afterwards, or null when the record ends the whole read.
        rlink::JobFlag next;
        bool closes;
    };
    // In a read of two blocks the first ends with the bar at 100 and the second at 200. Logic and
    // starter records both lead on to the relay read, because the relay assignments come in a
    // record of their own.
    const Case cases[] = {
        {digitsRecord("S", 129), &LinkState::readSettingsJob, 100, "Reading settings complete", nullptr, true},
        {digitsRecord("W", 161), &LinkState::readLogicJob, 100, "Reading relays", &LinkState::readRelaysJob, false},
        {digitsRecord("Q", 97), &LinkState::readStarterJob, 100, "Reading relays", &LinkState::readRelaysJob, false},
        {digitsRecord("O", 25), &LinkState::readRelaysJob, 200, "Reading relays complete", nullptr, true},
        {digitsRecord("M", 31), &LinkState::readCommsJob, 200, "Reading communication complete", nullptr, true},
        {"Uabc", &LinkState::readUserJob, 200, "Reading user detail complete", nullptr, true},
        {digitsRecord("D", 124), &LinkState::readExtMod1Job, 100, "Reading external modules 02",
         &LinkState::readExtMod2Job, false},
        {digitsRecord("G", 49), &LinkState::readExtMod2Job, 200, "Reading external modules 02 complete", nullptr, true},
        {digitsRecord("j", 151), &LinkState::readExtComms1Job, 100, "Reading extrenal communication 02",
         &LinkState::readExtComms2Job, true},
        {digitsRecord("k", 73), &LinkState::readExtComms2Job, 200, "Reading external communication 02 complete",
         nullptr, true},
        {digitsRecord("ba", 152), &LinkState::readIntComms1Job, 100, "Reading interenal communication 02",
         &LinkState::readIntComms2Job, false},
        {digitsRecord("bb", 74), &LinkState::readIntComms2Job, 200, "Reading internal communication 02 complete",
         nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record.left(2).toStdString());
        // Clears what the row before may have started, such as the relay read after "W", so that
        // only the job under test is waiting.
        st().clearReadJobs();
        st().*c.job = true;
        progress().begin(QStringLiteral("Reading"), 0, 200);
        feed(c.record);
        EXPECT_FALSE(st().*c.job);
        EXPECT_EQ(progress().position(), c.bar);
        EXPECT_EQ(progress().text(), QString::fromLatin1(c.text));
        if (c.next) {
            EXPECT_TRUE(st().*c.next);
        }
        EXPECT_EQ(progress().closePending(), c.closes);
        // Carries out a pending close now, so that it cannot be mistaken for one asked for by the
        // next row.
        progress().finishClose();
    }
    // Below "Rev 3e" the D block is the whole external-module read.
    form->shell().setRevision(QStringLiteral("Rev 2d"));
    // Both jobs are set, yet the one D record has to clear them both, and the final text has no
    // "02" in it.
    st().readExtMod1Job = st().readExtMod2Job = true;
    progress().begin(QStringLiteral("Reading"), 0, 200);
    feed(digitsRecord("D", 124));
    EXPECT_FALSE(st().readExtMod2Job);
    EXPECT_EQ(progress().text(), QStringLiteral("Reading external modules complete"));
}

TEST_F(DispatcherTest, SequentialChainByRevision) {
    // Keyed by record head, so each chain below can be written as a plain list of heads.
    const QHash<QByteArray, QByteArray> records = {
        {"S", digitsRecord("S", 129)}, {"W", digitsRecord("W", 161)}, {"Q", digitsRecord("Q", 97)},
        {"M", digitsRecord("M", 31)},  {"U", "Uabc"},                 {"D", digitsRecord("D", 124)},
        {"O", digitsRecord("O", 25)},  {"G", digitsRecord("G", 49)},  {"j", digitsRecord("j", 151)},
        {"k", digitsRecord("k", 73)},  {"ba", digitsRecord("ba", 152)}, {"bb", digitsRecord("bb", 74)},
    };
    struct Case {
        const char* rev;
        QList<QByteArray> chain;
        bool audit;
    };
    // Each chain lists the blocks in the order they are asked for. "Rev 3e" adds G, "Rev 5a" adds
    // j and k, and "Rev 5c" adds ba and bb but leaves out M. "Rev 00" stops after three blocks.
    const Case cases[] = {
        {"Rev 5c", {"S", "W", "Q", "U", "D", "O", "G", "j", "k", "ba", "bb"}, true},
        {"Rev 5a", {"S", "W", "Q", "M", "U", "D", "O", "G", "j", "k"}, true},
        {"Rev 3e", {"S", "W", "Q", "M", "U", "D", "O", "G"}, true},
        {"Rev 2e", {"S", "W", "Q", "M", "U", "D", "O"}, true},
        {"Rev 00", {"S", "W", "Q"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rev);
        form->shell().setRevision(QString::fromLatin1(c.rev));
        // Cleared for each revision, so a value left from the row before cannot pass for this
        // one's.
        st().auditReadComplete = false;
        form->sbDownloadSettingsClick();
        for (const QByteArray& key : c.chain) {
            // Fails when the chain ends too early; the check after the loop fails when it waits
            // for one block more.
            ASSERT_TRUE(st().sequentialReadActive) << key.constData();
            feed(records.value(key));
        }
        EXPECT_FALSE(st().sequentialReadActive);
        EXPECT_FALSE(st().anyReadJob());
        EXPECT_EQ(progress().text(), QStringLiteral("Reading complete"));
        // The bar ends at the same place for a chain of three blocks as for one of eleven, so the
        // last step must fill it whatever was skipped.
        EXPECT_EQ(progress().position(), 1400);
        EXPECT_EQ(st().auditReadComplete, c.audit);
        progress().finishClose();
    }
}

TEST_F(DispatcherTest, SequentialStageAnsweredAtOnceMovesTheBar) {
    form->sbDownloadSettingsClick();
    // A single tick is all that passes between the start and the answer, so the bar has to move on
    // the record itself and not on later ticks.
    tick();
    feed(digitsRecord("S", 129));
    EXPECT_EQ(progress().position(), 100);
    EXPECT_EQ(progress().text(), QStringLiteral("Reading logics"));
    EXPECT_TRUE(st().readLogicJob);
}

TEST_F(DispatcherTest, ConnectUploadAddsFollowOnReads) {
    struct Case {
        const char* rev;
        QByteArray record;
        rlink::JobFlag job;
        rlink::JobFlag follow;
        // Whether the answer to job has to set follow. It depends on the revision: the same "k"
        // record adds the internal communication read at "Rev 5c" but not at "Rev 5a".
        bool added;
    };
    const Case cases[] = {
        {"Rev 3e", digitsRecord("D", 124), &LinkState::readExtMod1Job, &LinkState::readExtMod2Job, true},
        {"Rev 2e", digitsRecord("D", 124), &LinkState::readExtMod1Job, &LinkState::readExtMod2Job, false},
        {"Rev 00", digitsRecord("D", 124), &LinkState::readExtMod1Job, &LinkState::readExtMod2Job, false},
        {"Rev 5a", digitsRecord("G", 49), &LinkState::readExtMod2Job, &LinkState::readExtComms1Job, true},
        {"Rev 5a", digitsRecord("j", 151), &LinkState::readExtComms1Job, &LinkState::readExtComms2Job, true},
        {"Rev 5a", digitsRecord("k", 73), &LinkState::readExtComms2Job, &LinkState::readIntComms1Job, false},
        {"Rev 5c", digitsRecord("k", 73), &LinkState::readExtComms2Job, &LinkState::readIntComms1Job, true},
        {"Rev 5c", digitsRecord("ba", 152), &LinkState::readIntComms1Job, &LinkState::readIntComms2Job, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rev) + " " + c.record.left(2).toStdString());
        form->shell().setRevision(QString::fromLatin1(c.rev));
        // follow must be clear before the record arrives, or the check could not tell an added job
        // from an old one.
        st().clearReadJobs();
        st().connectUploadActive = true;
        st().*c.job = true;
        feed(c.record);
        EXPECT_FALSE(st().*c.job);
        // Also fails when a read is added at a revision that does not have the block, as G below
        // "Rev 3e".
        EXPECT_EQ(st().*c.follow, c.added);
    }
}

TEST_F(DispatcherTest, ManualReadEndsOnItsRecord) {
    st().manualReadActive = true;
    form->UpdateFailTmr.start();
    // Started by hand because no real request is made here; the check below needs it running to
    // see it stop.
    feed(digitsRecord("A", 107));
    EXPECT_TRUE(st().manualReadActive); // live records do not end it
    feed(digitsRecord("T", 81));
    EXPECT_FALSE(st().manualReadActive);
    EXPECT_FALSE(form->UpdateFailTmr.isActive());
    EXPECT_EQ(dialogs.lastText(), QStringLiteral("Statistics screen is updated."));
}

TEST_F(DispatcherTest, StatisticsWriteIsResentOnMismatchThenGivesUp) {
    const QByteArray record = digitsRecord("T", 81, '6');
    st().statisticsWriteActive = true;
    // A sum this record does not have, so each answer counts as a failed write.
    st().ExpectedEcho = 1;
    for (int i = 0; i < 3; ++i) {
        feed(record);
        EXPECT_TRUE(st().txStatisticsJob);
        // Stands in for the tick that sends the frame. Without it the flag would still be set from
        // the round before and prove nothing.
        st().txStatisticsJob = false;
    }
    // The fourth mismatch uses up the three repeats: nothing more is sent and the user is told.
    feed(record);
    EXPECT_FALSE(st().txStatisticsJob);
    EXPECT_EQ(dialogs.lastText(), QStringLiteral("Transmitting statistics failed"));

    st().statisticsWriteActive = true;
    // Only positions 1 to 21 and 52 to 66 count towards the sum; the rest of the record may differ
    // from what was sent.
    st().ExpectedEcho = quint16(payloadSum(record, 1, 21) + payloadSum(record, 52, 66));
    feed(record);
    EXPECT_TRUE(st().EchoConfirmed);
    EXPECT_EQ(dialogs.lastText(), QStringLiteral("Statistics data in relay is updated."));
}

TEST_F(DispatcherTest, PacketsArrivingDuringAModalDialogDoNotDisturbTheDecoder) {
    // A decoder that opens a modal dialog lets the next packet in meanwhile.
    const QByteArray record = digitsRecord("S", 129, '8');
    st().txSettingsJob = true;
    st().ExpectedEcho = quint16(payloadSum(record, 1, 1) + payloadSum(record, 5, 129));
    form->dispatcher().setDecoder("S", [&](const rlink::RecordReader&) {
        // Calls the dispatcher again from inside a decoder, just as an event loop run by a dialog
        // would do with a packet that has come in.
        form->dispatcher().ComDataPacket1Packet(digitsRecord("A", 107));
    });
    progress().begin(QStringLiteral("Transmitting settings"), 0, 100);
    feed(record);
    // The settings record is still matched with its own sum after the inner record has gone
    // through, so the dispatcher must not rely on shared data the inner call can replace.
    EXPECT_FALSE(st().txSettingsJob);
    EXPECT_EQ(progress().text(), QStringLiteral("Transmitting settings complete"));
    // Neither call may leave its payload behind for the next packet.
    EXPECT_TRUE(st().rxPayload.isEmpty());
}
