// Editors -> frame -> simulated relay -> record -> editors, at each firmware
// generation that has the block.
#include "CommsFixture.h"
#include "support/SimLink.h"

#include "comms/Fieldbus.h"
#include "sim/SimPort.h"

namespace fb = config::fieldbus;

class CommsSimTest : public CommsFixture {
protected:
    void SetUp() override { FormFixture::SetUp(); }
    void start(const char* rev) {
        options.revision = QString::fromLatin1(rev);
        makeForm(true);
        link.attach(*form);
        link.connectAndUpload(*form, dialogs, 40);
        ASSERT_TRUE(form->ComPort1().connected());
        // The comms blocks do not depend on the rest of the upload: end it here.
        st().clearReadJobs();
        st().connectUploadActive = false;
        form->Timer5.stop();
        progress().closeDialog();
        progress().finishClose();
        ASSERT_EQ(form->shell().revision(), QStringLiteral("Rev ") + rev);
        dialogs.shown.clear();
    }
    void step() { link.step(*form); }
    void runWhile(const std::function<bool()>& busy) {
        for (int i = 0; i < 60 && busy(); ++i)
            step();
        EXPECT_FALSE(busy());
    }
    void setCells(const char* g, int col, const std::vector<std::pair<int, const char*>>& cells) {
        for (const auto& [row, text] : cells)
            grid(g)->item(row, col)->setText(QString::fromLatin1(text));
    }
    void clearGrids(const char* prefix) {
        fb::resetBitGrid(grid((QByteArray(prefix) + "_AssBits").constData()));
        fb::resetWordGrid(grid((QByteArray(prefix) + "_AssWords").constData()));
    }
    QStringList column(const char* g, int col) {
        QStringList out;
        for (int r = 0; r < grid(g)->rowCount(); ++r)
            out << cell(g, r, col);
        return out;
    }

    SimLink link;
    sim::SimOptions& options = link.options;
};

TEST_F(CommsSimTest, NetworkBlockRoundTrip) {
    for (const char* rev : {"2d", "3e", "5a", "5c"}) {
        SCOPED_TRACE(rev);
        start(rev);
        const bool full = qstrcmp(rev, "2e") >= 0;
        const bool viaModule = qstrcmp(rev, "5c") == 0;
        chooseProtocol(3);
        spin("seCommsAddr")->setValue(5);
        check("cbRZComp")->setCheckedQuiet(true);
        combo("cbBaudRate")->setItemIndexQuiet(4);
        spin("seModTimeOut")->setValue(33);
        edit("edActualAddr")->setText(QStringLiteral("01A0"));
        edit("edCommandAddr")->setText(QStringLiteral("beef"));
        edit("edSetAddr")->setText(QStringLiteral("10"));
        ic().bCommSettingsClick();
        runWhile([&] { return st().txCommsJob; });
        EXPECT_EQ(progress().text(), QStringLiteral("Transmitting communication complete"));

        // Something else on screen, then read the relay's copy back.
        chooseProtocol(1);
        spin("seCommsAddr")->setValue(1);
        check("cbRZComp")->setCheckedQuiet(false);
        spin("seModTimeOut")->setValue(77);
        for (const char* e : {"edActualAddr", "edCommandAddr", "edSetAddr"})
            edit(e)->setText(QStringLiteral("0000"));
        ic().bCommsSettingRdClick();
        runWhile([&] { return st().readCommsJob || st().readIntComms1Job || st().readIntComms2Job; });
        EXPECT_EQ(progress().text(), viaModule ? QStringLiteral("Reading internal communication 02 complete")
                                               : QStringLiteral("Reading communication complete"));
        EXPECT_EQ(combo("cbCommsProtocol")->itemIndex(), 3);
        EXPECT_EQ(spin("seCommsAddr")->value(), 5);
        EXPECT_TRUE(check("cbRZComp")->isTicked());
        EXPECT_EQ(combo("cbBaudRate")->itemIndex(), full ? 4 : 0);
        EXPECT_EQ(spin("seModTimeOut")->value(), full ? 33 : 77);
        EXPECT_EQ(edit("edActualAddr")->text(), full ? QStringLiteral("01A0") : QStringLiteral("0000"));
        EXPECT_EQ(edit("edCommandAddr")->text(), full ? QStringLiteral("BEEF") : QStringLiteral("0000"));
        EXPECT_EQ(edit("edSetAddr")->text(), full ? QStringLiteral("0010") : QStringLiteral("0000"));
        EXPECT_EQ(caption("gbIntCommsOuterBorder"), viaModule
                                                        ? QStringLiteral(" Internal Communication Module - From Relay")
                                                        : QStringLiteral(" Communication Network - From Relay"));
        EXPECT_EQ(errors(), QStringList());
    }
}

