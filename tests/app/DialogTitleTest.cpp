// Every dialog of the window is wide enough for its whole title: a window
// manager cuts a longer caption down ("User … sword").
#include "controls/Dialogs.h"
#include "support/Fixture.h"

#include <QDialog>

using DialogTitleTest = FormFixture;

TEST_F(DialogTitleTest, EveryDialogShowsItsWholeTitle) {
    const QList<QDialog*> dialogs = form->findChildren<QDialog*>();
    ASSERT_GE(dialogs.size(), 8);
    QStringList narrow;
    for (QDialog* d : dialogs) {
        d->adjustSize();
        if (d->width() < ctl::titleBarWidth(d))
            narrow << d->objectName() + QStringLiteral(" \"") + d->windowTitle() + u'"';
    }
    EXPECT_EQ(narrow, QStringList());
}
