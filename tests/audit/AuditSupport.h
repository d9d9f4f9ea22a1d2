// A main window on the simulated relay with the Audit page driven tick by
// tick: one audit tick, then one round of the link's timers.
#pragma once

#include "support/Fixture.h"
#include "support/SimLink.h"

#include "audit/Audit.h"
#include "audit/Names.h"
#include "audit/Results.h"
#include "controls/Widgets.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <functional>

inline const QString kUnderscores(40, u'_');
inline const QString kDashes(80, u'-');

// The log of a complete online audit whose comparison logs nothing, for the
// fixture's cubicle "FG E" and clock.
inline QStringList onlineAuditLog(const QString& serial, bool created, const QStringList& versionLines) {
    const QString c = QStringLiteral("FG E_") + serial + QStringLiteral("_[2024-07-15 10_20_30]");
    QStringList l = {kUnderscores, QString(), QStringLiteral("AUDIT STARTED"), kUnderscores, QString()};
    l << QStringLiteral("Directories Created.");
    if (created)
        l << QStringLiteral("Created: 20240715 Reason X.csv");
    l << QStringLiteral("Recording started... ") << QStringLiteral("Saved settings to: ") + c + QStringLiteral("_Settings_Original.set")
      << kDashes << QStringLiteral("Updating faults... ") << QString() << QStringLiteral("Faults saved to: ") + c + QStringLiteral("_Faults.xls")
      << kDashes << QStringLiteral("Updating Events... ") << QString() << QStringLiteral("Events saved to: ") + c + QStringLiteral("_Events.xls")
      << kDashes << QStringLiteral("Software Version Check...") << QString() << versionLines << kDashes
      << QStringLiteral("Click \"Checks Complete\" once you have filled in all the Current Relay Status fields below.")
      << QString() << QStringLiteral("NOTE: Use this opportunity to modify any settings and download to the Vorquel.")
      << kDashes << QStringLiteral("Saved settings to: ") + c + QStringLiteral("_Settings_AfterAudit.set") << kDashes
      << QStringLiteral("Updated: 20240715 Reason X.csv")
      << QStringLiteral("Recording stopped and saved to: ") + c + QStringLiteral("_Rec.log") << kUnderscores << QString()
      << QStringLiteral("*** AUDIT COMPLETE ***") << kUnderscores << QString();
    return l;
}

class AuditFixture : public FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        link.options.fullHistory = true;
        link.attach(*form);
        audit().now = [] { return QDateTime(QDate(2024, 7, 15), QTime(10, 20, 30)); };
        // No rule files here: the version check reports it and the audit goes on.
        audit().programFolder = dir.filePath(QStringLiteral("program"));
        QDir().mkpath(audit().programFolder);
    }
    void connectRelay() {
        link.connectAndUpload(*form, dialogs);
        ASSERT_TRUE(dialogs.texts().contains(QStringLiteral("All settings uploaded")));
        progress().finishClose();
        dialogs.shown.clear();
        // The relay's drive ID fills the cubicle on connecting; the tests
        // name their own.
        controls().edit(QStringLiteral("EB_Audit_CubicalName"))->setText(QStringLiteral("FG E"));
    }

    audit::Audit& audit() { return *audit::auditOf(form->shell()); }
    QStringList log() { return controls().memo(QStringLiteral("Memo_Audit_Status"))->lines(); }
    void tickInfo(bool on = true) { controls().check(QStringLiteral("cb_Audit_InfoUpdated"))->setChecked(on); }
    bool enabled(const char* name) { return controls().isEnabled(QString::fromLatin1(name)); }

    void step() {
        audit().TmrAuditTimer();
        link.step(*form);
        if (progress().closePending())
            progress().finishClose();
    }
    // Steps until pred holds; false after maxSteps.
    bool stepUntil(const std::function<bool()>& pred, int maxSteps = 400) {
        for (int i = 0; i < maxSteps; ++i) {
            if (pred())
                return true;
            step();
        }
        return pred();
    }
    bool logHas(const QString& line) { return log().contains(line); }

    // The folders the fixture's audit details give ("Site B", 2024-07-15,
    // "Reason X", "Sub C", "MCC D", "FG E").
    QString siteFolder() { return dir.path() + QStringLiteral("/Site B/20240715 Reason X/"); }
    QString cubicleFolder(const QString& cubicle = QStringLiteral("FG E")) {
        return siteFolder() + QStringLiteral("Sub C/MCC D/") + cubicle + u'/';
    }
    QString serial() { return controls().memo(QStringLiteral("mbSerialNum"))->text().section(u'\n', 0, 0); }
    QString perCubicle(const QString& suffix, const QString& cubicle = QStringLiteral("FG E")) {
        return cubicle + u'_' + serial() + QStringLiteral("_[2024-07-15 10_20_30]") + suffix;
    }
    static QByteArray bytesOf(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Whether the results file writer is there to test (it writes a header).
    static bool resultsWriterBuilt() { return !audit::resultsHeader("S", "01", "01", "2000", "R").isEmpty(); }

    SimLink link;
};
