// Int. Comms page: protocol selector, M block, ba/bb two-stage write, N status.
#include "CommsFixture.h"

#include <QAction>
#include <QTest>

using config::IntComms;

namespace {
// The leading space is part of the caption. Captions are compared whole, so it has to stay here
// and in the other expected captions.
const QString kUserCaption = QStringLiteral(" Communication Network - User Settings");
}

class IntCommsTest : public CommsFixture {};

// Joins the control tables of the internal and external pages and looks up every name in them. The
// cast through the listed meta object makes a name that exists with the wrong widget class fail as
// well.
TEST_F(IntCommsTest, EveryTableNameIsAControlOfItsKind) {
    config::ControlRefs refs = ic().tableControls();
    const config::ControlRefs ext = ec().tableControls();
    refs.insert(refs.end(), ext.begin(), ext.end());
    // Without this floor an empty table would let the loop below pass without checking anything.
    ASSERT_GT(refs.size(), 100u);
    for (const config::ControlRef& r : refs) {
        QObject* o = controls().object(r.name);
        EXPECT_TRUE(r.kind->cast(o)) << r.name.toStdString() << " is not a " << r.kind->className();
    }
    for (const char* n : {"FrmPROFINET_BitSel", "FrmPROFINET_WordSel", "cbPROFINET_BitSel", "cbPROFINET_WordSel"})
        EXPECT_TRUE(controls().has(QString::fromLatin1(n))) << n;
    EXPECT_EQ(controls().button(QStringLiteral("bCommSettings"))->text(), QStringLiteral("Transmit settings to relay"));
    EXPECT_EQ(controls().button(QStringLiteral("bCommsSettingRd"))->text(), QStringLiteral("Read settings from relay"));
}

TEST_F(IntCommsTest, ProtocolShowsItsEditorsAndSetsAddressMaximum) {
    struct Case {
        int protocol;
        QStringList shown;
        int max;
        QStringList baud; // empty: the list is left as it was
    };
    // Holds every editor and group whose visibility depends on the protocol. Each case walks the
    // whole list, so a widget missing from its `shown` list must be hidden. A new editor has to be
    // added here as well as to its case.
    const QStringList all = {"gbOldIntComms01", "seCommsAddr",     "cbGSD_Support",  "cbBaudRate",
                             "seModTimeOut",    "edActualAddr",    "edCommandAddr",  "edSetAddr",
                             "cbRZComp",        "gbProfibusStatus", "gbModbusStatus", "gbCanbusStatus",
                             "gbIntComms_ModbusTCP", "gbIntComms_PROFINET"};
    // The order of the cases matters, because an empty baud list means the items of the previous
    // case stay. Protocols 4, 5 and 6 therefore keep the six CANbus rates of case 3, and 7 keeps
    // the " None " of case 0.
    const Case cases[] = {
        {1, {"gbOldIntComms01", "seCommsAddr", "cbGSD_Support", "gbProfibusStatus"}, 126,
         {" Auto ", " 9,6 ", " 19,2 ", " 45,45 ", " 93,75 ", " 187,5 ", " 500 ", " 1,5M ", " 3M ", " 6M ", " 12M "}},
        {2, {"gbOldIntComms01", "seCommsAddr", "cbBaudRate", "seModTimeOut", "gbModbusStatus"}, 255,
         {" 2,4 ", " 4,8 ", " 9,6 ", " 19,2 ", " 38,4 ", " 57,6 "}},
        {3,
         {"gbOldIntComms01", "seCommsAddr", "cbBaudRate", "seModTimeOut", "edActualAddr", "edCommandAddr",
          "edSetAddr", "cbRZComp", "gbCanbusStatus"},
         255,
         {" 125 ", " 250 ", " 500 ", " 125 Ext", " 250 Ext", " 500 Ext"}},
        {4, {"gbIntComms_ModbusTCP"}, 126, {}},
        {5, {"gbIntComms_PROFINET"}, 126, {}},
        {6, {}, 126, {}},
        {0, {}, 126, {" None "}},
        {7, {}, 126, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.protocol);
        // Must be read before the protocol is chosen, because it is the expected list for the
        // cases that leave the rates alone.
        const QStringList before = combo("cbBaudRate")->items();
        chooseProtocol(c.protocol);
        // isHidden() reports the widget's own hidden state. isVisible() would also depend on
        // whether its parents are on the screen.
        for (const QString& n : all)
            EXPECT_EQ(!controls().widget(n)->isHidden(), c.shown.contains(n)) << n.toStdString();
        EXPECT_EQ(spin("seCommsAddr")->maxValue(), c.max);
        EXPECT_EQ(combo("cbBaudRate")->items(), c.baud.isEmpty() ? before : c.baud);
        EXPECT_EQ(combo("cbBaudRate")->itemIndex(), 0);
    }
    // A larger address stays until the editor is left.
    chooseProtocol(2);
    // 200 fits the Modbus maximum of 255 but not the Profibus maximum of 126. Switching protocol
    // lowers the maximum and leaves the value at 200; runExit() then brings it down to 126.
    spin("seCommsAddr")->setValue(200);
    chooseProtocol(1);
    EXPECT_EQ(spin("seCommsAddr")->value(), 200);
    spin("seCommsAddr")->runExit();
    EXPECT_EQ(spin("seCommsAddr")->value(), 126);
}

