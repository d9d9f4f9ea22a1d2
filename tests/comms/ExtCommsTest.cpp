// Ext. Comms page: type selector, j/k two-stage write, n status.
#include "CommsFixture.h"

#include <QAction>

class ExtCommsTest : public CommsFixture {};

TEST_F(ExtCommsTest, StartsWithNoneAndShowsTheGroupOfTheType) {
    EXPECT_EQ(combo("cbExtCommsTypeSel")->items(),
              (QStringList{"None", "Profibus-DP", "Modbus-RTU", "CANbus", "Modbus/TCP", "PROFINET", "EtherNet/IP",
                           "DeviceNet"}));
    EXPECT_EQ(combo("cbExtCommsTypeSel")->itemIndex(), 0);
    EXPECT_TRUE(st().SettingsSaved);
    for (int t : {4, 5, 3, 0}) {
        SCOPED_TRACE(t);
        chooseType(t);
        EXPECT_EQ(!controls().widget(QStringLiteral("gbExtCommsModbusTCP"))->isHidden(), t == 4);
        EXPECT_EQ(!controls().widget(QStringLiteral("gbExtCommsProfiNet"))->isHidden(), t == 5);
    }
    EXPECT_EQ(caption("gbExtCommsOuterBorder"), QStringLiteral(" External Communication Module"));
}

