// The whole-configuration read tells the audit it is complete only once its
// last stage has answered.
#include "support/Fixture.h"

namespace {

// Starts a whole read for one firmware revision after another on a single form, feeds the records
// by hand in chain order, and checks the completion flag once feeding stops. Each round must clear
// the jobs and flags of the one before, because several rounds break off halfway.
class ReadChainTest : public FormFixture {};

TEST_F(ReadChainTest, ReadCompleteOnlyAfterTheLastStage) {
    const QHash<QByteArray, QByteArray> records = {
        {"S", digitsRecord("S", 129)}, {"W", digitsRecord("W", 161)}, {"Q", digitsRecord("Q", 97)},
        {"M", digitsRecord("M", 31)},  {"U", "Uabc"},                 {"D", digitsRecord("D", 124)},
        {"O", digitsRecord("O", 25)},  {"G", digitsRecord("G", 49)},  {"j", digitsRecord("j", 151)},
        {"k", digitsRecord("k", 73)},  {"ba", digitsRecord("ba", 152)}, {"bb", digitsRecord("bb", 74)},
    };
    struct Case {
        const char* rev;
        QList<QByteArray> answered; // the relay stops answering after these
        bool complete;
    };
    // Most revisions appear twice, once with the full chain and once cut short. Rev 5a ends at k,
    // so stopping at j must leave the flag false, while Rev 5c goes on to ba and bb and skips M.
    const Case cases[] = {
        {"Rev 5c", {"S", "W", "Q", "U", "D", "O", "G", "j", "k", "ba", "bb"}, true},
        {"Rev 5c", {"S", "W", "Q", "U", "D", "O", "G", "j"}, false}, // k and later not read
        {"Rev 5c", {"S", "W", "Q", "U", "D", "O", "G", "j", "k", "ba"}, false},
        {"Rev 5a", {"S", "W", "Q", "M", "U", "D", "O", "G", "j", "k"}, true},
        {"Rev 5a", {"S", "W", "Q", "M", "U", "D", "O", "G", "j"}, false},
        {"Rev 3e", {"S", "W", "Q", "M", "U", "D", "O", "G"}, true},
        {"Rev 2e", {"S", "W", "Q", "M", "U", "D", "O"}, true},
        {"Rev 00", {"S", "W", "Q"}, true},  // its chain ends after Q: "Reading complete"
        {"Rev 00", {"S", "W"}, false},
    };
    connectIdle();
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 after %2").arg(QLatin1String(c.rev), QString::fromLatin1(c.answered.last())).toStdString());
        form->shell().setRevision(QString::fromLatin1(c.rev));
        st().auditReadComplete = false;
        st().clearReadJobs();
        form->sbDownloadSettingsClick();
        for (const QByteArray& key : c.answered)
            feed(records.value(key));
        EXPECT_EQ(st().auditReadComplete, c.complete);
        // A truncated round leaves its read waiting, so the sequence is ended by hand before the
        // next click.
        st().sequentialReadActive = false;
        progress().finishClose();
    }
}

} // namespace
