// The template comparison on a real main window: pieces cut from the
// settings writer's own text, the questions asked and what each answer
// changes in the editors and in the template.
#include "audit/Compare.h"
#include "config/ExtModules.h"
#include "comms/IntComms.h"
#include "settings/SettingsFileSupport.h"

#include <QTableWidget>

#include "comms/Fieldbus.h"

using namespace settingsfile;

namespace {

class CompareTest : public FormFixture {
  protected:
    // The text comes from the editors as they stand, so a test sets the relay side by changing
    // editors and the template side by patching a rendered copy.
    QStringList render() { return buildLines(sftest::editorsOf(*form)); }

    // Built anew for each comparison because makeForm replaces the window. The two callbacks hold
    // plain pointers to objects found in the current form, so a context must not be kept past the
    // next makeForm call.
    audit::CompareContext context() {
        audit::CompareContext cx;
        cx.controls = &controls();
        cx.dialogs = &dialogs;
        auto* comms = form->findChild<config::IntComms*>();
        cx.commsProtocolChange = [comms] { comms->cbCommsProtocolChange(); };
        auto* modules = form->findChild<config::ExtModules*>();
        cx.rtdTypeChange = [modules](int sensor) { modules->cbRTD_typeChange(sensor); };
        // Messages go to the fixture's own list, which lets a test check the exact wording or that
        // nothing was logged.
        cx.log = [this](const QString& l) { logLines << l; };
        cx.revision = form->shell().revision();
        cx.changeRule = audit::changeRuleOf(form->shell());
        return cx;
    }

    // Runs the comparison of `templ` against the editors' own text.
    audit::CompareResult compare(QStringList& templ) {
        // Questions and outcomes start empty for each run, so counts refer to one comparison.
        // logLines is not cleared here: a test that compares several times and expects exact
        // messages has to clear it itself.
        dialogs.shown.clear();
        outcomes = {};
        return audit::compareSettings(context(), templ, render(), outcomes);
    }

    // The line index counts from 0 but the column from 1, so column 26 is position 25 in mid().
    // Writing "IDMT" at column 26 replaces positions 25 to 28. A shorter line is first filled with
    // blanks to 29 characters, and text behind the value stays in place.
    static void patch(QStringList& text, int line, int col, const QString& value) {
        QString& l = text[line];
        if (l.size() < col - 1 + value.size()) l = l.leftJustified(col - 1 + int(value.size()));
        l.replace(col - 1, value.size(), value);
    }

    // Both values go in exactly as given. Where the compared piece is padded to its column width,
    // the caller has to pass the padding too.
    static QString question(const QString& mismatch, const QString& t, const QString& r) {
        return mismatch + QStringLiteral("\r- Template value = ") + t +
               QStringLiteral("\r- Vorquel value = ") + r +
               QStringLiteral(
                   "\r\rYes = Update relay value\rNo = Update template value\rCancel = Leave both as is");
    }

