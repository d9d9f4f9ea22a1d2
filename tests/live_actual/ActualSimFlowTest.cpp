// The Actual page against the in-process simulated relay, stepped tick by tick.
#include "ActualSupport.h"
#include "support/SimLink.h"

#include "sim/SimPort.h"

class ActualSimFlowTest : public ActualFixture {
protected:
    void SetUp() override {
        ActualFixture::SetUp();
        link.attach(*form);
    }
    void step() { link.step(*form); }
    SimLink link;
    sim::SimOptions& options = link.options;
};

TEST_F(ActualSimFlowTest, LiveValuesAppearOnThePageAfterConnecting) {
    options.revision = QStringLiteral("2d");
    form->Connect1Click();
    ASSERT_TRUE(form->ComPort1().connected());
    // The live records are polled on every tick the block reads leave free;
    // the identity on every twelfth.
    for (int i = 0; i < 30; ++i)
        step();

    EXPECT_EQ(text("mbSW_Rev"), QStringLiteral("Rev 2d"));
    EXPECT_EQ(text("mbRelModel"), QStringLiteral("VQ 50"));
    EXPECT_EQ(text("mbSerialNum"), QStringLiteral("10472316"));
    EXPECT_EQ(text("mbVSelect"), QStringLiteral("400V"));
    EXPECT_GT(text("mbIR_Level").toInt(), 0);
    EXPECT_GT(text("mbVmaxLevel").toInt(), 0);
    EXPECT_EQ(text("mbIsolationResistance"), QStringLiteral("Infinite "));
    EXPECT_TRUE(lit("ledVoltPresent"));
    EXPECT_TRUE(lit("iLedVoltStatus"));
    EXPECT_EQ(lit("ledInService"), st().MotorInService);
    auto* plot = get<ctl::LivePlot>("iPlot2");
    EXPECT_GE(plot->sampleCount(), 10);
    EXPECT_EQ(plot->sample(plot->sampleCount() - 1).values[0], text("mbIR_Level").toDouble());
    EXPECT_EQ(form->dispatcher().dropped, 0);

    // After a disconnect the last values stay; the revision returns to "Rev 5c".
    const QString current = text("mbIR_Level");
    form->Connect1Click();
    EXPECT_EQ(text("mbSW_Rev"), QStringLiteral("Rev 5c"));
    EXPECT_EQ(text("mbIR_Level"), current);
}
