// The splash and a start-up message shown over it.
#include "app/FrontPage.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

// A start-up message is queued before the splash shows, so it comes up while
// the splash is being shown. The splash stays until the message is answered,
// and then the start goes on (to the main window) instead of waiting for ever.
TEST(FrontPageTest, MessageShownWithTheSplashIsFollowedByTheRestOfTheStart) {
    QObject context;
    TfFrontPage splash;
    bool splashShown = false, boxShown = false;
    QTimer::singleShot(0, &context, [&] {
        QMessageBox box(QApplication::activeWindow());
        box.setText(QStringLiteral("Cannot open file"));
        QTimer::singleShot(0, &context, [&] {
            splash.fFrontPageTmrTimer(); // its time is up while the message waits
            splashShown = splash.isVisible();
            boxShown = box.isVisible();
            box.accept();
        });
        box.exec();
        QTimer::singleShot(0, &context, [&] { splash.fFrontPageTmrTimer(); }); // its next look
    });
    splash.showAndWait();
    EXPECT_TRUE(splashShown);
    EXPECT_TRUE(boxShown);
    EXPECT_FALSE(splash.isVisible());
    EXPECT_EQ(splash.result(), QDialog::Accepted);
}