TEST_F(CommsSimTest, InternalModuleRoundTrip) {
    for (const char* rev : {"5c", "00"}) {
        for (int protocol : {4, 5}) {
            SCOPED_TRACE(std::string(rev) + (protocol == 4 ? " Modbus/TCP" : " PROFINET"));
            start(rev);
            const char* prefix = protocol == 4 ? "IntCommsModbusTCP" : "IntCommsPROFINET";
            const QByteArray bits = QByteArray(prefix) + "_AssBits", words = QByteArray(prefix) + "_AssWords";
            chooseProtocol(protocol);
            setCells(bits, 1, {{1, "AnyAlarmF"}, {9, "RTD2 Lo_af"}});
            setCells(bits, 2, {{16, "BackSpinAct"}});
            setCells(words, 1, {{0, "IL_Red_Amp_0"}, {1, "IL_Red_Amp_1"}, {16, "Trip_Cntr"}, {19, "VL_BlueLine_1"}});
            const char* const octets[] = {"seIntCommsMBTCP_IPv4", "seIntCommsMBTCP_IPv1", "seIntCommsMBTCP_TimeOut",
                                          "seIntCommsPROFINET_IP_AddrV1", "seIntCommsPROFINET_SubnetMaskV3",
                                          "seIntCommsPROFINET_GatewayV4"};
            for (const char* n : octets)
                spin(n)->setValue(qstrlen(n) * 3);
            check("cbIntCommsPROFINET_SetIPAddr")->setCheckedQuiet(true);
            edit("edIntCommsPROFINET_DeviceName")->setText(QStringLiteral("plc-1.a"));
            const QStringList wantBits = column(bits, 1) + column(bits, 2), wantWords = column(words, 1);

            ic().bCommSettingsClick();
            runWhile([&] { return st().txIntComms1Job || st().txIntComms2Job; });
            EXPECT_EQ(progress().text(), QStringLiteral("Transmitting internal communication 02 complete"));

            clearGrids(prefix);
            for (const char* n : octets)
                spin(n)->setValue(0);
            check("cbIntCommsPROFINET_SetIPAddr")->setCheckedQuiet(false);
            edit("edIntCommsPROFINET_DeviceName")->clear();
            chooseProtocol(0);
            if (qstrcmp(rev, "00") == 0) {
                // The button reads nothing from "Rev 00" firmware; a pending read job still decodes.
                ic().bCommsSettingRdClick();
                EXPECT_FALSE(st().readIntComms1Job);
                st().readIntComms1Job = true;
                progress().begin(QStringLiteral("Reading internal communication 01"), 0, 200);
            } else {
                ic().bCommsSettingRdClick();
            }
            runWhile([&] { return st().readIntComms1Job || st().readIntComms2Job; });
            EXPECT_EQ(progress().text(), QStringLiteral("Reading internal communication 02 complete"));
            EXPECT_EQ(combo("cbCommsProtocol")->itemIndex(), protocol);
            EXPECT_EQ(column(bits, 1) + column(bits, 2), wantBits);
            EXPECT_EQ(column(words, 1), wantWords);
            for (const char* n : octets) {
                const bool ours = QByteArray(n).contains(protocol == 4 ? "MBTCP" : "PROFINET");
                EXPECT_EQ(spin(n)->value(), ours ? int(qstrlen(n) * 3) : 0) << n;
            }
            EXPECT_EQ(check("cbIntCommsPROFINET_SetIPAddr")->isTicked(), protocol == 5);
            EXPECT_EQ(edit("edIntCommsPROFINET_DeviceName")->text(),
                      protocol == 5 ? QStringLiteral("plc-1.a") : QString());
            EXPECT_EQ(errors(), QStringList());
        }
    }
}

