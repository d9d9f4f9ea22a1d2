#include "link/Dispatcher.h"

#include "controls/Progress.h"
#include "controls/Widgets.h"

#include <algorithm>
#include <cstring>

namespace rlink {

namespace {

const QString kRev2e = QStringLiteral("Rev 2e");
const QString kRev3e = QStringLiteral("Rev 3e");
const QString kRev5a = QStringLiteral("Rev 5a");
const QString kRev5c = QStringLiteral("Rev 5c");

// The key comes first because findRow compares it with the whole record key. A record without a
// row here is dropped as an unknown letter. The two-letter keys start their digit test at 3
// instead of 2, one place later for the longer key.
const RecordKind kRecordKinds[] = {
    // key, digits from, to, block, caption group, caption base text
    {"A", 2, 107, false, nullptr, nullptr},
    {"C", 2, 39, false, nullptr, nullptr},
    {"D", 2, 124, true, nullptr, nullptr},
    {"E", 2, 67, false, nullptr, nullptr},
    {"F", 2, 53, false, nullptr, nullptr},
    {"G", 2, 49, true, nullptr, nullptr},
    {"H", 2, 101, false, nullptr, nullptr},
    {"I", 2, 13, false, nullptr, nullptr},
    {"M", 2, 31, true, "gbIntCommsOuterBorder", " Communication Network"}, // 2..7 below "Rev 2e"
    {"N", 2, 34, false, nullptr, nullptr},
    {"O", 2, 25, true, nullptr, nullptr},
    {"Q", 2, 97, true, "GroupBox43", " Starter Configuration"},
    {"R", 2, 19, false, nullptr, nullptr},
    {"S", 2, 129, true, "ParamSettings", " Parameter Settings and  Feature Selection"},
    {"T", 2, 81, false, nullptr, nullptr},
    {"U", 0, 0, true, "GroupBox16", " User Defined Data"},
    {"W", 2, 161, true, "GroupBox18", " Control Logic Functions"},
    {"a", 2, 70, false, nullptr, nullptr},
    {"ba", 3, 151, true, "gbIntCommsOuterBorder", " Internal Communication Module"},
    {"bb", 3, 50, true, "gbIntCommsOuterBorder", " Internal Communication Module"},
    {"c", 2, 52, false, nullptr, nullptr},
    {"j", 2, 150, true, nullptr, nullptr},
    {"k", 2, 49, true, nullptr, nullptr},
    {"n", 2, 34, false, nullptr, nullptr},
};

// Write confirmation by sums: the payload ranges summed, compared with
// ExpectedEcho (first stage) or ExpectedEcho2 (second stage).
enum class After { Close, RelaysFollow, SecondStage, ExtModules };
struct SumRange {
    int from, to;
};
// The JobFlag fields are pointers to LinkState members. Applied with .* they let the shared part
// of confirmWrite test, clear or set a different flag for each row.
struct SumConfirm {
    const char* key;
    JobFlag txJob;
    SumRange ranges[2]; // an empty second range is {0, -1}
    bool secondStage;
    int bar;
    const char* text;
    After after;
    JobFlag nextJob; // SecondStage: the job of the second stage
};
// O, G and T have no row because confirmWrite settles them before it searches this table. The S
// row sums position 1 and then 5 to 129, so positions 2 to 4 never count towards its echo. The D
// row has no text because the ExtModules case picks one by revision. The ba and j rows each hand
// over to a second stage, bb and k, whose sum is compared with ExpectedEcho2.
const SumConfirm kSumConfirms[] = {
    {"S", &LinkState::txSettingsJob, {{1, 1}, {5, 129}}, false, 100, "Transmitting settings complete",
     After::RelaysFollow, nullptr},
    {"W", &LinkState::txLogicJob, {{1, 161}, {0, -1}}, false, 100, "Transmitting logic complete",
     After::RelaysFollow, nullptr},
    {"Q", &LinkState::txStarterJob, {{1, 97}, {0, -1}}, false, 100, "Transmitting starter complete",
     After::RelaysFollow, nullptr},
    {"M", &LinkState::txCommsJob, {{1, 7}, {0, -1}}, false, 200, "Transmitting communication complete",
     After::Close, nullptr},
    {"U", &LinkState::txUserJob, {{1, 29}, {0, -1}}, false, 200, "Transmitting user detail complete", After::Close,
     nullptr},
    {"D", &LinkState::txExtMod1Job, {{1, 124}, {0, -1}}, false, 200, nullptr, After::ExtModules, nullptr},
    {"ba", &LinkState::txIntComms1Job, {{6, 152}, {0, -1}}, false, 100, "Transmitting internal communication 02",
     After::SecondStage, &LinkState::txIntComms2Job},
    {"bb", &LinkState::txIntComms2Job, {{3, 74}, {0, -1}}, true, 200,
     "Transmitting internal communication 02 complete", After::Close, nullptr},
    {"j", &LinkState::txExtComms1Job, {{5, 151}, {0, -1}}, false, 100, "Transmitting external communication 02",
     After::SecondStage, &LinkState::txExtComms2Job},
    {"k", &LinkState::txExtComms2Job, {{2, 73}, {0, -1}}, true, 200,
     "Transmitting external communication 02 complete", After::Close, nullptr},
};

// Read completion in independent mode (only when the block's read job is set).
struct IndependentDone {
    const char* key;
    JobFlag job;
    int bar;
    const char* text;
    JobFlag then; // job set next, or nullptr
    bool close;
};
// D is missing here because its next step depends on the revision, which completeIndependent
// handles itself. A W or Q read goes on to the relays: W sets readRelaysJob at bar 100, and the O
// record then finishes at 200 and closes the dialog.
const IndependentDone kIndependentDone[] = {
    {"S", &LinkState::readSettingsJob, 100, "Reading settings complete", nullptr, true},
    {"W", &LinkState::readLogicJob, 100, "Reading relays", &LinkState::readRelaysJob, false},
    {"Q", &LinkState::readStarterJob, 100, "Reading relays", &LinkState::readRelaysJob, false},
    {"O", &LinkState::readRelaysJob, 200, "Reading relays complete", nullptr, true},
    {"M", &LinkState::readCommsJob, 200, "Reading communication complete", nullptr, true},
    {"U", &LinkState::readUserJob, 200, "Reading user detail complete", nullptr, true},
    {"G", &LinkState::readExtMod2Job, 200, "Reading external modules 02 complete", nullptr, true},
    {"j", &LinkState::readExtComms1Job, 100, "Reading extrenal communication 02", &LinkState::readExtComms2Job, true},
    {"k", &LinkState::readExtComms2Job, 200, "Reading external communication 02 complete", nullptr, true},
    {"ba", &LinkState::readIntComms1Job, 100, "Reading interenal communication 02", &LinkState::readIntComms2Job,
     false},
    {"bb", &LinkState::readIntComms2Job, 200, "Reading internal communication 02 complete", nullptr, true},
};

// The sequential chain: what each block's record starts next. A gated step
// takes `later` from the gate text on and `older` below it (both strict);
// "Rev 00", and a missing branch, end the chain.
struct Stage {
    JobFlag job;
    int bar; // -1: the bar stays where it is
    const char* text;
};
struct SequentialNext {
    const char* key;
    JobFlag job;
    const char* gate; // nullptr: `later` always
    Stage later;
    Stage older;
};
// Traced for "Rev 5a", the chain runs S, W, Q, M, U, D, O, G, j, k and ends there, because k needs
// "Rev 5c" and has no older branch. For "Rev 5c", Q jumps straight to U, leaving M out, and k goes
// on to ba and bb. completeUpload also uses this table, but only to find the job that belongs to a
// key.
const SequentialNext kSequentialNext[] = {
    {"S", &LinkState::readSettingsJob, nullptr, {&LinkState::readLogicJob, 100, "Reading logics"}, {}},
    {"W", &LinkState::readLogicJob, nullptr, {&LinkState::readStarterJob, 200, "Reading starter"}, {}},
    {"Q", &LinkState::readStarterJob, "Rev 5c", {&LinkState::readUserJob, 500, "Reading user detail"},
     {&LinkState::readCommsJob, 300, "Reading communication"}},
    {"M", &LinkState::readCommsJob, nullptr, {&LinkState::readUserJob, 500, "Reading user detail"}, {}},
    {"U", &LinkState::readUserJob, nullptr, {&LinkState::readExtMod1Job, 700, "Reading external modules 01"}, {}},
    {"D", &LinkState::readExtMod1Job, nullptr, {&LinkState::readRelaysJob, 800, "Reading relays"}, {}},
    {"O", &LinkState::readRelaysJob, "Rev 3e", {&LinkState::readExtMod2Job, -1, "Reading external modules 02"}, {}},
    {"G", &LinkState::readExtMod2Job, "Rev 5a",
     {&LinkState::readExtComms1Job, 1000, "Reading external communication 01"}, {}},
    {"j", &LinkState::readExtComms1Job, nullptr,
     {&LinkState::readExtComms2Job, 1100, "Reading extrenal communication 02"}, {}},
    {"k", &LinkState::readExtComms2Job, "Rev 5c",
     {&LinkState::readIntComms1Job, 1200, "Reading interenal communication 01"}, {}},
    {"ba", &LinkState::readIntComms1Job, nullptr,
     {&LinkState::readIntComms2Job, 1300, "Reading internal communication 02"}, {}},
    {"bb", &LinkState::readIntComms2Job, nullptr, {}, {}},
};

// Follow-on reads of the connect upload (strict gates).
struct UploadFollow {
    const char* key;
    const char* gate;
    JobFlag then;
};
// A block without a row here starts nothing after it during the connect upload, so its successor
// must be requested elsewhere. Each step depends on the one before: for "Rev 3e", D requests G,
// but G requests nothing more.
const UploadFollow kUploadFollow[] = {
    {"D", "Rev 3e", &LinkState::readExtMod2Job},   {"G", "Rev 5a", &LinkState::readExtComms1Job},
    {"j", "Rev 5a", &LinkState::readExtComms2Job}, {"k", "Rev 5c", &LinkState::readIntComms1Job},
    {"ba", "Rev 5c", &LinkState::readIntComms2Job},
};

// The jobs that wait for each configuration block: its read and its writes.
struct BlockJobs {
    const char* key;
    JobFlag read;
    JobFlag tx;
};
const BlockJobs kBlockJobs[] = {
    {"S", &LinkState::readSettingsJob, &LinkState::txSettingsJob},
    {"W", &LinkState::readLogicJob, &LinkState::txLogicJob},
    {"Q", &LinkState::readStarterJob, &LinkState::txStarterJob},
    {"O", &LinkState::readRelaysJob, &LinkState::txRelaysJob},
    {"M", &LinkState::readCommsJob, &LinkState::txCommsJob},
    {"U", &LinkState::readUserJob, &LinkState::txUserJob},
    {"D", &LinkState::readExtMod1Job, &LinkState::txExtMod1Job},
    {"G", &LinkState::readExtMod2Job, &LinkState::txExtMod2Job},
    {"j", &LinkState::readExtComms1Job, &LinkState::txExtComms1Job},
    {"k", &LinkState::readExtComms2Job, &LinkState::txExtComms2Job},
    {"ba", &LinkState::readIntComms1Job, &LinkState::txIntComms1Job},
    {"bb", &LinkState::readIntComms2Job, &LinkState::txIntComms2Job},
};

// Records whose arrival ends a manual read (and its update-fail timer).
const char* const kManualReadKeys[] = {"S", "W", "Q", "M", "U", "D", "G", "ba", "bb", "j", "k", "T"};

// The first parameter is a QByteArray so that a plain C string such as RecordKind::key is
// converted and compared by content. Comparing two const char* values directly would compare
// addresses.
bool keyIs(const QByteArray& key, const char* k) { return key == k; }

// Returns the first row with an equal key, so a second row with the same key would never be found.
// The pointer refers to the static table itself and stays valid after the call.
template <class Row, size_t N> const Row* findRow(const Row (&table)[N], const QByteArray& key) {
    for (const Row& r : table)
        if (key == r.key)
            return &r;
    return nullptr;
}

// Whether something on this side waits for the block: a read of it (alone or
// among all), or a write that reads it back.
bool blockAwaited(const LinkState& st, const QByteArray& key) {
    if (st.connectUploadActive || st.sequentialReadActive || st.manualReadActive)
        return true;
    const BlockJobs* row = findRow(kBlockJobs, key);
    return !row || st.*row->read || st.*row->tx;
}

} // namespace

const RecordKind* recordKind(const QByteArray& key) { return findRow(kRecordKinds, key); }

// A non-empty result has a row in kRecordKinds: single letters are looked up, and only "ba" and
// "bb" pass among the b records. A lone "b" or a payload starting with "bc" gives an empty key.
QByteArray recordKey(const QByteArray& payload) {
    if (payload.isEmpty())
        return {};
    if (payload[0] == 'b') {
        if (payload.size() >= 2 && (payload[1] == 'a' || payload[1] == 'b'))
            return payload.left(2);
        return {};
    }
    const QByteArray key = payload.left(1);
    return recordKind(key) ? key : QByteArray();
}

bool recordAccepted(const RecordKind& kind, const QByteArray& payload, const QString& revision) {
    if (kind.digitFrom == 0)
        return true;
    if (keyIs(kind.key, "M")) {
        // An M record is refused here whatever its digits are; the packet handler then settles the
        // connect upload's wait for it.
        if (revision == kRevLatest)
            return false;
        return digitsAt(payload, 2, revAtLeast(revision, kRev2e) ? 31 : 7);
    }
    return digitsAt(payload, kind.digitFrom, kind.digitTo);
}

void Dispatcher::ComDataPacket1Packet(const QByteArray& payload) {
    s.st.rxPayload = payload;
    struct Done {
        Dispatcher& d;
        ~Done() {
            d.s.st.rxPayload.clear();
            if (d.repaintStatus)
                d.repaintStatus();
        }
    } done{*this};

    const QByteArray key = recordKey(payload);
    const RecordKind* kind = key.isEmpty() ? nullptr : recordKind(key);
    if (!kind || !recordAccepted(*kind, payload, s.revision())) {
        ++dropped;
        if (s.port && s.port->observed())
            s.port->notifyReceived(payload, key,
                                   kind                ? DropReason::DigitTest
                                   : payload.isEmpty() ? DropReason::Empty
                                                       : DropReason::UnknownLetter);
        // "Rev 00" firmware has no communication block the front end takes; its
        // M record still answers the connect upload, which would wait for ever.
        if (kind && keyIs(key, "M") && s.st.connectUploadActive && !s.st.sequentialReadActive &&
            s.revision() == kRevLatest)
            s.st.readCommsJob = false;
        return;
    }
    ++accepted;
    s.st.linkAliveTicks = 60;

    // While a relay write waits, only the exact echo of the written fields is
    // applied: any other O record is dropped.
    if (keyIs(key, "O") && s.st.txRelaysJob && payload.mid(1, 24) != s.st.frameRelays.mid(2, 24)) {
        if (s.port && s.port->observed())
            s.port->notifyReceived(payload, key, DropReason::NotEcho);
        return;
    }
    if (s.port && s.port->observed())
        s.port->notifyReceived(payload, key, DropReason::None);

    // The decoder works on its own copy: a modal dialog opened while decoding
    // lets later packets replace rxPayload.
    const RecordReader reader(payload);
    try {
        if (kind->block && s.st.editorsHoldFile && !blockAwaited(s.st, key)) {
            // The editors hold a file: an answer nobody waits for any more
            // is what the relay holds, not what the user chose.
        } else if (kind->block) {
            FlagGuard decoding(s.st.DecodingBlock);
            if (kind->group)
                s.controls.group(QString::fromLatin1(kind->group))
                    ->setCaption(QString::fromLatin1(kind->title) + ctl::CaptionGroup::FromRelay);
            if (auto it = m_decoders.constFind(key); it != m_decoders.cend())
                (*it)(reader);
        } else if (auto it = m_decoders.constFind(key); it != m_decoders.cend()) {
            (*it)(reader);
        }
    } catch (const FieldError&) {
        return; // fields decoded so far stay; the rest of the record is skipped
    } catch (const std::exception& e) {
        // Anything else wrong while decoding drops this packet, never the program.
        qWarning("record %s dropped: %s", key.constData(), e.what());
        return;
    }

    if (kind->block)
        s.st.lastBlockPayload.insert(key, reader.payload());
    confirmWrite(key, reader.payload());
    completeRead(key);

    if (s.st.manualReadActive && std::any_of(std::begin(kManualReadKeys), std::end(kManualReadKeys),
                                             [&](const char* k) { return key == k; })) {
        s.st.manualReadActive = false;
        s.UpdateFailTmr->stop();
        if (keyIs(key, "T"))
            s.dialogs->message(ctl::MsgKind::Confirmation, QStringLiteral("Statistics screen is updated."), ctl::Ok);
    }
}

void Dispatcher::closeProgress(int bar, const char* text) {
    s.progress->setPosition(bar);
    s.progress->setText(QString::fromLatin1(text));
    s.progress->closeDialog();
}

// Settles a pending write from the record that came back. Most blocks are checked by a sum; O was
// already compared byte for byte by the packet handler. A record whose write job is not set
// changes nothing, so ordinary reads pass through here without effect.
void Dispatcher::confirmWrite(const QByteArray& key, const QByteArray& payload) {
    LinkState& st = s.st;
    auto confirm = [&] {
        st.EchoConfirmed = true;
        s.UpdateFailTmr->stop();
    };

    if (keyIs(key, "O")) {
        // Reaching here with the job set means the echo matched.
        if (st.txRelaysJob) {
            confirm();
            st.txRelaysJob = false;
            closeProgress(200, "Transmitting relays complete");
        }
        return;
    }
    if (keyIs(key, "G")) {
        // The D and G echoes may come in either order. With D settled first, G closes the dialog
        // here. With D still pending, G only leaves extMod2Confirmed behind, and the timer and
        // EchoConfirmed are left alone because they still belong to D.
        if (st.txExtMod2Job) {
            st.txExtMod2Job = false;
            if (st.txExtMod1Job) {
                // G overtook the D echo: D is still confirmed by its own echo,
                // and the dialog waits for it.
                st.extMod2Confirmed = true;
                return;
            }
            confirm();
            closeProgress(200, "Transmitting external modules 02 complete");
        }
        return;
    }
    if (keyIs(key, "T")) {
        // The statistics frame is a one-shot job: the write stays open until a
        // T record comes back with matching sums, each mismatch sends it again.
        if (!st.statisticsWriteActive || st.EchoConfirmed)
            return;
        // The cast keeps the low 16 bits, so a total of 65540 is compared as 4. The expected value
        // has to be reduced in the same way.
        st.ReceivedEcho = quint16(payloadSum(payload, 1, 21) + payloadSum(payload, 52, 66));
        if (st.ReceivedEcho == st.ExpectedEcho) {
            confirm();
            st.statisticsWriteActive = false;
            st.statisticsResends = 0;
            s.dialogs->message(ctl::MsgKind::Confirmation, QStringLiteral("Statistics data in relay is updated."),
                               ctl::Ok);
        } else if (st.statisticsResends < LinkState::kMaxStatisticsResends) {
            // The counter rises only on a mismatch, so with a limit of n the first n mismatches
            // each request another send and mismatch n + 1 gives up. Success and failure both
            // reset it, giving the next write its full number of tries.
            ++st.statisticsResends;
            st.txStatisticsJob = true;
        } else {
            st.statisticsWriteActive = false;
            st.statisticsResends = 0;
            s.UpdateFailTmr->stop();
            s.dialogs->error(QStringLiteral("Transmitting statistics failed"));
        }
        return;
    }

    const SumConfirm* c = findRow(kSumConfirms, key);
    if (!c)
        return;
    // Only the block whose write is pending may confirm it.
    if (!(st.*c->txJob) || st.EchoConfirmed)
        return;
    // Both ranges add to one 16-bit sum that wraps at 65536; the empty second range adds nothing.
    quint16 sum = 0;
    for (const SumRange& r : c->ranges)
        sum = quint16(sum + payloadSum(payload, r.from, r.to));
    st.ReceivedEcho = sum;
    // On a mismatch the job stays set and the timer keeps running, so a later record of the same
    // block can still confirm the write.
    if (sum != (c->secondStage ? st.ExpectedEcho2 : st.ExpectedEcho))
        return;

    // Must come before the switch: the SecondStage case takes both effects back by clearing
    // EchoConfirmed and starting the timer again.
    confirm();
    st.*c->txJob = false;
    s.progress->setPosition(c->bar);
    switch (c->after) {
    case After::Close:
        s.progress->setText(QString::fromLatin1(c->text));
        s.progress->closeDialog();
        break;
    case After::RelaysFollow:
        s.progress->setText(QString::fromLatin1(c->text));
        // With a relay write still pending the dialog stays open, and the O branch above closes it
        // once the echo matches.
        if (st.txRelaysJob)
            s.progress->setText(QStringLiteral("Transmitting relays"));
        else
            s.progress->closeDialog();
        break;
    case After::SecondStage:
        st.*c->nextJob = true;
        s.progress->setText(QString::fromLatin1(c->text));
        // Without this reset the test of EchoConfirmed above would reject the second stage's echo.
        // For ba, the bb record would then never be confirmed. The restarted timer gives the
        // second stage its own waiting time.
        st.EchoConfirmed = false;
        s.UpdateFailTmr->start();
        break;
    case After::ExtModules: {
        const QString rev = s.revision();
        if (gateStrictBelow(rev, kRev3e)) {
            s.progress->setText(QStringLiteral("Transmitting external modules complete"));
            s.progress->closeDialog();
        } else if (st.txExtMod2Job) {
            // The G stage still runs: keep the dialog so its outcome is seen.
            s.progress->setText(QStringLiteral("Transmitting external modules 02"));
        } else if (st.extMod2Confirmed) {
            // Cleared once used, so that the next external module write does not take this G echo
            // for its own.
            st.extMod2Confirmed = false;
            closeProgress(200, "Transmitting external modules 02 complete");
        } else {
            s.progress->setText(gateStrict(rev, kRev3e) ? QStringLiteral("Transmitting external modules 02")
                                                        : QStringLiteral("Transmitting external modules complete"));
            s.progress->closeDialog();
        }
        break;
    }
    }
}

// One handler at most sees a record, and the sequential read comes first: while it is active, the
// connect upload's follow-on rules are not applied.
void Dispatcher::completeRead(const QByteArray& key) {
    if (s.st.sequentialReadActive)
        completeSequential(key);
    else if (s.st.connectUploadActive)
        completeUpload(key);
    else
        completeIndependent(key);
}

void Dispatcher::completeSequential(const QByteArray& key) {
    const SequentialNext* row = findRow(kSequentialNext, key);
    // A record that was not asked for must not move the chain on, so its job flag has to be set.
    // Clearing the flag below also stops a duplicate from starting the next stage twice.
    if (!row || !(s.st.*row->job))
        return;
    s.st.*row->job = false;
    const QString rev = s.revision();
    const Stage* next = &row->later;
    if (row->gate) {
        const QString gate = QString::fromLatin1(row->gate);
        // Neither test holds for "Rev 00", which leaves next null. For Q with the gate "Rev 5c",
        // "Rev 5c" reads the user block next, "Rev 5a" the communication block, and "Rev 00" ends
        // the chain.
        next = gateStrict(rev, gate) ? &row->later : gateStrictBelow(rev, gate) ? &row->older : nullptr;
    }
    // A stage written as {} has a null job, so a missing branch ends the chain just as a null next
    // does.
    if (next && next->job) {
        s.st.*next->job = true;
        if (next->bar >= 0)
            s.progress->setPosition(next->bar);
        s.progress->setText(QString::fromLatin1(next->text));
        return;
    }
    // End of the chain ("Reading complete"): only its last stage proves every
    // block was read, whatever the firmware's chain is.
    s.st.sequentialReadActive = false;
    s.st.auditReadComplete = true;
    s.progress->setText(QStringLiteral("Reading complete"));
    // The chain can end at different stages, for example after O with the bar at 800, so the bar
    // is moved to its maximum whatever the last stage was.
    s.progress->setPosition(s.progress->maximum());
    s.progress->closeDialog();
}

// Clears the block's job and, if the revision allows, requests the next optional block. Progress
// is not touched and connectUploadActive is not cleared here.
void Dispatcher::completeUpload(const QByteArray& key) {
    const SequentialNext* row = findRow(kSequentialNext, key);
    if (!row || !(s.st.*row->job))
        return;
    s.st.*row->job = false;
    if (const UploadFollow* f = findRow(kUploadFollow, key))
        if (gateStrict(s.revision(), QString::fromLatin1(f->gate)))
            s.st.*f->then = true;
}

void Dispatcher::completeIndependent(const QByteArray& key) {
    if (keyIs(key, "D")) {
        if (!s.st.readExtMod1Job)
            return;
        s.st.readExtMod1Job = false;
        if (gateStrictBelow(s.revision(), kRev3e)) {
            // Below "Rev 3e" the read ends with D, so a G request that may still be set is
            // withdrawn together with closing the dialog.
            s.st.readExtMod2Job = false;
            closeProgress(200, "Reading external modules complete");
        } else {
            // From "Rev 3e", and for "Rev 00" as the latest firmware, the G
            // block follows.
            s.st.readExtMod2Job = true;
            s.progress->setPosition(100);
            s.progress->setText(QStringLiteral("Reading external modules 02"));
        }
        return;
    }
    const IndependentDone* row = findRow(kIndependentDone, key);
    if (!row || !(s.st.*row->job))
        return;
    // Cleared before the follow-on job is set, so a repeated record finds no job and cannot
    // request the next block again.
    s.st.*row->job = false;
    if (row->then)
        s.st.*row->then = true;
    s.progress->setPosition(row->bar);
    s.progress->setText(QString::fromLatin1(row->text));
    if (row->close)
        s.progress->closeDialog();
}

} // namespace rlink
