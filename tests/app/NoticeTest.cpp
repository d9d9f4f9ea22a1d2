// A notice raised while a record or a timer is handled shows from the event
// loop: while it is up, records keep being decoded and the timers keep working.
#include "support/Fixture.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

class NoticeTest : public FormFixture {
protected:
    void SetUp() override {
        writeFile("AuditDetails.dat", "Site A\nSite B\nReason X\nSub C\nMCC D\nFG E\n2024\n7\n15\n");
        TForm1::Options o;
        o.dataDir = dir.path();
        o.dialogs = &real;
        o.runTimers = false;
        form = std::make_unique<TForm1>(o);
        form->ComPort1().setFactory([this](const QString&) {
            auto p = std::make_unique<CapturePort>();
            capture = p.get();
            return p;
        });
    }
    void TearDown() override { form.reset(); }

    // Runs `work` inside the event loop of the first message box that shows,
    // then closes the box; returns the box's text.
    QString whileBoxIsUp(const std::function<void()>& work) {
        QString text;
        QTimer poll;
        poll.setInterval(0);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            poll.stop();
            text = box->text();
            work();
            box->accept();
        });
        poll.start();
        for (int i = 0; i < 100 && real.pendingNotices() > 0; ++i)
            QCoreApplication::processEvents();
        poll.stop();
        return text;
    }

    ctl::QtDialogs real;
};

TEST_F(NoticeTest, UploadMessageFromTheSystemTimerLetsTheLinkRun) {
    connectIdle();
    // The upload ends inside the system timer's handler: the box is only queued.
    st().connectUploadActive = true;
    form->tmrSystemTimer();
    EXPECT_FALSE(st().connectUploadActive);
    EXPECT_EQ(real.pendingNotices(), 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    bool readDone = false;
    int aliveAtEnd = 0;
    const QString text = whileBoxIsUp([&] {
        // Ten seconds of ticks with the box open; a read started meanwhile completes.
        controls().button(QStringLiteral("bReadSetFromRelay"))->setEnabled(true);
        st().readSettingsJob = true;
        progress().begin(QStringLiteral("Reading settings"), 0, 100);
        for (int i = 0; i < 100; ++i) {
            feed(digitsRecord("A", 107));
            if (i == 50)
                feed(digitsRecord("S", 129));
            form->tmrSystemTimer();
            tick();
        }
        readDone = !st().readSettingsJob;
        aliveAtEnd = st().linkAliveTicks;
    });
    EXPECT_EQ(text, QStringLiteral("All settings uploaded"));
    EXPECT_TRUE(readDone);
    EXPECT_GT(aliveAtEnd, 0);
    EXPECT_TRUE(controls().isEnabled(QStringLiteral("bReadSetFromRelay")));
    EXPECT_EQ(real.pendingNotices(), 0);
}

TEST_F(NoticeTest, NoticesKeepTheirOrderBeforeAQuestion) {
    real.error(QStringLiteral("first"));
    real.info(QStringLiteral("second"));
    EXPECT_EQ(real.pendingNotices(), 2);
    QStringList seen;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            seen.append(box->text());
            box->defaultButton() ? box->defaultButton()->click() : box->accept();
        }
    });
    poll.start();
    // A question shows the queued notices first, in order.
    real.confirm(QStringLiteral("third ?"));
    poll.stop();
    EXPECT_EQ(seen, (QStringList{"first", "second", "third ?"}));
}

} // namespace