TEST_F(CommsSimTest, ExternalModuleRoundTrip) {
    for (const char* rev : {"5a", "5c", "00"}) {
        for (int type : {4, 5}) {
            SCOPED_TRACE(std::string(rev) + (type == 4 ? " Modbus/TCP" : " PROFINET"));
            start(rev);
            const char* prefix = type == 4 ? "ExtCommsModbusTCP" : "ExtCommsPROFINET";
            const QByteArray bits = QByteArray(prefix) + "_AssBits", words = QByteArray(prefix) + "_AssWords";
            chooseType(type);
            setCells(bits, 1, {{2, "PLC_Input_16"}});
            setCells(bits, 2, {{15, "TC > WarnLev"}});
            setCells(words, 1, {{3, "VL_LineMax_0"}, {4, "VL_LineMax_1"}, {18, "Func_Stat_4"}});
            const char* const octets[] = {"seExtCommsMBTCP_GWv2", "seExtCommsMBTCP_TimeOut",
                                          "seExtCommsPROFINET_IP_AddrV4", "seExtCommsPROFINET_GatewayV1"};
            for (const char* n : octets)
                spin(n)->setValue(qstrlen(n));
            check("cbExtCommsPROFINET_SetDeviceName")->setCheckedQuiet(true);
            edit("edExtCommsPROFINET_DeviceName")->setText(QStringLiteral("drive-12"));
            const QStringList wantBits = column(bits, 1) + column(bits, 2), wantWords = column(words, 1);

            ec().btExtCommsTransmitClick();
            runWhile([&] { return st().txExtComms1Job || st().txExtComms2Job; });
            EXPECT_EQ(progress().text(), QStringLiteral("Transmitting external communication 02 complete"));

            clearGrids(prefix);
            for (const char* n : octets)
                spin(n)->setValue(0);
            check("cbExtCommsPROFINET_SetDeviceName")->setCheckedQuiet(false);
            edit("edExtCommsPROFINET_DeviceName")->clear();
            chooseType(0);
            ec().btExtCommsSetFrmRelClick();
            runWhile([&] { return st().readExtComms1Job || st().readExtComms2Job; });
            EXPECT_EQ(progress().text(), QStringLiteral("Reading external communication 02 complete"));
            EXPECT_EQ(combo("cbExtCommsTypeSel")->itemIndex(), type);
            EXPECT_EQ(column(bits, 1) + column(bits, 2), wantBits);
            EXPECT_EQ(column(words, 1), wantWords);
            for (const char* n : octets) {
                const bool ours = QByteArray(n).contains(type == 4 ? "MBTCP" : "PROFINET");
                EXPECT_EQ(spin(n)->value(), ours ? int(qstrlen(n)) : 0) << n;
            }
            EXPECT_EQ(check("cbExtCommsPROFINET_SetDeviceName")->isTicked(), type == 5);
            EXPECT_EQ(edit("edExtCommsPROFINET_DeviceName")->text(),
                      type == 5 ? QStringLiteral("drive-12") : QString());
            EXPECT_EQ(caption("gbExtCommsOuterBorder"), QStringLiteral(" External Communication Module - From Relay"));
            EXPECT_EQ(errors(), QStringList());
        }
    }
}

TEST_F(CommsSimTest, ModuleStatusWhileThePageIsShown) {
    start("5c");
    chooseProtocol(5);
    edit("edIntCommsPROFINET_DeviceName")->setText(QStringLiteral("plc-9"));
    spin("seIntCommsPROFINET_IP_AddrV1")->setValue(172);
    ic().bCommSettingsClick();
    runWhile([&] { return st().txIntComms1Job || st().txIntComms2Job; });

    form->shell().PageControl1->setCurrentWidget(controls().widget(QStringLiteral("tsIntCommsTab")));
    edit("edIntCommsPROFINET_DeviceName")->setText(QStringLiteral("old"));
    spin("seIntCommsPROFINET_IP_AddrV1")->setValue(1);
    for (int i = 0; i < 20; ++i)
        step();
    EXPECT_EQ(controls().memo(QStringLiteral("memIntCommsPROFINET_MACAddr"))->text(),
              QStringLiteral("0x00 0x1B 0x2C 0x3D 0x4E 0x5F "));
    EXPECT_EQ(edit("IntCommsPROFINET_State")->text(), QStringLiteral("Data Exchange"));
    EXPECT_EQ(edit("intCommsPROFINET_StackRev")->text(), QStringLiteral("01.02"));
    EXPECT_EQ(edit("intCommsPROFINET_SoftRev")->text(), QStringLiteral("02.01"));
    EXPECT_EQ(edit("edIntCommsPROFINET_DeviceName")->text(), QStringLiteral("plc-9"));
    EXPECT_EQ(spin("seIntCommsPROFINET_IP_AddrV1")->value(), 172);
}
