/*
 * Shows and writes two things the relay keeps: seven counters with the data of recent starts, and
 * the user detail. Incoming T and U records go through decodeT() and decodeU() into the edit
 * fields. The click handlers for writing do not send their frame themselves; they store it in the
 * shared link state, reset the echo fields and then raise a job flag. The counters are guarded by
 * statisticsEditing: one click of the button opens editing, the next asks for the password and
 * hands the frame over. Controls are found by name, so the pages must be built before a record is
 * decoded.
 */
#include "live/Statistics.h"

#include "controls/Make.h"
#include "controls/Progress.h"
#include "controls/Widgets.h"
#include "link/ChangeRule.h"
#include "link/Dispatcher.h"
#include "link/Protocol.h"
#include "link/Scheduler.h"
#include "link/Shell.h"
#include "live/ClockStatsSupport.h"

#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace live {

namespace {

const QString kStatsTitle = QStringLiteral(" Statistical Data");
const QString kUserGroup = QStringLiteral("GroupBox16");

// The seven counters: control, label, exit handler, T record position. The
// "*T" frame carries them in this order, 5 digits each.
struct Counter {
    const char* name;
    const char* label;
    const char* exitHandler;
    int pos;
};
const Counter kCounterRows[7] = {
    {"ebStartUpCntr", "Startup Counter", "StartUpCntrExit", 2},
    {"ebTripCntr", "Trip Counter", "TripCntrExit", 7},
    {"ebMotorRunHrCntr", "Total Motor Running Hours", "RunHrCntrExit", 12},
    {"ebRelayRunHrCntr", "Drive Available Hours", "ebRelayRunHrCntrExit", 17},
    {"ebPwrConsume", "Apparent Power Consumption (kV.A.h)", "ebPwrConsumeExit", 52},
    {"ebRealPwrConsume", "Real Power Consumption (kWatt.h)", "ebRealPwrConsumeExit", 57},
    {"ebFL_RunHrCntr", "Motor Running Hours @ Load", "ebFL_RunHrCntrExit", 62},
};
// The T record is packed without gaps: four counters fill 2 to 21, the ten values 22 to 51, three
// more counters 52 to 66, and the start time 67 to 81.
constexpr int kTcFirst = 22;   // ten 3-digit values, oldest first
constexpr int kStartFirst = 67; // year, month, day, hour, minute of the last start

const char* const kUserEdits[] = {"ebUserName", "ebDriveID"};

} // namespace

// Must name the same controls in the same order as kCounterRows. decodeT() reads by that table,
// while bTxStatisticsClick() builds the frame from this list, so a difference would write a value
// to the wrong counter.
const char* const Statistics::kCounters[7] = {"ebStartUpCntr",    "ebTripCntr",       "ebMotorRunHrCntr",
                                              "ebRelayRunHrCntr", "ebPwrConsume",     "ebRealPwrConsume",
                                              "ebFL_RunHrCntr"};

// Returns the message to show, or an empty string for a good value. Blanks around the number are
// allowed; an empty text or one too large for 64 bits fails the conversion and gets the digits
// message, while "-1" and "65536" convert and get the range message.
QString counterProblem(const QString& text) {
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok, 10);
    if (!ok)
        return QStringLiteral("Please enter only digits !");
    if (v < 0 || v > 65535)
        return QStringLiteral("Value is out of range !\rRange = 0 to 65535");
    return {};
}

// All or nothing: one bad text and no frame is made. The number and order of the texts are not
// checked, so the caller must pass the seven of kCounters, which give 2 + 7 * 5 + 1 = 38
// characters.
std::optional<QByteArray> statisticsFrame(const QStringList& counters) {
    QByteArray frame = "*T";
    for (const QString& text : counters) {
        // A value the relay cannot hold in its 16-bit counter is refused like
        // one that is not a number.
        if (!counterProblem(text).isEmpty())
            return std::nullopt;
        frame += rlink::num5(text.trimmed().toLongLong());
    }
    return frame + "#";
}

// Fixed width, 2 + 20 + 8 + 1 = 31 characters. The texts start at 2 and 22, the positions from
// which decodeU() reads them back.
QByteArray userFrame(const QString& description, const QString& driveId) {
    return "*U" + rlink::padText(description, 20) + rlink::padText(driveId, 8) + "#";
}

bool userTextSendable(const QString& text) {
    if (!rlink::userTextAllowed(text))
        return false;
    // The key filter in eventFilter() sees typed characters only, so pasted text is first checked
    // here, before sending. Beyond the rule of userTextAllowed(), each character must fit one byte
    // and be neither a control code below 0x20 nor 0x7F: "é" (0xE9) passes this loop, "€" (0x20AC)
    // does not.
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0xFF || c.unicode() == 0x7F)
            return false;
    return true;
}

