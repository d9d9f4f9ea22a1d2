/*
 * Shows the relay's clock and the PC's clock on one page and sends a new date and time to the
 * relay. An R record comes in through decodeR, which fills the editors and the date and time texts
 * of the Actual page. In the other direction TxRTC_Click reads the editors, or copies the PC clock
 * into them first, and clockFrame turns them into the frame to send. Sending takes two clicks,
 * with the editing flag in the shell's state telling them apart. The PC clock's texts pass through
 * one shared set of formats, which applyClockFormats has to fill before they are used.
 */
#include "live/Clock.h"

#include "link/Dispatcher.h"
#include "link/Scheduler.h"
#include "link/Shell.h"
#include "controls/SpinEdit.h"
#include "controls/Widgets.h"
#include "link/Protocol.h"
#include "live/ClockStatsSupport.h"

#include <QCalendarWidget>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace live {

// ---- date and time formats ----------------------------------------------------

DateTimeFormats& frontEndFormats() {
    // One set for the whole program, handed out by reference: a change made by one caller shows in
    // every later shortDateText and longTimeText.
    static DateTimeFormats formats;
    return formats;
}

// The slash and colon in the patterns are placeholders that qtFormat replaces by the two
// separators, so 31 December 2024 reads 31-12-2024. TxRTC_Click cuts these texts at fixed
// positions: a change of pattern here needs the same change there.
void applyClockFormats() {
    DateTimeFormats& f = frontEndFormats();
    f.dateSeparator = u'-';
    f.timeSeparator = u':';
    f.shortDate = QStringLiteral("dd/mm/yyyy");
    f.longTime = QStringLiteral("hh:mm:ss");
}

namespace {

// Literal text in a Qt format: letters must be quoted.
QString qtLiteral(const QString& text) {
    // An apostrophe counts as a letter here because Qt reads it as a quote mark. Text with
    // neither, such as a dash, goes through unquoted.
    bool letters = false;
    for (QChar c : text)
        letters = letters || c.isLetter() || c == u'\'';
    if (!letters)
        return text;
    QString out = QStringLiteral("'");
    // Inside a quoted part Qt takes a doubled apostrophe as one, so o'clock becomes 'o''clock'.
    for (QChar c : text)
        out += c == u'\'' ? QStringLiteral("''") : QString(c);
    return out + u'\'';
}

} // namespace

// Translates a format pattern into Qt's, one run of equal letters at a time and without regard to
// case. The letter m is the ambiguous one: it is a month unless an hour was the last field before
// it. Thus hh:mm:ss gives HH:mm:ss, while dd/mm/yyyy with a dash as separator gives dd-MM-yyyy.
QString qtFormat(const QString& format, QChar dateSeparator, QChar timeSeparator) {
    QString out;
    bool afterHour = false; // "m" right after an hour means minutes
    for (int i = 0; i < format.size();) {
        const QChar c = format[i];
        const QChar lower = c.toLower();
        if (c == u'"' || c == u'\'') {
            // A quote without its partner takes the rest of the pattern as literal text; i then
            // lands beyond the end and the loop stops.
            const int close = format.indexOf(c, i + 1);
            const int stop = close < 0 ? format.size() : close;
            out += qtLiteral(format.mid(i + 1, stop - i - 1));
            i = stop + 1;
            continue;
        }
        if (c == u'/') {
            out += qtLiteral(QString(dateSeparator));
            ++i;
            continue;
        }
        // Separators and quoted text leave afterHour as it is; otherwise the mm of hh:mm would
        // turn into a month.
        if (c == u':') {
            out += qtLiteral(QString(timeSeparator));
            ++i;
            continue;
        }
        if (QStringLiteral("dmyhnsz").contains(lower)) {
            int run = 1;
            while (i + run < format.size() && format[i + run].toLower() == lower)
                ++run;
            // Qt knows one or two letters for hours, minutes and seconds, so longer runs are cut
            // to two.
            const int n2 = qMin(run, 2);
            switch (lower.unicode()) {
            case 'd':
                out += QString(qMin(run, 4), u'd');
                afterHour = false;
                break;
            case 'm':
                // Three or more letters ask for a month name, which minutes do not have, so such a
                // run is a month even after an hour.
                if (afterHour && run <= 2)
                    out += QString(n2, u'm');
                else
                    out += QString(qMin(run, 4), u'M');
                afterHour = false;
                break;
            case 'y':
                out += run <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
                afterHour = false;
                break;
            case 'h':
                // Capital H is Qt's 24-hour form, whatever the case of the letter in the pattern.
                out += QString(n2, u'H');
                afterHour = true;
                break;
            case 'n':
                out += QString(n2, u'm');
                afterHour = false;
                break;
            case 's':
                out += QString(n2, u's');
                afterHour = false;
                break;
            case 'z':
                out += run >= 3 ? QStringLiteral("zzz") : QStringLiteral("z");
                afterHour = false;
                break;
            }
            i += run;
            continue;
        }
        out += qtLiteral(QString(c));
        ++i;
    }
    return out;
}

