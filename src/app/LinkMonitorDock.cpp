/*
 * Shows the traffic of the link in a dockable table that can be filtered, paused, cleared and
 * copied. While the dock is open its model is an observer of the port; rows pass from the model
 * through the filter to the view, and the two combo boxes change only the filter. Opening and
 * closing the dock toggles its view action, which starts and stops the observing. The install
 * function creates the dock closed and puts that action into a menu, so nothing is recorded until
 * the user opens it.
 */
#include "app/LinkMonitorDock.h"

#include "link/ComPort.h"
#include "link/Dispatcher.h"
#include "link/Shell.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

namespace app {

namespace {
// Every record key the dispatcher knows, in table order of letters.
QList<QByteArray> knownKinds() {
    // The dispatcher is asked about each candidate letter and only those it knows are kept, so the
    // list follows its table without a copy of it here.
    QList<QByteArray> keys;
    auto add = [&](const QByteArray& k) {
        if (rlink::recordKind(k))
            keys << k;
    };
    for (char c = 'A'; c <= 'Z'; ++c)
        add(QByteArray(1, c));
    for (char c = 'a'; c <= 'z'; ++c) {
        // Records starting with b have two-letter keys, so the single letter is never tried.
        if (c == 'b') {
            add("ba");
            add("bb");
        } else {
            add(QByteArray(1, c));
        }
    }
    return keys;
}
} // namespace

// The combo boxes are filled before their signals are connected, so filling them does not reach
// the filter, which starts with its own defaults. The first entry of each box is the one shown at
// the start.
LinkMonitorDock::LinkMonitorDock(rlink::ComPort& port, QWidget* parent)
    : QDockWidget(QStringLiteral("Link Monitor"), parent), m_port(port) {
    setObjectName(QStringLiteral("dockLinkMonitor"));
    auto* body = new QWidget(this);
    auto* lay = new QVBoxLayout(body);
    lay->setContentsMargins(4, 4, 4, 4);

    auto* bar = new QHBoxLayout;
    auto* kindLabel = new QLabel(QStringLiteral("&Kind:"), body);
    m_kind = new QComboBox(body);
    m_kind->setObjectName(QStringLiteral("cbMonitorKind"));
    // This entry carries no data, so choosing it hands the filter an empty key, while the others
    // hand over their own, such as "ba".
    m_kind->addItem(QStringLiteral("All"));
    for (const QByteArray& k : knownKinds())
        m_kind->addItem(QString::fromLatin1(k), k);
    kindLabel->setBuddy(m_kind);
    auto* dirLabel = new QLabel(QStringLiteral("&Show:"), body);
    m_dirs = new QComboBox(body);
    m_dirs->setObjectName(QStringLiteral("cbMonitorDirection"));
    // Each entry carries its enum value as an int, which the change handler casts back. The
    // entries after the first can therefore be reordered without touching the handler.
    m_dirs->addItem(QStringLiteral("Sent and received"), int(rlink::LinkMonitorFilter::Dirs::All));
    m_dirs->addItem(QStringLiteral("Sent"), int(rlink::LinkMonitorFilter::Dirs::Tx));
    m_dirs->addItem(QStringLiteral("Received"), int(rlink::LinkMonitorFilter::Dirs::Received));
    m_dirs->addItem(QStringLiteral("Accepted"), int(rlink::LinkMonitorFilter::Dirs::Rx));
    m_dirs->addItem(QStringLiteral("Dropped"), int(rlink::LinkMonitorFilter::Dirs::Drop));
    dirLabel->setBuddy(m_dirs);
    m_pause = new QCheckBox(QStringLiteral("&Pause"), body);
    m_pause->setObjectName(QStringLiteral("cbMonitorPause"));
    auto* clear = new QPushButton(QStringLiteral("C&lear"), body);
    clear->setObjectName(QStringLiteral("bMonitorClear"));
    auto* copy = new QPushButton(QStringLiteral("C&opy"), body);
    copy->setObjectName(QStringLiteral("bMonitorCopy"));
    copy->setToolTip(QStringLiteral("Copy the selected rows (Ctrl+C)"));
    m_status = new QLabel(body);
    m_status->setObjectName(QStringLiteral("lbMonitorStatus"));
    bar->addWidget(kindLabel);
    bar->addWidget(m_kind);
    bar->addWidget(dirLabel);
    bar->addWidget(m_dirs);
    bar->addWidget(m_pause);
    bar->addWidget(clear);
    bar->addWidget(copy);
    bar->addStretch();
    bar->addWidget(m_status);
    lay->addLayout(bar);

    // The view works on the filter's rows, so a row number from the view must be mapped back
    // before it is used on the model.
    m_filter.setSourceModel(&m_model);
    m_view = new QTableView(body);
    m_view->setObjectName(QStringLiteral("tvLinkMonitor"));
    m_view->setModel(&m_filter);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setWordWrap(false);
    m_view->setAlternatingRowColors(true);
    m_view->verticalHeader()->hide();
    // Fixed row heights: the view never measures rows it does not show.
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 4);
    m_view->horizontalHeader()->setStretchLastSection(true);
    // Widths are counted in digits of the view's font, so they grow with it; the last column takes
    // what is left.
    const int digit = m_view->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    m_view->setColumnWidth(rlink::LinkMonitorModel::ColMs, digit * 10);
    m_view->setColumnWidth(rlink::LinkMonitorModel::ColDir, digit * 6);
    m_view->setColumnWidth(rlink::LinkMonitorModel::ColKind, digit * 6);
    m_view->setColumnWidth(rlink::LinkMonitorModel::ColReason, digit * 14);
    lay->addWidget(m_view);
    setWidget(body);

