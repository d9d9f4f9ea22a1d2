/*
 * Adds the ways to open a record window to the main shell: a menu action and, where the controls
 * they belong to exist, two buttons placed beside them. The menu action and the event button go
 * through openRecordFile, which parses a file and shows the reason if that fails. The fault button
 * builds its RecordFile straight from the grid, so nothing is parsed from disk. Both routes end in
 * show, which creates the window. The handlers hold the shell by reference, so it must live as
 * long as sh.window, the context of their connections.
 */
#include "recordview/Install.h"

#include "controls/SmallFile.h"
#include "link/Shell.h"
#include "records/Records.h"
#include "recordview/RecordViews.h"

#include <QAction>
#include <QBoxLayout>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace recordview {

namespace {

const QString kFilter = QStringLiteral("Record files (*.xls *.part);;All files (*)");

// Each call creates another window, so the same records can be open more than once. The file is
// taken by value and moved on, which spares a copy of its rows.
RecordWindow* show(Shell& sh, RecordFile file, const QString& name) {
    auto* w = new RecordWindow(*sh.dialogs, std::move(file), name, sh.window);
    w->show();
    w->raise();
    return w;
}

// Keeps a button shown exactly while a label is.
class FollowVisibility : public QObject {
  public:
    // The button is the parent, so the filter is deleted along with it. The first setVisible
    // matches the label's present state, since events report later changes only. isHidden reads
    // the label's own flag and stays false while merely its page is out of sight.
    FollowVisibility(QWidget* label, QWidget* button) : QObject(button), m_label(label), m_button(button) {
        label->installEventFilter(this);
        button->setVisible(!label->isHidden());
    }
    bool eventFilter(QObject*, QEvent* e) override {
        // The ToParent events follow the label's own show and hide calls even while its page is
        // not visible; plain Show and Hide would also fire on page changes.
        if (e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent)
            m_button->setVisible(!m_label->isHidden());
        return false;
    }

  private:
    QWidget* m_label;
    QWidget* m_button;
};

// Puts `widget` just after `beside` in the box layout that holds it.
void placeAfter(QWidget* beside, QWidget* widget) {
    QWidget* parent = beside->parentWidget();
    // The search is recursive, so a box nested in other layouts is found too. If no box holds
    // `beside` directly, the widget is placed nowhere.
    for (QBoxLayout* box : parent->findChildren<QBoxLayout*>()) {
        const int at = box->indexOf(beside);
        if (at < 0) continue;
        if (box->direction() == QBoxLayout::LeftToRight) {
            box->insertWidget(at + 1, widget);
        } else {
            // A column: the widget goes on a row with it.
            auto* row = new QHBoxLayout;
            // The new row takes the old index first, which pushes `beside` down by one; moving it
            // into the row then leaves the column's order as it was. The final stretch keeps both
            // widgets together on the left.
            box->insertLayout(at, row);
            box->removeWidget(beside);
            row->addWidget(beside);
            row->addWidget(widget);
            row->addStretch();
        }
        return;
    }
}

} // namespace

RecordWindow* openRecordFile(Shell& sh, const QString& path) {
    const ReadResult r = readRecordFile(path);
    if (!r.ok) {
        sh.dialogs->error(QStringLiteral("%1 cannot be shown.\r%2").arg(ctl::quotedPath(path), r.error));
        return nullptr;
    }
    return show(sh, r.file, QFileInfo(path).fileName());
}

// Call this after the shell's controls are registered: the has() tests run once, here, so a
// control added later gets no button.
void install(Shell& sh) {
    auto* action = new QAction(QStringLiteral("Open &Records..."), sh.window);
    action->setObjectName(QStringLiteral("OpenRecords1"));
    sh.controls.add(action);
    QAction* after = sh.controls.has(QStringLiteral("CompareSettings1"))
                         ? sh.controls.action(QStringLiteral("CompareSettings1"))
                         : sh.controls.action(QStringLiteral("Opendiscfileanddownloadtorelay1"));
    ctl::insertActionAfter(after, action);
    QObject::connect(action, &QAction::triggered, sh.window, [&sh] {
        const QString path = sh.dialogs->openFileName(QStringLiteral("Open record file"), QString(), kFilter);
        if (!path.isEmpty()) openRecordFile(sh, path);
    });

    // The download that just finished.
    if (sh.controls.has(QStringLiteral("labEventMess"))) {
        QLabel* done = sh.controls.label(QStringLiteral("labEventMess"));
        auto* showEvents = new QPushButton(QStringLiteral("Show"));
        showEvents->setObjectName(QStringLiteral("bShowEventRecs"));
        showEvents->setAccessibleName(QStringLiteral("Show the event records just saved"));
        sh.controls.add(showEvents);
        placeAfter(done, showEvents);
        new FollowVisibility(done, showEvents);
        QObject::connect(showEvents, &QPushButton::clicked, sh.window, [&sh] {
            // Looked up at each click, so the path is that of the latest save. The existence test
            // below also covers a file moved or deleted since then.
            const records::Records* r = records::recordsOf(sh);
            const QString path = r && r->events ? r->events->savedPath() : QString();
            if (path.isEmpty() || !QFileInfo::exists(path)) {
                sh.dialogs->error(QStringLiteral("No event file has been saved yet."));
                return;
            }
            openRecordFile(sh, path);
        });
    }
    if (sh.controls.has(QStringLiteral("bSaveFaultRecs"))) {
        auto* showFaults = new QPushButton(QStringLiteral("Show faults"));
        showFaults->setObjectName(QStringLiteral("bShowFaultRecs"));
        sh.controls.add(showFaults);
        placeAfter(sh.controls.widget(QStringLiteral("bSaveFaultRecs")), showFaults);
        QObject::connect(showFaults, &QPushButton::clicked, sh.window, [&sh] {
            // Reads the grid as it stands at the click. The identity fields below come from the
            // shell's controls, empty where a control is absent; the PC date and time are not
            // filled in.
            RecordFile f = faultsFromGrid(sh.controls.grid(QStringLiteral("sgFaultHist")));
            auto text = [&sh](const char* name) {
                return sh.controls.has(QString::fromLatin1(name))
                           ? sh.controls.text(QString::fromLatin1(name))
                           : QString();
            };
            f.driveId = text("mbDriveID");
            f.driveName = text("mbUserName");
            f.serialNumber = text("mbSerialNum");
            f.relayDate = text("mbDate");
            f.relayTime = text("mbTime");
            show(sh, std::move(f), QStringLiteral("Fault History"));
        });
    }
}

} // namespace recordview
