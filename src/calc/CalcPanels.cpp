/*
 * Builds four small floating frames on the Settings page, two for the motor full-load setting and
 * two for the thermal curve class, and runs them from the tables kMlc and kTcc. A double-click
 * handler calls open, which places the frame beside its editor; the frame's button then leads to
 * calcMlc or calcTcc. These hand the input texts to the functions in calc, and either report the
 * fault and leave the frame open, or write the result into the target editor and hide the frame.
 * Widgets are found by name through s.controls, so the names in the tables, in eventFilter and in
 * the handlers at the end must agree.
 */
#include "calc/CalcPanels.h"

#include "calc/CalcMaths.h"
#include "calc/CalcPage.h"
#include "controls/SpinEdit.h"
#include "controls/Widgets.h"
#include "link/Shell.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace config {

// The controls of one full-load panel; the twins differ in a few texts.
struct CalcPanels::MlcPanel {
    // The fields are filled by position from the kMlc table, so a field added or moved here needs
    // the same change in both rows there.
    const char* panel;
    const char* close;
    const char* power;
    const char* volts;
    const char* model;
    const char* pf;
    const char* eff;
    const char* prim;
    const char* sec;
    // Start text of the second ratio edit and the number of whole digits it may hold; the twins
    // differ here, "5" with one digit against "1" with two.
    const char* secText;
    int secDigits;
    const char* button;
    const char* target;
    // The maths gets the position of the chosen voltage, not its text, so the order of the items
    // matters while their spelling does not.
    const char* voltItems[11];
    // Here the text does count: modelIndex compares it exactly, blanks included, and the position
    // it finds goes to the maths.
    const char* modelItems[6];
};

// Also filled by position. The order of level and time is repeated in calcTcc, where a fault's
// focus number picks one of the two.
struct CalcPanels::TccPanel {
    const char* panel;
    const char* close;
    const char* level;
    const char* time;
    const char* button;
    const char* target;
};

namespace {

QString latin(const char* s) { return QString::fromLatin1(s); }

const QString kMlcCaption = QStringLiteral("Motor Full Load Setting (MLC)");
const QString kTccCaption = QStringLiteral("Thermal Curve Class");
const QString kMlcButton = QStringLiteral("Calculate MLC setting and return");
const QString kTccButton = QStringLiteral("Calculate curve class and return");

// Row 0 belongs to seMLC and row 1 to seMLC_sec; the handlers at the end of the file and the
// button connections rely on these positions.
const CalcPanels::MlcPanel kMlc[] = {
    {"panelMLC", "labMLC", "ebPwr", "cbSV", "cbModel", "sePF1", "seEff1", "ebPrim1", "ebSec1", "5", 1, "bCalcMLC", "seMLC",
     {"110V", "380V", "400V", "525V", "550V", "680V", "950V", "1K1V", "3k3V", "6k6V", "11kV"},
     {" 1", " 5", "25", "50", "100", "300"}},
    {"panelMLC2", "labMLC2", "ebPwr2", "cbSV2", "cbModel2", "sePF2", "seEff2", "ebPrim2", "ebSec2", "1", 2, "bCalcMLC2",
     "seMLC_sec",
     {"110V", "380V", "400V", "525V", "550V", "680V", "950V", "1k1V", "3k3V", "6k6V", "11kV"},
     {" 1", " 5", "25 ", "50", "100", "300"}},
};

const CalcPanels::TccPanel kTcc[] = {
    {"panelTCC", "Label345", "ebILR", "ebTLR", "bClacTCC", "seThrmlCurveSel"},
    {"panelTCC2", "labTCC2", "ebILR2", "ebTLR2", "bClassTCC2", "seThrmlCurveSel_sec"},
};

} // namespace

// Only the page has to exist by now. The target editors are looked up when a panel opens or writes
// its result.
CalcPanels::CalcPanels(Shell& shell, QObject* parent) : QObject(parent), s(shell) {
    setObjectName(QStringLiteral("CalcPanels"));
    buildPanels();
}

