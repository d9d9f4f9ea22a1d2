/*
 * Compares two sets of settings side by side, each taken from a file, a template, the editors or
 * the relay. setSide turns a source into text lines, takeLines parses them, recompare works out
 * the rows and refilter hands the visible ones to the table model. The model holds bare pointers
 * into m_comparison, so a new comparison has to be followed by refilter before the table is used
 * again. A relay read runs through the editors: setSide saves them and starts the read, and
 * relayReadTick collects the result and puts the editors back. Copy, export, print and the "Use
 * value" buttons work on the filtered rows, not on the whole comparison.
 */
#include "compare/CompareWindow.h"

#include "controls/Dialogs.h"
#include "controls/SmallFile.h"
#include "link/Shell.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsFileTables.h"
#include "settings/SettingsPrint.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStandardPaths>
#include <QTableView>
#include <QVBoxLayout>

namespace compare {

namespace {

// The position in this list is cast to Source when the chooser changes, and back when it is set,
// so the order has to follow the values of that enum.
const char* const kSourceNames[] = {"Settings file", "Audit template", "Editors", "Relay"};
const QString kSetFilter = QStringLiteral("Settings files (*.set);;All files (*)");
const QString kTemplateFilter = QStringLiteral("Audit templates (*.vqt);;All files (*)");
constexpr int kRelayPollMs = 100;

// Meaning colours with a text colour that stays readable on them.
const QColor kDiffers(255, 236, 140);
const QColor kOneSided(222, 222, 222);

QString sideWord(int side) {
    return side == 0 ? QStringLiteral("left") : QStringLiteral("right");
}

} // namespace

// ---- the model ------------------------------------------------------------------------

void CompareModel::setRows(std::vector<const Row*> rows, const QString& leftName, const QString& rightName) {
    beginResetModel();
    m_rows = std::move(rows);
    m_left = leftName;
    m_right = rightName;
    endResetModel();
}

QString CompareModel::stateText(const Row& row) {
    switch (row.state) {
    case State::Differs:
        return QStringLiteral("differs");
    case State::LeftOnly:
        return QStringLiteral("only left");
    case State::RightOnly:
        return QStringLiteral("only right");
    case State::Same:
        break;
    }
    return {};
}

// Tool tips carry the same text as the cells, which lets a value cut off by a narrow column still
// be read. A column outside the switch, or a role not handled, gives an empty variant and so the
// view's default.
QVariant CompareModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(m_rows.size())) return {};
    const Row& r = *m_rows[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        switch (index.column()) {
        case StateCol:
            return stateText(r);
        case SectionCol:
            return r.section;
        case SettingCol:
            return r.label;
        case LeftCol:
            return r.left;
        case RightCol:
            return r.right;
        case UnitCol:
            return r.unit;
        }
        break;
    case Qt::BackgroundRole:
        if (r.differs()) return kDiffers;
        if (r.oneSided()) return kOneSided;
        break;
    // The background colours are pale, so the text on them is forced to black whatever the palette
    // says. Rows that are the same on both sides have no background of their own and keep the
    // palette's text colour.
    case Qt::ForegroundRole:
        if (r.state != State::Same) return QColor(Qt::black);
        break;
    }
    return {};
}

QVariant CompareModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case StateCol:
        return QStringLiteral("State");
    case SectionCol:
        return QStringLiteral("Section");
    case SettingCol:
        return QStringLiteral("Setting");
    case LeftCol:
        // The side's name, such as a file name, serves as the column heading; the plain word is
        // used only while the model has no name for it.
        return m_left.isEmpty() ? QStringLiteral("Left") : m_left;
    case RightCol:
        return m_right.isEmpty() ? QStringLiteral("Right") : m_right;
    case UnitCol:
        return QStringLiteral("Unit");
    }
    return {};
}

// ---- the window -----------------------------------------------------------------------