    // The whole line must match, including the blanks up to 64 characters; indexOf gives -1
    // otherwise. Communication rows are addressed relative to this line, for example heading + 3
    // for the module address.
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
    // compareSettings edits the template list in place, so a copy is needed to prove that it was
    // left untouched.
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
    const Case cases[] = {{1, true},  {2, true},  {3, true},  {4, true},  {5, true},
                          {1, false}, {2, false}, {3, false}, {4, false}, {5, false}};
    // The seed rises with each case, so the busy windows are not all filled from the same seed.
    int seed = 1;
    for (const Case& k : cases) {
        // The order matters: the busy window is rendered to text before the second makeForm
        // replaces it. From then on that text is the only record of its values, and the fresh
        // window plays the relay.
        makeForm(false);
        sftest::makeBusy(*form, k.protocol, 0, seed++);
        const QStringList busy = render();
        makeForm(false);
        Editors e = sftest::editorsOf(*form);
        // The protocol list handler runs before a protocol is selected, and the check skips the
        // call if no such handler is registered.
        if (auto h = e.handlers.value(QStringLiteral("commsProtocolList"))) h();
        if (k.sameProtocol) sftest::selectWithHandler(e, QStringLiteral("cbCommsProtocol"), k.protocol);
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
        // Every group has to report a change, so the busy window must differ from a fresh one in
        // each of them. A group filled with default values would fail here even if the comparison
        // were right.
        for (int g = 0; g < audit::kGroups; ++g) {
            EXPECT_TRUE(r.relayChanged[g]) << g;
            EXPECT_TRUE(outcomes[g].relayUpdated && !outcomes[g].templateUpdated && !outcomes[g].leftAsIs)
                << g;
        }
        // This checks the entire text, including rows the comparison passes over. That is why the
        // CANbus base address and the drive texts were copied in by hand before.
        const QStringList after = render();
        // Equal sizes are required first, because the loop reads both lists with the same index.
        ASSERT_EQ(after.size(), busy.size()) << k.protocol;
        for (int i = 0; i < busy.size(); ++i)
            ASSERT_EQ(after[i].toStdString(), busy[i].toStdString())
                << "protocol " << k.protocol << " line " << i;
        // A second pass finds nothing left to ask.
        compare(templ);
        EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.lastText().toStdString();
    }
}

// One difference answered each way: the question, and what each answer
// changes (editor and relay flag, template line, or neither).
TEST_F(CompareTest, EarthLeakageTypeAnsweredYesNoOrCancel) {
    controls().combo(QStringLiteral("cbEL_Selector"))->setItemIndexQuiet(0);
    const QStringList relay = render();
    const QString r = relay[16].mid(25, 4);
    ASSERT_EQ(r, QStringLiteral("INST"));
    const int elBefore = controls().combo(QStringLiteral("cbEL_Selector"))->itemIndex();
    struct Case {
        int answer;
        int elIndex;
        bool relayChanged, templateChanged;
        audit::GroupOutcome outcome;
        QString templateLine16;
    };
    // The expected line is built with a plain replace at position 25 rather than with patch(), so
    // a wrong column in the helper would show up as a difference.
    QString idmt = relay[16];
    idmt.replace(25, 4, QStringLiteral("IDMT"));
    const Case cases[] = {
        {ctl::Yes, 1, true, false, {true, false, false}, idmt},
        {ctl::No, elBefore, false, true, {false, true, false}, relay[16]},
        {ctl::Cancel, elBefore, false, false, {false, false, true}, idmt},
    };
    for (const Case& k : cases) {
        // The Yes case leaves the selector at IDMT, so the start value is restored before each
        // case; otherwise the next comparison would find nothing to ask.
        controls().combo(QStringLiteral("cbEL_Selector"))->setItemIndexQuiet(elBefore);
        // The saved mark is set first so that its loss after Yes can be seen.
        form->shell().st.SettingsSaved = true;
        QStringList templ = relay;
        patch(templ, 16, 26, QStringLiteral("IDMT"));
        dialogs.answers.enqueue(k.answer);
        const audit::CompareResult res = compare(templ);
        // This has to be an ASSERT, since the checks below read the first recorded question.
        ASSERT_EQ(dialogs.shown.size(), 1) << k.answer;
        EXPECT_EQ(dialogs.shown[0].text,
                  question(QStringLiteral("Template earth leakage trip type does not match :"),
                           QStringLiteral("IDMT"), QStringLiteral("INST")));
        EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("Audit compare error"));
        EXPECT_EQ(dialogs.shown[0].buttons, ctl::Yes | ctl::No | ctl::Cancel);
        EXPECT_EQ(dialogs.shown[0].kind, ctl::MsgKind::Confirmation);
        EXPECT_EQ(controls().combo(QStringLiteral("cbEL_Selector"))->itemIndex(), k.elIndex);
        EXPECT_EQ(res.relayChanged[audit::Protection], k.relayChanged);
        EXPECT_EQ(res.templateChanged, k.templateChanged);
        EXPECT_EQ(outcomes[audit::Protection].relayUpdated, k.outcome.relayUpdated);
        EXPECT_EQ(outcomes[audit::Protection].templateUpdated, k.outcome.templateUpdated);
        EXPECT_EQ(outcomes[audit::Protection].leftAsIs, k.outcome.leftAsIs);
        EXPECT_EQ(templ[16], k.templateLine16);
        for (int i = 0; i < relay.size(); ++i)
            if (i != 16) {
                ASSERT_EQ(templ[i], relay[i]) << i;
            }
        // Yes is a user's change: the block's caption and the unsaved mark.
        EXPECT_EQ(controls()
                      .group(QStringLiteral("ParamSettings"))
                      ->caption()
                      .endsWith(QStringLiteral(" - User Settings")),
                  k.relayChanged);
        EXPECT_EQ(form->shell().st.SettingsSaved, !k.relayChanged);
        // The caption ending is put back because Yes leaves " - User Settings" on it, and the No
        // and Cancel cases expect it to be absent.
        controls().group(QStringLiteral("ParamSettings"))->setEnding(ctl::CaptionGroup::FromRelay);
    }
}

