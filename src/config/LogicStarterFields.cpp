/*
 * Moves values between on-screen controls and fixed-width decimal record fields, driven by field
 * tables, and supplies the item lists whose positions serve as wire codes. Applying a record and
 * encoding a frame walk the same kind of table with mirrored conversions, so a change to one side
 * needs the matching change on the other. Small lookups read the starter type, module box and
 * radio groups from other pages and fall back to a default while those are not registered. The
 * remaining helpers postpone a callback until the progress dialog hides, which keeps a refusal
 * message from appearing over it.
 */
#include "config/LogicStarterFields.h"

#include "controls/Progress.h"
#include "link/Shell.h"
#include "controls/SpinEdit.h"
#include "controls/Widgets.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QRadioButton>
#include <QEvent>
#include <QLineEdit>
#include <QSignalBlocker>

namespace config {

namespace {

// Exclusive upper bound of a field: width 3 gives 1000, so 999 still fits and 1000 does not.
long long topOf(int width) {
    long long top = 1;
    for (int i = 0; i < width; ++i)
        top *= 10;
    return top;
}

// Each name is followed directly by its negation, so number k sits at offset 2 * (k - from) and
// its "! " form one further. Callers depend on this order because the list index is the code.
QStringList pairs(const char* base, int from, int to) {
    QStringList out;
    for (int k = from; k <= to; ++k) {
        const QString name = QString::fromLatin1(base) + QString::number(k);
        out << name << QStringLiteral("! ") + name;
    }
    return out;
}

QStringList numbered(const char* base, int from, int to) {
    QStringList out;
    for (int k = from; k <= to; ++k)
        out << QString::fromLatin1(base) + QString::number(k);
    return out;
}

// Hides-once watcher on the progress dialog.
class CloseWatch : public QObject {
public:
    // The dialog becomes the parent, so a watcher still waiting when the dialog is destroyed goes
    // with it and its callback never runs.
    CloseWatch(QObject* dialog, std::function<void()> then) : QObject(dialog), m_then(std::move(then)) {
        dialog->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide) {
            // The filter comes off before the callback runs, so another hide of the dialog, even
            // one caused by the callback, cannot trigger it twice.
            watched->removeEventFilter(this);
            // Moved to a local so that the call no longer depends on this object, which is about
            // to be scheduled for deletion.
            auto then = std::move(m_then);
            deleteLater();
            if (then)
                then();
        }
        // The event is only observed; returning false lets the dialog handle its own hide.
        return false;
    }

private:
    std::function<void()> m_then;
};

} // namespace

void applyFields(Shell& shell, std::span<const FieldRow> rows, const rlink::RecordReader& r) {
    for (const FieldRow& f : rows) {
        // The table position is used here, unlike in encodeFields, which relies on row order
        // alone.
        const int v = r.num(f.pos, f.width);
        const QString name = QString::fromLatin1(f.control);
        switch (f.conv) {
        case Conv::Index:
            shell.controls.combo(name)->setItemIndexQuiet(v);
            break;
        case Conv::Spin:
        case Conv::Per20:
        case Conv::Per50: {
            ctl::SpinEdit* se = shell.controls.spin(name);
            const QSignalBlocker block(se);
            // Per20 divides with truncation: 60 on the wire shows as 3 seconds, and 50 shows as 2.
            // Per50 multiplies: 3 on the wire shows as 150 ms.
            se->setValue(f.conv == Conv::Per20 ? v / 20 : f.conv == Conv::Per50 ? v * 50 : v);
            break;
        }
        case Conv::TableText: {
            QLineEdit* ed = shell.controls.edit(name);
            const QSignalBlocker block(ed);
            ed->setText(QString::number(v));
            break;
        }
        }
    }
}

// Surrounding blanks are ignored. Empty text, non-numeric text, negatives and 1000 or more all
// give -1, which encodeFields then refuses as a negative value.
int tableNumber(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok, 10);
    return ok && v >= 0 && v <= 999 ? v : -1;
}