void CalcPanels::buildPanels() {
    ctl::Controls& c = s.controls;
    QWidget* page = s.page(QStringLiteral("tsSettings"));

    // The object name is set before the widget is handed to the registry, because later lookups
    // and eventFilter go by that name.
    auto named = [&c](QWidget* w, const char* name) {
        w->setObjectName(latin(name));
        c.add(w);
        return w;
    };
    // A raised frame floating over the page, with its caption and an "X" that
    // closes it without a result.
    auto frame = [&](const char* name, const char* close, const QString& caption) {
        // The frame is a child of the page but sits in no layout, so open can size and move it
        // freely.
        auto* panel = new QFrame(page);
        named(panel, name);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Raised);
        panel->setAutoFillBackground(true);
        panel->hide();
        // Key events that the inner inputs leave unused travel up to the frame, where this filter
        // catches Escape.
        panel->installEventFilter(this);
        auto* grid = new QGridLayout(panel);
        auto* title = new QLabel(caption);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        grid->addWidget(title, 0, 0, 1, 2);
        auto* x = new QLabel(QStringLiteral("X"));
        named(x, close);
        x->setCursor(Qt::PointingHandCursor);
        x->setAlignment(Qt::AlignRight | Qt::AlignTop);
        // A plain label has no clicked signal, so its mouse release is caught by the filter
        // instead.
        x->installEventFilter(this);
        grid->addWidget(x, 0, 2);
        return grid;
    };
    // The row number is read once, before anything is added: the first addWidget raises rowCount,
    // and a second reading would put the editor or the unit one row lower than its label.
    auto row = [](QGridLayout* grid, const QString& label, QWidget* w, const QString& unit) {
        const int r = grid->rowCount();
        grid->addWidget(new QLabel(label), r, 0);
        grid->addWidget(w, r, 1);
        if (!unit.isEmpty())
            grid->addWidget(new QLabel(unit), r, 2);
    };
    // The digit limit is only stored as a property here. Typing is not held back by it; widthFault
    // compares the number with it when the button is pressed.
    auto edit = [&](const char* name, const char* text, int digits) {
        auto* e = new QLineEdit(latin(text));
        named(e, name);
        e->setProperty(kDigitsProperty, digits);
        return e;
    };
    auto spin = [&](const char* name, int value) {
        auto* se = new ctl::SpinEdit;
        named(se, name);
        se->setRange(0, 100);
        se->setValue(value);
        return se;
    };

    for (int k = 0; k < 2; ++k) {
        const MlcPanel& p = kMlc[k];
        QGridLayout* grid = frame(p.panel, p.close, kMlcCaption);
        row(grid, QStringLiteral("Power rating of motor"), edit(p.power, "", 4), QStringLiteral("kWatt"));
        auto* volts = new ctl::ComboList;
        named(volts, p.volts);
        QStringList items;
        for (const char* v : p.voltItems)
            items << latin(v);
        volts->setItems(items);
        row(grid, QStringLiteral("Supply line voltage"), volts, {});
        auto* model = new ctl::ComboList;
        named(model, p.model);
        model->setEditable(true);
        // Typed text is never added to the list; it stands for no model.
        model->setInsertPolicy(QComboBox::NoInsert);
        // The same list served the voltages just above. Without clearing it the models would start
        // at position 11 and each index passed to the maths would be wrong.
        items.clear();
        for (const char* m : p.modelItems)
            items << latin(m);
        model->setItems(items);
        row(grid, QStringLiteral("Relay model"), model, {});
        row(grid, QStringLiteral("Power Factor"), spin(p.pf, 85), QStringLiteral("%"));
        row(grid, QStringLiteral("Effieciency"), spin(p.eff, 90), QStringLiteral("%"));
        // Both ratio edits share one cell, which keeps the grid at three columns.
        auto* ratio = new QWidget;
        auto* lay = new QHBoxLayout(ratio);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->addWidget(edit(p.prim, "1", 3));
        lay->addWidget(new QLabel(QStringLiteral(":")));
        lay->addWidget(edit(p.sec, p.secText, p.secDigits));
        row(grid, QString(), ratio, QStringLiteral("Interposing CT Ratio"));
        auto* button = new QPushButton(kMlcButton);
        named(button, p.button);
        grid->addWidget(button, grid->rowCount(), 0, 1, 3);
        // The lambda keeps the index k by value and looks the row up in the static table on each
        // click, so nothing local to this loop is used later.
        connect(button, &QAbstractButton::clicked, this, [this, k] { calcMlc(kMlc[k]); });
    }
    for (int k = 0; k < 2; ++k) {
        const TccPanel& p = kTcc[k];
        QGridLayout* grid = frame(p.panel, p.close, kTccCaption);
        row(grid, QStringLiteral("Max current @ lock rotor :"), edit(p.level, "", 4), QStringLiteral("%"));
        row(grid, QStringLiteral("Max time @ lock rotor :"), edit(p.time, "", 2), QStringLiteral("sec"));
        auto* button = new QPushButton(kTccButton);
        named(button, p.button);
        grid->addWidget(button, grid->rowCount(), 0, 1, 3);
        connect(button, &QAbstractButton::clicked, this, [this, k] { calcTcc(kTcc[k]); });
    }
}