TEST_F(IntCommsTest, UserChangesMarkTheBlockDecodedOnesDoNot) {
    // Starts as saved, so that the cleared flag below can only come from choosing the protocol.
    st().SettingsSaved = true;
    chooseProtocol(3);
    EXPECT_EQ(caption("gbIntCommsOuterBorder"), kUserCaption);
    EXPECT_FALSE(st().SettingsSaved);

    // A revision below "Rev 5c" is needed here, because from that revision on an M record leaves
    // the editors as they are.
    form->shell().setRevision(QStringLiteral("Rev 3e"));
    feed(fields("M", {5, 2, 1, 10, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(caption("gbIntCommsOuterBorder"), QStringLiteral(" Communication Network - From Relay"));
    for (const char* n : {"seCommsAddr", "seModTimeOut"}) {
        st().SettingsSaved = true;
        // 7 differs from the decoded address 5 and the decoded time-out 10, so both editors see a
        // real change.
        spin(n)->setValue(7);
        EXPECT_EQ(caption("gbIntCommsOuterBorder"), kUserCaption) << n;
        EXPECT_FALSE(st().SettingsSaved) << n;
        // Puts the decoded values and the "From Relay" caption back, so the next editor has to
        // change the caption by itself.
        feed(fields("M", {5, 2, 1, 10, 1, 2, 3, 4, 5, 6}));
    }
    check("cbRZComp")->click();
    EXPECT_EQ(caption("gbIntCommsOuterBorder"), kUserCaption);
}

TEST_F(IntCommsTest, ProtocolListFollowsTheFirmware) {
    makeForm(true);
    ctl::ComboList* sel = combo("cbCommsProtocol");
    const QStringList start = IntComms::kStartItems;
    const QStringList refill = IntComms::kRefillItems;
    EXPECT_EQ(sel->items(), start);
    EXPECT_EQ(sel->itemIndex(), -1);
    // The steps run on one form and build on each other, so the list expected for "Rev 00" depends
    // on the step before it: the start items after "Rev 3e", the refill items after "Rev 5c", and
    // their first four after "Rev 2d".
    struct Step {
        const char* rev;
        QStringList items;
    };
    // An older relay keeps the start-up texts; "Rev 00" leaves the list alone.
    const Step fresh[] = {{"Rev 3e", start}, {"Rev 00", start}, {"Rev 5a", start}, {"Rev 5c", refill},
                          {"Rev 00", refill}, {"Rev 2d", refill.mid(0, 4)}, {"Rev 00", refill.mid(0, 4)},
                          {"Rev 5c", refill}};
    for (const Step& s : fresh) {
        SCOPED_TRACE(s.rev);
        form->shell().setRevision(QString::fromLatin1(s.rev));
        // The list is compared after a timer tick, so every change of revision in this test is
        // followed by one.
        form->tmrSystemTimer();
        EXPECT_EQ(sel->items(), s.items);
    }
    // A choice the new list still has survives; one it lacks is dropped and
    // its editors are hidden.
    chooseProtocol(2);
    form->shell().setRevision(QStringLiteral("Rev 3e"));
    form->tmrSystemTimer();
    EXPECT_EQ(sel->itemIndex(), 2);
    EXPECT_FALSE(controls().widget(QStringLiteral("gbModbusStatus"))->isHidden());
    form->shell().setRevision(QStringLiteral("Rev 5c"));
    form->tmrSystemTimer();
    // Protocol 5 exists in the "Rev 5c" list but not in the one for "Rev 3e". Going back must
    // leave index -1 and hide the PROFINET group, whereas choice 2 above was in both lists and
    // kept its editors.
    chooseProtocol(5);
    form->shell().setRevision(QStringLiteral("Rev 3e"));
    form->tmrSystemTimer();
    EXPECT_EQ(sel->itemIndex(), -1);
    EXPECT_TRUE(controls().widget(QStringLiteral("gbIntComms_PROFINET"))->isHidden());
}

// A frame is "*M", ten three-digit fields and "#", 33 characters in all. The fields are address,
// protocol, baud index, time-out and three hexadecimal addresses, each split into a high and a low
// byte. Protocols that do not use a field send a fixed filler in its place.
TEST_F(IntCommsTest, NetworkFrameOfEachProtocol) {
    struct Case {
        const char* what;
        int protocol, address, gsd;
        bool rz;
        int baud, timeout;
        const char *actual, *command, *setting;
        QByteArray frame;
    };
    // The top bit of the address field carries a tick or a choice. CANbus address 5 with cbRZComp
    // ticked goes as 5 + 128 = 133, and Profibus address 17 with GSD index 1 as 17 + 128 = 145.
    // "01A0" is split into 001 and 160, "12" is read as 0012 and gives 000 018, and an empty
    // address gives 000 000. Profibus sends 007 for baud and time-out whatever the editors hold.
    const Case cases[] = {
        {"Modbus-RTU", 2, 200, 0, false, 3, 10, "0000", "0000", "0000", "*M200002003010001002003004005006#"},
        {"CANbus", 3, 5, 0, true, 0, 0, "01A0", "0000", "0000", "*M133003000000001160000000000000#"},
        {"CANbus lower case", 3, 127, 0, false, 5, 200, "ffff", "12", "", "*M127003005200255255000018000000#"},
        {"Profibus-DP GSD 877", 1, 17, 1, true, 3, 10, "0000", "0000", "0000", "*M145001007007007007007007007007#"},
        {"Profibus-DP GSD 880", 1, 126, 0, false, 0, 0, "0000", "0000", "0000",
         "*M126001007007007007007007007007#"},
        {"None", 0, 0, 0, false, 0, 0, "0000", "0000", "0000", "*M000000007007007007007007007007#"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No echo is fed in this loop, so the job of the previous case would still be pending.
        st().txCommsJob = false;
        // The protocol comes first because choosing it sets the address maximum and resets the
        // baud index to 0. Values set before it could be lost or out of range.
        chooseProtocol(c.protocol);
        spin("seCommsAddr")->setValue(c.address);
        combo("cbGSD_Support")->setItemIndexQuiet(c.gsd);
        check("cbRZComp")->setCheckedQuiet(c.rz);
        combo("cbBaudRate")->setItemIndexQuiet(c.baud);
        spin("seModTimeOut")->setValue(c.timeout);
        edit("edActualAddr")->setText(QString::fromLatin1(c.actual));
        edit("edCommandAddr")->setText(QString::fromLatin1(c.command));
        edit("edSetAddr")->setText(QString::fromLatin1(c.setting));
        ic().bCommSettingsClick();
        EXPECT_EQ(errors(), QStringList());
        EXPECT_EQ(st().frameComms, c.frame);
        EXPECT_EQ(st().ExpectedEcho, rlink::frameSum(c.frame, 2, 8));
        EXPECT_TRUE(st().txCommsJob);
        EXPECT_FALSE(st().EchoConfirmed);
        EXPECT_EQ(progress().text(), QStringLiteral("Transmitting internal communication"));
        EXPECT_EQ(progress().maximum(), 100);
        // The write is followed at once by a read request. The relay's answer to that request is
        // what later confirms the write.
        EXPECT_EQ(tick(), (QList<QByteArray>{c.frame, "*?M#"}));
    }
}

TEST_F(IntCommsTest, NetworkRecordFromRev5cConfirmsButChangesNothing) {
    chooseProtocol(2);
    spin("seCommsAddr")->setValue(200);
    combo("cbBaudRate")->setItemIndexQuiet(3);
    spin("seModTimeOut")->setValue(10);
    ic().bCommSettingsClick();
    // Changed after the frame was built, so a decoded record would show by putting 200 back.
    spin("seCommsAddr")->setValue(44);
    // Cuts off "*M" and "#" and keeps the 30 digits of the ten fields, which is the form in which
    // the relay returns the record.
    feed("M" + st().frameComms.mid(2, 30));
    EXPECT_FALSE(st().txCommsJob);
    EXPECT_TRUE(st().EchoConfirmed);
    EXPECT_EQ(progress().text(), QStringLiteral("Transmitting communication complete"));
    EXPECT_EQ(spin("seCommsAddr")->value(), 44);
    EXPECT_EQ(combo("cbCommsProtocol")->itemIndex(), 2);
    // The caption follows the record even though none of its values were taken over.
    EXPECT_EQ(caption("gbIntCommsOuterBorder"), QStringLiteral(" Communication Network - From Relay"));
}

// Reverses the frame layout for older revisions. In protocol 3 the address field 133 splits into
// address 5 and a ticked cbRZComp, and in protocol 1 the field 145 gives address 17 and GSD index
// 1. In protocol 2 all eight bits are address, so 200 stays 200. The byte pair 1, 160 becomes
// "01A0". Editors the protocol does not use keep the values they had before the record.
TEST_F(IntCommsTest, NetworkRecordDecodedBelowRev5c) {
    struct Case {
        const char* rev;
        QByteArray record;
        int protocol, address, gsd;
        bool rz;
        int baud, timeout;
        const char *actual, *command, *setting;
    };
    // Editors before each record: address 9, time-out 55, addresses "ABCD".
    const Case cases[] = {
        {"Rev 3e", fields("M", {133, 3, 2, 10, 1, 160, 0, 255, 0, 16}), 3, 5, 0, true, 2, 10, "01A0", "00FF", "0010"},
        {"Rev 5a", fields("M", {130, 3, 0, 0, 0, 0, 0, 0, 0, 0}), 3, 2, 0, true, 0, 0, "0000", "0000", "0000"},
        {"Rev 2e", fields("M", {200, 2, 5, 99, 1, 2, 3, 4, 5, 6}), 2, 200, 0, false, 5, 99, "ABCD", "ABCD", "ABCD"},
        {"Rev 3e", fields("M", {145, 1, 5, 99, 1, 2, 3, 4, 5, 6}), 1, 17, 1, false, 0, 55, "ABCD", "ABCD", "ABCD"},
        // Older firmware: address and protocol only; the other editors stay.
        {"Rev 2d", fields("M", {17, 1}), 1, 17, 0, false, 0, 55, "ABCD", "ABCD", "ABCD"},
        {"Rev 2d", fields("M", {200, 2}), 2, 200, 0, false, 0, 55, "ABCD", "ABCD", "ABCD"},
        {"Rev 2d", fields("M", {133, 3}), 3, 5, 0, true, 0, 55, "ABCD", "ABCD", "ABCD"},
        // Indexes past the lists' ends select nothing.
        {"Rev 3e", fields("M", {9, 9, 0, 0, 0, 0, 0, 0, 0, 0}), -1, 9, 0, false, 0, 55, "ABCD", "ABCD", "ABCD"},
        {"Rev 3e", fields("M", {9, 2, 17, 5, 0, 0, 0, 0, 0, 0}), 2, 9, 0, false, -1, 5, "ABCD", "ABCD", "ABCD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record.toStdString());
        form->shell().setRevision(QString::fromLatin1(c.rev));
        // Starting from protocol 0 makes the expected protocol a change made by the record, and it
        // leaves the baud index at 0 for the cases that expect it untouched.
        chooseProtocol(0);
        // Protocol 0 has just set the maximum to 126. It is raised so that every case starts from
        // the same wide range.
        spin("seCommsAddr")->setMaxValue(255);
        spin("seCommsAddr")->setValue(9);
        spin("seModTimeOut")->setValue(55);
        check("cbRZComp")->setCheckedQuiet(false);
        combo("cbGSD_Support")->setItemIndexQuiet(0);
        for (const char* e : {"edActualAddr", "edCommandAddr", "edSetAddr"})
            edit(e)->setText(QStringLiteral("ABCD"));
        // Cleared first, so that the 60 can only have been set by this record.
        st().linkAliveTicks = 0;
        feed(c.record);
        EXPECT_EQ(st().linkAliveTicks, 60);
        EXPECT_EQ(combo("cbCommsProtocol")->itemIndex(), c.protocol);
        EXPECT_EQ(spin("seCommsAddr")->value(), c.address);
        EXPECT_EQ(combo("cbGSD_Support")->itemIndex(), c.gsd);
        EXPECT_EQ(check("cbRZComp")->isTicked(), c.rz);
        EXPECT_EQ(combo("cbBaudRate")->itemIndex(), c.baud);
        EXPECT_EQ(spin("seModTimeOut")->value(), c.timeout);
        EXPECT_EQ(edit("edActualAddr")->text(), QString::fromLatin1(c.actual));
        EXPECT_EQ(edit("edCommandAddr")->text(), QString::fromLatin1(c.command));
        EXPECT_EQ(edit("edSetAddr")->text(), QString::fromLatin1(c.setting));
    }
}

// The revision decides which request is sent. Below "Rev 5c" a single M record is read, with a
// progress maximum of 100. From "Rev 5c" on the two blocks ba and bb are read, with a maximum of
// 200. "Rev 00" sends nothing and shows no progress.
TEST_F(IntCommsTest, ReadButtonFollowsTheRevision) {
    struct Case {
        const char* rev;
        QList<QByteArray> sent;
        QString text;
        int max;
    };
    const Case cases[] = {
        {"Rev 3e", {"*?M#"}, QStringLiteral("Reading communication"), 100},
        {"Rev 5c", {"*??ba#"}, QStringLiteral("Reading internal communication 01"), 200},
        {"Rev 00", {}, QString(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rev);
        // Undoes what the previous case left behind: the open progress dialog, its text, the
        // unanswered read job and the captured frames. Otherwise the "Rev 00" case would find the
        // dialog still showing.
        progress().closeDialog();
        progress().finishClose();
        progress().setText(QString());
        st().clearReadJobs();
        capture->sent.clear();
        form->shell().setRevision(QString::fromLatin1(c.rev));
        ic().bCommsSettingRdClick();
        EXPECT_EQ(capture->sent, c.sent);
        // value(0) returns an empty byte array for an empty list, so "Rev 00" expects both jobs to
        // be off without a branch of its own.
        EXPECT_EQ(st().readCommsJob, c.sent.value(0) == "*?M#");
        EXPECT_EQ(st().readIntComms1Job, c.sent.value(0) == "*??ba#");
        EXPECT_EQ(progress().isShowing(), !c.text.isEmpty());
        if (!c.text.isEmpty()) {
            EXPECT_EQ(progress().text(), c.text);
            EXPECT_EQ(progress().maximum(), c.max);
        }
    }
    form->Connect1Click(); // closed: the button does nothing
    capture->sent.clear();
    ic().bCommsSettingRdClick();
    // Reading on a closed port shows no message, unlike writing, which asks the user to connect
    // first.
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

namespace {
// bits A (16), bits B (16), words (20) of a block in list indexes.
struct Assign {
    // Zero is the index an untouched cell is sent as, so a test sets just the entries it cares
    // about.
    std::vector<int> a = std::vector<int>(16, 0), b = std::vector<int>(16, 0), words = std::vector<int>(20, 0);
};
} // namespace

// The settings do not fit one frame, so they go out in two stages. The click builds both frames,
// the echo of the first block starts the second stage, and the echo of the second ends the job.
TEST_F(IntCommsTest, ModbusTcpTwoStageWrite) {
    chooseProtocol(4);
    // The number in the name counts down from the first octet: IPv4 holds 192 and IPv1 holds 10,
    // which gives 192.168.1.10. The PROFINET address editors count the other way, with V1 first.
    for (auto [n, v] : {std::pair{"seIntCommsMBTCP_IPv4", 192}, {"seIntCommsMBTCP_IPv3", 168},
                        {"seIntCommsMBTCP_IPv2", 1}, {"seIntCommsMBTCP_IPv1", 10}})
        spin(n)->setValue(v);
    // Row 0 of the bit grid is not a bit, so row 1 is bit 0 and row 16 is bit 15, with group A in
    // column 1 and group B in column 2. The word grid has no such offset: row 0 is word 0.
    grid("IntCommsModbusTCP_AssBits")->item(1, 1)->setText(QStringLiteral("AnyTripF"));
    // The spaces around the text must not matter: the cell still has to be found as index 160.
    grid("IntCommsModbusTCP_AssBits")->item(16, 2)->setText(QStringLiteral(" BackSpinAct "));
    grid("IntCommsModbusTCP_AssWords")->item(0, 1)->setText(QStringLiteral("TC_Lev_Rem"));
    grid("IntCommsModbusTCP_AssWords")->item(4, 1)->setText(QStringLiteral("IL_Red_Amp_0"));
    grid("IntCommsModbusTCP_AssWords")->item(19, 1)->setText(QStringLiteral("VL_BlueLine_1"));
    ic().bCommSettingsClick();
    ASSERT_EQ(errors(), QStringList());

    std::vector<int> ba = {4, 192, 168, 1, 10, 255, 255, 255, 255, 255, 255, 255, 255, 10};
    Assign x;
    x.a[0] = 3;
    x.b[15] = 160;
    x.words[0] = 3;
    x.words[4] = 42;
    x.words[19] = 55;
    ba.insert(ba.end(), x.a.begin(), x.a.end());
    ba.insert(ba.end(), x.b.begin(), x.b.end());
    // The first block holds 50 bytes: 14 bytes of settings, 32 bits and the first 4 words. The
    // other 16 words start the second block, so word 4 with index 42 is its first field.
    ba.insert(ba.end(), x.words.begin(), x.words.begin() + 4);
    const QByteArray f1 = fields("*BA", ba, "#");
    const QByteArray f2 = fields("*BB", std::vector<int>(x.words.begin() + 4, x.words.end()), QByteArray(24, '\0') + "#");
    // 3 characters of prefix, 50 fields of three digits and "#" make 154. The second frame has 3 +
    // 16 * 3 + 24 + 1 = 76, where the 24 are raw bytes and not digits.
    EXPECT_EQ(f1.size(), 154);
    EXPECT_EQ(f2.size(), 76);
    EXPECT_EQ(f1.mid(6, 12), "192168001010");
    EXPECT_EQ(st().frameIntComms1, f1);
    EXPECT_EQ(st().frameIntComms2, f2);
    // Both prefixes are three characters long, yet the first sum starts three characters later
    // than the second. That leaves byte 0 of the first block, the protocol with its flags, out of
    // the comparison.
    EXPECT_EQ(st().ExpectedEcho, rlink::frameSum(f1, 7));
    EXPECT_EQ(st().ExpectedEcho2, rlink::frameSum(f2, 4));
    EXPECT_EQ(progress().text(), QStringLiteral("Transmitting internal communication 01"));
    EXPECT_EQ(progress().maximum(), 200);

    EXPECT_EQ(tick(), (QList<QByteArray>{f1, "*??ba#"}));
    // Drops "*BA" and "#" and keeps the 150 digits, so the echo matches the sum and the second
    // stage begins.
    feed("ba" + f1.mid(3, 150));
    EXPECT_TRUE(st().txIntComms2Job);
    EXPECT_EQ(progress().text(), QStringLiteral("Transmitting internal communication 02"));
    EXPECT_EQ(tick(), (QList<QByteArray>{f2, "*??bb#"}));
    // The 72 characters are the 48 digits of the words and the 24 raw bytes after them. They have
    // to be fed unchanged, zero bytes included.
    feed("bb" + f2.mid(3, 72));
    EXPECT_FALSE(st().txIntComms2Job);
    EXPECT_TRUE(st().EchoConfirmed);
    EXPECT_EQ(progress().text(), QStringLiteral("Transmitting internal communication 02 complete"));
}

// Byte 0 carries the protocol and two flags: 32 for the device name and 64 for the IP address.
// Both ticked give 5 + 32 + 64 = 101, the address alone 69, the name alone 37, and neither leaves
// 5.
TEST_F(IntCommsTest, ProfinetWriteCarriesFlagsAndName) {
    struct Case {
        bool setName, setIp;
        QString name;
        int byte0;
    };
    const Case cases[] = {
        {true, true, QStringLiteral("plc-1.a"), 101},
        {false, true, QStringLiteral("abcdefghij"), 69},
        {true, false, QString(), 37},
        {false, false, QStringLiteral("a23456789012345678901234"), 5},
    };
    chooseProtocol(5);
    const char* const ip[] = {"seIntCommsPROFINET_IP_AddrV1", "seIntCommsPROFINET_IP_AddrV2",
                              "seIntCommsPROFINET_IP_AddrV3", "seIntCommsPROFINET_IP_AddrV4"};
    for (int i = 0; i < 4; ++i)
        spin(ip[i])->setValue(10 + i);
    spin("seIntCommsPROFINET_GatewayV4")->setValue(254);
    // With PROFINET the first block has 2 + 32 + 16 = 50 bytes, so it takes words 0 to 15. Word 16
    // is therefore the first field of the second block, where its index 33 is expected.
    grid("IntCommsPROFINET_AssWords")->item(16, 1)->setText(QStringLiteral("Trip_Cntr"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        check("cbIntCommsPROFINET_SetDeviceName")->setCheckedQuiet(c.setName);
        check("cbIntCommsPROFINET_SetIPAddr")->setCheckedQuiet(c.setIp);
        edit("edIntCommsPROFINET_DeviceName")->setText(c.name);
        ic().bCommSettingsClick();
        ASSERT_EQ(errors(), QStringList());
        const QByteArray f1 = st().frameIntComms1, f2 = st().frameIntComms2;
        EXPECT_EQ(f1.mid(3, 6), rlink::num3(c.byte0) + "000");
        EXPECT_EQ(f1.size(), 154);
        std::vector<int> bb = {33, 0, 0, 0, 10, 11, 12, 13, 0, 0, 0, 0, 0, 0, 0, 254};
        // The name goes as raw characters, filled up with zero bytes to 24. The last case has
        // exactly 24 characters and so gets no fill, and the empty name is all fill.
        EXPECT_EQ(f2, fields("*BB", bb, c.name.toLatin1() + QByteArray(24 - c.name.size(), '\0') + "#"));
        EXPECT_EQ(st().ExpectedEcho, rlink::frameSum(f1, 7));
        // Byte 0 is outside the sums: an echo without the flags still confirms.
        st().EchoConfirmed = false;
        feed("ba005" + f1.mid(6, 147));
        EXPECT_TRUE(st().txIntComms2Job);
        // The second block is never echoed here, so its job is ended by hand before the next case
        // transmits.
        st().txIntComms2Job = false;
    }
}

TEST_F(IntCommsTest, ModuleBlocksDecodedOnlyWhileReading) {
    Assign x;
    x.a[0] = 160;
    x.a[3] = 200; // not a bit-list index
    x.b[15] = 94;
    x.words[0] = 55;
    x.words[15] = 99; // not a word-list index
    x.words[16] = 40;
    x.words[19] = 1;
    // 101 is protocol 5 with both flags set (5 + 32 + 64), which is why both boxes are expected to
    // be ticked after the read.
    std::vector<int> ba = {101, 0};
    ba.insert(ba.end(), x.a.begin(), x.a.end());
    ba.insert(ba.end(), x.b.begin(), x.b.end());
    ba.insert(ba.end(), x.words.begin(), x.words.begin() + 16);
    std::vector<int> bb(x.words.begin() + 16, x.words.end());
    for (int v : {192, 168, 0, 7, 255, 255, 255, 0, 192, 168, 0, 1})
        bb.push_back(v);
    // The name field is 24 bytes: two spaces, "plc-7" and 17 zero bytes. The editor must show it
    // without the spaces and the fill.
    const QByteArray baRec = fields("ba", ba), bbRec = fields("bb", bb, "  plc-7" + QByteArray(17, '\0'));

    // Not reading: only the caption changes.
    chooseProtocol(2);
    feed(baRec);
    feed(bbRec);
    EXPECT_EQ(combo("cbCommsProtocol")->itemIndex(), 2);
    EXPECT_EQ(caption("gbIntCommsOuterBorder"), QStringLiteral(" Internal Communication Module - From Relay"));

    // Pressing the read button starts the read job. The same record that was ignored above now
    // fills the page.
    ic().bCommsSettingRdClick();
    feed(baRec);
    EXPECT_EQ(combo("cbCommsProtocol")->itemIndex(), 5);
    EXPECT_FALSE(controls().widget(QStringLiteral("gbIntComms_PROFINET"))->isHidden());
    EXPECT_TRUE(check("cbIntCommsPROFINET_SetDeviceName")->isTicked());
    EXPECT_TRUE(check("cbIntCommsPROFINET_SetIPAddr")->isTicked());
    EXPECT_EQ(cell("IntCommsPROFINET_AssBits", 1, 1), QStringLiteral("BackSpinAct"));
    EXPECT_EQ(cell("IntCommsPROFINET_AssBits", 4, 1), QString());
    EXPECT_EQ(cell("IntCommsPROFINET_AssBits", 16, 2), QStringLiteral("RTD1 Hi_wf"));
    EXPECT_EQ(cell("IntCommsPROFINET_AssWords", 0, 1), QStringLiteral("VL_BlueLine_1"));
    EXPECT_EQ(cell("IntCommsPROFINET_AssWords", 15, 1), QString());
    EXPECT_TRUE(st().readIntComms2Job);
    EXPECT_EQ(progress().text(), QStringLiteral("Reading interenal communication 02"));
    // The answer to the first block makes the next tick ask for the second, so ba has to be fed
    // before bb.
    EXPECT_EQ(tick(), QList<QByteArray>{"*??bb#"});
    feed(bbRec);
    EXPECT_EQ(cell("IntCommsPROFINET_AssWords", 16, 1), QStringLiteral("IL_Max_Amp_0"));
    EXPECT_EQ(cell("IntCommsPROFINET_AssWords", 19, 1), QStringLiteral("CyclicWordInA"));
    EXPECT_EQ(spin("seIntCommsPROFINET_IP_AddrV4")->value(), 7);
    EXPECT_EQ(spin("seIntCommsPROFINET_SubnetMaskV3")->value(), 255);
    EXPECT_EQ(spin("seIntCommsPROFINET_GatewayV4")->value(), 1);
    EXPECT_EQ(edit("edIntCommsPROFINET_DeviceName")->text(), QStringLiteral("plc-7"));
    EXPECT_EQ(progress().text(), QStringLiteral("Reading internal communication 02 complete"));

    // Cells that showed nothing go back as 255; the rest as read.
    ic().bCommSettingsClick();
    // Byte 5 is bit A 3 (two leading bytes plus 3), which was read as 200 and shown as an empty
    // cell. Byte 49 is word 15 (2 + 32 + 15), read as 99. Neither unknown index is sent back. Byte
    // 2 is bit A 0 and returns its 160.
    EXPECT_EQ(st().frameIntComms1.mid(3 + 3 * 5, 3), "255");
    EXPECT_EQ(st().frameIntComms1.mid(3 + 3 * 49, 3), "255");
    EXPECT_EQ(st().frameIntComms1.mid(3 + 3 * 2, 3), "160");
}

// In the ba block the protocol comes before the address, the reverse of the M record. The address
// byte splits in the same way: 145 is address 17 with GSD index 1, and 133 is address 5 with
// cbRZComp ticked. The bytes 18 and 52 are 0x12 and 0x34 and show as "1234".
TEST_F(IntCommsTest, ModuleBlockFieldsOfTheFirstProtocols) {
    struct Case {
        std::vector<int> ba;
        int protocol, address, gsd;
        bool rz;
        int baud, timeout;
        const char* actual;
    };
    // The order matters. The first case expects a time-out of 0 because Profibus ignores the 20 in
    // its record, and this holds only while no earlier case has filled the editor. The same goes
    // for the "0000" address, which the last case replaces.
    const Case cases[] = {
        {{1, 145, 3, 20, 1, 2}, 1, 17, 1, false, 0, 0, "0000"},
        {{2, 247, 4, 20, 1, 2}, 2, 247, 0, false, 4, 20, "0000"},
        {{3, 133, 2, 30, 18, 52, 0, 0, 255, 255}, 3, 5, 0, true, 2, 30, "1234"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.protocol);
        std::vector<int> ba = c.ba;
        // Fills the record with zeros to the full 50 bytes of a first block.
        ba.resize(50, 0);
        chooseProtocol(0);
        combo("cbGSD_Support")->setItemIndexQuiet(0);
        ic().bCommsSettingRdClick();
        feed(fields("ba", ba));
        EXPECT_EQ(combo("cbCommsProtocol")->itemIndex(), c.protocol);
        EXPECT_EQ(spin("seCommsAddr")->value(), c.address);
        EXPECT_EQ(combo("cbGSD_Support")->itemIndex(), c.gsd);
        EXPECT_EQ(check("cbRZComp")->isTicked(), c.rz);
        EXPECT_EQ(combo("cbBaudRate")->itemIndex(), c.baud);
        EXPECT_EQ(spin("seModTimeOut")->value(), c.timeout);
        EXPECT_EQ(edit("edActualAddr")->text(), QString::fromLatin1(c.actual));
        // The ba answer would otherwise leave the read waiting for its second block when the next
        // case starts.
        st().clearReadJobs();
    }
    EXPECT_EQ(edit("edSetAddr")->text(), QStringLiteral("FFFF"));
}

TEST_F(IntCommsTest, SecondStageFailureEndsWithItsOwnText) {
    chooseProtocol(7);
    ic().bCommSettingsClick();
    // Protocol 7 has no editors, so its block is the protocol number followed by 49 zero bytes.
    EXPECT_EQ(st().frameIntComms1, fields("*BA", [] {
                  std::vector<int> v(50, 0);
                  v[0] = 7;
                  return v;
              }(), "#"));
    tick();
    feed("ba" + st().frameIntComms1.mid(3, 150));
    ASSERT_TRUE(st().txIntComms2Job);
    // The second block is never echoed, so the job has to give up by itself. The limit of 30 ticks
    // turns a job that goes on forever into a failed check instead of an endless loop.
    for (int i = 0; i < 30 && st().txIntComms2Job; ++i)
        tick();
    EXPECT_FALSE(st().txIntComms2Job);
    EXPECT_EQ(progress().text(), QStringLiteral("Transmitting internal communication 02 failed"));
    EXPECT_TRUE(progress().okEnabled());
}

TEST_F(IntCommsTest, WritesThatWouldSendWrongDataAreRefused) {
    struct Case {
        const char* what;
        // Looks up its controls when it is called and not when the table is built, because every
        // case makes a new form first.
        std::function<void()> prepare;
        QString message;
    };
    const Case cases[] = {
        {"not connected", [&] { form->Connect1Click(); }, QStringLiteral("Please connect first !")},
        {"locked",
         [&] { controls().action(QStringLiteral("UnlockFrontend1"))->setEnabled(true); },
         config::kLockedText},
        {"no protocol", [&] { combo("cbCommsProtocol")->setItemIndexQuiet(-1); },
         QStringLiteral("No protocol is selected.\rPlease choose a Comms Type before transmitting.")},
        {"CANbus address above 127",
         [&] {
             chooseProtocol(3);
             // 130 is within the editor's maximum of 255, but CANbus has just seven bits for the
             // address. The eighth is the cbRZComp tick, so 130 would reach the relay as address 2
             // with the tick set.
             spin("seCommsAddr")->setValue(130);
         },
         QStringLiteral("The CANbus address must be from 0 to 127.\rPlease correct it and transmit again.")},
        {"Modbus-RTU address typed past its maximum",
         [&] {
             chooseProtocol(2);
             // Raw text gets past the editor's maximum, as typing can before the editor is left.
             spin("seCommsAddr")->setRawText(QStringLiteral("300"));
         },
         QStringLiteral("The Modbus-RTU address must be from 0 to 255.\rPlease correct it and transmit again.")},
        {"hexadecimal address with other characters",
         [&] {
             chooseProtocol(3);
             edit("edCommandAddr")->setText(QStringLiteral("01G0"));
         },
         QStringLiteral("Command Addr \"01G0\" is not a hexadecimal address.\rUse up to four digits 0 to 9 and A "
                        "to F.")},
        {"no baud rate",
         [&] {
             chooseProtocol(2);
             combo("cbBaudRate")->setItemIndexQuiet(-1);
         },
         QStringLiteral("No baud rate is selected.\rPlease choose one before transmitting.")},
        {"device name with a star",
         [&] {
             chooseProtocol(5);
             // "*" opens a frame, so it must not occur inside one. Setting the text directly also
             // skips the key filter, which means the check at transmit time has to catch it.
             edit("edIntCommsPROFINET_DeviceName")->setText(QStringLiteral("plc*1"));
         },
         QStringLiteral("The device name \"plc*1\" holds the character \"*\", which cannot be sent to the "
                        "relay.\rUse lower-case letters, digits, \"-\" and \".\".")},
        {"device name with a hash",
         [&] {
             chooseProtocol(5);
             // "#" closes a frame, so within the name it would end the frame early.
             edit("edIntCommsPROFINET_DeviceName")->setText(QStringLiteral("plc#"));
         },
         QStringLiteral("The device name \"plc#\" holds the character \"#\", which cannot be sent to the "
                        "relay.\rUse lower-case letters, digits, \"-\" and \".\".")},
        {"IP address octet typed past 255",
         [&] {
             chooseProtocol(4);
             // A field has three digits. A four-digit value would move every field behind it.
             spin("seIntCommsMBTCP_IPv2")->setRawText(QStringLiteral("1000"));
         },
         QStringLiteral("IP address: 1000 is not a value from 0 to 255.\rPlease correct it and transmit again.")},
        {"PROFINET gateway typed past 255",
         [&] {
             chooseProtocol(5);
             spin("seIntCommsPROFINET_GatewayV1")->setRawText(QStringLiteral("256"));
         },
         QStringLiteral("Gateway: 256 is not a value from 0 to 255.\rPlease correct it and transmit again.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeForm(true);
        connectIdle();
        form->tmrSystemTimer();
        // Begins each case with a protocol that can be transmitted, so the refusal comes from what
        // prepare() changes.
        chooseProtocol(2);
        c.prepare();
        ic().bCommSettingsClick();
        EXPECT_EQ(dialogs.texts(), QStringList{c.message});
        EXPECT_FALSE(st().txCommsJob || st().txIntComms1Job);
        EXPECT_FALSE(progress().isShowing());
        // The first case closes the port, and then there is nothing to tick. On an open port other
        // traffic may go on, but no frame may start as a write. Read requests such as "*?M#" do
        // not match these prefixes.
        if (form->ComPort1().connected()) {
            for (const QByteArray& f : tick())
                EXPECT_FALSE(f.startsWith("*M") || f.startsWith("*B")) << f.constData();
        }
    }
}

TEST_F(IntCommsTest, NetworkEditorsLeaveTheCaptionButMakeTheSettingsUnsaved) {
    chooseProtocol(4);
    feed(fields("M", {5, 2, 1, 10, 1, 2, 3, 4, 5, 6})); // "Rev 5c": caption only
    const QString fromRelay = QStringLiteral(" Communication Network - From Relay");
    ASSERT_EQ(caption("gbIntCommsOuterBorder"), fromRelay);
    // These editors belong to the module settings and to the external page. Changing them makes
    // the settings unsaved but must leave both group captions alone, unlike the network editors
    // tested above.
    const std::function<void()> edits[] = {
        [&] { spin("seIntCommsMBTCP_IPv3")->setValue(3); },
        [&] { spin("seIntCommsPROFINET_SubnetMaskV2")->setValue(3); },
        [&] { edit("edIntCommsPROFINET_DeviceName")->setText(QStringLiteral("x")); },
        [&] { check("cbIntCommsPROFINET_SetIPAddr")->click(); },
        [&] { grid("IntCommsModbusTCP_AssWords")->item(3, 1)->setText(QStringLiteral("One")); },
        [&] { spin("seExtCommsMBTCP_TimeOut")->setValue(3); },
        [&] { grid("ExtCommsPROFINET_AssBits")->item(3, 1)->setText(QStringLiteral("One")); },
        [&] { chooseType(5); },
    };
    for (size_t i = 0; i < std::size(edits); ++i) {
        SCOPED_TRACE(i);
        // Set again for every edit, since the one before has cleared it.
        st().SettingsSaved = true;
        edits[i]();
        EXPECT_FALSE(st().SettingsSaved);
        EXPECT_EQ(caption("gbIntCommsOuterBorder"), fromRelay);
        EXPECT_EQ(caption("gbExtCommsOuterBorder"), QStringLiteral(" External Communication Module"));
    }
    st().LoadingSettingsFile = true;
    st().SettingsSaved = true;
    // 4 differs from the 3 entered by the first edit, so the value really changes. The flag
    // survives because a settings file is being loaded.
    spin("seIntCommsMBTCP_IPv3")->setValue(4);
    EXPECT_TRUE(st().SettingsSaved);
}

TEST_F(IntCommsTest, StatusRecordByProtocolOnShow) {
    struct Case {
        int protocol;
        std::vector<int> values; // 11 bytes, positions 2, 5, ... 32
        std::vector<std::pair<const char*, QString>> shown;
    };
    // Times are in tenths, so 123 shows as "12.3". Counters are a high and a low byte: 1 and 2
    // give 1 * 256 + 2 = 258. An error entry is a number and a letter counted from A, so 3 and 1
    // give "03B", and 2 and 25 give "02Z". Revision bytes are split into halves: 0x12 is "01.02"
    // and 0xA3 is "10.03".
    const Case cases[] = {
        {1,
         {12, 3, 4, 179, 0x90, 0, 0, 0, 0, 0x12, 0xA3},
         {{"mbCyclicTime", "012"},
          {"mbCycTimePosDev", "003"},
          {"mbCycTimeNegDev", "004"},
          {"mbCommsModStat_0", "1,5 mb "},
          {"mbCommsModStat_1", "Rev B"},
          {"mbCommsModStat_2", "Configuration needed"},
          {"mbCommsModStat_3", " DP control"},
          {"mbCommsModStat_6", "01.02"},
          {"mbCommsModStat_7", "10.03"}}},
        // Values without a text leave the last one.
        {1,
         {0, 0, 0, 0x1E, 0xF0, 0, 0, 0, 0, 0, 0},
         {{"mbCommsModStat_0", "1,5 mb "},
          {"mbCommsModStat_1", "Rev B"},
          {"mbCommsModStat_2", "Configuration needed"},
          {"mbCommsModStat_3", " DP control"}}},
        {1, {0, 0, 0, 0xCF, 0x60, 0, 0, 0, 0, 0, 0},
         {{"mbCommsModStat_0", "Not detected"}, {"mbCommsModStat_1", "Rev C"}, {"mbCommsModStat_2", "   Data exchange"},
          {"mbCommsModStat_3", "Baud control"}}},
        {2,
         {5, 123, 1, 1, 2, 0, 0, 3, 1, 255, 255},
         {{"edModCycTmr", "0.5"},
          {"edHartBeatCntr", "12.3"},
          {"edListenMode", "Enabled"},
          {"edMessCntr", "258"},
          {"edErrorCntr", "03B"},
          {"edCRCCntr", "65535"}}},
        {2, {0, 0, 2, 0, 0, 0, 0, 12, 0, 0, 0}, {{"edListenMode", "Disabled"}, {"edErrorCntr", "12A"}}},
        {3, {7, 20, 16, 4, 0, 0, 0, 0, 0, 0, 0},
         {{"edCanCycTmr", "0.7"}, {"edLongCycleTmr", "2.0"}, {"edCanStatus", "RX Only"}, {"edCanRev", "4A"}}},
        {3, {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}, {{"edCanStatus", "TX Only"}}},
        {3, {0, 0, 17, 0, 0, 0, 0, 0, 0, 0, 0}, {{"edCanStatus", "TX & RX"}}},
        {3, {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0}, {{"edCanStatus", "No TX & RX"}}},
        {4,
         {3, 8, 8, 0, 9, 0, 0, 2, 25, 1, 0},
         {{"edIntModCycTmr", "0.3"},
          {"edIntHartBeatCntr", "0.8"},
          {"edIntMBTCP_XPORT_State", "Run"},
          {"edIntMessCntr", "9"},
          {"edIntErrorCntr", "02Z"},
          {"edIntCRCCntr", "256"}}},
        {4, {0, 0, 131, 0, 0, 0, 0, 0, 0, 0, 0}, {{"edIntMBTCP_XPORT_State", "Setup Baud"}}},
        {4, {0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0}, {{"edIntMBTCP_XPORT_State", "Unknown"}}},
    };
    // All cases share one form and depend on their order. The second Profibus case expects the
    // texts left by the first one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.protocol);
        chooseProtocol(c.protocol);
        feed(fields("N", c.values));
        for (const auto& [name, text] : c.shown) {
            const QObject* o = controls().object(QString::fromLatin1(name));
            // The status fields are of two classes. What is not a Memo is taken as a QLineEdit
            // without a check, so a name added to the table must be one of the two.
            const QString got = qobject_cast<const ctl::Memo*>(o) ? static_cast<const ctl::Memo*>(o)->text()
                                                                  : static_cast<const QLineEdit*>(o)->text();
            EXPECT_EQ(got, text) << name;
        }
    }
    // None: nothing but the link-alive countdown.
    chooseProtocol(0);
    st().linkAliveTicks = 0;
    feed(fields("N", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(st().linkAliveTicks, 60);
    // Still the text of the last CANbus case: neither the Modbus TCP records nor this one may
    // touch it.
    EXPECT_EQ(edit("edCanStatus")->text(), QStringLiteral("No TX & RX"));
}

// The high half of the selector says what the six data bytes are: 0 is the MAC address, 1 the IP
// address, and 2 to 6 the parts 0 to 4 of the device name. The low half is the module state, where
// 4 shows as "Data Exchange".
TEST_F(IntCommsTest, ProfinetStatusCollectsTheDeviceName) {
    chooseProtocol(5);
    auto status = [&](std::vector<int> d, int s) {
        // d1..d5 at 2..14, d6 at 23, selector at 26, revisions at 29 and 32.
        feed(fields("N", {d[0], d[1], d[2], d[3], d[4], 0, 0, d[5], s, 0x21, 0x3F}));
    };
    status({0, 0x1b, 0xac, 0x3d, 0x4e, 0x5f}, 4);
    EXPECT_EQ(controls().memo(QStringLiteral("memIntCommsPROFINET_MACAddr"))->text(),
              QStringLiteral("0x00 0x1B 0xAC 0x3D 0x4E 0x5F "));
    EXPECT_EQ(edit("IntCommsPROFINET_State")->text(), QStringLiteral("Data Exchange"));
    EXPECT_EQ(edit("intCommsPROFINET_StackRev")->text(), QStringLiteral("02.01"));
    EXPECT_EQ(edit("intCommsPROFINET_SoftRev")->text(), QStringLiteral("03.15"));

    const QByteArray name = "plant-pump-07.line2";
    // Sends part n of the name, six characters at a time and zeros past its end. The 19 characters
    // fill parts 0 to 2 and leave one in part 3. Part 4 uses its first byte alone.
    auto part = [&](int n) {
        std::vector<int> d(6, 0);
        for (int i = 0; i < (n == 4 ? 1 : 6); ++i)
            d[size_t(i)] = n * 6 + i < name.size() ? quint8(name[n * 6 + i]) : 0;
        status(d, ((n + 2) << 4) | 6);
    };
    // Out of order on purpose. Part 1 comes last with selector (1 + 2) * 16 + 6 = 54, which is the
    // "054" expected as state.
    for (int n : {3, 0, 1})
        part(n);
    EXPECT_EQ(edit("IntCommsPROFINET_State")->text(), QStringLiteral("054")); // low part 6: as received
    // One bit is set for each part received, here 0, 1 and 3. The name editor stays empty until
    // all five bits are set; then the name is written and the mask returns to 0.
    EXPECT_EQ(ic().profinetNameParts(), 0b1011);
    EXPECT_EQ(edit("edIntCommsPROFINET_DeviceName")->text(), QString());
    part(2);
    part(4);
    EXPECT_EQ(edit("edIntCommsPROFINET_DeviceName")->text(), QString::fromLatin1(name));
    EXPECT_EQ(ic().profinetNameParts(), 0);

    // s = 38: name part 0, the state shown as received.
    status({'a', 'b', 'c', 'd', 'e', 'f'}, 38);
    EXPECT_EQ(edit("IntCommsPROFINET_State")->text(), QStringLiteral("038"));
    EXPECT_EQ(controls().label(QStringLiteral("labIntCommsDeviNameBlock0"))->text(), QStringLiteral("abcdef"));

    // IP address unless "Set IP Address" is ticked; the name likewise.
    status({10, 1, 2, 3, 0, 0}, 16 + 3);
    EXPECT_EQ(spin("seIntCommsPROFINET_IP_AddrV1")->value(), 10);
    EXPECT_EQ(spin("seIntCommsPROFINET_IP_AddrV4")->value(), 3);
    check("cbIntCommsPROFINET_SetIPAddr")->setCheckedQuiet(true);
    // Goes through every state value with the IP selector, because none of them may get past the
    // ticked box.
    for (int s = 16; s <= 31; ++s)
        status({99, 99, 99, 99, 0, 0}, s);
    EXPECT_EQ(spin("seIntCommsPROFINET_IP_AddrV1")->value(), 10);
    check("cbIntCommsPROFINET_SetDeviceName")->setCheckedQuiet(true);
    edit("edIntCommsPROFINET_DeviceName")->setText(QStringLiteral("mine"));
    for (int n : {0, 1, 2, 3, 4})
        part(n);
    // With the box ticked the five parts are still collected, but the name is not taken over and
    // so the mask stays full at 31.
    EXPECT_EQ(ic().profinetNameParts(), 31);
    EXPECT_EQ(edit("edIntCommsPROFINET_DeviceName")->text(), QStringLiteral("mine"));
}

TEST_F(IntCommsTest, StatusRecordsAreNotEdits) {
    chooseProtocol(5);
    st().SettingsSaved = true;
    // Taken before any record, since the point is that status records leave it unchanged.
    const QString caption = controls().group(QStringLiteral("gbIntCommsOuterBorder"))->caption();
    auto status = [&](std::vector<int> d, int s) {
        feed(fields("N", {d[0], d[1], d[2], d[3], d[4], 0, 0, d[5], s, 0x21, 0x3F}));
    };
    // The module reports an IP address and a whole device name.
    status({192, 168, 7, 9, 0, 0}, 16);
    // Five parts with selectors 32, 48, 64, 80 and 96 complete a name, so the editor is really
    // written while the saved flag is watched.
    for (int n = 0; n < 5; ++n)
        status({'a' + n, 'b', 'c', 'd', 'e', 'f'}, (n + 2) << 4);
    EXPECT_EQ(spin("seIntCommsPROFINET_IP_AddrV1")->value(), 192);
    EXPECT_FALSE(edit("edIntCommsPROFINET_DeviceName")->text().isEmpty());
    EXPECT_TRUE(st().SettingsSaved);
    EXPECT_EQ(controls().group(QStringLiteral("gbIntCommsOuterBorder"))->caption(), caption);
    // A user's edit of the same field still counts.
    spin("seIntCommsPROFINET_IP_AddrV1")->setValue(10);
    // The value went from 192 to 10, so whatever holds back the flag during a status record must
    // have ended with it.
    EXPECT_FALSE(st().SettingsSaved);
}

// Characters from the relay are shown as they are, never as markup.
TEST_F(IntCommsTest, ProfinetNamePartIsPlainText) {
    chooseProtocol(5);
    // Selector 38 is name part 0 with state 6. The first five characters are in the leading fields
    // and the sixth, "/", is in the eighth.
    feed(fields("N", {'<', 'i', '>', 'x', '<', 0, 0, '/', 38, 0x21, 0x3F}));
    QLabel* part = controls().label(QStringLiteral("labIntCommsDeviNameBlock0"));
    EXPECT_EQ(part->text(), QStringLiteral("<i>x</"));
    // text() returns the same string in any format, so the check above cannot tell markup from
    // plain text. A QLabel left at its default format guesses from the content.
    EXPECT_EQ(part->textFormat(), Qt::PlainText);
}

// The first character must be a lower-case letter; digits, "-" and "." are accepted after it. What
// counts is the cursor and not the length, so "1" is refused in front of "plc" and accepted behind
// it. Backspace, character 8, must pass or the user could not delete.
TEST_F(IntCommsTest, DeviceNameKeyFilter) {
    struct Case {
        QString text;
        int cursor;
        QChar key;
        bool accepted;
    };
    const Case cases[] = {
        {"", 0, u'1', false}, {"", 0, u'-', false}, {"", 0, u'.', false}, {"", 0, u'p', true},
        {"", 0, u'P', false}, {"plc", 0, u'1', false}, {"plc", 3, u'1', true}, {"plc", 1, u'-', true},
        {"plc", 3, u'.', true}, {"plc", 3, u'_', false}, {"plc", 3, u' ', false}, {"plc", 3, u'*', false},
        {"", 0, QChar(8), true}, {"plc", 3, u'#', false}, {"plc", 3, QChar(0xe9), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " + " + QString(c.key).toStdString());
        QLineEdit* e = edit("edIntCommsPROFINET_DeviceName");
        e->setText(c.text);
        // Has to follow setText(), which moves the cursor to the end.
        e->setCursorPosition(c.cursor);
        QChar key = c.key;
        ic().edIntCommsPROFINET_DeviceNameKeyPress(key);
        // The handler takes the key by reference and changes it to refuse it, so an unchanged key
        // means it was accepted.
        EXPECT_EQ(key == c.key, c.accepted);
        EXPECT_EQ(config::NetModule::deviceNameKeyAllowed(c.text, c.cursor, c.key), c.accepted);
    }
    // Typed from the start.
    QLineEdit* e = edit("edIntCommsPROFINET_DeviceName");
    e->clear();
    // The refused "1" leaves the editor empty with the cursor at 0, so "p" becomes the first
    // character. The later "1" comes after a letter and is kept.
    QTest::keyClicks(e, QStringLiteral("1plc-1.a"));
    EXPECT_EQ(e->text(), QStringLiteral("plc-1.a"));
    // The external page filters in the same way: "-" and "A" are refused at the start, "b" is
    // taken, and then "9" is allowed.
    QTest::keyClicks(edit("edExtCommsPROFINET_DeviceName"), QStringLiteral("-Ab9"));
    EXPECT_EQ(edit("edExtCommsPROFINET_DeviceName")->text(), QStringLiteral("b9"));
}