CompareWindow::CompareWindow(Shell& sh, QWidget* parent) : QDialog(parent), s(sh) {
    setObjectName(QStringLiteral("frmCompareSettings"));
    setWindowTitle(QStringLiteral("Compare Settings"));
    setModal(false);
    resize(1100, 680);
    tmrRelayRead.setInterval(kRelayPollMs);
    connect(&tmrRelayRead, &QTimer::timeout, this, &CompareWindow::relayReadTick);
    // The widgets have to exist before recompare, which writes to the headers, the section list,
    // the table and the status. Neither side has been loaded at this point, so it shows an empty
    // comparison and asks for both sides.
    build();
    m_sides[0].name = QStringLiteral("Left");
    m_sides[1].name = QStringLiteral("Right");
    recompare();
}

CompareWindow::~CompareWindow() = default;

void CompareWindow::build() {
    auto* top = new QVBoxLayout(this);

    // The two sides: what each is, the button that picks or reads it again, its header.
    auto* sides = new QHBoxLayout;
    for (int side = 0; side < 2; ++side) {
        auto* box = new QVBoxLayout;
        auto* row = new QHBoxLayout;
        auto* caption = new QLabel(side == 0 ? QStringLiteral("&Left:") : QStringLiteral("&Right:"));
        m_chooser[side] = new QComboBox;
        m_chooser[side]->setObjectName(side == 0 ? QStringLiteral("cbCompareLeft")
                                                 : QStringLiteral("cbCompareRight"));
        // Filled before the signal is connected below: the first item moves the index from -1 to
        // 0, which would otherwise run setSide while the window is still being built.
        for (const char* name : kSourceNames)
            m_chooser[side]->addItem(QString::fromLatin1(name));
        m_chooser[side]->setAccessibleName(side == 0 ? QStringLiteral("Left side")
                                                     : QStringLiteral("Right side"));
        caption->setBuddy(m_chooser[side]);
        m_choose[side] = new QPushButton(QStringLiteral("Choose..."));
        m_choose[side]->setAccessibleName(side == 0 ? QStringLiteral("Choose the left side")
                                                    : QStringLiteral("Choose the right side"));
        row->addWidget(caption);
        row->addWidget(m_chooser[side], 1);
        row->addWidget(m_choose[side]);
        m_header[side] = new QLabel;
        m_header[side]->setWordWrap(true);
        m_header[side]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        box->addLayout(row);
        box->addWidget(m_header[side]);
        sides->addLayout(box, 1);
        connect(m_chooser[side], &QComboBox::currentIndexChanged, this,
                [this, side] { chooserChanged(side); });
        // The chooser reports only a change of index, so this button is the way to load the same
        // kind of source again, for instance another file or a fresh copy of the editors.
        connect(m_choose[side], &QPushButton::clicked, this,
                [this, side] { setSide(side, Source(m_chooser[side]->currentIndex())); });
    }
    top->addLayout(sides);

    auto* tools = new QHBoxLayout;
    m_onlyDiff = new QCheckBox(QStringLiteral("&Only differences"));
    m_onlyDiff->setChecked(true);
    m_filter = new QLineEdit;
    m_filter->setPlaceholderText(QStringLiteral("Filter"));
    m_filter->setAccessibleName(QStringLiteral("Filter"));
    m_filter->setClearButtonEnabled(true);
    auto* filterLabel = new QLabel(QStringLiteral("&Filter:"));
    filterLabel->setBuddy(m_filter);
    tools->addWidget(m_onlyDiff);
    tools->addWidget(filterLabel);
    tools->addWidget(m_filter, 1);
    top->addLayout(tools);
    // Both filter controls only select among the rows already compared; neither source is read
    // again.
    connect(m_onlyDiff, &QCheckBox::toggled, this, &CompareWindow::refilter);
    connect(m_filter, &QLineEdit::textChanged, this, &CompareWindow::refilter);

    auto* split = new QSplitter;
    m_sections = new QListWidget;
    m_sections->setAccessibleName(QStringLiteral("Sections"));
    m_sections->setMinimumWidth(220);
    m_model = new CompareModel(this);
    m_table = new QTableView;
    m_table->setModel(m_model);
    m_table->setAccessibleName(QStringLiteral("Settings compared"));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setWordWrap(false);
    const int em = m_table->fontMetrics().horizontalAdvance(QLatin1Char('M'));
    // Column widths as multiples of the letter M, so they grow with the font. The loop runs to
    // CompareModel::Columns, so a new column needs its own entry here.
    const int widths[] = {8, 18, 22, 16, 16, 5};
    for (int c = 0; c < CompareModel::Columns; ++c)
        m_table->setColumnWidth(c, widths[c] * em);
    split->addWidget(m_sections);
    split->addWidget(m_table);
    split->setStretchFactor(1, 1);
    top->addWidget(split, 1);
    // Activation covers the keyboard and the click handler the mouse. Where a platform sends both
    // for one action, the second jump lands on the same row.
    connect(m_sections, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { jumpToSection(item->data(Qt::UserRole).toString()); });
    connect(m_sections, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { jumpToSection(item->data(Qt::UserRole).toString()); });

    auto* buttons = new QHBoxLayout;
    auto* copy = new QPushButton(QStringLiteral("&Copy"));
    auto* csv = new QPushButton(QStringLiteral("&Export CSV..."));
    auto* print = new QPushButton(QStringLiteral("&Print / PDF..."));
    m_useLeft = new QPushButton(QStringLiteral("Use &left value"));
    m_useRight = new QPushButton(QStringLiteral("Use &right value"));
    auto* close = new QPushButton(QStringLiteral("Close"));
    for (QPushButton* b : {copy, csv, print, m_useLeft, m_useRight})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(close);
    top->addLayout(buttons);
    m_status = new QLabel;
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    top->addWidget(m_status);
    connect(copy, &QPushButton::clicked, this, &CompareWindow::copySelection);
    connect(csv, &QPushButton::clicked, this, &CompareWindow::exportCsv);
    connect(print, &QPushButton::clicked, this, &CompareWindow::printTable);
    connect(m_useLeft, &QPushButton::clicked, this, &CompareWindow::useLeftValue);
    connect(m_useRight, &QPushButton::clicked, this, &CompareWindow::useRightValue);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    // The selection model is made by setModel above, so this connection has to come after it, and
    // would have to be made again if the table were given another model.
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CompareWindow::updateButtons);

    auto* next = new QShortcut(QKeySequence(Qt::Key_F8), this);
    connect(next, &QShortcut::activated, this, &CompareWindow::nextDifference);
    auto* previous = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F8), this);
    connect(previous, &QShortcut::activated, this, &CompareWindow::previousDifference);
    // Bound to the table rather than the window, so the copy key still copies plain text while the
    // filter box has the focus.
    auto* copyKey =
        new QShortcut(QKeySequence::Copy, m_table, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(copyKey, &QShortcut::activated, this, &CompareWindow::copySelection);
}

