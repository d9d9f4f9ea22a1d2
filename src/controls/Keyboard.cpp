/*
 * Sets up keyboard use of a widget tree. A Walker lists the widgets in reading order;
 * prepareKeyboard turns that list into the tab chain, and assignMnemonics goes through its push
 * buttons to hand out Alt+letter shortcuts. The letter is kept as a property on the button, which
 * MnemonicStyle reads back when it draws the label, so the caption stays untouched. Apart from
 * that, FocusFrameKeeper listens to the application's focus changes and moves one frame onto
 * whichever painted control has the focus.
 */
#include "controls/Keyboard.h"

#include "controls/AnalogDisplay.h"
#include "controls/Gauge.h"
#include "controls/LivePlot.h"
#include "controls/Plot.h"
#include "controls/SpectrumBars.h"
#include "controls/Widgets.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBoxLayout>
#include <QFocusFrame>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QShortcut>
#include <QStackedWidget>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTextEdit>
#include <algorithm>

namespace ctl {

namespace {

// Holds the assigned letter as a one-character lower-case string; a button without the property
// has no letter yet.
const char* const kMnemonicProperty = "vqMnemonic";

// Containers whose children are walked; any other widget that takes the
// focus is one control, its inner widgets its own business.
bool walksInto(const QWidget* w) {
    return w->focusPolicy() == Qt::NoFocus || qobject_cast<const QGroupBox*>(w) ||
           qobject_cast<const QScrollArea*>(w) || qobject_cast<const QTabWidget*>(w) ||
           qobject_cast<const QStackedWidget*>(w);
}

// Collects widgets depth first, a parent before its contents. The set of widgets seen lets the
// layout pass and the later pass over all children overlap without listing a widget twice.
class Walker {
  public:
    QList<QWidget*> out;

    void widget(QWidget* w) {
        // Windows are skipped, a root that is itself one included, so a walk has to start at a
        // widget inside the window.
        if (!w || w->isWindow() || m_seen.contains(w)) return;
        m_seen.insert(w);
        out.append(w);
        if (!walksInto(w)) return;
        // Only the content widget is followed, which keeps the viewport and the scroll bars out of
        // the list.
        if (auto* area = qobject_cast<QScrollArea*>(w)) {
            widget(area->widget());
            return;
        }
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            // The tab bar comes before the pages, and pages not on show are walked as well.
            widget(tabs->tabBar());
            for (int i = 0; i < tabs->count(); ++i)
                widget(tabs->widget(i));
            return;
        }
        if (w->layout()) layout(w->layout());
        // What no layout holds: floating panels, widgets placed by hand.
        for (QObject* o : w->children())
            if (auto* c = qobject_cast<QWidget*>(o)) widget(c);
    }

    void layout(QLayout* lay) {
        if (auto* grid = qobject_cast<QGridLayout*>(lay)) {
            struct Cell {
                int row, column;
                QLayoutItem* item;
            };
            QList<Cell> cells;
            for (int i = 0; i < grid->count(); ++i) {
                int r = 0, c = 0, rs = 0, cs = 0;
                grid->getItemPosition(i, &r, &c, &rs, &cs);
                cells.append({r, c, grid->itemAt(i)});
            }
            // A grid hands out its items in the order they were added, so they are sorted by row,
            // then column; items sharing a cell keep the order they were added in.
            std::stable_sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) {
                return a.row != b.row ? a.row < b.row : a.column < b.column;
            });
            for (const Cell& c : cells)
                item(c.item);
            return;
        }
        if (auto* form = qobject_cast<QFormLayout*>(lay)) {
            // A row may lack some of the three roles; itemAt then gives null, which item()
            // ignores.
            for (int r = 0; r < form->rowCount(); ++r)
                for (QFormLayout::ItemRole role :
                     {QFormLayout::LabelRole, QFormLayout::FieldRole, QFormLayout::SpanningRole})
                    item(form->itemAt(r, role));
            return;
        }
        QList<QLayoutItem*> items;
        for (int i = 0; i < lay->count(); ++i)
            items.append(lay->itemAt(i));
        // In these two directions the first item added sits at the far right or the bottom, so the
        // list is turned round to read from the left or the top.
        if (auto* box = qobject_cast<QBoxLayout*>(lay); box && (box->direction() == QBoxLayout::RightToLeft ||
                                                                box->direction() == QBoxLayout::BottomToTop))
            std::reverse(items.begin(), items.end());
        for (QLayoutItem* i : items)
            item(i);
    }

    void item(QLayoutItem* i) {
        if (!i) return;
        if (i->widget())
            widget(i->widget());
        else if (i->layout())
            layout(i->layout());
    }

  private:
    QSet<QWidget*> m_seen;
};