Statistics::Statistics(Shell& sh) : QObject(sh.window), s(sh) {
    setObjectName(QStringLiteral("Statistics"));
    buildPage();
    buildActualCopies();
    sh.dispatcher->setDecoder("T", [this](const rlink::RecordReader& r) { decodeT(r); });
    sh.dispatcher->setDecoder("U", [this](const rlink::RecordReader& r) { decodeU(r); });
    if (s.PageControl1)
        connect(s.PageControl1, &QTabWidget::currentChanged, this, [this] {
            if (s.activePage() == QLatin1String("tsStatistics"))
                tsStatisticsShow();
        });
}

void Statistics::buildPage() {
    QWidget* page = s.page(QStringLiteral("tsStatistics"));
    auto* pageLayout = static_cast<QVBoxLayout*>(page->layout());

    // Counters.
    auto* stats = new ctl::CaptionGroup(kStatsTitle);
    stats->setObjectName(QStringLiteral("GroupBox42"));
    stats->setCaption(kStatsTitle + u' ');
    s.controls.add(stats);
    auto* statsLayout = new QHBoxLayout(stats);
    auto* form = new QFormLayout;
    for (const Counter& c : kCounterRows) {
        auto* ed = new QLineEdit(QStringLiteral("0"));
        ed->setObjectName(QString::fromLatin1(c.name));
        ed->setMaximumWidth(90);
        ed->installEventFilter(this);
        s.controls.add(ed);
        form->addRow(QString::fromLatin1(c.label), ed);
    }
    auto* left = new QVBoxLayout;
    left->addLayout(form);

    auto* startBox = new QGroupBox(QStringLiteral(" Start Up Date and Time "));
    auto* startLayout = new QHBoxLayout(startBox);
    startBox->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    auto* startText = oneLineMemo(QStringLiteral("mbStartUpDateTime"), 170);
    s.controls.add(startText);
    startLayout->addWidget(startText);
    left->addWidget(startBox);

    auto* status = statusLamp(QStringLiteral("iLedStatsStatus"));
    showOnLine(status, true);
    s.controls.add(status);
    QAbstractButton* change = s.controls.button(QStringLiteral("bTxStatistics"));
    change->setText(QStringLiteral("Change relay data"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(change);
    buttons->addWidget(status);
    buttons->addStretch();
    left->addLayout(buttons);
    left->addStretch();
    statsLayout->addLayout(left);

    auto* tc = ctl::makeTable(10, 2, true);
    tc->setObjectName(QStringLiteral("sgStartup_TC_Req"));
    tc->setHorizontalHeaderLabels({QStringLiteral("Start"), QStringLiteral("TC required %")});
    tc->verticalHeader()->hide();
    tc->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int row = 0; row < 10; ++row) {
        tc->setItem(row, 0, new QTableWidgetItem(QString::number(row)));
        // decodeT() calls setText() on these items without a null test, so each cell it fills
        // needs one from the start.
        tc->setItem(row, 1, new QTableWidgetItem);
    }
    tc->resizeColumnsToContents();
    tc->setFixedSize(tc->horizontalHeader()->length() + 8,
                     tc->verticalHeader()->length() + tc->horizontalHeader()->height() + 8);
    s.controls.add(tc);
    statsLayout->addSpacing(20);
    statsLayout->addWidget(tc, 0, Qt::AlignTop);
    statsLayout->addStretch();
    pageLayout->insertWidget(0, stats);
    pageLayout->addStretch();

    // User detail, in the group the main window made.
    ctl::CaptionGroup* user = s.controls.group(kUserGroup);
    auto* userForm = new QFormLayout;
    const struct {
        const char* name;
        const char* label;
        int maxLength;
    } userEdits[] = {{"ebUserName", "Description of drive unit :", 20}, {"ebDriveID", "Unique Drive ID :", 8}};
    for (const auto& e : userEdits) {
        auto* ed = new QLineEdit;
        ed->setObjectName(QString::fromLatin1(e.name));
        // The same widths as the fields of userFrame(), 20 and 8, so what the user types fits
        // without being cut.
        ed->setMaxLength(e.maxLength);
        // Half the width of a W for each character plus 60 pixels: with a 12-pixel W, 20
        // characters give 12 * 20 / 2 + 60 = 180.
        ed->setFixedWidth(ed->fontMetrics().horizontalAdvance(QLatin1Char('W')) * e.maxLength / 2 + 60);
        ed->installEventFilter(this);
        s.controls.add(ed);
        userForm->addRow(QString::fromLatin1(e.label), ed);
        rlink::trackChanges(s, ed, kUserGroup);
    }
    static_cast<QVBoxLayout*>(user->layout())->addLayout(userForm);
    QAbstractButton* send = s.controls.button(QStringLiteral("pbUserName"));
    QAbstractButton* read = s.controls.button(QStringLiteral("btRxUserDetail"));
    send->setText(QStringLiteral("Transmit data to relay"));
    read->setText(QStringLiteral("Read data from relay"));
    auto* userButtons = new QHBoxLayout;
    userButtons->addWidget(read);
    userButtons->addWidget(send);
    userButtons->addStretch();
    static_cast<QVBoxLayout*>(user->layout())->addLayout(userButtons);

    connect(change, &QAbstractButton::clicked, this, &Statistics::bTxStatisticsClick);
    connect(send, &QAbstractButton::clicked, this, &Statistics::pbUserNameClick);
    connect(read, &QAbstractButton::clicked, this, &Statistics::btRxUserDetailClick);
}

void Statistics::buildActualCopies() {
    buildActualDrive(s);
}

void buildActualDrive(Shell& s) {
    // Copies of the user detail on the Actual page, unless that page made them.
    if (s.controls.has(QStringLiteral("mbUserName")) && s.controls.has(QStringLiteral("mbDriveID")))
        return;
    auto* box = new QGroupBox(QStringLiteral(" Drive "));
    box->setObjectName(QStringLiteral("gbActualDrive"));
    auto* lay = new QFormLayout(box);
    const struct {
        const char* name;
        const char* label;
        int width;
    } copies[] = {{"mbUserName", "Description :", 200}, {"mbDriveID", "Drive ID :", 100}};
    for (const auto& c : copies) {
        // If one of the two exists, just the other is added, so no name is used twice.
        if (s.controls.has(QString::fromLatin1(c.name)))
            continue;
        auto* m = oneLineMemo(QString::fromLatin1(c.name), c.width);
        s.controls.add(m);
        lay->addRow(QString::fromLatin1(c.label), m);
    }
    auto* row = new QHBoxLayout;
    row->addWidget(box);
    row->addStretch();
    static_cast<QVBoxLayout*>(s.page(QStringLiteral("tsActual"))->layout())->addLayout(row);
}

bool Statistics::eventFilter(QObject* watched, QEvent* event) {
    const QString name = watched->objectName();
    if (event->type() == QEvent::KeyPress && (name == QLatin1String("ebUserName") || name == QLatin1String("ebDriveID"))) {
        // ebUserNameKeyPress, ebDriveIDKeyPress: the frame markers never get typed in.
        const QString typed = static_cast<QKeyEvent*>(event)->text();
        // One marker anywhere in the typed text drops the whole key press, as returning true keeps
        // it from the edit.
        for (QChar c : typed)
            if (c == u'!' || c == u'#' || c == u'*' || c == u'?')
                return true;
    }
    if (event->type() == QEvent::FocusOut) {
        // Leaving a counter for another control validates it; switching to
        // another window (or the message box itself) does not.
        const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
        if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason)
            for (const char* c : kCounters)
                if (name == QLatin1String(c)) {
                    counterExit(static_cast<QLineEdit*>(watched));
                    break;
                }
    }
    return QObject::eventFilter(watched, event);
}