// The window is shown before the file question opens. If that question is cancelled the left side
// still holds the editors and the right side stays as it was.
void CompareWindow::openDefault() {
    show();
    raise();
    activateWindow();
    setSide(0, Source::Editors);
    setSide(1, Source::File);
}

// Runs on the user's choice only: setSide raises m_updatingChooser while it moves the chooser
// itself, which would otherwise load the source a second time. When setSide refuses, for a
// cancelled dialog, an unreadable file or a missing connection, the old entry is put back with
// signals blocked for the same reason.
void CompareWindow::chooserChanged(int side) {
    if (m_updatingChooser) return;
    if (!setSide(side, Source(m_chooser[side]->currentIndex()))) {
        // The side keeps what it had: so does its chooser.
        const QSignalBlocker block(m_chooser[side]);
        m_chooser[side]->setCurrentIndex(int(m_sides[side].source));
    }
}

// Keeps the lines, their parsed form and the ready mark in step. The caller sets the source and
// the name, and calls recompare afterwards, since nothing is compared here.
void CompareWindow::takeLines(int side, const QStringList& lines) {
    SideState& st = m_sides[side];
    st.lines = lines;
    st.parsed = parseSettings(lines);
    st.ready = true;
}

// Loads one side and returns false with that side unchanged when the source can't be had. For the
// relay, true means only that the read was started; the side becomes ready later, in
// relayReadTick. A path given by the caller skips the file dialog.
bool CompareWindow::setSide(int side, Source source, const QString& path) {
    // Neither side may change during a relay read: the editors then hold incoming records, and
    // m_snapshot still has to be put back into them.
    if (m_relaySide >= 0) {
        setStatus(QStringLiteral("The relay is being read."));
        return false;
    }
    switch (source) {
    case Source::File:
    case Source::Template: {
        QString file = path;
        if (file.isEmpty()) {
            // Where this side's last file came from; a first template from the
            // audit's template folder (its "Audit directories" line 1).
            QString folder = QFileInfo(m_sides[side].path).absolutePath();
            const QString templates = QStringLiteral("Label765");
            if ((m_sides[side].path.isEmpty() || m_sides[side].source != Source::Template) &&
                source == Source::Template && s.controls.has(templates))
                folder = s.controls.label(templates)->text();
            file = s.dialogs->openFileName(source == Source::File ? QStringLiteral("Compare with settings file")
                                                                  : QStringLiteral("Compare with audit template"),
                                           folder, source == Source::File ? kSetFilter : kTemplateFilter);
        }
        if (file.isEmpty()) return false;
        QByteArray bytes;
        if (const QString error = settingsfile::readFile(file, &bytes); !error.isEmpty()) {
            s.dialogs->error(error);
            return false;
        }
        const QStringList lines = settingsfile::splitLines(bytes);
        // Parsed once here as a test, before the side is touched, so a bad file leaves the earlier
        // source, path and lines in place.
        const Parsed parsed = parseSettings(lines);
        if (!parsed.readable) {
            s.dialogs->error(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(file), parsed.problem));
            return false;
        }
        m_sides[side].source = source;
        m_sides[side].path = file;
        m_sides[side].name = QFileInfo(file).fileName();
        takeLines(side, lines);
        break;
    }
    case Source::Editors:
        m_sides[side].source = source;
        m_sides[side].path.clear();
        m_sides[side].name = QStringLiteral("Editors");
        // The text is taken at this moment. Later typing in the editors does not reach the
        // comparison until the side is loaded again.
        takeLines(side, editorsText(s));
        break;
    case Source::Relay:
        if (!s.requireConnection()) return false;
        // The relay's records land in the editors: what they hold is kept and
        // put back once the read has ended.
        m_snapshot = takeSnapshot(s);
        m_sides[side].source = source;
        m_sides[side].path.clear();
        m_sides[side].name = QStringLiteral("Relay on %1").arg(s.port->portName());
        // The old lines stay in the side but no longer count: with ready off, recompare shows an
        // empty comparison until the read has ended.
        m_sides[side].ready = false;
        const int other = 1 - side;
        // If the other side shows the editors, it gets the text saved before the read. Reading the
        // editors later would return the relay's values and compare the relay with itself.
        if (m_sides[other].source == Source::Editors) takeLines(other, m_snapshot.lines);
        m_relaySide = side;
        // Cleared before the read starts, because relayReadTick takes a set flag as proof of a
        // full read; one left from an earlier read would pass off an incomplete one as finished.
        s.st.auditReadComplete = false;
        if (s.readAllSettings) s.readAllSettings();
        // With runTimers off the timer stays idle, and the read is brought to its end only by a
        // call of relayReadTick from elsewhere.
        if (s.runTimers) tmrRelayRead.start();
        setStatus(QStringLiteral("Reading the relay..."));
        break;
    }
    {
        // setCurrentIndex emits the same signal as a user's choice. The flag makes chooserChanged
        // ignore it, which matters when setSide was called from openDefault or the button with a
        // source the chooser does not yet show.
        m_updatingChooser = true;
        m_chooser[side]->setCurrentIndex(int(m_sides[side].source));
        m_updatingChooser = false;
    }
    recompare();
    // Set again because recompare has just replaced the status with the request to choose both
    // sides.
    if (source == Source::Relay) setStatus(QStringLiteral("Reading the relay..."));
    return true;
}