// Fields are appended in row order without looking at their position, so the rows must be sorted
// by position and leave no gaps for the frame to line up with what applyFields reads.
QByteArray encodeFields(const Shell& shell, std::span<const FieldRow> rows, QWidget** failed) {
    QByteArray out;
    for (const FieldRow& f : rows) {
        const QString name = QString::fromLatin1(f.control);
        long long v = 0;
        QWidget* w = nullptr;
        switch (f.conv) {
        case Conv::Index: {
            ctl::ComboList* cb = shell.controls.combo(name);
            w = cb;
            v = cb->itemIndex();
            break;
        }
        case Conv::Spin:
        case Conv::Per20:
        case Conv::Per50: {
            ctl::SpinEdit* se = shell.controls.spin(name);
            w = se;
            // A value typed past the range and not yet left goes as its bound.
            const int value = se->clamp(se->value());
            // The inverse of applyFields: 3 seconds becomes 60, and 120 ms becomes 2, which reads
            // back as 100 ms. The 20LL keeps the product in 64 bits, so a large value reaches the
            // width check below without overflowing.
            v = f.conv == Conv::Per20 ? value * 20LL : f.conv == Conv::Per50 ? value / 50 : value;
            break;
        }
        case Conv::TableText: {
            QLineEdit* ed = shell.controls.edit(name);
            w = ed;
            v = tableNumber(ed->text());
            break;
        }
        }
        // Never a sign or a wider number in a fixed-width field.
        if (v < 0 || v >= topOf(f.width)) {
            // The caller may pass null when it does not need the control. Only the first failing
            // row is reported.
            if (failed)
                *failed = w;
            // Fields already encoded are dropped, so a caller gets either all the rows or nothing.
            return {};
        }
        out += rlink::num(v, f.width);
    }
    return out;
}

// The item index is the signal code on the wire, so entries must not be inserted, removed or
// reordered. For example, 4 fixed names and 33 flags put "Timer_A delay" at 37, and 14 timer and
// counter entries later LogicFunc_1 is at 51; the starter coil table in RelaysBlock.cpp repeats
// these numbers. The list is built on the first call and then shared.
const QStringList& signalList() {
    static const QStringList list = [] {
        QStringList l{QStringLiteral("Zero ('0')"), QStringLiteral("One ('1')"), QStringLiteral("InService"),
                      QStringLiteral("VoltPresentF")};
        for (const char* s : {"OverCrnt_af", "ShortCirc_af", "RunStall_af", "I_Unbal_af", "SinglePhase_af",
                              "EarthFault_af", "EarthLeak_af", "MinLoad_af", "OverVolt_af", "UnderVolt_af",
                              "VoltSym_af", "HiFreq_af", "LoFreq_af", "IsoLockOut_af", "FrozContact_af",
                              "OverCrnt_tf", "ShortCirc_tf", "RunStall_tf", "I_Unbal_tf", "SinglePhase_tf",
                              "EarthFault_tf", "EarthLeak_tf", "MinLoad_tf", "OverVolt_tf", "UnderVolt_tf",
                              "VoltSym_tf", "HiFreq_tf", "LoFreq_tf", "IsoLockOut_tf", "PhaseRot_tf",
                              "StartsPerHr_tf", "FrozContact_tf", "MainTripFlag"})
            l << QString::fromLatin1(s);
        for (const char* s : {"Timer_A delay", "Timer_A pulse", "Timer_B delay", "Timer_B pulse", "RTClock",
                              "Counter_A", "Counter_B"})
            l << QString::fromLatin1(s) << QStringLiteral("! ") + QString::fromLatin1(s);
        l << pairs("LogicFunc_", 1, 6) << numbered("DigFldInput_", 1, 15) << numbered("PLC_Input_", 1, 16);
        for (const char* s : {"Restart", "StatusReporter", "Latch_A", "Latch_B", "PulseGen", "TC > WarnLev",
                              "Execution_tf", "Feedback_tf", "UnauthCrnt_tf", "SystemFail_tf"})
            l << QString::fromLatin1(s);
        for (const char* ch : {"RTD1", "RTD2", "RTD3", "RTD4", "AnaIn1", "AnaIn2", "AnaOut1", "AnaOut2"})
            for (const char* side : {" Hi", " Lo"})
                for (const char* flag : {"_wf", "_af", "_tf"})
                    l << QString::fromLatin1(ch) + QString::fromLatin1(side) + QString::fromLatin1(flag);
        for (const char* s : {"Flasher (1Hz)", "Pulse1sOn3sOff", "Pulse1sOn1sOff", "Pulse3sOn1sOff", "Pulse3sOn3sOff"})
            l << QString::fromLatin1(s);
        return l;
    }();
    return list;
}