QString shortDateText(const QDate& date) {
    const DateTimeFormats& f = frontEndFormats();
    return date.toString(qtFormat(f.shortDate, f.dateSeparator, f.timeSeparator));
}

QString longTimeText(const QTime& time) {
    const DateTimeFormats& f = frontEndFormats();
    return time.toString(qtFormat(f.longTime, f.dateSeparator, f.timeSeparator));
}

// ---- the clock frame ----------------------------------------------------------

int dayMaximum(int month, int year, int current) {
    // A month outside 1 to 12 has no length of its own, so the caller's present limit is handed
    // back.
    switch (month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12:
        return 31;
    case 4: case 6: case 9: case 11:
        return 30;
    case 2:
        // Division by 4 is enough for 2000 to 2099, the range of the year editor and of
        // clockFrame: 2000 is a leap year, and 2100, the next exception, lies outside.
        return year % 4 == 0 ? 29 : 28;
    default:
        return current;
    }
}

// Takes its own copy of the setting and forces each part into range, so the frame carries a
// possible date whatever the editors hold. The seconds are not part of it.
QByteArray clockFrame(ClockSetting c) {
    c.year = qBound(2000, c.year, 2099);
    c.month = qBound(1, c.month, 12);
    // Needs the year and month already bounded, as they decide the day's limit: 31 February 2023
    // becomes the 28th, and in 2024 the 29th.
    c.day = qBound(1, c.day, dayMaximum(c.month, c.year, 31));
    c.hour = qBound(0, c.hour, 23);
    c.minute = qBound(0, c.minute, 59);
    // The year travels as its distance from 2000, so 2024 is sent as 24; decodeR adds the 2000
    // back.
    return "*R" + rlink::num3(c.year - 2000) + rlink::num3(c.month) + rlink::num3(c.day) + rlink::num3(c.hour) +
           rlink::num3(c.minute) + "#";
}

// ---- the Real Time Clock page ---------------------------------------------------

namespace {

// The clock editors: name, label, range, and what an emptied editor gets.
struct ClockEditor {
    const char* name;
    const char* label;
    int lo, hi;
    int whenEmpty;
};
// The order here is the order of the columns on the page. The 31 of seDate is only the starting
// limit; seDateChange sets it to the length of the chosen month.
const ClockEditor kEditors[] = {
    {"seYear", "Year", 2000, 2099, 2011},  {"seMonth", "Month", 1, 12, 1},     {"seDate", "Date", 1, 31, 1},
    {"seHour", "Hour", 0, 23, 0},          {"seMinute", "Minute", 0, 59, 0},
};

// Pads only: 5 gives 05, and a number of three digits keeps them all.
QString twoDigits(int v) { return QString::number(v).rightJustified(2, u'0'); }

} // namespace

