// Control logic, starter configuration and output relay blocks: their code
// tables, frames, decoders, writers and whole flows on the simulated relay.
#include "config/LogicBlock.h"
#include "support/SimLink.h"
#include "config/RelaysBlock.h"
#include "config/StarterBlock.h"
#include "controls/SpinEdit.h"
#include "link/Protocol.h"
#include "sim/SimPort.h"
#include "support/Fixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <functional>
#include <QTableWidget>

using config::Conv;

namespace {

// The index in this list is the starter type number used throughout the tests: 0 is the plain
// protection relay, 3 Star Delta, 6 Dahlander Reversal, 11 OCB DOL. Inserting or reordering
// entries changes the meaning of those numbers, and the texts are also what the mbStarterType memo
// must show.
const QStringList kStarterTypes = {"Protection Relay",   "DOL Starter",         "DOL Reversal Starter",
                                   "Star Delta Starter", "Star Delta Reversal", "Dahlander Starter",
                                   "Dahlander Reversal", "Pole-Changing",       "Pole-Changing Rev.",
                                   "Soft Starter",       "Rev. Soft Starter",   "OCB DOL Starter"};

} // namespace

// Gives the tests short access to the two blocks and their controls. The tests use three views of
// the same data: a field's table position p counts from 1 at the key letter, so it is index p in a
// sent frame, which starts with '*', and index p - 1 in a stored record, which has neither '*' nor
// '#'. For example the LF2 table at position 14 is read with mid(14, 3) from a frame but replaced
// at 13 in a record.
class LogicStarterTest : public FormFixture {
protected:
    // Looked up on each call instead of kept, because makeForm() gives the test a new form and a
    // stored reference would point into the old one. The form must exist, as the result of
    // findChild is dereferenced unchecked.
    config::LogicBlock& logic() { return *form->findChild<config::LogicBlock*>(); }
    config::StarterBlock& starter() { return *form->findChild<config::StarterBlock*>(); }
    ctl::ComboList* combo(const char* n) { return controls().combo(QString::fromLatin1(n)); }
    ctl::SpinEdit* spin(const char* n) { return controls().spin(QString::fromLatin1(n)); }
    QLineEdit* edit(const char* n) { return controls().edit(QString::fromLatin1(n)); }
    QString caption(const char* g) { return controls().group(QString::fromLatin1(g))->caption(); }

    // The settings page's starter type selector; a stand-in while that page
    // does not provide one.
    ctl::ComboList* starterType() {
        if (!controls().has(QStringLiteral("cbStarterType"))) {
            // The form is the parent, so the selector goes away with it. After makeForm() it has
            // to be created again, which is why tests call setStarterType() once more for the new
            // form.
            auto* cb = new ctl::ComboList(form.get());
            cb->setObjectName(QStringLiteral("cbStarterType"));
            cb->setItems(kStarterTypes);
            cb->setItemIndexQuiet(0);
            // Registered by name so that the has() check finds it next time and combo() can return
            // it.
            form->shell().controls.add(cb);
        }
        return combo("cbStarterType");
    }
    void setStarterType(int index) {
        auto* cb = starterType();
        // With signals blocked, changing the type runs no connected handler. A test that wants the
        // page to follow the type calls tsStartersShow() or tsLogicShow() itself. An index of -1
        // leaves the selector without a selection.
        const QSignalBlocker block(cb);
        cb->setCurrentIndex(index);
    }
    // Takes a record as it is stored, key letter first and without '*' and '#', and hands it
    // straight to the dispatcher, so no port or timing is involved.
    void feedRecord(const QByteArray& payload) { form->dispatcher().ComDataPacket1Packet(payload); }
};

// ---- tables -------------------------------------------------------------------

TEST_F(LogicStarterTest, EveryTableNameIsAControlOfItsKind) {
    // Walks a field table in record order. The first field must start at position 2, right after
    // the key letter, and the last must end at the given position; a gap, an overlap or a missing
    // row breaks the chain of positions.
    auto check = [&](std::span<const config::FieldRow> rows, int first, int last) {
        int next = first;
        for (const config::FieldRow& f : rows) {
            SCOPED_TRACE(f.control);
            EXPECT_EQ(f.pos, next); // contiguous, in record order
            // Continues from the row's own position, not from the expected one, so a misplaced row
            // is reported where it stands and does not make the whole rest of the table fail.
            next = f.pos + f.width;
            const QString n = QString::fromLatin1(f.control);
            // The conversion decides which kind of control a row may name. The three numeric
            // conversions share the spin edit; looking a name up as the wrong kind is expected to
            // throw.
            switch (f.conv) {
            case Conv::Index:
                EXPECT_NO_THROW(controls().combo(n));
                break;
            case Conv::Spin:
            case Conv::Per20:
            case Conv::Per50:
                EXPECT_NO_THROW(controls().spin(n));
                break;
            case Conv::TableText:
                EXPECT_NO_THROW(controls().edit(n));
                break;
            }
        }
        EXPECT_EQ(next - 1, last);
    };
    // The W record has 160 digits at positions 2 to 161 and the Q record 96 digits at 2 to 97,
    // which gives frames of 163 and 99 characters with the key letter, '*' and '#'.
    check(config::kLogicFields, 2, 161);
    check(config::kStarterFields, 2, 97);
    int pos = 2;
    // The O record is three digits per coil, so coil n sits at position 2 + 3(n - 1): coil 3 at 8,
    // coil 8 at 23. A row names two combos, one on the logic page and one on the starter page,
    // that share this position.
    for (const auto& c : config::relays::kCoils) {
        EXPECT_EQ(c.pos, pos);
        pos += 3;
        EXPECT_NO_THROW(controls().combo(QString::fromLatin1(c.logicCoil)));
        EXPECT_NO_THROW(controls().combo(QString::fromLatin1(c.starterCoil)));
    }
    for (const char* n : {"pLogFuncTableCalc", "gbRelayCoils", "pExpRelayCoils", "GB_RelCoilsStarters",
                          "pExtRelCoils", "gbStarterTripFlags", "gbActivityFlags"})
        EXPECT_NO_THROW(controls().widget(QString::fromLatin1(n))) << n;
    EXPECT_NO_THROW(controls().grid(QStringLiteral("sgLogFuncTable")));
    EXPECT_NO_THROW(controls().memo(QStringLiteral("mbStarterType")));
    for (const char* n : {"stRelay_1", "stStarterOP_1", "stStarterOP_5", "stS1", "stS4", "labStarterOP_8"})
        EXPECT_NO_THROW(controls().label(QString::fromLatin1(n))) << n;
    for (const char* n : {"bLogFuncTransf", "bFactDefaultStarters"})
        EXPECT_NO_THROW(controls().button(QString::fromLatin1(n))) << n;
}