// Polled until no read job is left or the connection is gone, then ends the read exactly once:
// m_relaySide returns to -1, which lets setSide work again.
void CompareWindow::relayReadTick() {
    if (m_relaySide < 0) {
        tmrRelayRead.stop();
        return;
    }
    const bool reading = s.st.sequentialReadActive || s.st.anyReadJob();
    // Waits only while connected. A lost link ends the wait even if a job is still marked active,
    // so the editors are not left holding the relay's records.
    if (reading && s.connected()) return;
    tmrRelayRead.stop();
    const int side = m_relaySide;
    // Reset before recompare, since the header text and the "Use value" buttons both depend on it.
    m_relaySide = -1;
    const bool complete = s.st.auditReadComplete && s.connected();
    QStringList relay;
    // The order matters: the relay's values exist only in the editors, so they are read out before
    // the snapshot overwrites them. The snapshot is restored after a failed read too.
    if (complete) relay = editorsText(s);
    restoreSnapshot(s, m_snapshot);
    if (complete) {
        takeLines(side, relay);
        recompare();
        setStatus(QStringLiteral("Relay read. ") + countsText(m_comparison));
    } else {
        m_sides[side].ready = false;
        recompare();
        setStatus(QStringLiteral("The relay did not answer every block: nothing to compare on the %1.")
                      .arg(sideWord(side)));
    }
}