    auto* copyAction = new QAction(QStringLiteral("Copy"), m_view);
    copyAction->setShortcut(QKeySequence::Copy);
    // The shortcut acts only while the table or a child of it has the focus, so Ctrl+C keeps its
    // usual meaning elsewhere in the window. For this the action must also be added to the view.
    copyAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_view->addAction(copyAction);
    connect(copyAction, &QAction::triggered, this, &LinkMonitorDock::copySelection);
    connect(copy, &QPushButton::clicked, this, &LinkMonitorDock::copySelection);
    connect(clear, &QPushButton::clicked, &m_model, &rlink::LinkMonitorModel::clear);
    connect(m_pause, &QCheckBox::toggled, &m_model, &rlink::LinkMonitorModel::setPaused);
    connect(m_kind, &QComboBox::currentIndexChanged, this,
            [this] { m_filter.setKind(m_kind->currentData().toByteArray()); });
    connect(m_dirs, &QComboBox::currentIndexChanged, this, [this] {
        m_filter.setDirs(rlink::LinkMonitorFilter::Dirs(m_dirs->currentData().toInt()));
    });
    // New rows scroll into view only while the user is looking at the end.
    connect(&m_filter, &QAbstractItemModel::rowsAboutToBeInserted, this, [this] {
        // This has to be measured before the rows go in, because the insertion can raise the
        // maximum. With a maximum of 40, a value of 40 follows the new rows and 39 stays put. When
        // all rows fit, both are 0 and the view follows.
        const QScrollBar* sb = m_view->verticalScrollBar();
        m_stickToEnd = sb->value() >= sb->maximum();
    });
    // Scrolling lays the view out at once: do it once the batch is in, from the
    // event loop, never from inside the packet handler.
    connect(&m_filter, &QAbstractItemModel::rowsInserted, this, [this] {
        if (m_stickToEnd)
            QMetaObject::invokeMethod(m_view, &QTableView::scrollToBottom, Qt::QueuedConnection);
    });
    connect(&m_model, &rlink::LinkMonitorModel::changed, this, &LinkMonitorDock::updateStatus);
    // Watch the port only while the dock is open (not merely covered).
    connect(toggleViewAction(), &QAction::toggled, this, &LinkMonitorDock::watch);
    updateStatus();
}

// The port holds a pointer to the model, a member of this dock, so it must be withdrawn before the
// members are destroyed. The port has to outlive the dock.
LinkMonitorDock::~LinkMonitorDock() { watch(false); }

// Repeated calls with the same state do nothing, so the model is registered once per opening and
// removed once. This also lets the destructor call it whether the dock is open or closed.
void LinkMonitorDock::watch(bool on) {
    if (on == m_watching)
        return;
    m_watching = on;
    if (on) {
        m_port.addObserver(&m_model);
    } else {
        // Removed before the flush, so that no further traffic reaches the model behind it.
        m_port.removeObserver(&m_model);
        m_model.flush();
    }
}

// Counts the model's rows, not those the filter lets through. With a capacity of 1000 and as many
// rows held, the text reads "1000 rows (the latest 1000)"; a pause adds its part after that.
void LinkMonitorDock::updateStatus() {
    QString text = QStringLiteral("%1 rows").arg(m_model.rowCount());
    if (m_model.rowCount() >= m_model.capacity())
        text += QStringLiteral(" (the latest %1)").arg(m_model.capacity());
    if (m_model.paused())
        text += QStringLiteral(", paused: %1 not kept").arg(m_model.skipped());
    m_status->setText(text);
}

void LinkMonitorDock::copySelection() {
    QList<int> rows;
    const QModelIndexList selected = m_view->selectionModel()->selectedRows();
    for (const QModelIndex& index : selected)
        rows << m_filter.mapToSource(index).row();
    // The selection need not come in row order. Rows picked as 7, 3, 5 are copied as 3, 5, 7, the
    // order of the model.
    std::sort(rows.begin(), rows.end());
    // With nothing selected the clipboard keeps what it had.
    if (rows.isEmpty())
        return;
    QApplication::clipboard()->setText(m_model.rowsText(rows));
}

// Needs the shell's port and window, and the Communication1 action already registered and placed
// in its menu. The window owns the dock as its parent; if it is not a main window, the dock is
// created but not placed in an area.
LinkMonitorDock* installLinkMonitor(Shell& sh) {
    auto* window = qobject_cast<QMainWindow*>(sh.window);
    auto* dock = new LinkMonitorDock(*sh.port, sh.window);
    dock->setAllowedAreas(Qt::AllDockWidgetAreas);
    if (window)
        window->addDockWidget(Qt::BottomDockWidgetArea, dock);
    dock->hide();
    QAction* toggle = dock->toggleViewAction();
    toggle->setChecked(false);
    toggle->setObjectName(QStringLiteral("LinkMonitor1"));
    toggle->setText(QStringLiteral("Link &Monitor"));
    toggle->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    sh.controls.add(toggle);
    // After the items of the Options menu.
    QAction* comm = sh.controls.action(QStringLiteral("Communication1"));
    // An action can sit in several widgets, so the menu is found by type. The first one gets the
    // entry and the loop stops, which keeps it from appearing twice.
    for (QObject* o : comm->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(o)) {
            menu->addSeparator();
            menu->addAction(toggle);
            break;
        }
    return dock;
}

} // namespace app