// A separate numbering from signalList: LogicFunc_1 is at 17 here, after 3 fixed names and 7
// pairs, but at 51 there. An index from one list must not be used with the other.
const QStringList& controlInputList() {
    static const QStringList list = [] {
        QStringList l{QStringLiteral("Zero ('0')"), QStringLiteral("One ('1')"), QStringLiteral("InService")};
        for (const char* s : {"Timer_A", "Timer_A (m/s)", "Timer_B", "Timer_B (m/s)", "RTClock", "Counter_A",
                              "Counter_B"})
            l << QString::fromLatin1(s) << QStringLiteral("! ") + QString::fromLatin1(s);
        l << pairs("LogicFunc_", 1, 6) << numbered("DigFldInput_", 1, 15) << numbered("PLC_Input_", 1, 16);
        return l;
    }();
    return list;
}

// Two constants come first, so DigFldInput_1 is at 2 and PLC_Input_1 at 17.
const QStringList& locationList() {
    static const QStringList list = QStringList{QStringLiteral("Zero ('0')"), QStringLiteral("One ('1')")}
                                    << numbered("DigFldInput_", 1, 15) << numbered("PLC_Input_", 1, 16);
    return list;
}

int starterType(const Shell& shell) {
    if (!shell.controls.has(QStringLiteral("cbStarterType")))
        return 0;
    return shell.controls.combo(QStringLiteral("cbStarterType"))->itemIndex();
}

bool expansionModuleTicked(const Shell& shell) {
    if (!shell.controls.has(QStringLiteral("cbExpModConnect")))
        return false;
    auto* b = shell.controls.button(QStringLiteral("cbExpModConnect"));
    // The lookup yields a general button, so the actual class is tested at run time: a TriCheck is
    // asked through isTicked, other buttons through isChecked.
    if (auto* tri = qobject_cast<ctl::TriCheck*>(b))
        return tri->isTicked();
    return b->isChecked();
}

// Two different misses: `absent` means the name is not registered, while -1 means the group exists
// but nothing in it is chosen.
int radioIndex(const Shell& shell, const QString& name, int absent) {
    if (!shell.controls.has(name))
        return absent;
    QObject* o = shell.controls.object(name);
    if (auto* g = qobject_cast<QButtonGroup*>(o)) {
        const QList<QAbstractButton*> buttons = g->buttons();
        // The result is the button's place in the group's list, not its group id. With nothing
        // checked the search is for null and gives -1.
        return int(buttons.indexOf(g->checkedButton()));
    }
    const QList<QRadioButton*> buttons = o->findChildren<QRadioButton*>();
    for (int i = 0; i < buttons.size(); ++i)
        if (buttons[i]->isChecked())
            return i;
    return -1;
}

// With no dialog showing, the callback runs before this function returns, so callers must be ready
// for both timings. Callbacks waiting on the same hide run newest first, the order in which Qt
// calls event filters.
void whenProgressCloses(Shell& shell, std::function<void()> then) {
    if (!shell.progress->isShowing()) {
        then();
        return;
    }
    new CloseWatch(shell.progress, std::move(then));
}

void reportRefusalAfterWrite(Shell& shell) {
    // The password result is read when the callback runs, not when it is queued, so an answer
    // given during the write counts. The shell is captured by reference and must outlive the wait.
    whenProgressCloses(shell, [&shell] {
        if (shell.lastUserPasswordResult == ctl::Abort)
            shell.dialogs->error(kAccessDenied);
    });
}

} // namespace config