TEST_F(ExtCommsTest, TwoStageFramesOfEachType) {
    struct Case {
        const char* what;
        std::function<void()> prepare;
        QByteArray j;
        QByteArray k;
    };
    auto zeros = [](int n) { return std::vector<int>(size_t(n), 0); };
    std::vector<int> tcp = {4, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 10};
    tcp.resize(50, 0);
    tcp[14 + 2] = 89;  // bit A2 "TC > WarnLev"
    tcp[46 + 3] = 39;  // word 4 "Vorquel_Status_Word"
    std::vector<int> tcpK = zeros(16);
    tcpK[15] = 3;      // word 20
    std::vector<int> pn = zeros(50);
    pn[0] = 69;
    pn[34] = 1; // word 1
    std::vector<int> pnK = {0, 0, 0, 0, 192, 168, 2, 30, 255, 255, 255, 0, 192, 168, 2, 1};
    std::vector<int> can = zeros(50);
    can[0] = 3;
    const Case cases[] = {
        {"Modbus/TCP",
         [&] {
             chooseType(4);
             grid("ExtCommsModbusTCP_AssBits")->item(3, 1)->setText(QStringLiteral("TC > WarnLev"));
             grid("ExtCommsModbusTCP_AssWords")->item(3, 1)->setText(QStringLiteral("Vorquel_Status_Word"));
             grid("ExtCommsModbusTCP_AssWords")->item(19, 1)->setText(QStringLiteral("TC_Lev_Rem"));
         },
         fields("*J", tcp, "#"), fields("*K", tcpK, QByteArray(24, '\0') + "#")},
        {"PROFINET, Set IP Address only",
         [&] {
             chooseType(5);
             check("cbExtCommsPROFINET_SetIPAddr")->setCheckedQuiet(true);
             grid("ExtCommsPROFINET_AssWords")->item(0, 1)->setText(QStringLiteral("CyclicWordInA"));
             const int values[] = {192, 168, 2, 30, 255, 255, 255, 0, 192, 168, 2, 1};
             const char* const names[] = {
                 "seExtCommsPROFINET_IP_AddrV1",    "seExtCommsPROFINET_IP_AddrV2",
                 "seExtCommsPROFINET_IP_AddrV3",    "seExtCommsPROFINET_IP_AddrV4",
                 "seExtCommsPROFINET_SubnetMaskV1", "seExtCommsPROFINET_SubnetMaskV2",
                 "seExtCommsPROFINET_SubnetMaskV3", "seExtCommsPROFINET_SubnetMaskV4",
                 "seExtCommsPROFINET_GatewayV1",    "seExtCommsPROFINET_GatewayV2",
                 "seExtCommsPROFINET_GatewayV3",    "seExtCommsPROFINET_GatewayV4"};
             for (int i = 0; i < 12; ++i)
                 spin(names[i])->setValue(values[i]);
             edit("edExtCommsPROFINET_DeviceName")->setText(QStringLiteral("vq-relay"));
         },
         fields("*J", pn, "#"), fields("*K", pnK, "vq-relay" + QByteArray(16, '\0') + "#")},
        {"CANbus", [&] { chooseType(3); }, fields("*J", can, "#"), fields("*K", zeros(16), QByteArray(24, '\0') + "#")},
        {"no type", [&] { combo("cbExtCommsTypeSel")->setItemIndexQuiet(-1); }, fields("*J", zeros(50), "#"),
         fields("*K", zeros(16), QByteArray(24, '\0') + "#")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        ec().btExtCommsTransmitClick();
        ASSERT_EQ(errors(), QStringList());
        EXPECT_EQ(st().frameExtComms1, c.j);
        EXPECT_EQ(st().frameExtComms2, c.k);
        EXPECT_EQ(c.j.size(), 153);
        EXPECT_EQ(c.k.size(), 75);
        EXPECT_EQ(st().ExpectedEcho, rlink::frameSum(c.j, 6));
        EXPECT_EQ(st().ExpectedEcho2, rlink::frameSum(c.k, 3));
        EXPECT_TRUE(st().txExtComms1Job);
        EXPECT_EQ(progress().text(), QStringLiteral("Transmitting external communication 01"));
        EXPECT_EQ(progress().maximum(), 200);
        EXPECT_EQ(tick(), (QList<QByteArray>{c.j, "*?j#"}));
        feed("j" + c.j.mid(2, 150));
        EXPECT_EQ(progress().text(), QStringLiteral("Transmitting external communication 02"));
        EXPECT_EQ(tick(), (QList<QByteArray>{c.k, "*?k#"}));
        feed("k" + c.k.mid(2, 72));
        EXPECT_EQ(progress().text(), QStringLiteral("Transmitting external communication 02 complete"));
        EXPECT_FALSE(st().txExtComms2Job);
    }
    EXPECT_EQ(st().frameExtComms1.mid(2, 3), "000");
}

TEST_F(ExtCommsTest, SecondStageFailureEndsWithItsOwnText) {
    chooseType(4);
    ec().btExtCommsTransmitClick();
    tick();
    feed("j" + st().frameExtComms1.mid(2, 150));
    ASSERT_TRUE(st().txExtComms2Job);
    feed("k" + QByteArray(48, '1') + QByteArray(24, '\0')); // another block: no confirmation
    for (int i = 0; i < 30 && st().txExtComms2Job; ++i)
        tick();
    EXPECT_EQ(progress().text(), QStringLiteral("Transmitting external communication 02 failed"));
    EXPECT_TRUE(progress().okEnabled());
}

TEST_F(ExtCommsTest, TransmitRefusedWhileLockedEvenWhenTheRelayIsSilent) {
    controls().action(QStringLiteral("UnlockFrontend1"))->setEnabled(true);
    st().linkAliveTicks = 0;
    form->tmrSystemTimer(); // the silent link enables the button
    ASSERT_TRUE(controls().isEnabled(QStringLiteral("btExtCommsTransmit")));
    ec().btExtCommsTransmitClick();
    EXPECT_EQ(dialogs.texts(), QStringList{config::kLockedText});
    EXPECT_FALSE(st().txExtComms1Job);

    controls().action(QStringLiteral("UnlockFrontend1"))->setEnabled(false);
    chooseType(5);
    edit("edExtCommsPROFINET_DeviceName")->setText(QStringLiteral("a#b"));
    ec().btExtCommsTransmitClick();
    EXPECT_EQ(dialogs.lastText(), QStringLiteral("The device name \"a#b\" holds the character \"#\", which cannot be "
                                                 "sent to the relay.\rUse lower-case letters, digits, \"-\" and "
                                                 "\".\"."));
    EXPECT_FALSE(st().txExtComms1Job);

    form->Connect1Click();
    ec().btExtCommsTransmitClick();
    EXPECT_EQ(dialogs.lastText(), QStringLiteral("Please connect first !"));
    dialogs.shown.clear();
    ec().btExtCommsSetFrmRelClick(); // the read does nothing while closed
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_FALSE(st().readExtComms1Job);
}

TEST_F(ExtCommsTest, ReadButtonThenBothBlocks) {
    ec().btExtCommsSetFrmRelClick();
    EXPECT_EQ(capture->sent, QList<QByteArray>{"*?j#"});
    EXPECT_TRUE(st().readExtComms1Job);
    EXPECT_EQ(progress().text(), QStringLiteral("Reading external communication"));
    EXPECT_EQ(progress().maximum(), 100);

    std::vector<int> j(50, 0);
    j[0] = 5 + 32;
    j[2] = 4;     // bit A0 "InService"
    j[18] = 200;  // bit B0: not a list index
    j[49] = 15;   // word 16 "Power_CosPi"
    feed(fields("j", j));
    EXPECT_EQ(caption("gbExtCommsOuterBorder"), QStringLiteral(" External Communication Module - From Relay"));
    EXPECT_EQ(combo("cbExtCommsTypeSel")->itemIndex(), 5);
    EXPECT_FALSE(controls().widget(QStringLiteral("gbExtCommsProfiNet"))->isHidden());
    EXPECT_TRUE(check("cbExtCommsPROFINET_SetDeviceName")->isTicked());
    EXPECT_FALSE(check("cbExtCommsPROFINET_SetIPAddr")->isTicked());
    EXPECT_EQ(cell("ExtCommsPROFINET_AssBits", 1, 1), QStringLiteral("InService"));
    EXPECT_EQ(cell("ExtCommsPROFINET_AssBits", 1, 2), QString());
    EXPECT_EQ(cell("ExtCommsPROFINET_AssWords", 15, 1), QStringLiteral("Power_CosPi"));
    EXPECT_TRUE(st().readExtComms2Job);
    EXPECT_EQ(tick(), QList<QByteArray>{"*?k#"});

    std::vector<int> k = {2, 0, 0, 0, 10, 0, 0, 9, 255, 255, 0, 0, 10, 0, 0, 1};
    feed(fields("k", k, " io-dev " + QByteArray(16, '\0')));
    EXPECT_EQ(cell("ExtCommsPROFINET_AssWords", 16, 1), QStringLiteral("CyclicWordInB"));
    EXPECT_EQ(spin("seExtCommsPROFINET_IP_AddrV1")->value(), 10);
    EXPECT_EQ(spin("seExtCommsPROFINET_IP_AddrV4")->value(), 9);
    EXPECT_EQ(spin("seExtCommsPROFINET_SubnetMaskV2")->value(), 255);
    EXPECT_EQ(spin("seExtCommsPROFINET_GatewayV4")->value(), 1);
    EXPECT_EQ(edit("edExtCommsPROFINET_DeviceName")->text(), QStringLiteral("io-dev"));
    EXPECT_FALSE(st().readExtComms2Job);

    // Records with no read pending change only the caption.
    j[0] = 4;
    feed(fields("j", j));
    EXPECT_EQ(combo("cbExtCommsTypeSel")->itemIndex(), 5);
}

TEST_F(ExtCommsTest, StatusRecordByType) {
    const std::vector<int> tcp = {12, 34, 5, 1, 0, 0, 0, 7, 2, 0, 9};
    chooseType(0);
    feed(fields("n", tcp));
    EXPECT_EQ(edit("edExtModCycTmr")->text(), QString());
    chooseType(4);
    feed(fields("n", tcp));
    EXPECT_EQ(edit("edExtModCycTmr")->text(), QStringLiteral("1.2"));
    EXPECT_EQ(edit("edExtHartBeatCntr")->text(), QStringLiteral("3.4"));
    EXPECT_EQ(edit("edExtMBTCP_XPORT_State")->text(), QStringLiteral("Setup Save"));
    EXPECT_EQ(edit("edExtMessCntr")->text(), QStringLiteral("256"));
    EXPECT_EQ(edit("edExtErrorCntr")->text(), QStringLiteral("07C"));
    EXPECT_EQ(edit("edExtCRCCntr")->text(), QStringLiteral("9"));
    EXPECT_EQ(edit("edIntModCycTmr")->text(), QString()); // the other module's fields stay

    chooseType(5);
    for (int part = 0; part <= 4; ++part) {
        std::vector<int> v(11, 0);
        v[0] = 'a' + part;
        v[8] = ((part + 2) << 4) | 3;
        feed(fields("n", v));
    }
    EXPECT_EQ(edit("ExtCommsPROFINET_State")->text(), QStringLiteral("Idle"));
    EXPECT_EQ(edit("edExtCommsPROFINET_DeviceName")->text(), QStringLiteral("abcde"));
    EXPECT_EQ(ec().extProfinetNameParts(), 0);
    EXPECT_EQ(edit("edIntCommsPROFINET_DeviceName")->text(), QString());
}