// The letters of a caption a mnemonic may use: word starts first.
QList<QChar> candidates(const QString& caption) {
    // Only a to z qualify, because the shortcut key is computed from the letter. "Set Time" gives
    // s, t from the word starts, then e, t, i, m, e; the repeats do no harm, as the caller skips
    // letters already taken.
    QList<QChar> first, rest;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const QChar c = caption[i].toLower();
        if (c < u'a' || c > u'z') continue;
        const bool start = i == 0 || !caption[i - 1].isLetterOrNumber();
        (start ? first : rest).append(c);
    }
    return first + rest;
}

} // namespace

bool isPaintedControl(const QWidget* w) {
    if (!w) return false;
    if (qobject_cast<const Memo*>(w)) return !qobject_cast<const ScrollMemo*>(w);
    return qobject_cast<const Led*>(w) || qobject_cast<const AngularGauge*>(w) ||
           qobject_cast<const AnalogDisplay*>(w) || qobject_cast<const TimePlot*>(w) ||
           qobject_cast<const LivePlot*>(w) || qobject_cast<const SpectrumBars*>(w);
}

QList<QWidget*> visualOrder(QWidget* root) {
    Walker walk;
    walk.widget(root);
    return walk.out;
}

void prepareKeyboard(QWidget* root) {
    const QList<QWidget*> order = visualOrder(root);
    QList<QWidget*> chain;
    for (QWidget* w : order) {
        // Has to come before the test for the chain below: StrongFocus includes TabFocus, and that
        // is what lets a painted control into the tab order.
        if (isPaintedControl(w)) w->setFocusPolicy(Qt::StrongFocus);
        if (auto* view = qobject_cast<QAbstractItemView*>(w))
            view->setTabKeyNavigation(false); // the arrows move between cells
        else if (auto* text = qobject_cast<QPlainTextEdit*>(w))
            text->setTabChangesFocus(true);
        else if (auto* rich = qobject_cast<QTextEdit*>(w))
            rich->setTabChangesFocus(true);
        if (w != root && (w->focusPolicy() & Qt::TabFocus)) chain.append(w);
    }
    // Each call places the second widget after the first, so the pairs are linked from front to
    // back.
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

int mnemonicIndex(const QString& caption, QChar letter) {
    const QChar l = letter.toLower();
    // Remembers the first match inside a word while the search goes on for a word start. For "Set
    // Time" and t, index 2 is noted but index 4 is returned.
    int any = -1;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i].toLower() != l) continue;
        if (i == 0 || !caption[i - 1].isLetterOrNumber()) return int(i);
        if (any < 0) any = int(i);
    }
    return any;
}

QChar mnemonicOf(const QAbstractButton* button) {
    const QString m = button->property(kMnemonicProperty).toString();
    return m.isEmpty() ? QChar() : m[0];
}