// Rebuilds everything that depends on the two sides. Unless both are ready the comparison is
// replaced by an empty one, which also empties the section list and the table. The status is
// written last, so callers with a message of their own set it after this call.
void CompareWindow::recompare() {
    if (m_sides[0].ready && m_sides[1].ready) {
        m_comparison = compareSides(m_sides[0].parsed, m_sides[1].parsed);
    } else {
        m_comparison = Comparison{};
    }
    updateHeader();
    // The section list: everything, then each section with its counts.
    m_sections->clear();
    auto add = [&](const QString& text, const QString& section) {
        auto* item = new QListWidgetItem(text, m_sections);
        // The section name is kept apart from the visible text, which also carries counts. The
        // "All" entry stores an empty name, which jumpToSection takes as the first row.
        item->setData(Qt::UserRole, section);
    };
    if (!m_comparison.rows.empty()) {
        add(QStringLiteral("All: %1 differ, %2 on one side")
                .arg(m_comparison.differ)
                .arg(m_comparison.oneSided),
            {});
        for (const SectionCount& c : m_comparison.sections) {
            QString text = c.section + QStringLiteral(": ");
            // The counts come from the whole comparison, not the filtered rows. With 3 differing
            // and 1 one-sided setting the entry ends in "3 differ, 1 on one side"; with neither it
            // gives the number of settings as "same".
            if (c.differ == 0 && c.oneSided == 0)
                text += QStringLiteral("same (%1)").arg(c.settings);
            else if (c.oneSided == 0)
                text += QStringLiteral("%1 differ").arg(c.differ);
            else
                text += QStringLiteral("%1 differ, %2 on one side").arg(c.differ).arg(c.oneSided);
            add(text, c.section);
        }
    }
    refilter();
    if (m_sides[0].ready && m_sides[1].ready)
        setStatus(countsText(m_comparison));
    else
        setStatus(QStringLiteral("Choose both sides to compare."));
}

// Collects pointers to the rows that pass both the check box and the filter text. They stay valid
// as long as m_comparison.rows is neither replaced nor resized.
void CompareWindow::refilter() {
    const QString needle = m_filter->text().trimmed();
    const bool only = m_onlyDiff->isChecked();
    std::vector<const Row*> shown;
    shown.reserve(m_comparison.rows.size());
    for (const Row& r : m_comparison.rows) {
        if (only && r.state == State::Same) continue;
        // A row stays if the text occurs in its section, label, left or right value, in either
        // case. The unit and the state are not searched.
        if (!needle.isEmpty() && !r.section.contains(needle, Qt::CaseInsensitive) &&
            !r.label.contains(needle, Qt::CaseInsensitive) && !r.left.contains(needle, Qt::CaseInsensitive) &&
            !r.right.contains(needle, Qt::CaseInsensitive))
            continue;
        shown.push_back(&r);
    }
    m_model->setRows(std::move(shown), m_sides[0].name, m_sides[1].name);
    // Called directly because the model reset clears the selection without a selectionChanged
    // signal; the buttons would otherwise stay enabled with nothing selected.
    updateButtons();
}