// Returning true ends the event here; returning false lets the widget handle it as usual. Mouse
// releases on the frame itself therefore pass through, and only the four "X" labels act on them.
bool CalcPanels::eventFilter(QObject* watched, QEvent* event) {
    const QString name = watched->objectName();
    if (event->type() == QEvent::MouseButtonRelease) {
        if (name == QLatin1String("labMLC"))
            labMLCClick();
        else if (name == QLatin1String("Label345"))
            Label345Click();
        else if (name == QLatin1String("labMLC2"))
            labMLC2Click();
        else if (name == QLatin1String("labTCC2"))
            labTCC2Click();
        else
            return false;
        return true;
    }
    // Escape closes a panel as its "X" does.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // ShortcutOverride comes before the key press. Accepting it makes Qt deliver Escape as a
        // normal key press instead of a shortcut, and the frame is hidden only when that press
        // arrives.
        if (key->key() == Qt::Key_Escape && qobject_cast<QFrame*>(watched)) {
            if (event->type() == QEvent::KeyPress)
                static_cast<QWidget*>(watched)->hide();
            event->accept();
            return true;
        }
    }
    return false;
}

// The target editor must lie somewhere inside the frame's parent page, since mapTo needs an
// ancestor. Inputs keep what they held when the panel was last closed; nothing is reset here.
void CalcPanels::open(const char* panel, const char* target, const char* firstInput) {
    QWidget* frame = s.controls.widget(latin(panel));
    QWidget* editor = s.controls.widget(latin(target));
    QWidget* page = frame->parentWidget();
    // The size is settled before the move because the limits below are worked out from the frame's
    // width and height.
    frame->adjustSize();
    // Just below its editor, kept inside the page.
    QPoint at = editor->mapTo(page, QPoint(0, editor->height()));
    // With a page 800 wide and a frame 300 wide, an editor at x 620 gives 500. If the frame is
    // wider than the page, qMax makes the upper limit 0, so the bounds stay in order and the left
    // edge remains visible.
    at.setX(qBound(0, at.x(), qMax(0, page->width() - frame->width())));
    at.setY(qBound(0, at.y(), qMax(0, page->height() - frame->height())));
    frame->move(at);
    frame->show();
    // Lifts the frame over its siblings, among them another panel that is still open.
    frame->raise();
    s.controls.widget(latin(firstInput))->setFocus();
}

void CalcPanels::close(const char* panel) { s.controls.widget(latin(panel))->hide(); }

// In an editable list the current index can lag behind typed text, so the index is used only if
// its item still equals the text. Otherwise an exact search decides: "50" gives 3, "60" gives -1.
int CalcPanels::modelIndex(const ctl::ComboList* list) {
    const QString text = list->currentText();
    const int current = list->currentIndex();
    if (current >= 0 && list->itemText(current) == text)
        return current;
    return list->findText(text, Qt::MatchExactly);
}

