// The block writes after the comparison: one after another, each watched to
// its end on the audit's ticks; only a confirmed write counts as the relay
// updated, and the faults are asked for after the last write.
#include "AuditSupport.h"

#include "controls/SpinEdit.h"
#include "link/LinkEvent.h"
#include "settings/SettingsFile.h"

#include <QAction>
#include <QFileInfo>

namespace {

class AuditWritesTest : public AuditFixture {
protected:
    // The comparison answers Yes in the given groups (a protection value
    // really changes, so the relay's echo tells whether it took it).
    void yesIn(std::vector<audit::Group> groups) {
        audit().compare = [groups](const audit::CompareContext& context, QStringList&, const QStringList&,
                                   audit::Outcomes& outcomes) {
            ctl::SpinEdit* mlc = context.controls->spin(QStringLiteral("seMLC"));
            mlc->setValue(mlc->value() == mlc->minValue() ? mlc->value() + 1 : mlc->value() - 1);
            audit::CompareResult r;
            for (audit::Group g : groups) {
                r.relayChanged[size_t(g)] = true;
                outcomes[size_t(g)].relayUpdated = true;
            }
            return r;
        };
    }
    void startWithTemplate() {
        audit().butCreateTempFileClick();
        ASSERT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("FG E.vqt"))));
        tickInfo();
        audit().BT_Audit_StartClick();
        ASSERT_TRUE(audit().auditRunning);
    }
    // Which of the three writes is pending now.
    QString pendingWrites() {
        QString w;
        if (st().txSettingsJob)
            w += u'S';
        if (st().txLogicJob)
            w += u'W';
        if (st().txStarterJob)
            w += u'Q';
        return w;
    }
};

// What goes out: the write frames and the fault requests, by letter.
struct FrameOrder : rlink::LinkObserver {
    QString order;
    void linkEvent(const rlink::LinkEvent& e) override {
        if (e.dir != rlink::LinkDir::Tx || e.bytes.size() < 3)
            return;
        const char c = e.bytes.at(1);
        const QString mark = e.bytes == "*?F#" ? QStringLiteral("F") : (c == 'S' || c == 'W' || c == 'Q') ? QString(QLatin1Char(c)) : QString();
        if (!mark.isEmpty() && !order.endsWith(mark))
            order += mark;
    }
};

TEST_F(AuditWritesTest, WritesOneAfterAnotherThenFaults) {
    link.options.motorStopped = true;
    connectRelay();
    FrameOrder frames;
    form->ComPort1().addObserver(&frames);
    yesIn({audit::Protection, audit::Logic, audit::StarterLogic});
    startWithTemplate();
    for (int i = 0; i < 200 && !audit().faultsStep; ++i) {
        audit().TmrAuditTimer();
        EXPECT_LE(pendingWrites().size(), 1) << qPrintable(pendingWrites());
        link.step(*form);
        if (progress().closePending())
            progress().finishClose();
    }
    form->ComPort1().removeObserver(&frames);
    ASSERT_TRUE(audit().faultsStep);
    EXPECT_EQ(frames.order, QStringLiteral("SWQF"));
    for (audit::Group g : {audit::Protection, audit::Logic, audit::StarterLogic}) {
        EXPECT_TRUE(audit().groupOutcome[size_t(g)].relayUpdated) << g;
        EXPECT_FALSE(audit().groupOutcome[size_t(g)].leftAsIs) << g;
    }
    EXPECT_FALSE(logHas(QStringLiteral("Relay not updated: the protection settings write failed.")));
}

// The real comparison: a template that differs in one protection value,
// answered Yes, is written to the relay and reported as the relay updated.
TEST_F(AuditWritesTest, YesOnADifferenceWritesTheRelay) {
    link.options.motorStopped = true;
    connectRelay();
    QStringList lines = settingsfile::buildLines(settingsfile::editorsOf(form.get(), controls(), st()));
    const int mlc = controls().spin(QStringLiteral("seMLC"))->value();
    const int wanted = mlc == 100 ? 101 : 100;
    ASSERT_TRUE(lines.value(11).contains(QStringLiteral("Max. load setting 01. :")));
    lines[11].replace(25, 3, QString::number(wanted));
    writeFile(QStringLiteral("FG E.vqt"), settingsfile::joinLines(lines));
    tickInfo();
    dialogs.answers.enqueue(ctl::Yes);
    audit().BT_Audit_StartClick();
    ASSERT_TRUE(stepUntil([&] { return audit().faultsStep; }));
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].text.startsWith(QStringLiteral("Template MLC 1 value does not match :\r")));
    EXPECT_EQ(controls().spin(QStringLiteral("seMLC"))->value(), wanted);
    EXPECT_TRUE(audit().groupOutcome[audit::Protection].relayUpdated);
    EXPECT_FALSE(audit().groupOutcome[audit::Protection].leftAsIs);
    ASSERT_TRUE(stepUntil([&] { return enabled("BT_Audit_ChecksComplete"); }));
    audit().BT_Audit_ChecksCompleteClick();
    ASSERT_TRUE(stepUntil([&] { return !audit().auditRunning; }, 5));
    const QString row = QString::fromUtf8(bytesOf(siteFolder() + QStringLiteral("20240715 Reason X.csv"))).split(QStringLiteral("\r\n")).value(5);
    EXPECT_TRUE(row.contains(QStringLiteral(", Relay updated from template. , Relay settings match template. ,"))) << qPrintable(row);
}

