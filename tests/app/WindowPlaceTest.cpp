// The main window's place: it fits the screen's free area on the first start,
// and its geometry and maximised state come back on the next one.
#include "controls/IniFile.h"
#include "controls/SaveFile.h"
#include "support/Fixture.h"

#include <QFile>
#include <QScreen>

using WindowPlaceTest = FormFixture;

namespace {
// A file that cannot be opened gives a marker text, so it never compares equal to an empty file.
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
} // namespace

TEST_F(WindowPlaceTest, FirstStartFitsTheFreeAreaOfTheScreen) {
    // Nothing may have been restored here, or the sizes checked below would be the saved ones.
    ASSERT_FALSE(form->placedFromIni());
    form->show();
    form->fitOnScreen();
    const QRect avail = form->screen()->availableGeometry();
    // frameGeometry() counts the title bar and borders, which width() and height() leave out.
    EXPECT_TRUE(avail.contains(form->frameGeometry())) << avail.width() << "x" << avail.height();
    EXPECT_LE(form->width(), TForm1::kStartSize.width());
    EXPECT_LE(form->height(), TForm1::kStartSize.height());
    // The status bar with the port's state is inside the screen too.
    const QRect bar(form->StatusBar1().mapToGlobal(QPoint(0, 0)), form->StatusBar1().size());
    // The free area is in screen coordinates, so the bar's corner was mapped to them first.
    EXPECT_TRUE(avail.contains(bar));
}

TEST_F(WindowPlaceTest, AWindowTallerThanTheScreenIsShrunkAndMovedOntoIt) {
    form->show();
    const QRect avail = form->screen()->availableGeometry();
    // Too large and off to one side: on a free area of 1024 x 768 at 0,0 this asks for 1324 x 968
    // at 200,100, so moving alone cannot make it fit.
    form->setGeometry(avail.left() + 200, avail.top() + 100, avail.width() + 300, avail.height() + 200);
    form->fitOnScreen();
    EXPECT_TRUE(avail.contains(form->frameGeometry()));
}

TEST_F(WindowPlaceTest, GeometryAndMaximisedStateComeBackOnTheNextStart) {
    const QString ini = dir.filePath(QStringLiteral("frontend.ini"));
    form->show();
    form->setGeometry(30, 40, 500, 420);
    // Read back instead of reusing the literals, as size limits or the window system may adjust
    // what was asked for.
    const QRect placed = form->geometry();
    EXPECT_TRUE(form->close());
    EXPECT_EQ(ctl::readIniValue(ini, QLatin1String(TForm1::kMaximizedKey)).toString(),
              QStringLiteral("false"));
    // Binary state is kept as text.
    const QString geometry = ctl::readIniValue(ini, QLatin1String(TForm1::kGeometryKey)).toString();
    // fromBase64() skips invalid characters by default, so this only shows that something was
    // stored; the restore below shows that it is usable.
    EXPECT_FALSE(QByteArray::fromBase64(geometry.toLatin1()).isEmpty());

    makeForm(true);
    EXPECT_TRUE(form->placedFromIni());
    form->show();
    EXPECT_EQ(form->geometry(), placed);
    EXPECT_FALSE(form->isMaximized());

    form->showMaximized();
    EXPECT_TRUE(form->close());
    EXPECT_EQ(ctl::readIniValue(ini, QLatin1String(TForm1::kMaximizedKey)).toString(),
              QStringLiteral("true"));
    makeForm(true);
    // Checked before show(): the state is already set while the window is hidden.
    EXPECT_TRUE(form->windowState() & Qt::WindowMaximized);
    form->show();
    EXPECT_TRUE(form->isMaximized());
    // Other keys of the file stay.
    EXPECT_EQ(ctl::writeIniValues(ini, {{QStringLiteral("link/lastPort"), QStringLiteral("ttyUSB3")}}),
              QString());
    // This close saves the window's keys after another writer added one; a save that replaced the
    // whole file would drop it.
    EXPECT_TRUE(form->close());
    EXPECT_EQ(ctl::readIniValue(ini, QStringLiteral("link/lastPort")).toString(), QStringLiteral("ttyUSB3"));
}

TEST_F(WindowPlaceTest, AFileThatCannotBeWrittenDoesNotStopTheClose) {
    const QString ini = dir.filePath(QStringLiteral("frontend.ini"));
    form->show();
    EXPECT_TRUE(form->close());
    const QByteArray before = bytesOf(ini);
    makeForm(true);
    form->show();
    // Differs from the saved place, so a write that got through would change the file's bytes.
    form->setGeometry(10, 10, 450, 400);
    ctl::saveFaultForTests = [](const QString&) { return QStringLiteral("No space left on device"); };
    EXPECT_EQ(form->rememberWindow(), QStringLiteral("No space left on device"));
    EXPECT_TRUE(form->close());
    // The hook is global: left set, it would make later saves fail too.
    ctl::saveFaultForTests = nullptr;
    EXPECT_EQ(bytesOf(ini), before);
}

TEST_F(WindowPlaceTest, AnUnreadableGeometryFallsBackToTheFirstStartSize) {
    writeFile("frontend.ini", "[window]\ngeometry=\"not base64 !!\"\n");
    makeForm(true);
    // True only after a restore that worked; a geometry key being present is not enough.
    EXPECT_FALSE(form->placedFromIni());
    form->show();
    form->fitOnScreen();
    EXPECT_TRUE(form->screen()->availableGeometry().contains(form->frameGeometry()));
}
