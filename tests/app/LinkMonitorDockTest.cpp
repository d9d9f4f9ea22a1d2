// The Link Monitor dock: its menu item, watching the port only while open,
// and copying rows.
#include "app/LinkMonitorDock.h"
#include "support/Fixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTableView>

class LinkMonitorDockTest : public FormFixture {
protected:
    // The dock is looked up in the form's object tree on each call, so a form must exist;
    // findChild gives null when it has no such child.
    app::LinkMonitorDock* dock() { return form->findChild<app::LinkMonitorDock*>(); }
    QAction* item() { return controls().action(QStringLiteral("LinkMonitor1")); }
};

TEST_F(LinkMonitorDockTest, MenuItemAfterTheOptionsItemsWithCtrlM) {
    EXPECT_EQ(item()->text(), QStringLiteral("Link &Monitor"));
    EXPECT_EQ(item()->shortcut(), QKeySequence(QStringLiteral("Ctrl+M")));
    QMenu* options = nullptr;
    // The menu is reached through the action: of the objects the action is attached to, the first
    // that casts to QMenu is taken. Without one, options stays null and the assert stops the test.
    for (QObject* o : controls().action(QStringLiteral("Communication1"))->associatedObjects())
        if ((options = qobject_cast<QMenu*>(o)))
            break;
    ASSERT_TRUE(options);
    EXPECT_EQ(options->actions().last(), item());
    EXPECT_FALSE(item()->isChecked());
}

TEST_F(LinkMonitorDockTest, WatchesThePortOnlyWhileOpenAndCopiesRows) {
    // A clock fixed at 0 makes the first column of the copied rows predictable.
    form->ComPort1().clock = [] { return qint64(0); };
    connectIdle();
    EXPECT_FALSE(form->ComPort1().observed()); // closed: the link builds nothing for it
    item()->trigger();
    EXPECT_TRUE(dock()->watching());
    EXPECT_TRUE(form->ComPort1().observed());
    form->ComPort1().write("*?S#");
    feed("Z1");
    dock()->model().flush();
    ASSERT_EQ(dock()->view()->model()->rowCount(), 2);

    dock()->view()->selectAll();
    dock()->copySelection();
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("0\ttx\tS\t\t*?S#\n0\tdrop\t\tunknown letter\t*Z1#\n"));

    item()->trigger();
    EXPECT_FALSE(dock()->watching());
    EXPECT_FALSE(form->ComPort1().observed());
    // A record that comes after closing adds no row, even after a flush: the count stays at 2.
    feed("Z2");
    dock()->model().flush();
    EXPECT_EQ(dock()->model().rowCount(), 2);
}