// Rows with rules of their own: the CT model's No also writes the header's
// model, the CT ratio's Yes splits at ":", two answers in one group set both
// outcome flags.
TEST_F(CompareTest, CtModelAndRatio) {
    controls().combo(QStringLiteral("cbRelMod"))->setItemIndexQuiet(2);
    const QStringList relay = render();
    QStringList templ = relay;
    const QString model = relay[19].mid(25, 6);
    ASSERT_EQ(relay[5].mid(45, 6), model);
    patch(templ, 19, 26, QStringLiteral("VQ 300"));
    patch(templ, 5, 46, QStringLiteral("VQ 300"));
    patch(templ, 20, 26, QStringLiteral("100:5 "));
    // Answers are used in the order the questions come: No goes to the CT model and Yes to the
    // ratio. The patched header model raises no question of its own, hence two questions for three
    // patches.
    dialogs.answers << ctl::No << ctl::Yes;
    const audit::CompareResult res = compare(templ);
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_EQ(dialogs.shown[0].text, question(QStringLiteral("Template Vorquel CT model does not match :"),
                                              QStringLiteral("VQ 300"), model));
    EXPECT_EQ(templ[19], relay[19]);
    EXPECT_EQ(templ[5], relay[5]);
    // Yes on "100:5 " sets two editors from one piece: 100 before the colon and 5 after it, with
    // the trailing blank ignored.
    EXPECT_EQ(controls().spin(QStringLiteral("seCTprim"))->value(), 100);
    EXPECT_EQ(controls().spin(QStringLiteral("seCTsec"))->value(), 5);
    EXPECT_TRUE(res.relayChanged[audit::Protection]);
    EXPECT_TRUE(outcomes[audit::Protection].relayUpdated && outcomes[audit::Protection].templateUpdated);
    EXPECT_FALSE(outcomes[audit::Protection].leftAsIs);
}

// Truth-table masks are compared as numbers over all eight rows.
TEST_F(CompareTest, TruthTableMask) {
    controls().edit(QStringLiteral("ebLF1_Table"))->setText(QStringLiteral("0"));
    const QStringList relay = render();
    for (QStringList::size_type answer : {ctl::Yes, ctl::No}) {
        QStringList templ = relay;
        // Two of the eight rows are set, giving the mask 1 + 4 = 5 against 0 in the relay. Both
        // rows belong to one table, so they lead to one question showing the masks.
        patch(templ, 52, 11, QStringLiteral("1 "));
        patch(templ, 56, 11, QStringLiteral("1 "));
        dialogs.answers.enqueue(int(answer));
        compare(templ);
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(dialogs.shown[0].text,
                  question(QStringLiteral("Template logic function 1 mask value does not match :"),
                           QStringLiteral("5"), QStringLiteral("0")));
        if (answer == ctl::Yes) {
            EXPECT_EQ(controls().edit(QStringLiteral("ebLF1_Table"))->text(), QStringLiteral("5"));
            EXPECT_TRUE(outcomes[audit::Logic].relayUpdated);
            // The relay side is put back to 0 because the template for the No round is cut from
            // the text rendered before the loop.
            controls().edit(QStringLiteral("ebLF1_Table"))->setText(QStringLiteral("0"));
        } else {
            // No has to rewrite every row of the table, not just the first that differs, for the
            // template to equal the relay text again.
            EXPECT_EQ(templ, relay);
            EXPECT_TRUE(outcomes[audit::Logic].templateUpdated);
        }
    }
}