RealTimeClock::RealTimeClock(Shell& sh) : QObject(sh.window), s(sh) {
    setObjectName(QStringLiteral("RealTimeClock"));
    // The controls come before the decoder and the idle work are registered, since both look them
    // up by name.
    buildPage();
    buildActualCopies();
    sh.dispatcher->setDecoder("R", [this](const rlink::RecordReader& r) { decodeR(r); });
    sh.scheduler->pageIdleWork.insert(QStringLiteral("tsRealTimeClock"), [this] { pcClockIdle(); });
}

void RealTimeClock::buildPage() {
    QWidget* page = s.page(QStringLiteral("tsRealTimeClock"));
    auto* pageLayout = static_cast<QVBoxLayout*>(page->layout());

    auto* relay = new QGroupBox(QStringLiteral(" Real Time Clock of Relay  "));
    relay->setObjectName(QStringLiteral("gbRelayClock"));
    auto* grid = new QGridLayout(relay);
    int col = 0;
    for (const ClockEditor& e : kEditors) {
        auto* se = new ctl::SpinEdit;
        se->setObjectName(QString::fromLatin1(e.name));
        se->setRange(e.lo, e.hi);
        se->setValue(e.whenEmpty);
        const int empty = e.whenEmpty;
        // An editor left blank gets its default on exit, so that a later transmission has a number
        // to read.
        se->setExitRule([empty](ctl::SpinEdit& ed) {
            if (ed.rawText().trimmed().isEmpty())
                ed.setValue(empty);
        });
        s.controls.add(se);
        auto* label = new QLabel(QString::fromLatin1(e.label));
        label->setBuddy(se);
        grid->addWidget(label, 0, col);
        grid->addWidget(se, 1, col);
        ++col;
    }
    s.controls.spin(QStringLiteral("seYear"))->setValue(2011);

    auto* fromPc = new ctl::TriCheck(QStringLiteral("Update RTC from PC"));
    fromPc->setObjectName(QStringLiteral("cbRTC_UpdatePC"));
    s.controls.add(fromPc);
    grid->addWidget(fromPc, 2, 0, 1, 3);

    auto* status = statusLamp(QStringLiteral("iLedClockStatus"));
    status->setToolTip(QStringLiteral("Setting Changes only done off line."));
    showOnLine(status, true);
    s.controls.add(status);

    QAbstractButton* set = s.controls.button(QStringLiteral("bRTC_Setting"));
    set->setText(QStringLiteral("Set the real time clock"));
    auto* row = new QHBoxLayout;
    row->addWidget(set);
    row->addWidget(status);
    row->addStretch();
    grid->addLayout(row, 3, 0, 1, int(std::size(kEditors)));

    // Display only: it follows the date in the editors.
    auto* calendar = new QCalendarWidget;
    calendar->setObjectName(QStringLiteral("mcCalendar"));
    calendar->setFocusPolicy(Qt::NoFocus);
    calendar->setMaximumSize(320, 220);
    s.controls.add(calendar);
    // The editors fill columns 0 to 4, so the calendar stands in column 5 beside all four rows.
    grid->addWidget(calendar, 0, int(std::size(kEditors)), 4, 1);

    auto* pc = new QGroupBox(QStringLiteral(" Real Time Clock of PC / Laptop "));
    pc->setObjectName(QStringLiteral("gbPcClock"));
    auto* pcLayout = new QHBoxLayout(pc);
    auto* clock = oneLineMemo(QStringLiteral("mbClock"), 110);
    s.controls.add(clock);
    pcLayout->addWidget(clock);
    pcLayout->addStretch();

    auto* top = new QHBoxLayout;
    top->addWidget(relay);
    top->addStretch();
    pageLayout->addLayout(top);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(pc);
    bottom->addStretch();
    pageLayout->addLayout(bottom);
    pageLayout->addStretch();

    // The editors' date on the calendar; a click on the calendar changes nothing.
    auto showDate = [this, calendar] {
        const QDate d(s.controls.spin(QStringLiteral("seYear"))->value(),
                      s.controls.spin(QStringLiteral("seMonth"))->value(),
                      s.controls.spin(QStringLiteral("seDate"))->value());
        // Changing the month from January to February with the 31st set gives an impossible date
        // for a moment. The calendar then keeps its old day until seMonthYearChange, connected
        // after this, has lowered the date.
        if (d.isValid())
            calendar->setSelectedDate(d);
    };
    connect(calendar, &QCalendarWidget::clicked, this, showDate);
    for (const char* name : {"seYear", "seMonth", "seDate"})
        connect(s.controls.spin(QString::fromLatin1(name)), &ctl::SpinEdit::changed, this, showDate);

    connect(s.controls.spin(QStringLiteral("seDate")), &ctl::SpinEdit::changed, this, &RealTimeClock::seDateChange);
    connect(s.controls.spin(QStringLiteral("seMonth")), &ctl::SpinEdit::changed, this,
            &RealTimeClock::seMonthYearChange);
    connect(s.controls.spin(QStringLiteral("seYear")), &ctl::SpinEdit::changed, this,
            &RealTimeClock::seMonthYearChange);
    connect(set, &QAbstractButton::clicked, this, &RealTimeClock::TxRTC_Click);
    showDate();
}

