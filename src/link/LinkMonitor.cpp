/*
 * Collects link events in a queue, moves them in batches into a fixed ring that a table model
 * shows, and filters the rows by kind and direction. linkEvent() queues an event and starts a
 * one-shot timer; flush() runs on its timeout, makes room at the front of the ring, then moves the
 * queue in behind the newest row. Everything that reads a row goes through event(), which turns a
 * row number into a ring slot from m_first. Views and the filter learn of changes from the model's
 * begin/end calls, so the ring may change only between such a pair.
 */
#include "link/LinkMonitor.h"

#include <QFontDatabase>
#include <algorithm>

namespace rlink {

LinkMonitorModel::LinkMonitorModel(int capacity, QObject* parent)
    : QAbstractTableModel(parent), m_capacity(std::max(1, capacity)) {
    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(kFlushMs);
    connect(&m_flushTimer, &QTimer::timeout, this, &LinkMonitorModel::flush);
}

void LinkMonitorModel::linkEvent(const LinkEvent& event) {
    // The counter keeps adding up over several pauses; clear() is what sets it back to 0.
    if (m_paused) {
        ++m_skipped;
        return;
    }
    m_pending.push_back(event);
    if (int(m_pending.size()) > m_capacity)
        m_pending.pop_front(); // would be pushed out of the ring anyway
    // A running timer is not restarted, so a steady stream of events cannot keep pushing the flush
    // back: it comes kFlushMs after the first queued event.
    if (!m_flushTimer.isActive())
        m_flushTimer.start();
}

void LinkMonitorModel::flush() {
    m_flushTimer.stop();
    if (m_pending.empty())
        return;
    // The ring gets its full size at once and keeps it until clear(), because the slot arithmetic
    // takes everything modulo m_capacity.
    if (m_ring.empty())
        m_ring.resize(size_t(m_capacity));
    const int n = int(m_pending.size());
    // Rows leave the front in slices of a tenth of the ring: each removal makes
    // the filter and the view renumber every row behind it, so doing that once
    // per slice rather than per batch keeps a full ring as cheap as a filling one.
    int overflow = m_count + n - m_capacity;
    // With capacity 20000, a full ring and 5 new events, 5 rows too many become a slice of 2000,
    // which leaves 18005 rows. The inner maximum still frees enough for a large batch, or where a
    // tenth rounds down to 0; the outer minimum stops the slice from exceeding the rows present.
    if (overflow > 0)
        overflow = std::min(m_count, std::max(overflow, m_capacity / 10));
    if (overflow > 0) {
        beginRemoveRows({}, 0, overflow - 1);
        // Overwriting the slots releases the payloads they share now, not when the slot is next
        // used.
        for (int i = 0; i < overflow; ++i)
            m_ring[size_t((m_first + i) % m_capacity)] = LinkEvent();
        m_first = (m_first + overflow) % m_capacity;
        m_count -= overflow;
        endRemoveRows();
    }
    beginInsertRows({}, m_count, m_count + n - 1);
    // The slots must be filled before endInsertRows(), since the filter reads the new rows through
    // event() as soon as it is told of them.
    for (LinkEvent& e : m_pending) {
        m_ring[size_t((m_first + m_count) % m_capacity)] = std::move(e);
        ++m_count;
    }
    m_pending.clear();
    endInsertRows();
    emit changed();
}

void LinkMonitorModel::clear() {
    m_flushTimer.stop();
    beginResetModel();
    // An empty ring makes the next flush() allocate again. The pause state is left as it is.
    m_ring.clear();
    m_ring.shrink_to_fit();
    m_pending.clear();
    m_first = m_count = 0;
    m_skipped = 0;
    endResetModel();
    emit changed();
}

void LinkMonitorModel::setPaused(bool paused) {
    if (paused == m_paused)
        return;
    m_paused = paused;
    // flush() does not look at m_paused, so it still works after the flag is set.
    if (paused)
        flush(); // what arrived before the pause is shown
    emit changed();
}

// Row 0 is the oldest event. With capacity 20000 and m_first 19990, row 15 lies in slot 20005 %
// 20000 = 5. The row is not checked here: callers must pass 0 to m_count - 1 and not keep the
// reference across a flush() or clear().
const LinkEvent& LinkMonitorModel::event(int row) const { return m_ring[size_t((m_first + row) % m_capacity)]; }

QString LinkMonitorModel::rowsText(const QList<int>& rows) const {
    QByteArray out;
    for (int row : rows) {
        // Row numbers that no longer exist are skipped, so a selection may be older than the last
        // flush.
        if (row < 0 || row >= m_count)
            continue;
        const LinkEvent& e = event(row);
        out += eventLine(e, e.sinceConnectMs);
        out += '\n';
    }
    return QString::fromLatin1(out);
}

// A valid parent is a cell, and cells of a flat table have no children.
int LinkMonitorModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_count; }

int LinkMonitorModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant LinkMonitorModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_count)
        return {};
    const LinkEvent& e = event(index.row());
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        switch (index.column()) {
        case ColMs:
            return QString::number(e.sinceConnectMs);
        case ColDir:
            return QString::fromLatin1(dirText(e.dir));
        case ColKind:
            return QString::fromLatin1(escapeBytes(e.kind));
        case ColReason:
            return QString::fromLatin1(reasonText(e.reason));
        case ColText:
            return QString::fromLatin1(escapeBytes(lineBytes(e)));
        default:
            return {};
        }
    }
    if (role == Qt::TextAlignmentRole && index.column() == ColMs)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::FontRole && index.column() == ColText)
        return QFontDatabase::systemFont(QFontDatabase::FixedFont);
    return {};
}

QVariant LinkMonitorModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // The order must match the Column enum, whose values index this array.
    static const char* const kHeaders[] = {"ms", "Dir", "Kind", "Reason", "Text"};
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(kHeaders[section]) : QVariant();
}

void LinkMonitorFilter::setKind(const QByteArray& kind) {
    if (kind == m_kind)
        return;
    m_kind = kind;
    invalidateFilter();
}

void LinkMonitorFilter::setDirs(Dirs dirs) {
    if (dirs == m_dirs)
        return;
    m_dirs = dirs;
    invalidateFilter();
}

bool LinkMonitorFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    // The cast is unchecked, so the source model has to be a LinkMonitorModel.
    const auto* model = static_cast<const LinkMonitorModel*>(sourceModel());
    const LinkEvent& e = model->event(sourceRow);
    switch (m_dirs) {
    case Dirs::All:
        break;
    case Dirs::Tx:
        if (e.dir != LinkDir::Tx)
            return false;
        break;
    case Dirs::Rx:
        if (e.dir != LinkDir::Rx)
            return false;
        break;
    case Dirs::Drop:
        if (e.dir != LinkDir::Drop)
            return false;
        break;
    case Dirs::Received:
        if (e.dir == LinkDir::Tx)
            return false;
        break;
    }
    return m_kind.isEmpty() || e.kind == m_kind;
}

} // namespace rlink