// Modbus/TCP: a bit names its word and bit in the question; Yes fills the cell.
TEST_F(CompareTest, ModbusTcpBit) {
    sftest::makeBusy(*form, 4, 0);
    // The caption starts with the relay ending, so the " - User Settings" found at the end can
    // only come from the Yes answer.
    controls().group(QStringLiteral("gbIntCommsOuterBorder"))->setEnding(ctl::CaptionGroup::FromRelay);
    QTableWidget* bits = controls().grid(QStringLiteral("IntCommsModbusTCP_AssBits"));
    // Grid row 4 and column 1 stand for bit 3 of word 0, one higher than the bit and word numbers.
    // Entry 0 of the bit list is the relay's value.
    config::fieldbus::setCellIndex(bits, 4, 1, 0);
    const QStringList relay = render();
    const int h = heading(relay);
    const QString wanted = config::fieldbus::bitList()[5].trimmed();
    QStringList templ = relay;
    // Bit rows begin at heading + 7, so bit 3 is at heading + 10. The text is padded to 30
    // characters to cover the whole field; a shorter one could leave the end of the old entry
    // behind.
    patch(templ, h + 7 + 3, 35, wanted.leftJustified(30));
    compare(templ);
    ASSERT_EQ(dialogs.shown.size(), 1);
    const QString zero = config::fieldbus::bitList()[0].trimmed();
    EXPECT_EQ(dialogs.shown[0].text,
              QStringLiteral(
                  "Template internal Modbus/TCP configuriable bit selection does not match :\rWord 0 Bit 3"
                  "\r- Template value = ") +
                  wanted.leftJustified(30) + QStringLiteral("\r- Vorquel value = ") +
                  relay[h + 10].mid(34, 30) +
                  QStringLiteral(
                      "\r\rYes = Update relay value\rNo = Update template value\rCancel = Leave both as is"));
    // The text line holds the entry padded to its column, so it is trimmed before being compared
    // with the list entry.
    EXPECT_EQ(relay[h + 10].mid(34, 30).trimmed(), zero);
    EXPECT_EQ(config::fieldbus::cellText(bits, 4, 1), wanted);
    EXPECT_TRUE(controls()
                    .group(QStringLiteral("gbIntCommsOuterBorder"))
                    ->caption()
                    .endsWith(QStringLiteral(" - User Settings")));
    EXPECT_TRUE(outcomes[audit::IntComms].relayUpdated);
}

// A different protocol: Yes loads the template's protocol without further
// questions; No explains and compares nothing more; Cancel leaves both.
TEST_F(CompareTest, ProtocolType) {
    makeForm(false);
    sftest::makeBusy(*form, 2, 0);
    const QStringList modbus = render();
    makeForm(false);
    Editors e = sftest::editorsOf(*form);
    sftest::selectWithHandler(e, QStringLiteral("cbCommsProtocol"), 3);
    const QStringList canbus = render();
    const int h = heading(canbus);
    // Yes comes last because it switches the window to protocol 2, while No and Cancel need
    // protocol 3 still selected on the relay side.
    for (int answer : {ctl::No, ctl::Cancel, ctl::Yes}) {
        // The template is a mixture: six lines from the heading on are Modbus-RTU, everything else
        // is the relay's own CANbus text. This leaves the communication block as the sole
        // difference.
        QStringList templ = canbus;
        for (int i = h; i < h + 6; ++i)
            templ[i] = modbus[heading(modbus) + i - h];
        const QStringList before = templ;
        dialogs.answers.enqueue(answer);
        const audit::CompareResult res = compare(templ);
        EXPECT_EQ(dialogs.shown[0].text,
                  question(QStringLiteral("Template internal communication type selection does not match :"),
                           QStringLiteral("Modbus-RTU          "), QStringLiteral("CANbus              ")));
        // The template text stays the same for all three answers, No included, since a protocol
        // block is not rewritten row by row.
        EXPECT_EQ(templ, before);
        EXPECT_FALSE(res.templateChanged);
        const audit::GroupOutcome& o = outcomes[audit::IntComms];
        switch (answer) {
        case ctl::No:
            // The first question is followed by a notice with an Ok button alone, which makes two
            // dialogs for one difference.
            ASSERT_EQ(dialogs.shown.size(), 2);
            EXPECT_EQ(dialogs.shown[1].text,
                      QStringLiteral("Due to the complexity of the communication module settings, "
                                     "recreate the template of the Vorquel with the correct "
                                     "communication settings."));
            EXPECT_EQ(dialogs.shown[1].buttons, ctl::Ok);
            EXPECT_EQ(dialogs.shown[1].caption, QStringLiteral("Audit compare error"));
            // The group is flagged as template updated although neither the text nor
            // templateChanged has changed; here the flag records the answer given, not an edit.
            EXPECT_TRUE(o.templateUpdated && !o.relayUpdated && !o.leftAsIs);
            break;
        case ctl::Cancel:
            EXPECT_EQ(dialogs.shown.size(), 1);
            EXPECT_TRUE(o.leftAsIs && !o.relayUpdated && !o.templateUpdated);
            break;
        default:
            EXPECT_EQ(dialogs.shown.size(), 1);
            EXPECT_TRUE(res.relayChanged[audit::IntComms]);
            EXPECT_TRUE(o.relayUpdated && !o.leftAsIs);
            EXPECT_EQ(controls().combo(QStringLiteral("cbCommsProtocol"))->itemIndex(), 2);
            // The address is read from the template's block, three lines below its heading, at
            // positions 25 to 27. It shows that Yes loads the module's values and not just the
            // protocol selection.
            EXPECT_EQ(controls().spin(QStringLiteral("seCommsAddr"))->value(),
                      modbus[heading(modbus) + 3].mid(25, 3).toInt());
            EXPECT_EQ(render().mid(h, 6), modbus.mid(heading(modbus), 6));
            break;
        }
        EXPECT_EQ(controls().combo(QStringLiteral("cbCommsProtocol"))->itemIndex(),
                  answer == ctl::Yes ? 2 : 3);
    }
}

