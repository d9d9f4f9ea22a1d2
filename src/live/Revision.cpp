#include "live/Revision.h"

#include "link/Shell.h"
#include "controls/Widgets.h"
#include "link/Protocol.h"

namespace live {

void applyRevision(Shell& shell, const rlink::RecordReader& record, int pos) {
    const QByteArray chars = record.raw(pos, 2);
    if (chars.size() != 2)
        return; // a record cut short carries no revision
    const QString rev = QStringLiteral("Rev ") + QString::fromLatin1(chars);
    shell.setRevision(rev);
    // The filter check box means something else on the oldest firmware.
    shell.controls.check(QStringLiteral("cbLowPassFilter_Sel"))
        ->setText(rlink::gateInclusive(rev, QStringLiteral("Rev 2e")) ? QStringLiteral("Vacuum fail")
                                                                      : QStringLiteral("Moving Average Filter Select"));
}

} // namespace live
