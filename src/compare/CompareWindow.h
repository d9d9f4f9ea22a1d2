// The compare window (File > Compare Settings..., Ctrl+D): two configurations
// side by side, setting by setting. Each side is a settings file, an audit
// template, the editors, or the connected relay read afresh. Only the
// differences by default, a count per section, a filter, F8 / Shift+F8 between
// differences, copy, CSV export, print or PDF, and the values of one side put
// into the editors when the other side is the editors.
#pragma once

#include "compare/EditorsSide.h"
#include "compare/SettingsCompare.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QDialog>
#include <QTimer>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPrinter;
class QPushButton;
class QTableView;
struct Shell;

namespace compare {

enum class Source { File, Template, Editors, Relay };

// The rows the window shows.
class CompareModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column { StateCol, SectionCol, SettingCol, LeftCol, RightCol, UnitCol, Columns };
    using QAbstractTableModel::QAbstractTableModel;
    void setRows(std::vector<const Row*> rows, const QString& leftName, const QString& rightName);
    const std::vector<const Row*>& rows() const { return m_rows; }
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : Columns; }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // "differs", "only left", "only right" or empty.
    static QString stateText(const Row& row);

  private:
    std::vector<const Row*> m_rows;
    QString m_left, m_right;
};

class CompareWindow : public QDialog {
    Q_OBJECT
  public:
    CompareWindow(Shell& sh, QWidget* parent = nullptr);
    ~CompareWindow() override;

    // The window as the menu opens it: the editors on the left, a file picked
    // in the dialog on the right.
    void openDefault();
    // Side 0 (left) or 1 (right). Files: `path`, or the open dialog when empty.
    // The relay is read through the whole-configuration read; the comparison
    // follows when relayReadTick() sees it end. False when the side could not
    // be taken (cancelled, unreadable: the side keeps what it had).
    bool setSide(int side, Source source, const QString& path = {});
    Source source(int side) const { return m_sides[side].source; }
    QString sideName(int side) const { return m_sides[side].name; }
    bool relayReading() const { return m_relaySide >= 0; }

    // One look at the relay read under way (tmrRelayRead; tests call it).
    void relayReadTick();
    QTimer tmrRelayRead;

    const Comparison& comparison() const { return m_comparison; }
    CompareModel* model() const { return m_model; }
    QTableView* table() const { return m_table; }
    QListWidget* sectionList() const { return m_sections; }
    QLineEdit* filterBox() const { return m_filter; }
    QCheckBox* onlyDifferencesBox() const { return m_onlyDiff; }
    QString statusText() const;
    QString headerText(int side) const;

    // Commands.
    void nextDifference();     // F8
    void previousDifference(); // Shift+F8
    void jumpToSection(const QString& section);
    QString copySelection(); // Ctrl+C: the selected rows as tab-separated lines
    bool exportCsv();        // true when a file was written
    void printTable();       // through the print dialog, a PDF file at first
    void useLeftValue() { useValues(0); }
    void useRightValue() { useValues(1); }

    // The printed table: fixed-pitch lines, headed with both sides.
    QStringList reportLines() const;
    QPrinter& printer();

    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

  private:
    struct SideState {
        Source source = Source::Editors;
        QString path;
        QString name;
        QStringList lines;
        Parsed parsed;
        bool ready = false;
    };
    void build();
    void recompare();
    void refilter();
    void updateHeader();
    void updateButtons();
    void setStatus(const QString& text);
    void chooserChanged(int side);
    void useValues(int from);
    void moveToDifference(int step);
    std::vector<int> selectedRows() const;
    void takeLines(int side, const QStringList& lines);

    Shell& s;
    SideState m_sides[2];
    Comparison m_comparison;
    int m_relaySide = -1;
    EditorsSnapshot m_snapshot;
    std::unique_ptr<QPrinter> m_printer;

    CompareModel* m_model = nullptr;
    QTableView* m_table = nullptr;
    QListWidget* m_sections = nullptr;
    QLineEdit* m_filter = nullptr;
    QCheckBox* m_onlyDiff = nullptr;
    QComboBox* m_chooser[2] = {};
    QPushButton* m_choose[2] = {};
    QLabel* m_header[2] = {};
    QLabel* m_status = nullptr;
    QPushButton* m_useLeft = nullptr;
    QPushButton* m_useRight = nullptr;
    bool m_updatingChooser = false;
};

} // namespace compare
