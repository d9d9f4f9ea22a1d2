// Bit and word lists, assignment grids and their pickers.
#include "CommsFixture.h"

#include "comms/Fieldbus.h"
#include "comms/PROFINET_BitSel.h"
#include "comms/PROFINET_WordSel.h"

#include <QTest>

namespace fb = config::fieldbus;

class FieldbusTest : public CommsFixture {
protected:
    // The next picker shown answers with the item `text` (or is closed).
    void answerPicker(const QString& text, bool ok = true) {
        dialogs.dialogAnswers.enqueue([text, ok, this](QDialog* d) {
            auto* sel = d->findChild<ctl::ComboList*>();
            preselected = sel->currentText();
            sel->setCurrentIndex(sel->findText(text));
            return ok ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
    }
    QString preselected;
};

TEST_F(FieldbusTest, ListsHoldTheRelaySignalsInOrder) {
    const QStringList& bits = fb::bitList();
    const QStringList& words = fb::wordList();
    ASSERT_EQ(bits.size(), 161);
    ASSERT_EQ(words.size(), 56);
    const std::pair<int, const char*> bitSamples[] = {
        {0, "Zero"},          {3, "AnyTripF"},         {22, "VacuumLoss_af"},  {40, "VectorStall_tf"},
        {41, "Timer_A delay"}, {47, "Counter_B"},      {48, "LogicFunc_1"},    {53, "LogicFunc_6"},
        {54, "DigFldInput_1"}, {68, "DigFldInput_15"}, {69, "PLC_Input_1"},    {84, "PLC_Input_16"},
        {85, "StatusReporter"}, {89, "TC > WarnLev"},  {93, "SystemFail_tf"},  {94, "RTD1 Hi_wf"},
        {99, "RTD1 Lo_tf"},    {118, "AnaIn1 Hi_wf"},  {141, "AnaOut2 Lo_tf"}, {142, "Relay_1_Output"},
        {149, "Relay_8_Output"}, {150, "Starter_Output_1"}, {154, "Starter_Output_5"}, {155, "Local_Sel_lsb"},
        {159, "TransistionAct"}, {160, "BackSpinAct"},
    };
    for (const auto& [i, text] : bitSamples)
        EXPECT_EQ(bits[i], QString::fromLatin1(text)) << i;
    const std::pair<int, const char*> wordSamples[] = {
        {0, "Zero"},        {3, "TC_Lev_Rem"},     {17, "Isolation_Level"}, {24, "Warning_Flag_A"},
        {39, "Vorquel_Status_Word"}, {40, "IL_Max_Amp_0"}, {47, "IL_Blue_Amp_1"}, {55, "VL_BlueLine_1"},
    };
    for (const auto& [i, text] : wordSamples)
        EXPECT_EQ(words[i], QString::fromLatin1(text)) << i;
    for (int i = 40; i <= 55; ++i)
        EXPECT_TRUE(words[i].endsWith(i % 2 ? "_1" : "_0")) << i;
    EXPECT_EQ(QSet<QString>(bits.begin(), bits.end()).size(), 161);
    EXPECT_EQ(QSet<QString>(words.begin(), words.end()).size(), 56);

    auto* bitSel = form->findChild<TFrmPROFINET_BitSel*>();
    auto* wordSel = form->findChild<TFrmPROFINET_WordSel*>();
    EXPECT_EQ(bitSel->windowTitle(), QStringLiteral("Bit Selection"));
    EXPECT_EQ(wordSel->windowTitle(), QStringLiteral("Word Selection"));
    EXPECT_EQ(bitSel->cbPROFINET_BitSel->items(), bits);
    EXPECT_EQ(wordSel->cbPROFINET_WordSel->items(), words);
}

TEST_F(FieldbusTest, GridsStartWithHeadersLabelsAndZero) {
    for (const char* g : {"IntCommsPROFINET_AssBits", "IntCommsModbusTCP_AssBits", "ExtCommsPROFINET_AssBits",
                          "ExtCommsModbusTCP_AssBits"}) {
        SCOPED_TRACE(g);
        ASSERT_EQ(grid(g)->rowCount(), 17);
        ASSERT_EQ(grid(g)->columnCount(), 3);
        EXPECT_EQ(cell(g, 0, 0), QStringLiteral("Bit"));
        EXPECT_EQ(cell(g, 0, 1), QStringLiteral("Cyclic Word In A"));
        EXPECT_EQ(cell(g, 0, 2), QStringLiteral("Cyclic Word In B"));
        for (int r = 1; r <= 16; ++r) {
            EXPECT_EQ(cell(g, r, 0), QStringLiteral("b%1").arg(r - 1, 2, 10, QLatin1Char('0')));
            EXPECT_EQ(cell(g, r, 1), QStringLiteral("Zero"));
            EXPECT_EQ(cell(g, r, 2), QStringLiteral("Zero"));
        }
    }
    for (const char* g : {"IntCommsPROFINET_AssWords", "IntCommsModbusTCP_AssWords", "ExtCommsPROFINET_AssWords",
                          "ExtCommsModbusTCP_AssWords"}) {
        SCOPED_TRACE(g);
        ASSERT_EQ(grid(g)->rowCount(), 20);
        ASSERT_EQ(grid(g)->columnCount(), 2);
        for (int r = 0; r < 20; ++r) {
            EXPECT_EQ(cell(g, r, 0), QStringLiteral("Word %1").arg(r + 1, 2, 10, QLatin1Char('0')));
            EXPECT_EQ(cell(g, r, 1), QStringLiteral("Zero"));
        }
    }
}

TEST_F(FieldbusTest, CellsTravelAsListPositions) {
    QTableWidget* w = grid("IntCommsModbusTCP_AssWords");
    QTableWidget* b = grid("IntCommsModbusTCP_AssBits");
    const std::pair<const char*, int> words[] = {{"Zero", 0}, {"VL_BlueLine_1", 55}, {"  Trip_Cntr ", 33},
                                                 {"BackSpinAct", 255}, {"", 255}};
    for (const auto& [text, index] : words) {
        w->item(2, 1)->setText(QString::fromLatin1(text));
        EXPECT_EQ(fb::cellIndex(w, 2, 1), index) << text;
    }
    b->item(5, 2)->setText(QStringLiteral("BackSpinAct"));
    EXPECT_EQ(fb::cellIndex(b, 5, 2), 160);
    for (int v : {0, 94, 160}) {
        fb::setCellIndex(b, 5, 2, v);
        EXPECT_EQ(cell("IntCommsModbusTCP_AssBits", 5, 2), fb::bitList()[v]);
    }
    fb::setCellIndex(b, 5, 2, 161);
    EXPECT_EQ(cell("IntCommsModbusTCP_AssBits", 5, 2), QString());
    fb::setCellIndex(w, 5, 1, 56);
    EXPECT_EQ(cell("IntCommsModbusTCP_AssWords", 5, 1), QString());
}

TEST_F(FieldbusTest, PickingAWordPairsThirtyTwoBitValues) {
    struct Case {
        int row;
        const char* chosen;
        int otherRow; // -1: no other row changes
        const char* other;
    };
    const Case cases[] = {
        {4, "IL_Red_Amp_0", 5, "IL_Red_Amp_1"},   {0, "VL_LineMax_1", -1, nullptr},
        {19, "IL_Max_Amp_0", -1, nullptr},        {7, "IL_Blue_Amp_1", 6, "IL_Blue_Amp_0"},
        {0, "VL_RedLine_0", 1, "VL_RedLine_1"},   {19, "VL_WhiteLine_1", 18, "VL_WhiteLine_0"},
        {10, "Counter_A_Val", -1, nullptr},
    };
    const std::pair<const char*, void (config::IntComms::*)()> grids[] = {
        {"IntCommsModbusTCP_AssWords", &config::IntComms::IntCommsModbusTCP_AssWordsDblClick},
        {"IntCommsPROFINET_AssWords", &config::IntComms::IntCommsPROFINET_AssWordsDblClick},
    };
    for (const auto& [g, handler] : grids) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(g) + " " + c.chosen);
            fb::resetWordGrid(grid(g));
            grid(g)->setCurrentCell(c.row, 1);
            answerPicker(QString::fromLatin1(c.chosen));
            (ic().*handler)();
            EXPECT_EQ(preselected, QStringLiteral("Zero"));
            for (int r = 0; r < 20; ++r) {
                const QString want = r == c.row        ? QString::fromLatin1(c.chosen)
                                     : r == c.otherRow ? QString::fromLatin1(c.other)
                                                       : QStringLiteral("Zero");
                EXPECT_EQ(cell(g, r, 1), want) << r;
            }
        }
    }
    // The external grids pair the same way.
    grid("ExtCommsPROFINET_AssWords")->setCurrentCell(8, 1);
    answerPicker(QStringLiteral("IL_White_Amp_0"));
    ec().ExtCommsPROFINET_AssWordsDblClick();
    EXPECT_EQ(cell("ExtCommsPROFINET_AssWords", 9, 1), QStringLiteral("IL_White_Amp_1"));
    EXPECT_EQ(dialogs.dialogsRun.last(), QStringLiteral("FrmPROFINET_WordSel"));
}