// Works in two passes: every letter already in use is gathered before a new one is given, so a
// later button's existing letter is not handed to an earlier one. Passing the result into the next
// call keeps letters distinct across several roots. A button whose letters are all taken gets
// none.
QString assignMnemonics(QWidget* root, QString taken) {
    taken = taken.toLower();
    QList<QPushButton*> buttons;
    for (QWidget* w : visualOrder(root))
        if (auto* b = qobject_cast<QPushButton*>(w)) buttons.append(b);
    // Commands before switches (checkable buttons, often rows of them), so
    // a page's commands keep their letters where there are not enough.
    std::stable_partition(buttons.begin(), buttons.end(),
                          [](const QPushButton* b) { return !b->isCheckable(); });
    // Letters in use first: those given before, and a caption's own '&'.
    for (QPushButton* b : buttons) {
        if (const QChar m = mnemonicOf(b); !m.isNull()) taken += m;
        const qsizetype amp = b->text().indexOf(u'&');
        if (amp >= 0 && amp + 1 < b->text().size()) taken += b->text()[amp + 1].toLower();
    }
    for (QPushButton* b : buttons) {
        if (!mnemonicOf(b).isNull() || b->text().contains(u'&')) continue;
        for (const QChar c : candidates(b->text())) {
            if (taken.contains(c)) continue;
            taken += c;
            b->setProperty(kMnemonicProperty, QString(c));
            // The letter's distance from a is added to Key_A: t is 19 further on, giving Key_T.
            // The button is the shortcut's parent, so both go together.
            auto* key = new QShortcut(QKeySequence(Qt::ALT | Qt::Key(Qt::Key_A + (c.unicode() - u'a'))), b);
            key->setContext(Qt::WindowShortcut);
            QObject::connect(key, &QShortcut::activated, b, [b] {
                // Tested at each key press, since the button may have been hidden or disabled
                // after it got its letter.
                if (!b->isVisible() || !b->isEnabled()) return;
                // Moved before the click, so the field that loses the focus has dealt with that by
                // the time the button acts.
                b->setFocus(Qt::ShortcutFocusReason);
                b->click();
            });
            break;
        }
    }
    return taken;
}

void MnemonicStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const {
    if (element == CE_PushButtonLabel && widget) {
        const auto* button = qobject_cast<const QAbstractButton*>(widget);
        const auto* opt = qstyleoption_cast<const QStyleOptionButton*>(option);
        const QChar letter = button ? mnemonicOf(button) : QChar();
        const int at = opt && !letter.isNull() ? mnemonicIndex(opt->text, letter) : -1;
        if (at >= 0) {
            // The mark goes into a copy of the option: "Set Time" with t is drawn from "Set
            // &Time", while the button's own text keeps its wording.
            QStyleOptionButton marked(*opt);
            QString text = opt->text;
            text.insert(at, u'&');
            marked.text = text;
            QProxyStyle::drawControl(element, &marked, painter, widget);
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void useMnemonicStyle(QStyle* base) {
    // This return covers only calls without a base; a given base is wrapped and installed even
    // when a MnemonicStyle is already in place.
    if (!base && qobject_cast<MnemonicStyle*>(QApplication::style())) return;
    // Built from the style's name: the application's current style object
    // is deleted when it is replaced.
    if (!base) base = QStyleFactory::create(QApplication::style()->name());
    QApplication::setStyle(new MnemonicStyle(base));
}

FocusFrameKeeper::FocusFrameKeeper(QObject* parent) : QObject(parent) {
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { follow(now); });
}

QWidget* FocusFrameKeeper::framed() const {
    return m_frame ? m_frame->widget() : nullptr;
}

void FocusFrameKeeper::follow(QWidget* now) {
    // Also true when now is null, as when the application loses the focus, so the frame is taken
    // off then too.
    if (!isPaintedControl(now)) {
        if (m_frame) m_frame->setWidget(nullptr);
        return;
    }
    // The frame can be destroyed along with the widgets around it; the QPointer then reads null
    // and a new frame is made here.
    if (!m_frame) m_frame = new QFocusFrame(now);
    m_frame->setWidget(now);
}

} // namespace ctl