// Writes that do not happen: the front end is locked, or the relay keeps
// its old block so the write is never confirmed.
TEST_F(AuditWritesTest, UnconfirmedWritesCountAsLeftAsIs) {
    struct Case {
        bool locked, dropWrites;
        const char* line;
    } const cases[] = {
        {true, false, "Relay not updated: the front end is locked (protection settings)."},
        {false, true, "Relay not updated: the protection settings write failed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        link.options.motorStopped = true;
        link.options.dropWrites = c.dropWrites;
        connectRelay();
        controls().action(QStringLiteral("UnlockFrontend1"))->setEnabled(c.locked);
        yesIn({audit::Protection});
        startWithTemplate();
        ASSERT_TRUE(stepUntil([&] { return audit().faultsStep; }));
        EXPECT_TRUE(logHas(QString::fromLatin1(c.line)));
        EXPECT_FALSE(audit().groupOutcome[audit::Protection].relayUpdated);
        EXPECT_TRUE(audit().groupOutcome[audit::Protection].leftAsIs);
        audit().BT_Audit_CancelClick();
        form->Connect1Click();
        QFile::remove(dir.filePath(QStringLiteral("FG E.vqt")));
        controls().memo(QStringLiteral("Memo_Audit_Status"))->clear();
    }
}

// A Yes the relay never took: its editors go back to the relay's values
// before anything is saved, so the settings after the audit are the relay's.
TEST_F(AuditWritesTest, AWriteNotConfirmedLeavesTheEditorsAtTheRelaysValues) {
    struct Case {
        const char* name;
        bool motorStopped, locked, dropWrites;
        const char* line;
    } const cases[] = {
        {"MotorRuns", false, false, false, "Relay not updated: the logic settings were not sent."},
        {"Locked", true, true, false, "Relay not updated: the front end is locked (logic settings)."},
        {"RelayKeepsItsBlock", true, false, true, "Relay not updated: the logic settings write failed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        link.options.motorStopped = c.motorStopped;
        link.options.dropWrites = c.dropWrites;
        connectRelay();
        controls().action(QStringLiteral("UnlockFrontend1"))->setEnabled(c.locked);
        const int relay = controls().spin(QStringLiteral("seTmrA_TimeLim"))->value();
        const int wanted = relay == 3 ? 4 : 3;
        audit().compare = [wanted](const audit::CompareContext& context, QStringList&, const QStringList&,
                                   audit::Outcomes& outcomes) {
            context.controls->spin(QStringLiteral("seTmrA_TimeLim"))->setValue(wanted);
            audit::CompareResult r;
            r.relayChanged[audit::Logic] = true;
            outcomes[audit::Logic].relayUpdated = true;
            return r;
        };
        startWithTemplate();
        ASSERT_TRUE(stepUntil([&] { return audit().faultsStep; }));
        EXPECT_TRUE(logHas(QString::fromLatin1(c.line)));
        EXPECT_TRUE(logHas(QStringLiteral("Reading the relay's settings back...")));
        EXPECT_EQ(controls().spin(QStringLiteral("seTmrA_TimeLim"))->value(), relay);
        EXPECT_TRUE(audit().groupOutcome[audit::Logic].leftAsIs);

        ASSERT_TRUE(stepUntil([&] { return enabled("BT_Audit_ChecksComplete"); }));
        audit().BT_Audit_ChecksCompleteClick();
        ASSERT_TRUE(stepUntil([&] { return !audit().auditRunning; }, 5));
        const QStringList asFound =
            settingsfile::splitLines(bytesOf(cubicleFolder() + perCubicle("_Settings_Original.set")));
        const QStringList after =
            settingsfile::splitLines(bytesOf(cubicleFolder() + perCubicle("_Settings_AfterAudit.set")));
        ASSERT_GT(asFound.size(), 100);
        // The header (date and time) aside, the relay's settings as found.
        EXPECT_EQ(after.mid(5), asFound.mid(5));
        QFile::remove(dir.filePath(QStringLiteral("FG E.vqt")));
        controls().memo(QStringLiteral("Memo_Audit_Status"))->clear();
        if (form->ComPort1().connected()) form->Connect1Click();
    }
}

} // namespace