void RealTimeClock::buildActualCopies() {
    buildActualDateTime(s);
}

void buildActualDateTime(Shell& s) {
    // The relay's date and time on the Actual page, unless that page made them.
    if (s.controls.has(QStringLiteral("mbDate")) && s.controls.has(QStringLiteral("mbTime")))
        return;
    auto* box = new QGroupBox(QStringLiteral(" Relay Date and Time "));
    box->setObjectName(QStringLiteral("gbRelayDateTime"));
    auto* lay = new QHBoxLayout(box);
    for (const char* name : {"mbDate", "mbTime"}) {
        // Just one of the two may exist already; then the box holds only the other, and no name is
        // registered twice.
        if (s.controls.has(QString::fromLatin1(name)))
            continue;
        auto* m = oneLineMemo(QString::fromLatin1(name), 110);
        s.controls.add(m);
        lay->addWidget(m);
    }
    auto* row = new QHBoxLayout;
    row->addWidget(box);
    row->addStretch();
    static_cast<QVBoxLayout*>(s.page(QStringLiteral("tsActual"))->layout())->addLayout(row);
}

// Each number takes three characters, starting after the two of the record's head, in the same
// order as clockFrame writes them, with the seconds added at the end.
void RealTimeClock::decodeR(const rlink::RecordReader& r) {
    const int year = r.num(2, 3);
    const int month = r.num(5, 3);
    const int day = r.num(8, 3);
    const int hour = r.num(11, 3);
    const int minute = r.num(14, 3);
    const int second = r.num(17, 3);
    s.controls.spin(QStringLiteral("seYear"))->setValue(year + 2000);
    s.controls.spin(QStringLiteral("seMonth"))->setValue(month);
    // The day follows the year and month because its upper limit depends on them, through
    // seMonthYearChange.
    s.controls.spin(QStringLiteral("seDate"))->setValue(day);
    s.controls.spin(QStringLiteral("seHour"))->setValue(hour);
    s.controls.spin(QStringLiteral("seMinute"))->setValue(minute);
    // These texts have a fixed form of their own, apart from the shared formats: 2024/03/07 and
    // 14h05m09s.
    setShownText(s, QStringLiteral("mbDate"),
                 QString::number(year + 2000).rightJustified(4, u'0') + u'/' + twoDigits(month) + u'/' +
                     twoDigits(day));
    setShownText(s, QStringLiteral("mbTime"),
                 twoDigits(hour) + u'h' + twoDigits(minute) + u'm' + twoDigits(second) + u's');
}

// Adjusts only the upper limit of the date, never the date itself. The present limit goes along as
// the answer for a month that has no length.
void RealTimeClock::seDateChange() {
    ctl::SpinEdit* date = s.controls.spin(QStringLiteral("seDate"));
    date->setMaxValue(dayMaximum(s.controls.spin(QStringLiteral("seMonth"))->value(),
                                 s.controls.spin(QStringLiteral("seYear"))->value(), date->maxValue()));
}