// A template value an editor cannot take exactly is logged and left alone;
// a missing label skips its row. The comparison goes on either way.
TEST_F(CompareTest, ValuesThatCannotBeTakenAreLoggedAndLeft) {
    const QStringList relay = render();
    struct Case {
        int line, col;
        QString value;
        const char* editor;
        QString log;
        bool asked;
    };
    // The limits in the expected message are read from the editor, so the test still holds if the
    // range of the spin box changes.
    auto* stall = controls().spin(QStringLiteral("seRunStallTripLev"));
    // The first four values differ from the relay, so a question is asked and the Yes then fails
    // on conversion, range, missing colon or unknown list entry. The last case spoils the label
    // instead, with a letter l in "0l." where the digit 1 belongs. Its row cannot be found, so
    // only a message appears.
    const Case cases[] = {
        {11, 26, QStringLiteral("1x0"), "seMLC",
         QStringLiteral("Template MLC 1 value \"1x0\" not applied (not a number); left as is."), true},
        {26, 26, QStringLiteral("999"), "seRunStallTripLev",
         QStringLiteral(
             "Template running stall trip level \"999\" not applied (outside %1 to %2); left as is.")
             .arg(stall->minValue())
             .arg(stall->maxValue()),
         true},
        {20, 26, QStringLiteral("100-5 "), "seCTprim",
         QStringLiteral("Template CT ratio \"100-5 \" not applied (no \":\"); left as is."), true},
        {75, 12, QStringLiteral("Bogus           "), "cbTmrA_Start",
         QStringLiteral(
             "Template timer A start input selection \"Bogus               \" not applied (not in the list); "
             "left as is."),
         true},
        {11, 2, QStringLiteral("Max. load setting 0l. :"), "seMLC",
         QStringLiteral(
             "Template MLC 1 value not compared: \"Max. load setting 01. :\" missing from the template."),
         false},
    };
    for (const Case& k : cases) {
        QStringList templ = relay;
        patch(templ, k.line, k.col, k.value);
        // The whole rendered text is kept, not one editor's value, so a half-applied piece such as
        // a changed CT primary with an old secondary would be caught too.
        const QString editorBefore = render().join(QLatin1Char('\n'));
        // compare() lets messages pile up, and the check below expects exactly one.
        logLines.clear();
        const audit::CompareResult res = compare(templ);
        EXPECT_EQ(dialogs.shown.size(), k.asked ? 1 : 0) << k.editor;
        EXPECT_EQ(logLines, QStringList{k.log});
        EXPECT_EQ(render().join(QLatin1Char('\n')), editorBefore) << k.editor;
        EXPECT_FALSE(res.relayChanged[audit::Protection] || res.relayChanged[audit::Logic]);
        const audit::GroupOutcome& o = outcomes[k.line < 52 ? audit::Protection : audit::Logic];
        // A refused value counts as left as is even though the answer was Yes. A row skipped for
        // its missing label sets no flag, as nobody was asked about it.
        EXPECT_EQ(o.leftAsIs, k.asked);
        EXPECT_FALSE(o.relayUpdated);
    }
}