// A fault is carried as a message and a focus number, which is a position in the inputs array
// below. That array must therefore keep the order in which panelFullLoad counts its inputs.
void CalcPanels::calcMlc(const MlcPanel& p) {
    ctl::Controls& c = s.controls;
    auto* pf = c.spin(latin(p.pf));
    auto* eff = c.spin(latin(p.eff));
    calc::Outcome o = calc::panelFullLoad(
        c.edit(latin(p.power))->text(), c.combo(latin(p.volts))->itemIndex(),
        modelIndex(c.combo(latin(p.model))), pf->clamp(pf->value()), eff->clamp(eff->value()),
        c.edit(latin(p.prim))->text(), c.edit(latin(p.sec))->text());
    const char* inputs[] = {p.power, p.volts, p.model, p.pf, p.eff, p.prim, p.sec};
    // The width check runs only on input the maths accepted, so the calculator's own message comes
    // first. Power is tested before the ratio, and one fault is reported at a time.
    if (o.ok()) {
        // The edits among the inputs, at their places in the list above.
        if (auto fault = widthFault(c, {latin(p.power)}))
            o = *fault;
        else if (auto ratio = widthFault(c, {latin(p.prim), latin(p.sec)})) {
            o = *ratio;
            // widthFault counts within the short list it was given: 0 or 1 here becomes 5 or 6,
            // the places of prim and sec. Power needs no shift, being at 0 in both lists.
            o.focus += 5;
        }
    }
    if (!o.ok()) {
        // The panel stays open for another try; nothing is written.
        s.dialogs->error(o.message);
        // A focus number outside the array, such as a negative one, leaves the focus where it is.
        if (o.focus >= 0 && o.focus < 7)
            c.widget(latin(inputs[o.focus]))->setFocus();
        return;
    }
    // The cast drops any fraction, so 57.9 would be written as 57.
    c.spin(latin(p.target))->setValue(int(o.reading.value));
    close(p.panel);
}

// Same course as calcMlc, but the width check covers both inputs in their own order, so its focus
// number is used unshifted.
void CalcPanels::calcTcc(const TccPanel& p) {
    ctl::Controls& c = s.controls;
    calc::Outcome o = calc::panelCurveClass(c.edit(latin(p.level))->text(), c.edit(latin(p.time))->text());
    if (o.ok())
        if (auto fault = widthFault(c, {latin(p.level), latin(p.time)})) o = *fault;
    if (!o.ok()) {
        s.dialogs->error(o.message);
        const char* inputs[] = {p.level, p.time};
        if (o.focus >= 0 && o.focus < 2)
            c.widget(latin(inputs[o.focus]))->setFocus();
        return;
    }
    // The editor clamps the class into its own range.
    const double cls = qBound(-1.0e9, o.reading.value, 1.0e9);
    // The bound just above keeps this cast defined, since a double beyond the range of int has no
    // valid conversion: 5e12 becomes 1e9, which fits.
    c.spin(latin(p.target))->setValue(int(cls));
    close(p.panel);
}

// The three names repeat row 0 of kMlc (panel, target, power); a name changed in the table has to
// be changed here too.
void CalcPanels::seMLCDblClick() { open("panelMLC", "seMLC", "ebPwr"); }
void CalcPanels::labMLCClick() { close("panelMLC"); }
void CalcPanels::bCalcMLCClick() { calcMlc(kMlc[0]); }
void CalcPanels::seMLC_secDblClick() { open("panelMLC2", "seMLC_sec", "ebPwr2"); }
void CalcPanels::labMLC2Click() { close("panelMLC2"); }
void CalcPanels::bCalcMLC2Click() { calcMlc(kMlc[1]); }
void CalcPanels::seThrmlCurveSelDblClick() { open("panelTCC", "seThrmlCurveSel", "ebILR"); }
void CalcPanels::Label345Click() { close("panelTCC"); }
void CalcPanels::bClacTCCClick() { calcTcc(kTcc[0]); }
void CalcPanels::seThrmlCurveSel_secDblClick() { open("panelTCC2", "seThrmlCurveSel_sec", "ebILR2"); }
void CalcPanels::labTCC2Click() { close("panelTCC2"); }
void CalcPanels::bClassTCC2Click() { calcTcc(kTcc[1]); }

} // namespace config
