// The template comparison on a real main window: pieces cut from the
// settings writer's own text, the questions asked and what each answer
// changes in the editors and in the template.
#include "audit/Compare.h"
#include "config/ExtModules.h"
#include "config/IntComms.h"
#include "settings/SettingsFileSupport.h"

#include <QTableWidget>

using namespace settingsfile;

namespace {

class CompareTest : public FormFixture {
protected:
    QStringList render() { return buildLines(sftest::editorsOf(*form)); }

    audit::CompareContext context() {
        audit::CompareContext cx;
        cx.controls = &controls();
        cx.dialogs = &dialogs;
        auto* comms = form->findChild<config::IntComms*>();
        cx.commsProtocolChange = [comms] { comms->cbCommsProtocolChange(); };
        auto* modules = form->findChild<config::ExtModules*>();
        cx.rtdTypeChange = [modules](int sensor) { modules->cbRTD_typeChange(sensor); };
        cx.log = [this](const QString& l) { logLines << l; };
        cx.revision = form->shell().revision();
        cx.changeRule = audit::changeRuleOf(form->shell());
        return cx;
    }

    // Runs the comparison of `templ` against the editors' own text.
    audit::CompareResult compare(QStringList& templ) {
        dialogs.shown.clear();
        outcomes = {};
        return audit::compareSettings(context(), templ, render(), outcomes);
    }

    static void patch(QStringList& text, int line, int col, const QString& value) {
        QString& l = text[line];
        if (l.size() < col - 1 + value.size())
            l = l.leftJustified(col - 1 + int(value.size()));
        l.replace(col - 1, value.size(), value);
    }

    static QString question(const QString& mismatch, const QString& t, const QString& r) {
        return mismatch + QStringLiteral("\r- Template value = ") + t + QStringLiteral("\r- Vorquel value = ") + r +
               QStringLiteral("\r\rYes = Update relay value\rNo = Update template value\rCancel = Leave both as is");
    }

    int heading(const QStringList& text) {
        return int(text.indexOf(QStringLiteral(" Communication Module Settings").leftJustified(64)));
    }

    QStringList logLines;
    audit::Outcomes outcomes;
};

// Identical texts: nothing asked, nothing changed, every group matches.
TEST_F(CompareTest, IdenticalTextsAskNothing) {
    sftest::makeBusy(*form, 4, 0);
    QStringList templ = render();
    const QStringList before = templ;
    const audit::CompareResult r = compare(templ);
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(templ, before);
    EXPECT_FALSE(r.templateChanged);
    for (int g = 0; g < audit::kGroups; ++g) {
        EXPECT_FALSE(r.relayChanged[g]) << g;
        EXPECT_FALSE(outcomes[g].any()) << g;
    }
    EXPECT_TRUE(logLines.isEmpty()) << logLines.join('\n').toStdString();
}

// Every compared piece, cut from the writer's text and taken by its Yes rule,
// gives back the editor's value: a busy window's text as the template, a
// fresh window as the relay, Yes to every question. With the same protocol
// the per-setting rows run; with none, Yes on the type loads the protocol.
TEST_F(CompareTest, YesToEveryDifferenceRestoresTheTemplatesEditors) {
    struct Case {
        int protocol;
        bool sameProtocol;
    };
    const Case cases[] = {{1, true}, {2, true}, {3, true}, {4, true}, {5, true},
                          {1, false}, {2, false}, {3, false}, {4, false}, {5, false}};
    int seed = 1;
    for (const Case& k : cases) {
        makeForm(false);
        sftest::makeBusy(*form, k.protocol, 0, seed++);
        const QStringList busy = render();
        makeForm(false);
        Editors e = sftest::editorsOf(*form);
        if (auto h = e.handlers.value(QStringLiteral("commsProtocolList")))
            h();
        if (k.sameProtocol)
            sftest::selectWithHandler(e, QStringLiteral("cbCommsProtocol"), k.protocol);
        // Not compared between modules of one protocol: the CANbus setting
        // base address (it is loaded only with a new protocol).
        if (k.protocol == 3 && k.sameProtocol)
            controls().edit(QStringLiteral("edSetAddr"))->setText(busy[heading(busy) + 8].mid(25, 4));
        // The drive texts are not compared.
        controls().edit(QStringLiteral("ebDriveID"))->setText(QStringLiteral("PUMP-07"));
        controls().edit(QStringLiteral("ebUserName"))->setText(QStringLiteral("Cooling water pump"));

        QStringList templ = busy;
        const audit::CompareResult r = compare(templ);
        EXPECT_TRUE(logLines.isEmpty()) << logLines.join('\n').toStdString();
        EXPECT_FALSE(r.templateChanged);
        EXPECT_EQ(templ, busy);
        for (int g = 0; g < audit::kGroups; ++g) {
            EXPECT_TRUE(r.relayChanged[g]) << g;
            EXPECT_TRUE(outcomes[g].relayUpdated && !outcomes[g].templateUpdated && !outcomes[g].leftAsIs) << g;
        }
        const QStringList after = render();
        ASSERT_EQ(after.size(), busy.size()) << k.protocol;
        for (int i = 0; i < busy.size(); ++i)
            ASSERT_EQ(after[i].toStdString(), busy[i].toStdString()) << "protocol " << k.protocol << " line " << i;
        // A second pass finds nothing left to ask.
        compare(templ);
        EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.lastText().toStdString();
    }
}

} // namespace