QString CompareWindow::headerText(int side) const {
    const SideState& st = m_sides[side];
    // A side that is not ready is "reading" only if it is the one the current relay read fills.
    // After a failed read m_relaySide is -1, so the same side shows "not chosen".
    if (!st.ready)
        return st.source == Source::Relay && m_relaySide == side
                   ? QStringLiteral("%1: reading...").arg(st.name)
                   : QStringLiteral("%1: not chosen").arg(st.name);
    const Identity& id = st.parsed.identity;
    auto orDash = [](const QString& t) { return t.isEmpty() ? kAbsent : t; };
    return QStringLiteral("%1: Date %2, Serial Number %3, Revision %4, File Rev %5")
        .arg(st.name, orDash(id.date), orDash(id.serialNumber), orDash(id.firmware), orDash(id.fileRevision));
}

void CompareWindow::updateHeader() {
    for (int side = 0; side < 2; ++side)
        m_header[side]->setText(headerText(side));
}

// With the editors on the left, a file on the right and a row selected, only "Use right value" is
// enabled. Two editor sides, or none, leave both buttons disabled, as does a relay read in
// progress.
void CompareWindow::updateButtons() {
    const bool any = !selectedRows().empty();
    // A value goes into the editors only from the side that is not them.
    m_useLeft->setEnabled(any && m_sides[1].source == Source::Editors &&
                          m_sides[0].source != Source::Editors && m_relaySide < 0);
    m_useRight->setEnabled(any && m_sides[0].source == Source::Editors &&
                           m_sides[1].source != Source::Editors && m_relaySide < 0);
}

void CompareWindow::setStatus(const QString& text) {
    m_status->setText(text);
}
QString CompareWindow::statusText() const {
    return m_status->text();
}

std::vector<int> CompareWindow::selectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& i : m_table->selectionModel()->selectedRows())
        rows.push_back(i.row());
    // The selection model lists rows in no promised order; sorting makes copied lines and applied
    // values follow the table from top to bottom.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void CompareWindow::moveToDifference(int step) {
    const auto& rows = m_model->rows();
    if (rows.empty()) return;
    const int n = int(rows.size());
    const QModelIndex current = m_table->currentIndex();
    // Without a current row the search starts just outside the table, so the first step lands on
    // an end row: in 5 rows, forward goes from -1 to 0 and backward from 5 to 4. With a current
    // row, the search begins at its neighbour.
    int at = current.isValid() ? current.row() : (step > 0 ? -1 : n);
    for (int i = 0; i < n; ++i) {
        at += step;
        // The search stops at either end and does not wrap round; the current row then stays where
        // it is.
        if (at < 0 || at >= n) {
            setStatus(step > 0 ? QStringLiteral("No further difference.")
                               : QStringLiteral("No earlier difference."));
            return;
        }
        if (rows[size_t(at)]->state != State::Same) {
            const QModelIndex index = m_model->index(at, CompareModel::SettingCol);
            m_table->setCurrentIndex(index);
            m_table->selectRow(at);
            m_table->scrollTo(index);
            return;
        }
    }
}

void CompareWindow::nextDifference() {
    moveToDifference(1);
}
void CompareWindow::previousDifference() {
    moveToDifference(-1);
}

void CompareWindow::jumpToSection(const QString& section) {
    const auto& rows = m_model->rows();
    for (int i = 0; i < int(rows.size()); ++i)
        if (section.isEmpty() || rows[size_t(i)]->section == section) {
            const QModelIndex index = m_model->index(i, CompareModel::SettingCol);
            m_table->setCurrentIndex(index);
            m_table->selectRow(i);
            m_table->scrollTo(index, QAbstractItemView::PositionAtTop);
            return;
        }
    // The section list ignores the filter, so a chosen section may have no visible row. The status
    // says so and the table does not move.
    if (!section.isEmpty()) setStatus(QStringLiteral("No row of %1 is shown.").arg(section));
}

