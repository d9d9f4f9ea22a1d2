/*
 * Inspects a laid-out widget tree and returns one line of text for each problem found; an empty
 * list means none was detected. clippedTexts() compares the room each label, button or group title
 * needs with what it has, and overlappingControls() compares the rectangles of widgets placed by
 * one parent's layout. Both only read the widgets, so the layout must have been applied before
 * they are called. Visibility is judged relative to the window, which therefore need not be on
 * screen itself.
 */
#include "controls/Fit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTextDocument>
#include <functional>

namespace ctl {

namespace {

QString described(const QWidget* w, const QString& text) {
    // An unnamed widget is identified by the first 40 characters of its text in quotes.
    const QString name =
        w->objectName().isEmpty() ? QStringLiteral("\"%1\"").arg(text.left(40)) : w->objectName();
    return name;
}

} // namespace

QStringList clippedTexts(QWidget* root) {
    QStringList out;
    QWidget* window = root->window();
    for (QWidget* w : root->findChildren<QWidget*>()) {
        // A widget without width has not been laid out or has no room at all, so there is nothing
        // to measure against.
        if (!w->isVisibleTo(window) || w->width() <= 0) continue;
        if (auto* l = qobject_cast<QLabel*>(w)) {
            // Labels showing a picture have no text to cut.
            if (l->text().trimmed().isEmpty() || l->pixmap().isNull() == false) continue;
            // The label's margin lies inside its contents rectangle on all sides: 100 wide with a
            // margin of 4 leaves 92 for text.
            const QRect room =
                l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
            if (l->wordWrap() || Qt::mightBeRichText(l->text())) {
                // Wrapped or marked-up text: what its width needs in height.
                const int need = l->heightForWidth(l->width());
                if (need > l->height() + 1)
                    out << QStringLiteral("%1: needs %2 high, has %3")
                               .arg(described(l, l->text()))
                               .arg(need)
                               .arg(l->height());
                continue;
            }
            QString text = l->text();
            // With a buddy the ampersand marks the shortcut key and is not drawn, so "&Speed" is
            // measured as "Speed".
            if (l->buddy()) text.remove(u'&');
            int need = 0;
            // The widest line decides, as line breaks are kept even without word wrap.
            for (const QString& line : text.split(u'\n'))
                need = qMax(need, l->fontMetrics().horizontalAdvance(line));
            // One pixel of excess is tolerated for rounding: with room for 120, a need of 121
            // passes and 122 is reported.
            if (need > room.width() + 1)
                out << QStringLiteral("%1: needs %2, has %3")
                           .arg(described(l, text))
                           .arg(need)
                           .arg(room.width());
        } else if (qobject_cast<QPushButton*>(w) || qobject_cast<QCheckBox*>(w) ||
                   qobject_cast<QRadioButton*>(w)) {
            // All three types tested above derive from QAbstractButton, so the static cast holds.
            auto* b = static_cast<QAbstractButton*>(w);
            if (b->text().trimmed().isEmpty()) continue;
            // The button's own least size holds its whole caption.
            const int need = b->minimumSizeHint().width();
            if (need > b->width() + 1)
                out << QStringLiteral("%1: needs %2, has %3")
                           .arg(described(b, b->text()))
                           .arg(need)
                           .arg(b->width());
        } else if (auto* g = qobject_cast<QGroupBox*>(w); g && !g->title().trimmed().isEmpty()) {
            QStyleOptionGroupBox opt;
            opt.initFrom(g);
            opt.text = g->title();
            opt.subControls =
                QStyle::SC_GroupBoxLabel | (g->isCheckable() ? QStyle::SC_GroupBoxCheckBox : QStyle::SC_None);
            opt.rect = g->rect();
            // Two average characters are added for the frame beside the title: a title 100 wide
            // with an average of 7 needs 114. No extra pixel is tolerated here.
            const int need =
                g->fontMetrics().horizontalAdvance(g->title()) + 2 * g->fontMetrics().averageCharWidth();
            if (need > g->width())
                out << QStringLiteral("%1: title needs %2, has %3")
                           .arg(described(g, g->title()))
                           .arg(need)
                           .arg(g->width());
        }
    }
    return out;
}

QStringList overlappingControls(QWidget* root) {
    QStringList out;
    QWidget* window = root->window();
    // findChildren() leaves out root itself, so it is put in first.
    QList<QWidget*> parents{root};
    parents += root->findChildren<QWidget*>();
    for (QWidget* parent : parents) {
        QLayout* lay = parent->layout();
        if (!lay || !parent->isVisibleTo(window))
            continue;
        // Only what the layouts place: a floating panel lies over the page on purpose.
        QList<QWidget*> placed;
        // Only direct children are taken; deeper widgets are compared when their own parent's turn
        // comes. That keeps all rectangles of one round in the same coordinates.
        for (QWidget* c : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (c->isVisibleTo(window) && !c->isWindow() && lay->indexOf(c) >= 0)
                placed.append(c);
        // indexOf() above sees only the layout's own items, so widgets in sub-layouts are gathered
        // here. They are still children of the same parent, which makes their geometry comparable.
        // A std::function is used because the lambda calls itself.
        std::function<void(QLayout*)> nested = [&](QLayout* l) {
            for (int i = 0; i < l->count(); ++i)
                if (QLayout* sub = l->itemAt(i)->layout()) {
                    for (int k = 0; k < sub->count(); ++k)
                        if (QWidget* c = sub->itemAt(k)->widget(); c && c->isVisibleTo(window) && !placed.contains(c))
                            placed.append(c);
                    nested(sub);
                }
        };
        nested(lay);
        // Starting k after i tests each pair once and no widget against itself. Rectangles that
        // merely touch do not intersect: one at x 0 with width 100 and one at x 100 pass. The
        // order in the message is that of the list, not which widget lies on top.
        for (qsizetype i = 0; i < placed.size(); ++i)
            for (qsizetype k = i + 1; k < placed.size(); ++k)
                if (placed[i]->geometry().intersects(placed[k]->geometry()))
                    out << QStringLiteral("%1 over %2").arg(described(placed[i], placed[i]->objectName()),
                                                           described(placed[k], placed[k]->objectName()));
    }
    return out;
}

} // namespace ctl
