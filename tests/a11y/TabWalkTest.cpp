// Every page from the keyboard: Tab from the page's first control reaches
// every enabled control once, in an order that never jumps back up the page
// (it may go up only into a column further right: group by group).
#include "A11ySupport.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QSet>
#include <QStackedWidget>
#include <QTest>

namespace {

// Widgets that hold controls rather than being one.
bool container(const QWidget* w) {
    return w->focusPolicy() == Qt::NoFocus || qobject_cast<const QGroupBox*>(w) ||
           qobject_cast<const QScrollArea*>(w) || qobject_cast<const QTabWidget*>(w) ||
           qobject_cast<const QStackedWidget*>(w);
}

// The control a focus stop belongs to: the outermost widget under the page
// that takes the focus itself (a spin edit for its inner line edit).
QWidget* controlOf(QWidget* w, QWidget* page) {
    QWidget* control = w;
    for (QWidget* p = w->parentWidget(); p && p != page; p = p->parentWidget())
        if (!container(p)) control = p;
    return control;
}

QString describe(QWidget* w, QWidget* page) {
    const QRect r(w->mapTo(page, QPoint(0, 0)), w->size());
    QString name = w->objectName();
    for (QWidget* p = w; name.isEmpty() && p && p != page; p = p->parentWidget())
        name = p->objectName().isEmpty() ? QString() : QStringLiteral("in ") + p->objectName();
    return QStringLiteral("%1 %2 (%3,%4)")
        .arg(QString::fromLatin1(w->metaObject()->className()), name)
        .arg(r.x())
        .arg(r.y());
}

} // namespace

class TabWalkTest : public PagesFixture {};

TEST_F(TabWalkTest, TabReachesEveryControlOfEveryPageOnceInReadingOrder) {
    for (int i = 0; i < pages()->count(); ++i) {
        SCOPED_TRACE(pageName(i).toStdString());
        showPage(i);
        QWidget* page = content(i);
        // What Tab should reach: every enabled control that takes Tab and shows.
        QSet<QWidget*> expected;
        for (QWidget* w : page->findChildren<QWidget*>()) {
            if (!(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled() || !w->isVisibleTo(form.get()) ||
                w->window() != form.get())
                continue;
            // A set of radio buttons is one stop, at its chosen button (the
            // arrows choose within it).
            if (auto* radio = qobject_cast<QRadioButton*>(w); radio && !radio->isChecked()) {
                bool chosenSibling = false;
                for (QRadioButton* other :
                     radio->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
                    chosenSibling = chosenSibling || other->isChecked();
                if (chosenSibling) continue;
            }
            expected.insert(controlOf(w, page));
        }
        // From the page's tab, into the page and through it.
        pages()->tabBar()->setFocus(Qt::TabFocusReason);
        QList<QWidget*> reached;
        QStringList problems;
        for (int step = 0; step < 5000; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* now = QApplication::focusWidget();
            if (!now || !page->isAncestorOf(now)) {
                if (reached.isEmpty() && !expected.isEmpty())
                    problems << QStringLiteral("Tab went to ") +
                                    (now ? describe(now, form.get()) : QStringLiteral("nothing"));
                break;
            }
            QWidget* control = controlOf(now, page);
            if (reached.contains(control)) {
                if (control != reached.first())
                    problems << QStringLiteral("reached twice: ") + describe(control, page);
                break;
            }
            if (!reached.isEmpty()) {
                QWidget* before = reached.last();
                const QRect a(before->mapTo(page, QPoint(0, 0)), before->size());
                const QRect b(control->mapTo(page, QPoint(0, 0)), control->size());
                const bool down = b.top() >= a.top() - 4;
                const bool nextColumn = b.left() >= a.right() - 4;
                if (!down && !nextColumn)
                    problems << QStringLiteral("back up: ") + describe(before, page) +
                                    QStringLiteral(" -> ") + describe(control, page);
            }
            reached.append(control);
        }
        QStringList missed;
        for (QWidget* w : expected)
            if (!reached.contains(w)) missed << describe(w, page);
        missed.sort();
        EXPECT_EQ(missed, QStringList());
        EXPECT_EQ(problems, QStringList());
        EXPECT_EQ(reached.size(), expected.size());
    }
}