QString CompareWindow::copySelection() {
    std::vector<const Row*> rows;
    for (int r : selectedRows())
        rows.push_back(m_model->rows()[size_t(r)]);
    // With nothing selected the clipboard keeps what it had.
    if (rows.empty()) return {};
    const QString text = tabLines(rows).join(u'\n') + u'\n';
    QApplication::clipboard()->setText(text);
    setStatus(QStringLiteral("%1 rows copied.").arg(rows.size()));
    return text;
}

// Writes the rows the table shows, in its order, so the check box and the filter decide what ends
// up in the file. Returns true only after the file has been written.
bool CompareWindow::exportCsv() {
    if (m_model->rows().empty()) {
        setStatus(QStringLiteral("No rows to export."));
        return false;
    }
    QString path = s.dialogs->saveFileName(QStringLiteral("Export comparison"),
                                           QStringLiteral("Settings comparison.csv"),
                                           QStringLiteral("CSV files (*.csv);;All files (*)"));
    if (path.isEmpty()) return false;
    // Only a name with no suffix is extended: "site" becomes "site.csv", while "site.txt" is kept.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".csv");
    QByteArray bytes = "\xEF\xBB\xBF"; // spreadsheets read the text as UTF-8 then
    for (const QString& line : csvLines(m_model->rows(), m_sides[0].name, m_sides[1].name))
        bytes += line.toUtf8() + "\r\n";
    if (const QString error = ctl::writeFileAtomically(path, bytes, false); !error.isEmpty()) {
        s.dialogs->error(QStringLiteral("Cannot save file %1. %2.").arg(ctl::quotedPath(path), error));
        setStatus(QStringLiteral("Nothing exported."));
        return false;
    }
    setStatus(QStringLiteral("%1 rows exported to %2")
                  .arg(m_model->rows().size())
                  .arg(QDir::toNativeSeparators(path)));
    return true;
}

// Lays the comparison out as fixed-width text for printTable, using the filtered rows and naming
// the filter text if there is one.
QStringList CompareWindow::reportLines() const {
    // Pads short text and cuts long text to exactly the given width, which keeps the columns
    // aligned.
    auto fit = [](const QString& text, int width) { return text.leftJustified(width, u' ', true); };
    QStringList out;
    out << QString(91, u'-');
    // The title takes 60 characters and the time is right-aligned in 31, together the 91 of the
    // dashed line.
    out << fit(QStringLiteral(" Settings Comparison"), 60) +
               now().toString(QStringLiteral("yyyy-MM-dd hh:mm")).rightJustified(31);
    out << QString(91, u'-');
    for (int side = 0; side < 2; ++side) {
        const SideState& st = m_sides[side];
        const Identity& id = st.parsed.identity;
        out << fit(QStringLiteral(" %1 : %2")
                       .arg(side == 0 ? QStringLiteral("Left ") : QStringLiteral("Right"), st.name),
                   91);
        out << fit(QStringLiteral("         Date : %1   Serial Number : %2").arg(id.date, id.serialNumber),
                   91);
        out << fit(QStringLiteral("         Revision : %1   File Rev : %2").arg(id.firmware, id.fileRevision),
                   91);
    }
    out << QStringLiteral(" ") << fit(QStringLiteral(" ") + countsText(m_comparison), 91);
    if (!m_filter->text().trimmed().isEmpty())
        out << fit(QStringLiteral(" Filter : ") + m_filter->text().trimmed(), 91);
    out << QStringLiteral(" ");
    out << QStringLiteral(" %1 %2 %3 %4")
               .arg(fit(QStringLiteral("Setting"), 33), fit(QStringLiteral("Left"), 21),
                    fit(QStringLiteral("Right"), 21), QStringLiteral("State"));
    QString section;
    for (const Row* r : m_model->rows()) {
        // A heading is printed whenever the section differs from the row before, so rows of one
        // section have to stand together to share a heading.
        if (r->section != section) {
            section = r->section;
            out << QStringLiteral(" ") << QStringLiteral(" ") + section
                << settingsfile::underline(QStringLiteral(" ") + section);
        }
        // The leading spaces and the three fitted columns take 1+33+1+21+1+21+1 = 79 characters,
        // leaving 12 of the 91 for the state; the longest, "only right", needs 10. All four texts
        // go into one arg call, so a percent sign followed by a digit in a value is not taken as a
        // placeholder.
        out << QStringLiteral(" %1 %2 %3 %4")
                   .arg(fit(r->label, 33), fit(withUnit(r->left, r->unit), 21),
                        fit(withUnit(r->right, r->unit), 21), CompareModel::stateText(*r));
    }
    return out;
}

