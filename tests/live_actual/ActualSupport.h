// Records of the Actual page built field by field, and stand-ins for the
// settings controls the rules read when their page has not made them yet.
#pragma once

#include "controls/AnalogDisplay.h"
#include "controls/Gauge.h"
#include "controls/LivePlot.h"
#include "controls/RadioGroup.h"
#include "controls/SpinEdit.h"
#include "live/ActualUi.h"
#include "live/ActualValues.h"
#include "support/Fixture.h"

#include <QRadioButton>
#include <array>

// Record A as the relay lays it out: 107 digits and two revision characters.
struct ARec {
    // The defaults describe a healthy, idle relay record, so a test sets only the fields it is
    // about and leaves the rest alone.
    int tcap = 0, curve = 10, imax = 0, ir = 0, iw = 0, ib = 0, unbal = 0, vsel = 2;
    int vmax = 0, vr = 0, vw = 0, vb = 0, vsym = 0, pf = 0, freq = 50, el = 0, insul = 0, hours = 0;
    int model = 3, fullLoad = 80;
    std::array<int, 4> rtd{30, 30, 30, 30};
    std::array<int, 4> ana{0, 0, 0, 0};
    QByteArray rev = "5c";

    // Builds the record by padding each number with zeros to its fixed width. The trailing figures
    // are the position of each field, counted from 1 with the letter A as the first: tcap fills 2
    // to 4, so curve starts at 5. The padding never cuts, so a value wider than its field, such as
    // 1000 in three digits, would shift everything behind it.
    QByteArray payload() const {
        QByteArray p = "A";
        auto put = [&](int v, int w) { p += QByteArray::number(v).rightJustified(w, '0'); };
        put(tcap, 3);  // 2
        put(curve, 3); // 5
        put(imax, 5);  // 8
        put(ir, 5);    // 13
        put(iw, 5);    // 18
        put(ib, 5);    // 23
        put(unbal, 3); // 28
        put(vsel, 3);  // 31
        put(vmax, 5);  // 34
        put(vr, 5);    // 39
        put(vw, 5);    // 44
        put(vb, 5);    // 49
        put(vsym, 3);  // 54
        put(pf, 3);    // 57
        put(freq, 3);  // 60
        put(el, 5);    // 63
        put(insul, 5); // 68
        put(hours, 5); // 73
        put(model, 3); // 78
        put(fullLoad, 3); // 81
        for (int v : rtd)
            put(v, 3); // 84 .. 95
        for (int v : ana)
            put(v, 3); // 96 .. 107
        p += rev;      // 108
        return p;
    }
};

// Record a: 23 flag bytes of three digits.
struct StatusRec {
    std::array<int, 23> bytes{};
    // Turns a record position into an index: 2 gives 0, 5 gives 1 and 68 gives 22. The positions
    // must lie between 2 and 70, since the array access checks nothing.
    int& at(int pos) { return bytes[size_t((pos - 2) / 3)]; }
    QByteArray payload() const {
        QByteArray p = "a";
        for (int b : bytes)
            p += QByteArray::number(b).rightJustified(3, '0');
        return p;
    }
};

// The serial must have eight characters: it then fills positions 5 to 12, the single "0" lands on
// 13 and the revision starts at 16.
inline QByteArray identity(int model, const QByteArray& serial, const QByteArray& rev) {
    return "I" + QByteArray::number(model).rightJustified(3, '0') + serial + "0" + "00" + rev;
}

class ActualFixture : public FormFixture {
protected:
    // Hands the payload to the dispatcher without frame characters or a port, so a test can look
    // at the page right after the call.
    void put(const QByteArray& payload) { form->dispatcher().ComDataPacket1Packet(payload); }
    live::ActualValues& actual() { return *live::actualValues(*form); }
    ctl::Memo* memo(const char* name) { return controls().memo(QString::fromLatin1(name)); }
    QString text(const char* name) { return memo(name)->text(); }
    QColor colour(const char* name) { return live::ui::fieldColor(controls().widget(QString::fromLatin1(name))); }
    bool lit(const char* name) { return controls().led(QString::fromLatin1(name))->isActive(); }
    template <class T> T* get(const char* name) { return controls().get<T>(QString::fromLatin1(name)); }

    // The control when a page made it, else a stand-in of the kind the rules read.
    template <class T> T* ensure(const QString& name) {
        if (controls().has(name))
            return controls().get<T>(name);
        auto* w = new T;
        w->setParent(form->shell().page(QStringLiteral("tsHelp")));
        w->setObjectName(name);
        form->shell().controls.add(w);
        return w;
    }
    void setTicked(const QString& name, bool on) { ensure<ctl::TriCheck>(name)->setCheckedQuiet(on); }
    void spin(const QString& name, int v) {
        auto* s = ensure<ctl::SpinEdit>(name);
        // The range is only ever widened, so v fits before it is set: 0 to 100 with v = 120
        // becomes 0 to 120.
        s->setRange(qMin(s->minValue(), v), qMax(s->maxValue(), v));
        s->setValue(v);
    }
    void choose(const QString& name, int index) {
        // A missing control becomes a combo with four entries, which allows the indices 0 to 3, or
        // -1 for no choice.
        if (!controls().has(name)) {
            auto* c = ensure<ctl::ComboList>(name);
            c->setItems({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
        }
        QObject* o = controls().object(name);
        if (auto* c = qobject_cast<ctl::ComboList*>(o)) {
            c->setItemIndexQuiet(index);
            return;
        }
        if (auto* rg = qobject_cast<ctl::RadioGroup*>(o)) {
            rg->setItemIndexQuiet(index);
            return;
        }
        // Anything else is taken as a container of radio buttons, and the index counts them in the
        // order findChildren returns.
        const QList<QRadioButton*> buttons = o->findChildren<QRadioButton*>();
        ASSERT_LT(index, buttons.size()) << name.toStdString();
        buttons[index]->setChecked(true);
    }
};
