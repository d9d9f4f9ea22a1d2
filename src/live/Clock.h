// The relay's real-time clock: the R record, the Real Time Clock page, setting
// the clock (guarded by the user password) and the front end's date and time
// formats that the clock page sets for the whole program.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>

struct Shell;
namespace rlink {
class RecordReader;
}

namespace live {

// ---- date and time formats ----------------------------------------------------

// The front end's formats in the relay tool's own notation: d, m, y for the
// date; h, n (or m right after h), s, z for the time; "/" stands for the date
// separator and ":" for the time separator; text in quotes is literal.
struct DateTimeFormats {
    QChar dateSeparator = u'/';
    QChar timeSeparator = u':';
    QString shortDate = QStringLiteral("dd/mm/yyyy");
    QString longTime = QStringLiteral("hh:mm:ss");
};
DateTimeFormats& frontEndFormats();
// The formats the clock page sets: "-", ":", "dd/mm/yyyy", "hh:mm:ss".
void applyClockFormats();
// Translates a format of that notation into a Qt date/time format.
QString qtFormat(const QString& format, QChar dateSeparator, QChar timeSeparator);
// Texts in the front end's short date and long time formats.
QString shortDateText(const QDate& date);
QString longTimeText(const QTime& time);

// ---- the clock frame ----------------------------------------------------------

struct ClockSetting {
    int year = 2011; // 2000 .. 2099
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
};
// Day maximum of a month (the rule of the date editor); a month outside 1..12
// keeps `current`.
int dayMaximum(int month, int year, int current);
// "*R" + year - 2000, month, day, hour, minute as 3-digit fields + "#" (18
// characters). Values are brought into range first, the day into its month,
// so the relay is never sent a date that does not exist.
QByteArray clockFrame(ClockSetting setting);

// ---- the Real Time Clock page ---------------------------------------------------

class RealTimeClock : public QObject {
    Q_OBJECT
public:
    explicit RealTimeClock(Shell& sh);

    // The PC's clock; tests replace it.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

    // Handlers.
    void decodeR(const rlink::RecordReader& record);
    void TxRTC_Click();
    void seDateChange();
    // Month or year changed: the day maximum follows, and a day past it is pulled back.
    void seMonthYearChange();
    // Idle work while the page is shown: the formats and the PC's time.
    void pcClockIdle();

private:
    void buildPage();
    void buildActualCopies();
    void leaveEditing();
    ClockSetting editorSetting() const;
    Shell& s;
};

// The relay's date and time on the Actual page (mbDate, mbTime), unless
// they are there already.
void buildActualDateTime(Shell& s);

} // namespace live