QPrinter& CompareWindow::printer() {
    // Made on first use and then kept, so what the user sets in the print dialog still holds for
    // the next print from this window. It starts as an A4 PDF in the documents folder.
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_printer->setOutputFormat(QPrinter::PdfFormat);
        m_printer->setPageSize(QPageSize(QPageSize::A4));
        m_printer->setOutputFileName(QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                                         .filePath(QStringLiteral("Settings comparison.pdf")));
    }
    return *m_printer;
}

void CompareWindow::printTable() {
    const QStringList lines = reportLines();
    // The page count comes from the same lines that are printed below, and gives the dialog its
    // highest page number.
    const int pages = int(settingsfile::pagePlan(int(lines.size())).size());
    if (s.dialogs->printDialog(&printer(), 1, pages) != QDialog::Accepted) return;
    if (const QString error = settingsfile::printReport(printer(), lines); !error.isEmpty()) {
        s.dialogs->error(error);
        setStatus(QStringLiteral("Nothing printed."));
        return;
    }
    // The dialog may have changed the output, so the printer is asked again whether the result
    // went to a PDF file or to a device.
    const bool toFile =
        printer().outputFormat() == QPrinter::PdfFormat && !printer().outputFileName().isEmpty();
    setStatus(toFile
                  ? QStringLiteral("Printed to %1").arg(QDir::toNativeSeparators(printer().outputFileName()))
                  : QStringLiteral("Printed on %1").arg(printer().printerName()));
}

// Copies the selected values of side `from` (0 left, 1 right) into the editors, which must be the
// other side. Values that can't be applied are collected with their reasons and do not stop the
// rest.
void CompareWindow::useValues(int from) {
    const int editorsSide = 1 - from;
    if (m_sides[editorsSide].source != Source::Editors || m_sides[from].source == Source::Editors) return;
    QStringList failed;
    int applied = 0;
    // Copies: applying a value rebuilds the comparison the rows point into.
    std::vector<Entry> entries;
    for (int r : selectedRows()) {
        const Row* row = m_model->rows()[size_t(r)];
        const Entry* e = from == 0 ? row->leftEntry : row->rightEntry;
        // A row found on one side only has no entry on the other, so there is no value to copy
        // from there.
        if (!e) {
            failed << QStringLiteral("%1: not on the %2").arg(row->label, sideWord(from));
            continue;
        }
        entries.push_back(*e);
    }
    for (const Entry& e : entries) {
        if (const QString why = applyToEditors(s, e); !why.isEmpty())
            failed << QStringLiteral("%1: %2").arg(e.label, why);
        else
            ++applied;
    }
    // The editors are read back rather than assumed to hold the new values, so the comparison
    // shows what they really took. This rebuilds the rows and clears the selection.
    takeLines(editorsSide, editorsText(s));
    recompare();
    QString text = QStringLiteral("%1 values put into the editors.").arg(applied);
    if (!failed.isEmpty()) {
        text += QStringLiteral(" Not taken: ") + failed.join(QStringLiteral("; "));
        s.dialogs->warning(QStringLiteral("Not taken by the editors:\r") + failed.join(u'\r'));
    }
    // Comes after recompare, which has just put its own counts into the status.
    setStatus(text);
}

} // namespace compare