TEST_F(FieldbusTest, PickingABitAndCancelling) {
    QTableWidget* b = grid("ExtCommsModbusTCP_AssBits");
    b->setCurrentCell(3, 2);
    b->item(3, 2)->setText(QStringLiteral(" Latch_A "));
    answerPicker(QStringLiteral("RTD3 Lo_af"));
    ec().ExtCommsModbusTCP_AssBitsDblClick();
    EXPECT_EQ(preselected, QStringLiteral("Latch_A"));
    EXPECT_EQ(cell("ExtCommsModbusTCP_AssBits", 3, 2), QStringLiteral("RTD3 Lo_af"));
    EXPECT_EQ(dialogs.dialogsRun, QStringList{QStringLiteral("FrmPROFINET_BitSel")});

    answerPicker(QStringLiteral("One"), false);
    ec().ExtCommsModbusTCP_AssBitsDblClick();
    EXPECT_EQ(cell("ExtCommsModbusTCP_AssBits", 3, 2), QStringLiteral("RTD3 Lo_af"));

    // A cell the list lacks preselects nothing; fixed cells are not edited.
    b->item(3, 2)->setText(QString());
    answerPicker(QStringLiteral("One"));
    ec().ExtCommsModbusTCP_AssBitsDblClick();
    EXPECT_EQ(preselected, QString());
    EXPECT_EQ(cell("ExtCommsModbusTCP_AssBits", 3, 2), QStringLiteral("One"));
    b->setCurrentCell(0, 1);
    ec().ExtCommsModbusTCP_AssBitsDblClick();
    EXPECT_EQ(dialogs.dialogsRun.size(), 3);
    EXPECT_EQ(cell("ExtCommsModbusTCP_AssBits", 0, 1), QStringLiteral("Cyclic Word In A"));

    // A double-click on the grid runs the same handler.
    b->setCurrentCell(16, 1);
    answerPicker(QStringLiteral("PulseGen"));
    emit b->cellDoubleClicked(16, 1);
    EXPECT_EQ(cell("ExtCommsModbusTCP_AssBits", 16, 1), QStringLiteral("PulseGen"));
}

TEST_F(FieldbusTest, EnterInTheSelectorClosesWithOk) {
    auto* bitSel = form->findChild<TFrmPROFINET_BitSel*>();
    auto* wordSel = form->findChild<TFrmPROFINET_WordSel*>();
    for (QDialog* d : {static_cast<QDialog*>(bitSel), static_cast<QDialog*>(wordSel)}) {
        d->setResult(QDialog::Rejected);
        d->open();
        QTest::keyClick(d->findChild<ctl::ComboList*>(), Qt::Key_Return);
        EXPECT_EQ(d->result(), QDialog::Accepted);
        EXPECT_FALSE(d->isVisible());
    }
    EXPECT_FALSE(bitSel->cbPROFINET_BitSelKeyPress(Qt::Key_A));
    EXPECT_FALSE(wordSel->cbPROFINET_WordSelKeyPress(Qt::Key_Escape));
}
