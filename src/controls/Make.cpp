/*
 * Builds preset widgets and can hold work back until a widget's first show. Fields and buttons are
 * created without a parent and handed to the given registry once they have their object name;
 * held-back work waits in an event filter.
 */
#include "controls/Make.h"

#include "controls/Controls.h"

#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>
#include <utility>

namespace ctl {

namespace {
class FirstShow : public QObject {
  public:
    // Owned by w, so if w is destroyed without ever being shown, the pending work goes with it.
    FirstShow(QWidget* w, std::function<void()> work) : QObject(w), m_work(std::move(work)) {
        w->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && m_work) {
            watched->removeEventFilter(this);
            // Emptied before the call, so a show event raised by the work itself cannot run it
            // twice.
            std::exchange(m_work, nullptr)();
            deleteLater();
        }
        return false;
    }

  private:
    std::function<void()> m_work;
};
} // namespace

QTableWidget* makeTable(int rows, int cols, bool columnHeadings, QWidget* parent) {
    auto* t = new QTableWidget(parent);
    t->verticalHeader()->hide();
    if (!columnHeadings) t->horizontalHeader()->hide();
    t->setColumnCount(cols);
    t->setRowCount(rows);
    return t;
}

void onFirstShow(QWidget* w, std::function<void()> work) {
    if (w->isVisible())
        work();
    else
        new FirstShow(w, std::move(work));
}

QLineEdit* makeValueField(Controls& c, const QString& name) {
    auto* e = new QLineEdit(QStringLiteral("0"));
    e->setObjectName(name);
    e->setReadOnly(true);
    // Tab skips the field, yet a click still lets the user select and copy the value.
    e->setFocusPolicy(Qt::ClickFocus);
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 14);
    c.add(e);
    return e;
}

QPushButton* makeButton(Controls& c, const QString& name, const QString& caption) {
    auto* b = new QPushButton(caption);
    b->setObjectName(name);
    c.add(b);
    return b;
}

} // namespace ctl
