/*
 * Adds the menu command that opens the compare window and finds that window again later. The first
 * trigger creates it as a child of the main window; later triggers bring the same one to the
 * front.
 */
#include "compare/Install.h"

#include "compare/CompareWindow.h"
#include "link/Shell.h"

#include <QAction>

namespace compare {

namespace {
const char* const kWindowName = "frmCompareSettings";
}

CompareWindow* compareWindowOf(const Shell& sh) {
    // The window is looked up by object name, so no pointer is stored, and the name must be set
    // right after creation.
    return sh.window ? sh.window->findChild<CompareWindow*>(QString::fromLatin1(kWindowName)) : nullptr;
}

void install(Shell& sh) {
    auto* action = new QAction(QStringLiteral("Co&mpare Settings..."), sh.window);
    action->setObjectName(QStringLiteral("CompareSettings1"));
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    sh.controls.add(action);
    // In the File menu, after the other settings-file commands.
    QAction* after = sh.controls.action(QStringLiteral("Opendiscfileanddownloadtorelay1"));
    ctl::insertActionAfter(after, action);
    QObject::connect(action, &QAction::triggered, sh.window, [&sh] {
        CompareWindow* w = compareWindowOf(sh);
        if (!w) {
            w = new CompareWindow(sh, sh.window);
            w->setObjectName(QString::fromLatin1(kWindowName));
            w->openDefault();
        } else {
            w->show();
            w->raise();
            w->activateWindow();
        }
    });
}

} // namespace compare
