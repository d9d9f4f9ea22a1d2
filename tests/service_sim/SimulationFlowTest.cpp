// A sequence played against the in-process simulated relay: an over-current
// state trips it, the trip shows on the Test and Actual pages, and the relay
// is stopped and reset.
#include "support/Fixture.h"
#include "support/SimLink.h"

#include "service/SimulationPage.h"
#include "sim/SimPort.h"

#include <QSlider>
#include <QTabWidget>

namespace {

class SimulationFlowTest : public FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        link.attach(*form);
    }
    service::SimulationPage& page() {
        return *form->findChild<service::SimulationPage*>(QStringLiteral("SimulationPage"));
    }
    bool lit(const char* name) { return controls().led(QString::fromLatin1(name))->isActive(); }
    // Model time in 50 ms slices: the sequence timer when it is due, the poll
    // tick every 350 ms, the relay's clock with them.
    void run(int ms) {
        for (int t = 0; t < ms; t += 50) {
            clock += 50;
            if (form->Timer4.isActive() && clock >= dueAt) {
                page().Timer4Timer();
                dueAt = clock + form->Timer4.interval();
            }
            if (clock % 350 == 0) {
                link.port->relay().advance(350);
                link.step(*form);
            }
        }
    }
    void fillRow(int row, const QString& time, const QList<int>& values = {}) {
        page().setCellText(row, 1, time);
        for (int k = 0; k < 17; ++k)
            page().setCellText(row, k + 2, QString::number(values.value(k, 0)));
    }
    SimLink link;
    long clock = 0;
    long dueAt = 0;
};

TEST_F(SimulationFlowTest, OverCurrentStateTripsTheRelay) {
    link.connectAndUpload(*form, dialogs);
    ASSERT_TRUE(dialogs.texts().contains(QStringLiteral("All settings uploaded")));
    form->shell().PageControl1->setCurrentWidget(controls().widget(QStringLiteral("tsTest")));
    dialogs.shown.clear();

    // Healthy motor, wait until the relay's starter reports it in service,
    // then seven times full load.
    const QList<int> healthy = {230, 230, 230, 90, 90, 90, 50, 86, 0, 40, 40, 40, 40, 40, 40, 40, 40};
    QList<int> overload = healthy;
    overload[3] = overload[4] = overload[5] = 700;
    fillRow(1, QStringLiteral("700"), healthy);
    fillRow(2, QStringLiteral("wait 1"));
    fillRow(3, QStringLiteral("3000"), overload);

    page().SimTestStartClick();
    run(1400);
    ASSERT_EQ(controls().button(QStringLiteral("bSimTestStart"))->text(), QStringLiteral("Stop Simulation"));
    EXPECT_TRUE(lit("iLedSimIndication"));

    page().bSimQueClick();
    dueAt = clock + form->Timer4.interval();
    run(1050);
    EXPECT_TRUE(lit("iLedStarterOP_1"));
    EXPECT_FALSE(lit("iLedTrip"));
    EXPECT_GE(page().sequenceState, 3);
    run(2100);
    EXPECT_TRUE(lit("iLedTrip"));
    EXPECT_TRUE(lit("ledOC_tf")); // on the Actual page too
    EXPECT_FALSE(lit("iLedStarterOP_1"));
    EXPECT_TRUE(dialogs.shown.isEmpty());

    // Stop the sequence and the simulation, then reset the trip.
    page().bSimQueClick();
    run(700);
    page().SimTestStartClick();
    run(1050);
    EXPECT_EQ(controls().button(QStringLiteral("bSimTestStart"))->text(), QStringLiteral("Start Simulation"));
    EXPECT_FALSE(lit("iLedSimIndication"));
    controls().button(QStringLiteral("bResetRelay"))->click();
    run(1050);
    EXPECT_FALSE(lit("iLedTrip"));
    EXPECT_FALSE(lit("ledOC_tf"));
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.lastText().toStdString();
}

} // namespace