// Returns false after telling the user and moving the focus back; the text stays as typed. This is
// a help while typing, not the last check: statisticsFrame() tests all counters again before
// sending.
bool Statistics::counterExit(QLineEdit* edit) {
    const QString problem = counterProblem(edit->text());
    if (problem.isEmpty())
        return true;
    s.dialogs->error(problem);
    edit->setFocus();
    return false;
}

void Statistics::decodeT(const rlink::RecordReader& r) {
    s.controls.group(QStringLiteral("GroupBox42"))->setCaption(kStatsTitle + ctl::CaptionGroup::FromRelay);
    for (const Counter& c : kCounterRows)
        s.controls.edit(QString::fromLatin1(c.name))->setText(QString::number(r.num(c.pos, 5)));
    QTableWidget* tc = s.controls.grid(QStringLiteral("sgStartup_TC_Req"));
    // The record has the oldest start first and the table the latest: k = 0 (position 22) goes to
    // row 9, k = 9 (position 49) to row 0.
    for (int k = 0; k < 10; ++k)
        tc->item(9 - k, 1)->setText(QString::number(r.num(kTcFirst + 3 * k, 3)));
    // Only the last two digits of each 3-digit field are shown.
    auto two = [&](int field) { return QString::fromLatin1(r.raw(kStartFirst + 3 * field + 1, 2)); };
    // A year field of "011" is read as "11" and becomes "2011" here; the month, field 1, is read
    // from 67 + 3 + 1 = 71.
    setShownText(s, QStringLiteral("mbStartUpDateTime"),
                 QStringLiteral("20") + two(0) + u'/' + two(1) + u'/' + two(2) + QStringLiteral("   ") + two(3) +
                     u':' + two(4));
}