// A shorter month or a common year can leave the date too high: from 31 January to February 2023
// it drops to 28. The limit must be renewed first, as the comparison uses it.
void RealTimeClock::seMonthYearChange() {
    seDateChange();
    ctl::SpinEdit* date = s.controls.spin(QStringLiteral("seDate"));
    if (date->value() > date->maxValue())
        date->setValue(date->maxValue());
}

void RealTimeClock::pcClockIdle() {
    applyClockFormats();
    setShownText(s, QStringLiteral("mbClock"), longTimeText(now().time()));
}

ClockSetting RealTimeClock::editorSetting() const {
    ClockSetting c;
    c.year = s.controls.spin(QStringLiteral("seYear"))->value();
    c.month = s.controls.spin(QStringLiteral("seMonth"))->value();
    c.day = s.controls.spin(QStringLiteral("seDate"))->value();
    c.hour = s.controls.spin(QStringLiteral("seHour"))->value();
    c.minute = s.controls.spin(QStringLiteral("seMinute"))->value();
    return c;
}

// Flag, lamp and button caption change together, the reverse of the first click in TxRTC_Click.
// Every path past the password question ends up here.
void RealTimeClock::leaveEditing() {
    s.st.clockEditing = false;
    showOnLine(s.controls.led(QStringLiteral("iLedClockStatus")), true);
    s.controls.button(QStringLiteral("bRTC_Setting"))->setText(QStringLiteral("Set the real time clock"));
}

// The first click only opens editing; the second asks for the password and transmits. Without a
// connection neither does anything, and an editing state already begun stays as it is.
void RealTimeClock::TxRTC_Click() {
    if (!s.requireConnection())
        return;
    if (!s.st.clockEditing) {
        s.st.clockEditing = true;
        showOnLine(s.controls.led(QStringLiteral("iLedClockStatus")), false);
        s.controls.button(QStringLiteral("bRTC_Setting"))->setText(QStringLiteral("Transmit setting to relay"));
        return;
    }
    const int answer = askUserPassword(s);
    if (answer != ctl::Ok) {
        leaveEditing();
        // Only Abort brings the access message; any other answer but Ok ends the editing silently.
        if (answer == ctl::Abort)
            s.dialogs->error(kAccessDenied);
        return;
    }
    if (s.controls.check(QStringLiteral("cbRTC_UpdatePC"))->isTicked()) {
        applyClockFormats();
        // One reading of the PC clock, so date and time cannot straddle midnight.
        const QDateTime pc = now();
        const QString time = longTimeText(pc.time());  // hh:mm:ss
        const QString date = shortDateText(pc.date()); // dd-mm-yyyy
        // The positions follow the formats just applied: 14:05:09 gives 14 and 05, and 31-12-2024
        // gives 2024 from position 6, 12 from 3 and 31 from 0.
        s.controls.spin(QStringLiteral("seHour"))->setValue(time.mid(0, 2).toInt());
        s.controls.spin(QStringLiteral("seMinute"))->setValue(time.mid(3, 2).toInt());
        s.controls.spin(QStringLiteral("seYear"))->setValue(date.mid(6, 4).toInt());
        s.controls.spin(QStringLiteral("seMonth"))->setValue(date.mid(3, 2).toInt());
        s.controls.spin(QStringLiteral("seDate"))->setValue(date.mid(0, 2).toInt());
    }
    // Read back from the editors even when the PC clock was the source, so what is sent is what
    // the page shows, within clockFrame's limits.
    const QByteArray frame = clockFrame(editorSetting());
    const bool sent = s.send(frame);
    // Editing ends whether or not the frame went out, and before the error message; another
    // attempt starts again from the first click.
    leaveEditing();
    if (!sent)
        s.dialogs->error(kSendError);
}

} // namespace live
