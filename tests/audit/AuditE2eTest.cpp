// A whole audit on the simulated relay against a template made from the
// relay's own settings and edited in every group: each difference answered,
// the relay written after Yes, the template after No, the files, the log and
// the results row.
#include "AuditSupport.h"

#include "audit/AuditViews.h"
#include "audit/VersionCheck.h"
#include "comms/Fieldbus.h"
#include "controls/SpinEdit.h"
#include "link/LinkEvent.h"
#include "settings/SettingsFile.h"
#include "sim/SimRecords.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTableWidget>
#include <QTimer>

namespace {

class AuditE2eTest : public AuditFixture {
protected:
    // One field of a block the simulated relay keeps, as it would send it.
    QByteArray relayField(const char* record, const char* field) {
        const sim::records::Record* r = sim::records::findBlockRecord(record);
        if (!r)
            return {};
        const QByteArray payload = link.port->relay().record(r->key);
        int at = int(r->key.size());
        for (const sim::records::Field& f : r->fields) {
            if (f.name == field)
                return payload.mid(at, f.width);
            at += f.width;
        }
        return {};
    }
};

// Puts `text` at 1-based column `col` of line `line`, after checking what the
// relay's text holds there.
void edit(QStringList& lines, int line, int col, const QString& was, const QString& text) {
    ASSERT_EQ(lines.value(line).mid(col - 1, was.size()), was) << "line " << line;
    lines[line].replace(col - 1, text.size(), text);
}

struct WriteHeads : rlink::LinkObserver {
    QStringList heads;
    void linkEvent(const rlink::LinkEvent& e) override {
        if (e.dir != rlink::LinkDir::Tx || e.bytes.size() < 3 || e.bytes.at(1) == '?')
            return;
        for (const char* head : {"BA", "BB", "S", "W", "Q", "Y", "c1", "c2"})
            if (e.bytes.mid(1).startsWith(head)) {
                heads << QString::fromLatin1(head);
                return;
            }
    }
};

TEST_F(AuditE2eTest, EveryGroupDiffersAndEachAnswerLandsWhereItShould) {
    link.options.motorStopped = true;
    connectRelay();
    const QStringList relay = settingsfile::buildLines(settingsfile::editorsOf(form.get(), controls(), st()));
    const QString relaySerial = relay.value(3).mid(53, 8);
    const int h = 269; // the communication heading of the relay's text
    ASSERT_EQ(relay.value(h).trimmed(), QStringLiteral("Communication Module Settings"));
    ASSERT_EQ(controls().combo(QStringLiteral("cbCommsProtocol"))->itemIndex(), 4); // Modbus/TCP
    const QString zero = QStringLiteral("Zero").leftJustified(30);
    const QString anyTrip = config::fieldbus::bitList().value(3).leftJustified(30);

    QStringList templ = relay;
    edit(templ, 11, 26, QStringLiteral("080"), QStringLiteral("090"));           // MLC 1: Yes
    edit(templ, 12, 26, QStringLiteral("10"), QStringLiteral("15"));             // curve 1: No
    edit(templ, 19, 26, QStringLiteral(" VQ 50"), QStringLiteral(" VQ 25"));     // CT model: No
    edit(templ, 5, 46, QStringLiteral(" VQ 50"), QStringLiteral(" VQ 25"));      //   and its header copy
    edit(templ, 52, 11, QStringLiteral("0 "), QStringLiteral("1 "));             // function 1, rows 0
    edit(templ, 56, 11, QStringLiteral("0 "), QStringLiteral("1 "));             //   and 2: mask 5; Cancel
    edit(templ, 165, 27, QStringLiteral("010"), QStringLiteral("020"));          // pre-start warning: Yes
    edit(templ, 213, 15, QStringLiteral("0100"), QStringLiteral("0250"));        // field input 8: No
    edit(templ, h + 7 + 3, 35, zero, anyTrip);                                   // word 0 bit 3: Yes
    edit(templ, 3, 54, relaySerial, QStringLiteral("99999999"));                 // serial: Yes
    if (HasFatalFailure())
        return;
    writeFile(QStringLiteral("FG E.vqt"), settingsfile::joinLines(templ));

    for (int answer : {ctl::Yes, ctl::No, ctl::No, ctl::Cancel, ctl::Yes, ctl::No, ctl::Yes, ctl::Yes})
        dialogs.answers.enqueue(answer);
    WriteHeads writes;
    form->ComPort1().addObserver(&writes);
    tickInfo();
    audit().BT_Audit_StartClick();
    ASSERT_TRUE(stepUntil([&] { return audit().faultsStep; }));

    // The questions, in the order of the groups.
    const QStringList asked = {
        QStringLiteral("Template MLC 1 value does not match :"),
        QStringLiteral("Template thermal class curve 1 value does not match :"),
        QStringLiteral("Template Vorquel CT model does not match :"),
        QStringLiteral("Template logic function 1 mask value does not match :"),
        QStringLiteral("Template starter pre-start warning timer value does not match :"),
        QStringLiteral("Template field input 8 delay does not match :"),
        QStringLiteral("Template internal Modbus/TCP configuriable bit selection does not match :"),
        QStringLiteral("Template serial number does not match :"),
    };
    ASSERT_EQ(dialogs.shown.size(), asked.size());
    for (int i = 0; i < asked.size(); ++i) {
        EXPECT_EQ(dialogs.shown[i].text.section(u'\r', 0, 0), asked[i]);
        EXPECT_EQ(dialogs.shown[i].caption, QStringLiteral("Audit compare error"));
        EXPECT_EQ(dialogs.shown[i].buttons, i + 1 < asked.size() ? ctl::Yes | ctl::No | ctl::Cancel : ctl::Yes | ctl::No);
    }
    EXPECT_EQ(dialogs.shown[3].text.section(u'\r', 1, 2), QStringLiteral("- Template value = 5\r- Vorquel value = 0"));
    EXPECT_EQ(dialogs.shown[6].text,
              QStringLiteral("Template internal Modbus/TCP configuriable bit selection does not match :\rWord 0 Bit 3\r"
                             "- Template value = ") +
                  anyTrip + QStringLiteral("\r- Vorquel value = ") + zero +
                  QStringLiteral("\r\rYes = Update relay value\rNo = Update template value\rCancel = Leave both as is"));
    EXPECT_EQ(dialogs.shown[7].text, QStringLiteral("Template serial number does not match :\r- Template value = 99999999\r"
                                                    "- Vorquel value = ") +
                                         relaySerial + QStringLiteral("\r\rYes = Update template value\rNo = Leave as is"));

    // Yes: the editors took the template's values and the relay has them;
    // No and Cancel left the relay alone.
    EXPECT_EQ(controls().spin(QStringLiteral("seMLC"))->value(), 90);
    EXPECT_EQ(controls().spin(QStringLiteral("sePreWarnTime"))->value(), 20);
    EXPECT_EQ(config::fieldbus::cellText(controls().grid(QStringLiteral("IntCommsModbusTCP_AssBits")), 4, 1),
              anyTrip.trimmed());
    EXPECT_EQ(controls().spin(QStringLiteral("seThrmlCurveSel"))->value(), 10);
    EXPECT_EQ(controls().combo(QStringLiteral("cbRelMod"))->currentText(), QStringLiteral(" VQ 50"));
    EXPECT_EQ(controls().spin(QStringLiteral("seDF_DelTime_8"))->value(), 100);
    EXPECT_EQ(writes.heads, (QStringList{QStringLiteral("S"), QStringLiteral("Q"), QStringLiteral("BA"), QStringLiteral("BB")}));
    EXPECT_EQ(relayField("S", "S.mlc"), "090");
    EXPECT_EQ(relayField("S", "S.curve"), "010");
    EXPECT_EQ(relayField("Q", "Q.preWarn"), "00020");
    EXPECT_EQ(relayField("ba", sim::records::commsByteName("ic", 17).constData()), "003");
    form->ComPort1().removeObserver(&writes);

    // No: the relay's characters in the template (the CT model in both of
    // its places); Yes on the serial too. The rest of the template stays.
    QStringList expected = templ;
    for (int line : {5, 12, 19, 213})
        expected[line] = relay[line];
    expected[3].replace(53, 8, relaySerial);
    EXPECT_EQ(bytesOf(dir.filePath(QStringLiteral("FG E.vqt"))), settingsfile::joinLines(expected));
    // The compare view shows the two texts as compared, the template as saved.
    controls().button(QStringLiteral("ShowCompareFrm"))->click();
    EXPECT_EQ(audit().compareView()->templateLines(), expected);
    EXPECT_EQ(audit().compareView()->currentLines().mid(4), relay.mid(4));
    audit().compareView()->hide();

    ASSERT_TRUE(stepUntil([&] { return enabled("BT_Audit_ChecksComplete"); }));
    audit().BT_Audit_ChecksCompleteClick();
    ASSERT_TRUE(stepUntil([&] { return !audit().auditRunning; }, 5));

    QStringList version = audit::checkVersion(audit().programFolder, QStringLiteral("Rev 5c")).log;
    version << QStringLiteral("Version-Check Error: Ensure rule files can be located at \"%1\"")
                   .arg(QDir::toNativeSeparators(audit().programFolder));
    EXPECT_EQ(log(), onlineAuditLog(serial(), true, version));

    QStringList files;
    for (const char* suffix : {"_Events.xls", "_Faults.xls", "_Rec.log", "_Settings_AfterAudit.set", "_Settings_Original.set"})
        files << perCubicle(QString::fromLatin1(suffix));
    files.sort();
    EXPECT_EQ(QDir(cubicleFolder()).entryList(QDir::Files, QDir::Name), files);
    // The as-found file is the relay's text; the one after the audit has the Yes answers.
    const QStringList original = settingsfile::splitLines(bytesOf(cubicleFolder() + files.filter(QStringLiteral("Original")).value(0)));
    EXPECT_EQ(original.mid(4), relay.mid(4));
    const QStringList after = settingsfile::splitLines(bytesOf(cubicleFolder() + files.filter(QStringLiteral("AfterAudit")).value(0)));
    EXPECT_EQ(after.value(11).mid(25, 3), QStringLiteral("090"));
    EXPECT_EQ(after.value(165).mid(26, 3), QStringLiteral("020"));

    if (!resultsWriterBuilt())
        return;
    const QStringList rows = QString::fromUtf8(bytesOf(siteFolder() + QStringLiteral("20240715 Reason X.csv"))).split(QStringLiteral("\r\n"));
    ASSERT_EQ(rows.size(), 7);
    const QStringList fields = rows[5].split(u',');
    EXPECT_EQ(fields.mid(21, 5), (QStringList{
                                     QStringLiteral(" Relay updated from template.  Template updated from relay. "),
                                     QStringLiteral(" Relay and template differ but no action taken."),
                                     QStringLiteral(" Relay updated from template. "),
                                     QStringLiteral(" Template updated from relay. "),
                                     QStringLiteral(" Relay updated from template. "),
                                 }))
        << qPrintable(rows[5]);
    EXPECT_EQ(fields.value(13), QStringLiteral("YES"));
    EXPECT_EQ(fields.value(14), relaySerial.trimmed());
    // No rule files here: the check found no rule, so the code stays "NA".
    EXPECT_TRUE(rows[5].endsWith(QStringLiteral(",") + perCubicle(QStringLiteral("_Rec.log")) + QStringLiteral(",,NA: NA,")))
        << qPrintable(rows[5]);
}

} // namespace

