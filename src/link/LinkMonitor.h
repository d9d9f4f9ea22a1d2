// The link monitor's rows: a bounded ring of link events behind a table model.
// Events are collected cheaply (the payload is shared, not copied) and handed
// to the view in batches; texts are built only for the rows a view asks for.
#pragma once

#include "link/LinkEvent.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <QTimer>
#include <deque>
#include <vector>

namespace rlink {

// When full, the oldest tenth of the rows makes room at once, so the model
// holds between 90 % and 100 % of its capacity from then on.
class LinkMonitorModel : public QAbstractTableModel, public LinkObserver {
    Q_OBJECT
public:
    enum Column { ColMs, ColDir, ColKind, ColReason, ColText, ColumnCount };
    static constexpr int kDefaultCapacity = 20000;
    // Events reach the view at most this often.
    static constexpr int kFlushMs = 200;

    explicit LinkMonitorModel(int capacity = kDefaultCapacity, QObject* parent = nullptr);

    void linkEvent(const LinkEvent& event) override;

    // Hands the collected events to the view now (the timer does it otherwise).
    void flush();
    // Forgets every row.
    void clear();
    // While paused, events are counted but not kept.
    void setPaused(bool paused);
    bool paused() const { return m_paused; }
    qint64 skipped() const { return m_skipped; }
    int capacity() const { return m_capacity; }

    const LinkEvent& event(int row) const;
    // The rows as tab-separated lines (time since connect first), each ending in "\n".
    QString rowsText(const QList<int>& rows) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // Rows were added, removed or cleared (for a status line).
    void changed();

private:
    int m_capacity;
    std::vector<LinkEvent> m_ring; // allocated on first use
    int m_first = 0;
    int m_count = 0;
    std::deque<LinkEvent> m_pending; // never longer than the capacity
    QTimer m_flushTimer;
    bool m_paused = false;
    qint64 m_skipped = 0;
};

// Filters the monitor by record kind and direction, from the raw events.
class LinkMonitorFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    enum class Dirs { All, Tx, Rx, Drop, Received /* rx and drop */ };
    using QSortFilterProxyModel::QSortFilterProxyModel;
    // Empty: every kind. A sent request matches the kind it asks for.
    void setKind(const QByteArray& kind);
    void setDirs(Dirs dirs);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    QByteArray m_kind;
    Dirs m_dirs = Dirs::All;
};

} // namespace rlink