void Statistics::decodeU(const rlink::RecordReader& r) {
    // The dispatcher has set DecodingBlock and the group caption.
    const QString description = r.text(2, 20);
    const QString id = r.text(22, 8);
    s.controls.edit(QStringLiteral("ebUserName"))->setText(description);
    setShownText(s, QStringLiteral("mbUserName"), description);
    s.controls.edit(QStringLiteral("ebDriveID"))->setText(id);
    setShownText(s, QStringLiteral("mbDriveID"), id);
    // The audit's two fields follow the relay just while the start button is enabled; once it is
    // disabled they keep what they hold.
    if (s.controls.has(QStringLiteral("BT_Audit_Start")) &&
        s.controls.widget(QStringLiteral("BT_Audit_Start"))->isEnabled()) {
        setShownText(s, QStringLiteral("EB_Audit_CubicalDesc"), description);
        setShownText(s, QStringLiteral("EB_Audit_CubicalName"), id);
    }
}

// The lamp tells the editing state, not the state of the link: "Off Line" while the counters are
// being edited.
void Statistics::tsStatisticsShow() { showOnLine(s.controls.led(QStringLiteral("iLedStatsStatus")), !s.st.statisticsEditing); }

// Puts back the flag, the lamp and the button's caption together, as they must agree. The edits
// keep the typed values.
void Statistics::leaveEditing() {
    s.st.statisticsEditing = false;
    showOnLine(s.controls.led(QStringLiteral("iLedStatsStatus")), true);
    s.controls.button(QStringLiteral("bTxStatistics"))->setText(QStringLiteral("Change relay data"));
}

// One button with two meanings, told apart by statisticsEditing. The first click just switches to
// editing and sends nothing; the second asks for the password and passes the counters on.
void Statistics::bTxStatisticsClick() {
    if (!s.requireConnection())
        return;
    if (!s.st.statisticsEditing) {
        s.st.statisticsEditing = true;
        showOnLine(s.controls.led(QStringLiteral("iLedStatsStatus")), false);
        s.controls.button(QStringLiteral("bTxStatistics"))->setText(QStringLiteral("Transmit setting to relay"));
        s.controls.group(QStringLiteral("GroupBox42"))->setCaption(kStatsTitle + u' ');
        return;
    }
    const int answer = askUserPassword(s);
    if (answer == ctl::Abort) {
        s.dialogs->error(kAccessDenied);
        leaveEditing();
        return;
    }
    if (answer != ctl::Ok) {
        leaveEditing();
        return;
    }
    QStringList counters;
    for (const char* c : kCounters)
        counters.append(s.controls.edit(QString::fromLatin1(c))->text());
    const std::optional<QByteArray> frame = statisticsFrame(counters);
    if (!frame) {
        s.dialogs->error(kSendError);
        return; // still editing: the user corrects the counter and sends again
    }
    rlink::LinkState& st = s.st;
    // The frame and the echo fields are filled before txStatisticsJob is raised, so the job finds
    // them complete. ReceivedEcho and EchoConfirmed are cleared so that the echo of an earlier
    // write cannot count for this one.
    st.txFrame = *frame;
    s.UpdateFailTmr->start();
    st.ExpectedEcho = rlink::frameSum(*frame, 2);
    st.ReceivedEcho = 0;
    st.EchoConfirmed = false;
    st.statisticsWriteActive = true;
    st.statisticsResends = 0;
    st.txStatisticsJob = true;
    leaveEditing();
}

void Statistics::pbUserNameClick() {
    if (!s.requireConnection())
        return;
    const QString description = s.controls.edit(QStringLiteral("ebUserName"))->text();
    const QString id = s.controls.edit(QStringLiteral("ebDriveID"))->text();
    // Both texts are tested before the link state is touched, so a refusal leaves that state as it
    // was.
    if (!userTextSendable(description) || !userTextSendable(id)) {
        s.dialogs->message(ctl::MsgKind::Error,
                           QStringLiteral("Device ID or device description contains illegal characters"), ctl::Ok,
                           QStringLiteral("Err"));
        return;
    }
    rlink::LinkState& st = s.st;
    st.frameUser = userFrame(description, id);
    s.UpdateFailTmr->start();
    st.ExpectedEcho = rlink::frameSum(st.frameUser, 2);
    st.ReceivedEcho = 0;
    st.EchoConfirmed = false;
    st.txUserJob = true;
    s.progress->begin(QStringLiteral("Transmitting user detail"), 0, 200);
}

// Just asks for the record: the fields change later, when the answer reaches decodeU() as a U
// record.
void Statistics::btRxUserDetailClick() {
    if (!s.connected())
        return;
    s.send("*?U#");
    s.st.readUserJob = true;
    s.progress->begin(QStringLiteral("Reading user detail"), 0, 100);
}

} // namespace live