namespace {

// Answers like the scripted dialogs and notes, for each question, whether the
// audit timer was running while it was up.
struct TimerWatchingDialogs : ctl::ScriptedDialogs {
    QTimer* timer = nullptr;
    QList<bool> timerActive;
    int message(ctl::MsgKind kind, const QString& text, int buttons, const QString& caption) override {
        timerActive << timer->isActive();
        return ScriptedDialogs::message(kind, text, buttons, caption);
    }
};

// The questions asked inside an audit tick (a missing template; a difference
// in the comparison) hold TmrAudit and leave it as it was before the tick.
TEST_F(AuditE2eTest, QuestionsInsideATickHoldTheAuditTimer) {
    connectRelay();
    TimerWatchingDialogs watching;
    watching.timer = &form->TmrAudit;
    ctl::Dialogs* const scripted = form->shell().dialogs;
    form->shell().dialogs = &watching;
    for (bool differs : {false, true})
        for (bool running : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1, timer %2").arg(differs ? "a difference" : "no template", running ? "on" : "off").toStdString());
            QFile::remove(dir.filePath(QStringLiteral("FG E.vqt")));
            if (differs) {
                QStringList lines = settingsfile::buildLines(settingsfile::editorsOf(form.get(), controls(), st()));
                edit(lines, 12, 26, QStringLiteral("10"), QStringLiteral("15"));
                writeFile(QStringLiteral("FG E.vqt"), settingsfile::joinLines(lines));
            }
            watching.shown.clear();
            watching.timerActive.clear();
            watching.answers.enqueue(differs ? ctl::Cancel : ctl::No);
            if (running)
                form->TmrAudit.start();
            else
                form->TmrAudit.stop();
            tickInfo();
            audit().BT_Audit_StartClick();
            ASSERT_TRUE(stepUntil([&] { return audit().faultsStep; }));
            ASSERT_EQ(watching.shown.size(), 1);
            EXPECT_EQ(watching.timerActive, QList<bool>{false});
            EXPECT_EQ(form->TmrAudit.isActive(), running);
            audit().BT_Audit_CancelClick();
        }
    form->TmrAudit.stop();
    form->shell().dialogs = scripted;
}

} // namespace