// The voltage list the firmware shows takes Yes: the long list by its texts
// from "Rev 5c" on, the short one by trimmed text below it and at "Rev 00".
TEST_F(CompareTest, VoltageByFirmware) {
    struct Case {
        const char* revision;
        const char* piece;
        const char* list;
        int index;
    };
    // The two lists have their own numbering, so the index is valid only for the list named beside
    // it. "Rev 5c" and "Rev 5b" are the two sides of the limit.
    const Case cases[] = {
        {"Rev 5c", "2k2 / 110V", "cbVSelector01", 26},
        {"Rev 5c", "123V      ", "cbVSelector01", 0},
        {"Rev 5b", "950V      ", "cbVSelector", 6},
        {"Rev 00", "3k3 / 110V", "cbVSelector", 8},
    };
    for (const Case& k : cases) {
        // The revision is set before render() and compare(), because it decides which voltage list
        // is used. Both lists then start at index 1, which no case expects, so a Yes that does
        // nothing cannot pass.
        controls().memo(QStringLiteral("mbSW_Rev"))->setText(QString::fromLatin1(k.revision));
        controls().combo(QStringLiteral("cbVSelector"))->setItemIndexQuiet(1);
        controls().combo(QStringLiteral("cbVSelector01"))->setItemIndexQuiet(1);
        QStringList templ = render();
        // Pieces are ten characters wide with their blanks, so "123V      " leaves nothing of the
        // previous voltage behind it.
        patch(templ, 31, 26, QString::fromLatin1(k.piece));
        compare(templ);
        EXPECT_EQ(dialogs.shown.size(), 1) << k.revision;
        EXPECT_EQ(controls().combo(QString::fromLatin1(k.list))->itemIndex(), k.index)
            << k.revision << " " << k.piece;
    }
}

// Serial number and revision change only the template, and only on Yes.
TEST_F(CompareTest, SerialAndRevision) {
    controls().memo(QStringLiteral("mbSerialNum"))->setText(QStringLiteral("40012345"));
    const QStringList relay = render();
    QStringList templ = relay;
    patch(templ, 3, 54, QStringLiteral("40099999"));
    patch(templ, 3, 84, QStringLiteral("Rev 4a"));
    // Yes has another meaning here than in the other rows: it copies the relay's value into the
    // template. The first answer is for the serial number, the second for the revision.
    dialogs.answers << ctl::Yes << ctl::No;
    const audit::CompareResult res = compare(templ);
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_EQ(dialogs.shown[0].text,
              QStringLiteral("Template serial number does not match :\r- Template value = 40099999\r"
                             "- Vorquel value = 40012345\r\rYes = Update template value\rNo = Leave as is"));
    EXPECT_EQ(dialogs.shown[0].buttons, ctl::Yes | ctl::No);
    // Sections 0 to 2 are the heading and the two values; the lines explaining the answers are
    // left out of this check.
    EXPECT_EQ(
        dialogs.shown[1].text.section(QLatin1Char('\r'), 0, 2),
        QStringLiteral("Template revision does not match :\r- Template value = Rev 4a\r- Vorquel value = ") +
            relay[3].mid(83, 6));
    EXPECT_TRUE(res.templateChanged);
    // Yes brought in the relay's serial number, while No left the patched revision in the same
    // line alone.
    EXPECT_EQ(templ[3].mid(53, 8), QStringLiteral("40012345"));
    EXPECT_EQ(templ[3].mid(83, 6), QStringLiteral("Rev 4a"));
    // These two rows belong to no group, so no outcome flag may be set even though the template
    // did change.
    for (const audit::GroupOutcome& o : outcomes)
        EXPECT_FALSE(o.any());
}

} // namespace