TEST_F(LogicStarterTest, SelectorListsHoldTheirItemsInOrder) {
    // Item order is part of the protocol, since the index of a selection is what goes into the W
    // and Q frames: item 156 is sent as "156". The cases sample the ends of the item groups, so an
    // item added or lost in between shifts a later sample.
    struct Case {
        const char* control;
        int count;
        std::vector<std::pair<int, const char*>> items;
    };
    // The samples can be checked against each other: PLC_Input_1 at 78 and PLC_Input_16 at 93 are
    // 15 apart, and in the 60-item lists the same inputs run from 44 to 59, the last item.
    const Case cases[] = {
        {"cbLF1_InputA", 157,
         {{0, "Zero ('0')"}, {3, "VoltPresentF"}, {36, "MainTripFlag"}, {38, "! Timer_A delay"}, {45, "RTClock"},
          {62, "! LogicFunc_6"}, {63, "DigFldInput_1"}, {78, "PLC_Input_1"}, {93, "PLC_Input_16"}, {94, "Restart"},
          {99, "TC > WarnLev"}, {103, "SystemFail_tf"}, {104, "RTD1 Hi_wf"}, {109, "RTD1 Lo_tf"},
          {128, "AnaIn1 Hi_wf"}, {151, "AnaOut2 Lo_tf"}, {152, "Flasher (1Hz)"}, {156, "Pulse3sOn3sOff"}}},
        {"cbExtReset", 60,
         {{2, "InService"}, {5, "Timer_A (m/s)"}, {16, "! Counter_B"}, {28, "! LogicFunc_6"}, {43, "DigFldInput_15"},
          {59, "PLC_Input_16"}}},
        {"cbLocStop", 60, {{6, "! Timer_A (m/s)"}, {29, "DigFldInput_1"}, {44, "PLC_Input_1"}}},
        {"cbControlSelectorLsb", 33, {{1, "One ('1')"}, {2, "DigFldInput_1"}, {16, "DigFldInput_15"}, {32, "PLC_Input_16"}}},
        {"cbRL1_input", 37,
         {{2, "StarterOutp_1"}, {7, "PreStartWarnF"}, {8, "DC BreakingF"}, {10, "BackSpinFlag"}, {11, "Timer_A"},
          {18, "! Timer_B (m/s)"}, {36, "! LogicFunc_6"}}},
        {"cbExtRelay_8_Input", 157, {{156, "Pulse3sOn3sOff"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        auto* cb = combo(c.control);
        // Fatal on purpose: with a wrong count the item checks that follow would just add noise.
        ASSERT_EQ(cb->count(), c.count);
        for (const auto& [i, text] : c.items)
            EXPECT_EQ(cb->itemText(i), QString::fromLatin1(text)) << i;
    }
    // Starter coil items stand for signal codes.
    const std::pair<int, int> codes[] = {{0, 0}, {1, 1}, {2, 180}, {6, 184}, {10, 188}, {11, 37}, {24, 50}, {36, 62}};
    // The starter coil list is not sent by index. The samples fit three runs: 0 and 1 stand for
    // themselves, 2 to 10 give index + 178, and 11 to 36 give index + 26, so 6 becomes 184 and 24
    // becomes 50. Both directions are checked, as writing uses one and decoding the other.
    for (const auto& [index, code] : codes) {
        EXPECT_EQ(config::relays::starterCoilCode(index), code);
        EXPECT_EQ(config::relays::starterCoilIndex(code), index);
    }
    // The list has 37 items, so 37 is the first index past its end and has no code.
    EXPECT_EQ(config::relays::starterCoilCode(37), -1);
    // A code without an item in this list falls back to item 0, unlike the logic page, where a
    // code past the list leaves no selection.
    EXPECT_EQ(config::relays::starterCoilIndex(4), 0); // a protection flag
}

// ---- frames -------------------------------------------------------------------

TEST_F(LogicStarterTest, FramesOfTheFreshPages) {
    // Receives the control that stops a frame from being built. It starts as nullptr and must
    // still be so after three good builds; callers that don't need it may pass nullptr.
    QWidget* failed = nullptr;
    // Tables 0, inputs 0, timers 1 s = 20, clock 0, counters 1, E-stop "One",
    // pulse generator 10 min / 10 %, external reset 0, warning level 100.
    const QByteArray lf = "000000000000";
    // The literals are split at field groups: six logic functions of 12 digits fill positions 2 to
    // 73, timer A starts at 74, timer B at 85, the E-stop is at 132, the external reset at 156 and
    // the warning level at 159.
    EXPECT_EQ(logic().buildFrame(&failed), "*W" + lf + lf + lf + lf + lf + lf +
                                               "00020000000" "00020000000" "000000000000" "001000000000"
                                               "001000000000" "001" "000000000000" "000010010" "000" "100#");
    EXPECT_EQ(logic().buildFrame(nullptr).size(), 163);
    // The 60 zeros are twenty three-digit selections at positions 2 to 61; the numeric fields
    // begin at 62. The single "001" at 86 is seStarMaxTime, whose minimum is 1.
    EXPECT_EQ(starter().buildFrame(&failed), "*Q" + QByteArray(60, '0') + "00000" "000" "000" "00000" "000" "00000" "001"
                                                 "000" "000" "000#");
    // The flag picks the coil set: false reads the combos of the logic page, true those of the
    // starter page. Both give the same 24-digit layout.
    EXPECT_EQ(config::relays::buildFrame(form->shell(), false, &failed), "*O000000000000000000000000#");
    EXPECT_EQ(failed, nullptr);
}

TEST_F(LogicStarterTest, FrameFieldsCarryTheirConversions) {
    // 300 does not fit in a byte but does fit the three-digit field, and the frame carries the
    // text as typed.
    edit("ebLF2_Table")->setText("300");
    combo("cbLF6_InputC")->setCurrentIndex(156);
    // 3000 s times 20 is 60000, which still fits the five digits of the field.
    spin("seTmrB_TimeLim")->setValue(3000);
    spin("seTC_WarnLevel")->setValue(85);
    combo("cbExtReset")->setCurrentIndex(59);
    const QByteArray w = logic().buildFrame(nullptr);
    EXPECT_EQ(w.mid(14, 3), "300");   // LF2 table
    EXPECT_EQ(w.mid(71, 3), "156");   // LF6 input C
    EXPECT_EQ(w.mid(85, 5), "60000"); // timer B x 20
    EXPECT_EQ(w.mid(156, 3), "059");  // external reset
    EXPECT_EQ(w.mid(159, 3), "085");

    // The location inputs go lsb first; ms times in steps of 50.
    combo("cbControlSelectorLsb")->setCurrentIndex(5);
    combo("cbControlSelectorMsb")->setCurrentIndex(7);
    spin("seFeedbackTime")->setValue(2000);
    // The raw text is not yet taken over as the spin edit's value, but the frame has to use it.
    // 1025 / 50 is 20.5 and the fraction is dropped, giving "020".
    spin("seDC_BreakTime")->setRawText("1025"); // typed, not yet left
    // This time is sent unscaled, padded to five digits.
    spin("sePreWarnTime")->setValue(999);
    combo("cbFeedback")->setCurrentIndex(2);
    const QByteArray q = starter().buildFrame(nullptr);
    EXPECT_EQ(q.mid(2, 3), "005");
    EXPECT_EQ(q.mid(5, 3), "007");
    EXPECT_EQ(q.mid(62, 5), "00999");
    EXPECT_EQ(q.mid(70, 3), "040");
    EXPECT_EQ(q.mid(78, 3), "020"); // 1025 / 50
    EXPECT_EQ(q.mid(95, 3), "002");
    EXPECT_EQ(q.size(), 99);

    // Index 4 becomes code 182 in the third group of the frame, and index 36 becomes 62 in the
    // eighth.
    combo("cbRL3_input")->setCurrentIndex(4); // StarterOutp_3
    combo("cbRL8_input")->setCurrentIndex(36);
    EXPECT_EQ(config::relays::buildFrame(form->shell(), true, nullptr), "*O000000182000000000000062#");
}

// ---- round trips through the simulated relay -------------------------------------

TEST_F(LogicStarterTest, RoundTripsThroughTheSimulatedRelay) {
    connectIdle();
    // Type 0 sends a received O record to the coils of the logic page, the same set the frame
    // below is built from with false.
    setStarterType(0);
    // A relay of its own, used without a port: frames go in with handleFrame() and the stored
    // records are read back with record().
    sim::SimRelay relay;
    // Distinctive values in every kind of field.
    edit("ebLF1_Table")->setText("128");
    edit("ebLF3_Table")->setText("7");
    combo("cbLF4_InputB")->setCurrentIndex(99);
    spin("seTmrA_TimeLim")->setValue(2999);
    spin("seRTC_StopMin")->setValue(59);
    spin("seCntrB_CntLimit")->setValue(250);
    combo("cbE_Stop_Input")->setCurrentIndex(63);
    spin("sePG_DutyCycle")->setValue(99);
    combo("cbExtReset")->setCurrentIndex(44);
    combo("cbControlSelectorLsb")->setCurrentIndex(17);
    combo("cbControlSelectorMsb")->setCurrentIndex(2);
    combo("cbAutoStop")->setCurrentIndex(59);
    spin("seRestartTime")->setValue(600);
    spin("seUnAuthCrntTime")->setValue(1950);
    combo("cbFeedback")->setCurrentIndex(30);
    combo("cbExtRelay_5_Input")->setCurrentIndex(152);

    // Kept as the reference for the end of the test, so they must be built before the pages are
    // cleared.
    const QByteArray w = logic().buildFrame(nullptr);
    const QByteArray q = starter().buildFrame(nullptr);
    const QByteArray o = config::relays::buildFrame(form->shell(), false, nullptr);
    relay.handleFrame(w);
    relay.handleFrame(q);
    relay.handleFrame(o);
    // mid(1, 161) drops '*' and '#', leaving the key letter and 160 digits, the form in which the
    // relay stores a record.
    EXPECT_EQ(relay.record("W"), w.mid(1, 161));
    EXPECT_EQ(relay.record("Q"), q.mid(1, 97));
    EXPECT_EQ(relay.record("O"), o.mid(1, 25));

    // Clear the pages, then read the records back.
    for (const auto& f : config::kLogicFields)
        if (f.conv == Conv::Index)
            combo(f.control)->setCurrentIndex(0);
    // Moves these fields away from the stored values. Without this a decoder that did nothing
    // would pass, as the pages would still hold what was written.
    edit("ebLF1_Table")->setText("0");
    spin("seTmrA_TimeLim")->setValue(1);
    combo("cbAutoStop")->setCurrentIndex(0);
    combo("cbControlSelectorLsb")->setCurrentIndex(0);
    spin("seUnAuthCrntTime")->setValue(0);
    combo("cbExtRelay_5_Input")->setCurrentIndex(0);
    feedRecord(relay.record("W"));
    feedRecord(relay.record("Q"));
    feedRecord(relay.record("O"));
    // Rebuilding the same bytes from the decoded pages shows that decoding undoes encoding, field
    // by field, without naming the fields here.
    EXPECT_EQ(logic().buildFrame(nullptr), w);
    EXPECT_EQ(starter().buildFrame(nullptr), q);
    EXPECT_EQ(config::relays::buildFrame(form->shell(), false, nullptr), o);
    // The decoder must also fill the byte behind the edit field, since the output table generator
    // works from that byte.
    EXPECT_EQ(logic().truthTable(1), 128);
    EXPECT_EQ(logic().truthTable(3), 7);
    EXPECT_EQ(caption("GroupBox18"), QStringLiteral(" Control Logic Functions - From Relay"));
    EXPECT_EQ(caption("GroupBox43"), QStringLiteral(" Starter Configuration - From Relay"));
    EXPECT_FALSE(st().SettingsSaved);
}

TEST_F(LogicStarterTest, ReceivedValuesAreConvertedAndClamped) {
    connectIdle();
    sim::SimRelay relay;
    // Patches one field of a good record. The position counts from 1 as in the field tables, and
    // the digits must be as wide as the field so that the record keeps its length.
    struct Case {
        const char* key;
        int pos, width;
        const char* field;
        const char* control;
        int shown;
    };
    // Conversion comes first, then the limits: 59 / 20 drops its fraction and shows 2, 0 / 20 is 0
    // and is raised to 1, and 41 * 50 is 2050 and is lowered to 2000.
    const Case cases[] = {
        {"W", 74, 5, "00059", "seTmrA_TimeLim", 2},
        {"W", 74, 5, "00000", "seTmrA_TimeLim", 1}, // clamped to the minimum
        {"W", 159, 3, "200", "seTC_WarnLevel", 100},
        {"Q", 70, 3, "040", "seFeedbackTime", 2000},
        {"Q", 70, 3, "041", "seFeedbackTime", 2000}, // 2050 clamped
        {"Q", 86, 3, "000", "seStarMaxTime", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.control) + "=" + c.field);
        // Starts from the relay's own record for each case, so earlier patches don't carry over.
        QByteArray rec = relay.record(c.key);
        rec.replace(c.pos - 1, c.width, c.field);
        feedRecord(rec);
        EXPECT_EQ(spin(c.control)->rawText(), QString::number(c.shown));
    }
    // A table number past 255 keeps its text; its byte is the low 8 bits.
    QByteArray w = relay.record("W");
    w.replace(13, 3, "300");
    feedRecord(w);
    EXPECT_EQ(edit("ebLF2_Table")->text(), QStringLiteral("300"));
    // 300 - 256 = 44, the low 8 bits of the number.
    EXPECT_EQ(logic().truthTable(2), 44);
    // A non-digit anywhere drops the whole record.
    w.replace(13, 3, "007");
    // The bad character is the last of the 161, after the good "007" for LF2. That the field still
    // shows 300 proves the record is checked as a whole before anything is applied.
    w[160] = 'x';
    feedRecord(w);
    EXPECT_EQ(edit("ebLF2_Table")->text(), QStringLiteral("300"));
}

TEST_F(LogicStarterTest, RelayCodesLandOnThePageOfTheStarterType) {
    connectIdle();
    // RL3 = 182 (StarterOutp_3), RL4 = 4 (a protection alarm), RL8 = 62.
    const QByteArray rec = "O000000182004000000000062";
    // With a starter type above 0 the record goes to the starter page, where codes pass through
    // the starter coil list: 182 is item 4, 62 is item 36, and 4 has no item and falls back to 0.
    setStarterType(3);
    feedRecord(rec);
    EXPECT_EQ(combo("cbRL3_input")->currentText(), QStringLiteral("StarterOutp_3"));
    EXPECT_EQ(combo("cbRL4_input")->itemIndex(), 0);
    EXPECT_EQ(combo("cbRL8_input")->currentText(), QStringLiteral("! LogicFunc_6"));
    EXPECT_EQ(combo("cbRelay_3_Input")->itemIndex(), 0); // the other set is untouched

    setStarterType(0);
    feedRecord(rec);
    // On the logic page the code is used directly as the index. 182 lies past the 157 items and
    // clears the selection, while 4 is a valid item here.
    EXPECT_EQ(combo("cbRelay_3_Input")->itemIndex(), -1); // past the signal list
    EXPECT_EQ(combo("cbRelay_4_Input")->currentText(), QStringLiteral("OverCrnt_af"));
    // An O record fills coils on this page but leaves the caption alone; the "From Relay" text
    // comes with the W record.
    EXPECT_EQ(caption("GroupBox18"), QStringLiteral(" Control Logic Functions"));
}

TEST_F(LogicStarterTest, RelayEchoMustMatchTheWrittenFrameExactly) {
    connectIdle();
    setStarterType(0);
    // While the relay write job runs, an incoming O record is taken as the echo of this frame and
    // compared with it. The frame has '*' and '#', the record does not.
    st().frameRelays = "*O001002003004005006007008#";
    st().txRelaysJob = true;
    // The relays are the second half of a combined write, so the progress starts at 100 of 200.
    progress().begin(QStringLiteral("Transmitting relays"), 100, 200);
    // Differs from the frame in its last digit alone. The job must stay open and the record must
    // not reach the page, so that a wrong echo can't overwrite the user's choices.
    feedRecord("O001002003004005006007009");
    EXPECT_TRUE(st().txRelaysJob);
    EXPECT_EQ(combo("cbRelay_1_Input")->itemIndex(), 0); // nothing applied
    EXPECT_EQ(progress().text(), QStringLiteral("Transmitting relays"));
    feedRecord("O001002003004005006007008");
    EXPECT_FALSE(st().txRelaysJob);
    EXPECT_EQ(combo("cbExtRelay_8_Input")->itemIndex(), 8);
    EXPECT_EQ(progress().text(), QStringLiteral("Transmitting relays complete"));
    EXPECT_EQ(progress().position(), 200);
}

// ---- writers ---------------------------------------------------------------------

TEST_F(LogicStarterTest, WritersSetFramesSumsAndJobs) {
    connectIdle();
    // Says which writes take the relay coils along. The page that owns the coils for the type does
    // so: a logic write for type 0, a starter write for types above 0. With no type selected (-1)
    // the starter write goes alone.
    struct Case {
        int starterType;
        bool logicWrite;
        bool relaysFollow;
    };
    const Case cases[] = {{0, true, true}, {3, true, false}, {0, false, false}, {11, false, true}, {-1, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.starterType << (c.logicWrite ? " logic" : " starter"));
        setStarterType(c.starterType);
        // Preset to the opposite of the expected value, so a writer that never touches the flag
        // fails in either direction. EchoConfirmed is preset to true for the same reason.
        st().txRelaysJob = !c.relaysFollow; // must be set or cleared by the writer
        st().EchoConfirmed = true;
        if (c.logicWrite)
            logic().bTxLogicControlClick();
        else
            starter().bTxStarterConfigToRLClick();
        const QByteArray& frame = c.logicWrite ? st().frameLogic : st().frameStarter;
        EXPECT_EQ(frame, c.logicWrite ? logic().buildFrame(nullptr) : starter().buildFrame(nullptr));
        // The sum runs over the payload from the key letter to the last digit, positions 1 to 161
        // or 1 to 97, without '*' and '#'.
        EXPECT_EQ(st().ExpectedEcho, rlink::payloadSum(frame.mid(1), 1, c.logicWrite ? 161 : 97));
        EXPECT_FALSE(st().EchoConfirmed);
        EXPECT_TRUE(c.logicWrite ? st().txLogicJob : st().txStarterJob);
        EXPECT_EQ(st().txRelaysJob, c.relaysFollow);
        EXPECT_TRUE(form->UpdateFailTmr.isActive());
        EXPECT_EQ(progress().text(), c.logicWrite ? QStringLiteral("Transmitting logic") : QStringLiteral("Transmitting starter"));
        // Each frame counts 100, so a write with relays following has twice the range.
        EXPECT_EQ(progress().maximum(), c.relaysFollow ? 200 : 100);
        if (c.relaysFollow) {
            // The coil frame is already built when the first write starts, from the set that
            // belongs to the starter type.
            EXPECT_EQ(st().frameRelays, config::relays::buildFrame(form->shell(), c.starterType != 0, nullptr));
        }
        // No relay answers here to end the jobs, so they are cleared by hand; a flag left set
        // could make the next case pass by accident.
        st().txLogicJob = st().txStarterJob = st().txRelaysJob = false;
    }
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(LogicStarterTest, WritesAreRefused) {
    connectIdle();
    setStarterType(0);
    // A case prepares one reason for refusal. The lambdas look controls up when they run, so they
    // act on the form made for their own case and not on the one that existed when the table was
    // built.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        bool logicWrite;
        QString message;
        const char* focus; // control left with the focus, or nullptr
    };
    const QString motor = QStringLiteral("Setting changes prohibited\r\nwhile motor is running !");
    const QString sendError = QStringLiteral("An error has occurred while sending data.");
    // The table numbers must be plain digits that fit three places, so "1x", "1000" and "-1" are
    // refused. The coil cases use the type that makes the coils follow: 0 for the logic page, 1
    // for the starter page. 0xDF has all bits set but 0x20, so just the expander bit is absent.
    const Case cases[] = {
        {"motor in service, protection relay", [&] { st().MotorInService = true; }, true, motor, nullptr},
        {"motor in service, starter", [&] { st().MotorInService = true; setStarterType(2); }, false, motor, nullptr},
        {"no selection", [&] { combo("cbLF3_InputB")->setItemIndexQuiet(-1); }, true, sendError, "cbLF3_InputB"},
        {"table not a number", [&] { edit("ebLF5_Table")->setText("1x"); }, true, sendError, "ebLF5_Table"},
        {"table too wide", [&] { edit("ebLF2_Table")->setText("1000"); }, true, sendError, "ebLF2_Table"},
        {"table negative", [&] { edit("ebLF3_Table")->setText("-1"); }, true, sendError, "ebLF3_Table"},
        {"logic coil without selection", [&] { combo("cbRelay_2_Input")->setItemIndexQuiet(-1); }, true, sendError,
         "cbRelay_2_Input"},
        {"starter selector without selection", [&] { combo("cbControlSelectorMsb")->setItemIndexQuiet(-1); }, false,
         sendError, "cbControlSelectorMsb"},
        {"starter coil without selection",
         [&] { setStarterType(1); combo("cbRL6_input")->setItemIndexQuiet(-1); }, false, sendError, "cbRL6_input"},
        {"Dahlander Reversal without the expander byte",
         [&] { setStarterType(6); st().FeatureFlags3 = 0xDF; }, false,
         QStringLiteral("The system needs a digital I/O expander module !"), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new form per case drops the states, dialogs and selections of the case before. The
        // starter type has to be set again after this, as its selector belongs to the form.
        makeForm(true);
        connectIdle();
        setStarterType(0);
        form->show();
        QWidget* other = controls().widget(QStringLiteral("seTC_WarnLevel"));
        // Focus starts on a control that no case breaks, so finding it on the named control means
        // the writer put it there.
        other->setFocus();
        // Runs last in the setup so that a case can replace the starter type 0 and the idle state
        // set above.
        c.arrange();
        if (c.logicWrite)
            logic().bTxLogicControlClick();
        else
            starter().bTxStarterConfigToRLClick();
        EXPECT_EQ(dialogs.texts(), QStringList{c.message});
        // A refusal leaves nothing half started: no job, no stored frame, no progress window and
        // no bytes sent. This also holds for a bad coil, so the main frame must not be stored
        // before the coil frame has been built.
        EXPECT_FALSE(st().txLogicJob || st().txStarterJob || st().txRelaysJob);
        EXPECT_TRUE(st().frameLogic.isEmpty() && st().frameStarter.isEmpty());
        EXPECT_FALSE(progress().isShowing());
        EXPECT_TRUE(capture->sent.isEmpty());
        // Some platforms give a test window no focus at all; then there is nothing to compare and
        // the check is skipped.
        if (c.focus && QApplication::focusWidget()) {
            EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(c.focus));
        }
    }
    // Not connected.
    makeForm(true);
    // This form was never connected. One write and one read button stand for both directions.
    logic().bTxLogicControlClick();
    starter().bRxStarterConfigFromRLClick();
    EXPECT_EQ(dialogs.texts(), (QStringList{"Please connect first !", "Please connect first !"}));
}

TEST_F(LogicStarterTest, DahlanderReversalPassesWithTheExpanderByte) {
    connectIdle();
    setStarterType(6);
    // The counterpart of the 0xDF case above: just bit 0x20 is set, and that is enough for type 6.
    // Being above 0, the type also takes its coils along.
    st().FeatureFlags3 = 0x20;
    starter().bTxStarterConfigToRLClick();
    EXPECT_TRUE(st().txStarterJob);
    EXPECT_TRUE(st().txRelaysJob);
}

TEST_F(LogicStarterTest, ReadButtonsSendAndStartTheirJobs) {
    connectIdle();
    // Set beforehand to show that a new read clears it. The relays are read as a second step after
    // the main record, so an old flag must not survive the click.
    st().readRelaysJob = true;
    logic().bRxControlLogicClick();
    EXPECT_EQ(capture->sent, QList<QByteArray>{"*?W#"});
    EXPECT_TRUE(st().readLogicJob);
    EXPECT_FALSE(st().readRelaysJob);
    EXPECT_EQ(progress().text(), QStringLiteral("Reading logics"));
    EXPECT_EQ(progress().maximum(), 200);
    // Nothing answers the request in this test, so the job is ended by hand and the sent list
    // emptied before the other button is tried.
    st().readLogicJob = false;
    capture->sent.clear();
    st().readRelaysJob = true;
    starter().bRxStarterConfigFromRLClick();
    EXPECT_EQ(capture->sent, QList<QByteArray>{"*?Q#"});
    EXPECT_TRUE(st().readStarterJob);
    EXPECT_FALSE(st().readRelaysJob);
    EXPECT_EQ(progress().text(), QStringLiteral("Reading starter"));
}

// ---- starter page --------------------------------------------------------------------

TEST_F(LogicStarterTest, StarterFactoryDefaults) {
    // Expected selections after the factory button. The local entries follow the order of the
    // names in the array below, the coils go from 1 to 8, and the last flag tells whether the two
    // location selectors return to 0.
    struct Case {
        int type;
        std::array<int, 6> local;
        std::array<int, 8> coils; // -1: keeps its value
        bool locationCleared;
    };
    // The local inputs that a type uses get consecutive items from 29, which is DigFldInput_1 in
    // the stop list; unused ones get 0. Type 10 uses four of them: 29, 30, 31 and 32. The coils
    // take starter outputs from item 2 on, followed by item 7, PreStartWarnF: type 6 has five
    // outputs, so the warning lands on coil 6.
    const Case cases[] = {
        {0, {0, 0, 0, 0, 0, 0}, {-1, -1, -1, -1, -1, -1, -1, -1}, false},
        {1, {29, 0, 0, 0, 30, 31}, {2, 7, 0, 0, 0, 0, 0, 0}, true},
        {6, {29, 30, 31, 32, 33, 34}, {2, 3, 4, 5, 6, 7, 0, 0}, true},
        {10, {29, 0, 30, 0, 31, 32}, {2, 3, 4, 5, 7, 0, 0, 0}, true},
    };
    const char* local[6] = {"cbLocStart_Ff", "cbLocStart_Fs", "cbLocStart_Rf", "cbLocStart_Rs", "cbLocInterlock", "cbLocStop"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        makeForm(true);
        setStarterType(c.type);
        // Item 9 occurs in none of the expected defaults, so a selection that still shows 9 was
        // left alone and one that shows 0 was really reset.
        for (const auto& f : config::kStarterFields)
            if (f.conv == Conv::Index)
                combo(f.control)->setItemIndexQuiet(9);
        for (const auto& coil : config::relays::kCoils)
            combo(coil.starterCoil)->setItemIndexQuiet(9);
        controls().button(QStringLiteral("bFactDefaultStarters"))->click();
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(combo(local[k])->itemIndex(), c.local[k]) << local[k];
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(combo(config::relays::kCoils[k].starterCoil)->itemIndex(), c.coils[k] < 0 ? 9 : c.coils[k]) << k;
        // For type 0 the button leaves the location selectors and coils as they are, although the
        // remote and automatic inputs below are cleared for it too.
        EXPECT_EQ(combo("cbControlSelectorMsb")->itemIndex(), c.locationCleared ? 0 : 9);
        EXPECT_EQ(combo("cbControlSelectorLsb")->itemIndex(), c.locationCleared ? 0 : 9);
        for (const char* n : {"cbRemStart_Ff", "cbRemStop", "cbAutoStart_Rs", "cbAutoInterlock"})
            EXPECT_EQ(combo(n)->itemIndex(), 0) << n;
        EXPECT_EQ(combo("cbFeedback")->itemIndex(), 2);
        // Wire form of the common timers: 10 s, 2 s, 500 ms, 5 s, 1000 ms, 0 s, 10 s, 2000 ms, 1000 ms.
        EXPECT_EQ(starter().buildFrame(nullptr).mid(62, 37), "00010" "002" "010" "00005" "020" "00000" "010" "040" "020" "002#");
        EXPECT_EQ(caption("GroupBox43"), QStringLiteral(" Starter Configuration - User Settings"));
        EXPECT_FALSE(st().SettingsSaved);
    }
}

TEST_F(LogicStarterTest, StarterTypeCaptionsAndPageLayout) {
    // Expected captions and group visibility for a type. Five spaces stand for an output or input
    // that the type does not use.
    struct Case {
        int type;
        const char* op1;
        const char* op5;
        const char* s2;
        const char* s3;
        bool flags;
        bool coils;
    };
    const Case cases[] = {
        {0, "     ", "     ", "     ", "     ", false, false},
        {6, " Fwd High Speed ", " Rev Hi Speed ", " Start - Lo Spd Fwd ", " Start - Hi Spd Rev ", true, true},
        {10, " Main - Forward ", "     ", "     ", " Start - Reverse ", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        setStarterType(c.type);
        form->show();
        // Called directly because setStarterType() blocks the signals of the selector; the
        // captions are brought up to date here.
        starter().tsStartersShow();
        EXPECT_EQ(controls().memo(QStringLiteral("mbStarterType"))->text(), kStarterTypes[c.type]);
        EXPECT_EQ(controls().label(QStringLiteral("stStarterOP_1"))->text(), QString::fromLatin1(c.op1));
        EXPECT_EQ(controls().label(QStringLiteral("stStarterOP_5"))->text(), QString::fromLatin1(c.op5));
        EXPECT_EQ(controls().label(QStringLiteral("stS2"))->text(), QString::fromLatin1(c.s2));
        EXPECT_EQ(controls().label(QStringLiteral("stS3"))->text(), QString::fromLatin1(c.s3));
        // isHidden() tells whether the group itself was hidden. isVisible() would also be false
        // when its page is not the one in front.
        EXPECT_EQ(!controls().widget(QStringLiteral("gbStarterTripFlags"))->isHidden(), c.flags);
        EXPECT_EQ(!controls().widget(QStringLiteral("GB_RelCoilsStarters"))->isHidden(), c.coils);
        logic().tsLogicShow();
        // The reverse of the starter coils: the logic page offers its relay coils for type 0
        // alone, so the user sees one coil set at a time.
        EXPECT_EQ(!controls().widget(QStringLiteral("gbRelayCoils"))->isHidden(), c.type == 0);
    }
    // Type 11 must come first and the form must stay the same, since the last check is about what
    // the label still shows after changing to type 3.
    setStarterType(11);
    starter().tsStartersShow();
    EXPECT_EQ(controls().label(QStringLiteral("labStarterOP_8"))->text(), QStringLiteral("     "));
    setStarterType(3);
    starter().tsStartersShow();
    EXPECT_EQ(controls().label(QStringLiteral("labStarterOP_8"))->text(), QStringLiteral("     ")); // never set back
}

// ---- output table generator ------------------------------------------------------------

TEST_F(LogicStarterTest, OutputTableGenerator) {
    QTableWidget* grid = controls().grid(QStringLiteral("sgLogFuncTable"));
    // Row r of the grid shows bit r - 1 of the byte, so 0x81, bits 0 and 7, gives a 1 in rows 1
    // and 8. Row 0 holds the headings.
    logic().setTruthTable(4, 0x81);
    logic().ebLF_TableClick(4);
    EXPECT_TRUE(!controls().widget(QStringLiteral("pLogFuncTableCalc"))->isHidden());
    EXPECT_EQ(controls().widget(QStringLiteral("pLogFuncTableCalc"))->x(), 237);
    QStringList row1, row8, op;
    for (int c = 0; c < 4; ++c) {
        row1 << grid->item(1, c)->text();
        row8 << grid->item(8, c)->text();
    }
    // Input cells have a leading space and the output cell has none, so the texts must be compared
    // with care.
    EXPECT_EQ(row1, (QStringList{" 0", " 0", " 0", "1"}));
    EXPECT_EQ(row8, (QStringList{" 1", " 1", " 1", "1"}));
    EXPECT_EQ(grid->item(0, 3)->text(), QStringLiteral("Op"));
    // The arguments are column, then row. Clicking the output column flips its bit: 0x81 loses bit
    // 0 and gains bit 2, which makes 0x84, or 132.
    logic().sgLogFuncTableSelectCell(3, 1); // 1 -> 0
    logic().sgLogFuncTableSelectCell(0, 2); // an input cell: nothing
    logic().sgLogFuncTableSelectCell(3, 3); // 0 -> 1
    // The edit field keeps its old number while cells are clicked; the button hands over the
    // result, updates the byte and hides the panel.
    controls().button(QStringLiteral("bLogFuncTransf"))->click();
    EXPECT_FALSE(!controls().widget(QStringLiteral("pLogFuncTableCalc"))->isHidden());
    EXPECT_EQ(edit("ebLF4_Table")->text(), QStringLiteral("132")); // rows 3 and 8: 4 + 128
    EXPECT_EQ(logic().truthTable(4), 132);
    EXPECT_EQ(caption("GroupBox18"), QStringLiteral(" Control Logic Functions - User Settings"));

    // Typing 300 and writing: the byte becomes 44 and the generator shows it.
    connectIdle();
    edit("ebLF2_Table")->setText("300");
    // The frame carries the typed 300, while the byte kept for the generator takes the low 8 bits,
    // 300 - 256 = 44.
    logic().bTxLogicControlClick();
    EXPECT_EQ(st().frameLogic.mid(14, 3), "300");
    logic().ebLF_TableClick(2);
    QString ops;
    // Reads the outputs from row 1 down, so the lowest bit comes first and the string is the
    // reverse of the usual binary notation.
    for (int r = 1; r <= 8; ++r)
        ops += grid->item(r, 3)->text();
    EXPECT_EQ(ops, QStringLiteral("00110100")); // 44 = 4 + 8 + 32
}

// ---- whole flows on the simulated relay ---------------------------------------------------

class LogicStarterFlowTest : public LogicStarterTest {
protected:
    // The base class has to set up the form first, as the link is attached to it.
    void SetUp() override {
        LogicStarterTest::SetUp();
        useSim();
    }
    void useSim() {
        // Ties the simulated link to the current form. It must be repeated after makeForm(), since
        // the new form knows nothing of the old attachment.
        link.attach(*form);
    }
    void step() { link.step(*form); }
    void connectAndUpload() {
        // Brings the form to the state after a finished connection. The fatal check below leaves
        // just this helper, not the calling test, and dialogs raised on the way are dropped so
        // that a test sees only its own.
        link.connectAndUpload(*form, dialogs, 40);
        ASSERT_TRUE(form->ComPort1().connected());
        dialogs.shown.clear();
    }
    void runUntilClosed() {
        // Stops when the progress window has closed or waits for its OK button, as it does after a
        // failure. The limit of 40 steps keeps a stuck job from hanging the test.
        for (int i = 0; i < 40 && progress().isShowing() && !progress().okEnabled(); ++i) {
            step();
            if (progress().closePending())
                progress().finishClose();
        }
    }

    SimLink link;
    // Refers into link and so has to be declared after it.
    sim::SimOptions& options = link.options;
};

TEST_F(LogicStarterFlowTest, LogicWriteThenRelaysWriteOrFailure) {
    for (bool drop : {false, true}) {
        SCOPED_TRACE(drop ? "relay drops writes" : "relay keeps writes");
        // Set before the link is attached again, so the whole pass runs with it. The new form
        // keeps the first pass from leaving anything behind for the second.
        options.dropWrites = drop;
        makeForm(true);
        useSim();
        connectAndUpload();
        setStarterType(0);
        edit("ebLF6_Table")->setText("170");
        combo("cbRelay_4_Input")->setCurrentIndex(99);
        // The upload reports a running motor, and with that flag set the write would be refused
        // before anything is sent.
        st().MotorInService = false; // the simulated motor runs
        logic().bTxLogicControlClick();
        QStringList texts;
        // Same loop as runUntilClosed(), but it also collects the progress texts. "Transmitting
        // relays" is shown just in passing and could not be seen from the final text.
        for (int i = 0; i < 40 && !progress().okEnabled() && progress().isShowing(); ++i) {
            step();
            if (texts.isEmpty() || texts.last() != progress().text())
                texts << progress().text();
            if (progress().closePending())
                progress().finishClose();
        }
        EXPECT_FALSE(st().txLogicJob || st().txRelaysJob);
        if (drop) {
            EXPECT_EQ(progress().text(), QStringLiteral("Transmitting logic failed"));
            EXPECT_EQ(progress().position(), 200);
            // The LF6 table is at position 62 (2 + 5 * 12), so index 61 of the record. With
            // dropped writes the relay must still have its old value, and the relays are not
            // attempted.
            EXPECT_NE(link.port->relay().record("W").mid(61, 3), "170");
        } else {
            EXPECT_TRUE(texts.contains(QStringLiteral("Transmitting relays")));
            EXPECT_EQ(progress().text(), QStringLiteral("Transmitting relays complete"));
            EXPECT_EQ(link.port->relay().record("W"), st().frameLogic.mid(1, 161));
            // Coil 4 is at position 11, index 10 of the record; on the logic page item 99 is sent
            // as it is.
            EXPECT_EQ(link.port->relay().record("O").mid(10, 3), "099");
        }
        EXPECT_TRUE(dialogs.shown.isEmpty());
    }
}

TEST_F(LogicStarterFlowTest, StarterWriteWithItsCoilsAndAccessDenied) {
    connectAndUpload();
    setStarterType(2);
    form->shell().lastUserPasswordResult = ctl::Abort;
    combo("cbRL2_input")->setCurrentIndex(3);
    spin("seBackSpinTime")->setValue(77);
    st().MotorInService = false;
    starter().bTxStarterConfigToRLClick();
    runUntilClosed();
    EXPECT_EQ(progress().text(), QStringLiteral("Transmitting relays complete"));
    EXPECT_FALSE(progress().isShowing());
    // The back-spin time sits at position 73, index 72, and is stored unscaled. The coil below
    // goes through the starter list: item 3 becomes code 181.
    EXPECT_EQ(link.port->relay().record("Q").mid(72, 5), "00077");
    EXPECT_EQ(link.port->relay().record("O").mid(4, 3), "181");
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Access denied !")});
}

TEST_F(LogicStarterFlowTest, ReadsFillThePagesAndChainTheRelays) {
    connectAndUpload();
    setStarterType(0);
    // Puts the coils into the relay behind the form's back. The codes are picked to differ between
    // the pages: 36 and 99 are valid on the logic page only, 181 on the starter page only, and 157
    // is one past the logic list.
    link.port->relay().handleFrame("*O036181004099000000000157#");
    // A local change that the read must replace with the relay's own 0.
    edit("ebLF1_Table")->setText("5");
    logic().bRxControlLogicClick();
    runUntilClosed();
    // One click reads both records: once W has arrived, the relays are requested and their text is
    // the last one shown.
    EXPECT_EQ(progress().text(), QStringLiteral("Reading relays complete"));
    EXPECT_EQ(edit("ebLF1_Table")->text(), QStringLiteral("0"));
    EXPECT_EQ(combo("cbRelay_4_Input")->itemIndex(), 99);
    EXPECT_EQ(combo("cbExtRelay_8_Input")->itemIndex(), -1);

    // With a starter type the relays land on the starter page.
    setStarterType(4);
    // The same relay contents are read again, now through the starter list: 181 finds
    // StarterOutp_2, while 36 and 99 have no item there and show item 0.
    starter().bRxStarterConfigFromRLClick();
    runUntilClosed();
    EXPECT_EQ(progress().text(), QStringLiteral("Reading relays complete"));
    EXPECT_EQ(combo("cbRL1_input")->itemIndex(), 0); // 36 is not a starter item
    EXPECT_EQ(combo("cbRL2_input")->currentText(), QStringLiteral("StarterOutp_2"));
    EXPECT_EQ(combo("cbRL4_input")->itemIndex(), 0);
    EXPECT_EQ(caption("GroupBox43"), QStringLiteral(" Starter Configuration - From Relay"));
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(LogicStarterTest, PagesFitALaptopScreenWide) {
    // Tall pages scroll; a page wider than the window would hide its right-hand column.
    for (const char* page : {"tsLogic", "tsStarters"}) {
        // The size hint is the width the page's layout asks for, so the result does not depend on
        // how large the window happens to be in the test.
        QWidget* content = form->shell().page(QString::fromLatin1(page));
        EXPECT_LE(content->sizeHint().width(), 1340) << page;
    }
}
