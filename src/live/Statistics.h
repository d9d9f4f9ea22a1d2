// The Statistics page: the relay's counters (T record, "*T" frame), the
// thermal capacity of the last ten starts, and the user detail (U record,
// "*U" frame): the drive's description and ID.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <optional>

class QLineEdit;
struct Shell;
namespace rlink {
class RecordReader;
}

namespace live {

// Counter validation: empty when the text is a counter, else the message.
QString counterProblem(const QString& text);
// "*T" + the seven counters as 5-digit fields + "#"; nothing when a counter
// is not an integer of 0 .. 65535.
std::optional<QByteArray> statisticsFrame(const QStringList& counters);
// "*U" + description padded to 20 + drive ID padded to 8 + "#".
QByteArray userFrame(const QString& description, const QString& driveId);
// A text the relay can store: none of "*", "#", "?", "!", and only printable
// 8-bit characters (anything else would reach the relay as "?").
bool userTextSendable(const QString& text);

class Statistics : public QObject {
    Q_OBJECT
public:
    explicit Statistics(Shell& sh);

    // Handlers.
    void decodeT(const rlink::RecordReader& record);
    void decodeU(const rlink::RecordReader& record);
    void bTxStatisticsClick();
    void pbUserNameClick();
    void btRxUserDetailClick();
    void tsStatisticsShow();
    // Exit handler of one counter (StartUpCntrExit, TripCntrExit, ...): true
    // when the value is good.
    bool counterExit(QLineEdit* edit);

    static const char* const kCounters[7];

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPage();
    void buildActualCopies();
    void leaveEditing();
    Shell& s;
};

// The user detail's copies on the Actual page (mbUserName, mbDriveID),
// unless they are there already.
void buildActualDrive(Shell& s);

} // namespace live
