// The record views: an event file (table, filter, status filter, date range,
// counts, timeline, current and voltage plot, starts per day, trips per
// cause) and a fault history (the 35 slots, trips per cause, breaker
// clearing time with the maintenance rule), each with CSV and PNG export and
// a printed report. A window shows one of them.
#pragma once

#include "recordview/Charts.h"
#include "recordview/RecordFile.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPrinter;
class QTableView;

namespace ctl {
class Dialogs;
}

namespace recordview {

// A table over the caller's rows.
class RowsModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    RowsModel(QStringList headers, std::function<QString(int row, int col)> cell, QObject* parent = nullptr);
    void setRowCount(int rows);
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(m_headers.size());
    }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

  private:
    QStringList m_headers;
    std::function<QString(int, int)> m_cell;
    int m_rows = 0;
};

// What both views share: the file, the dialogs, exports and the report.
class RecordView : public QWidget {
    Q_OBJECT
  public:
    RecordView(ctl::Dialogs& dialogs, RecordFile file, QString name, QWidget* parent);
    ~RecordView() override;
    const RecordFile& file() const { return m_file; }
    QString statusText() const;
    // The rows shown, as CSV lines with their header.
    virtual QStringList csvLines() const = 0;
    // The charts that can be exported, by name.
    virtual QList<QPair<QString, QWidget*>> charts() const = 0;
    // The printed report's text lines (the charts follow them).
    virtual QStringList reportText() const = 0;

    bool exportCsv(); // true when a file was written
    bool exportPng(QWidget* chart, const QString& name);
    void printReport();
    QPrinter& printer();

  protected:
    void setStatus(const QString& text);
    QWidget* exportBar(); // Export CSV, Export PNG (a menu), Print / PDF
    ctl::Dialogs& d;
    RecordFile m_file;
    QString m_name;
    QLabel* m_status = nullptr;
    std::unique_ptr<QPrinter> m_printer;
};

class EventsView : public RecordView {
    Q_OBJECT
  public:
    EventsView(ctl::Dialogs& dialogs, RecordFile file, QString name, QWidget* parent = nullptr);
    ~EventsView() override;

    // Filters.
    QLineEdit* filterBox() const { return m_filter; }
    QComboBox* statusBox() const { return m_statusBox; }
    QDateEdit* fromDate() const { return m_from; }
    QDateEdit* toDate() const { return m_to; }
    QString countsText() const;
    void refilter();
    const std::vector<const EventRow*>& shown() const { return m_shown; }

    QTableView* table() const { return m_table; }
    TimelineStrip* timeline() const { return m_timeline; }
    SeriesPlot* valuesPlot() const { return m_values; }
    BarChart* startsChart() const { return m_starts; }
    BarChart* tripsChart() const { return m_trips; }
    // Selects a shown row in the table and on the timeline.
    void selectRow(int row);
    // Orders the shown rows by a column (a header click does it); the order
    // holds through later filtering. Numbers, dates and times by value.
    void sortBy(int column, Qt::SortOrder order);

    QStringList csvLines() const override;
    QList<QPair<QString, QWidget*>> charts() const override;
    QStringList reportText() const override;

  private:
    bool keeps(const EventRow& e, const QString& needle, int statusChoice) const;
    void applySort();
    int m_sortColumn = -1; // -1: the file's order
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    QStringList m_lanes;
    std::vector<const EventRow*> m_shown;
    QLineEdit* m_filter;
    QComboBox* m_statusBox;
    QDateEdit* m_from;
    QDateEdit* m_to;
    QLabel* m_counts;
    QTableView* m_table;
    RowsModel* m_model;
    TimelineStrip* m_timeline;
    SeriesPlot* m_values;
    BarChart* m_starts;
    BarChart* m_trips;
};

class FaultsView : public RecordView {
    Q_OBJECT
  public:
    FaultsView(ctl::Dialogs& dialogs, RecordFile file, QString name, QWidget* parent = nullptr);

    QTableView* table() const { return m_table; }
    BarChart* causesChart() const { return m_causes; }
    SeriesPlot* clearingPlot() const { return m_clearing; }
    // The clearing-time rule's line, as the plot shows it.
    QString clearingText() const { return m_clearingText; }
    bool needsMaintenance() const { return m_maintenance; }

    QStringList csvLines() const override;
    QList<QPair<QString, QWidget*>> charts() const override;
    QStringList reportText() const override;

  private:
    QTableView* m_table;
    BarChart* m_causes;
    SeriesPlot* m_clearing;
    QString m_clearingText;
    bool m_maintenance = false;
};

// A window with the view of one file (or of the fault grid).
class RecordWindow : public QDialog {
    Q_OBJECT
  public:
    RecordWindow(ctl::Dialogs& dialogs, RecordFile file, const QString& name, QWidget* parent = nullptr);
    RecordView* view() const { return m_view; }
    EventsView* events() const;
    FaultsView* faults() const;

  private:
    RecordView* m_view;
};

// The header of a file as one line: drive, serial number, relay date.
QString identityLine(const RecordFile& f);

} // namespace recordview
