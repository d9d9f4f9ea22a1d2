// The block writes after the comparison: one after another, each watched to
// its end on the audit's ticks; only a confirmed write counts as the relay
// updated, and the faults are asked for after the last write.
#include "AuditSupport.h"

#include <QAction>
#include <QFileInfo>

namespace {

class AuditWritesTest : public AuditFixture {
protected:
    // The comparison answers Yes in the given groups.
    void yesIn(std::vector<audit::Group> groups) {
        audit().compare = [groups](const audit::CompareContext&, QStringList&, const QStringList&,
                                   audit::Outcomes& outcomes) {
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
        if (st().txSettingsJob || st().txRelaysJob)
            w += u'S';
        if (st().txLogicJob)
            w += u'W';
        if (st().txStarterJob)
            w += u'Q';
        return w;
    }
};

TEST_F(AuditWritesTest, WritesOneAfterAnotherThenFaults) {
    link.options.motorStopped = true;
    connectRelay();
    yesIn({audit::Protection, audit::Logic, audit::StarterLogic});
    startWithTemplate();
    QString order;
    ASSERT_TRUE(stepUntil([&] {
        const QString now = pendingWrites();
        EXPECT_LE(now.size(), 1) << qPrintable(now);
        if (!now.isEmpty() && !order.endsWith(now))
            order += now;
        if (!now.isEmpty())
            EXPECT_FALSE(audit().faultsStep);
        return audit().faultsStep;
    }));
    EXPECT_EQ(order, QStringLiteral("SWQ"));
    for (audit::Group g : {audit::Protection, audit::Logic, audit::StarterLogic}) {
        EXPECT_TRUE(audit().groupOutcome[size_t(g)].relayUpdated) << g;
        EXPECT_FALSE(audit().groupOutcome[size_t(g)].leftAsIs) << g;
    }
    EXPECT_FALSE(logHas(QStringLiteral("Relay not updated: the protection settings write failed.")));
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

} // namespace
