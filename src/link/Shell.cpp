#include "link/Shell.h"

#include "controls/Widgets.h"

#include <QScrollArea>
#include <QTabWidget>

QString Shell::revision() const { return controls.memo(QStringLiteral("mbSW_Rev"))->text(); }

void Shell::setRevision(const QString& text) const { controls.memo(QStringLiteral("mbSW_Rev"))->setText(text); }

QString Shell::activePage() const {
    QWidget* page = PageControl1 ? PageControl1->currentWidget() : nullptr;
    return page ? page->objectName() : QString();
}

QWidget* Shell::page(const QString& name) const {
    auto* area = qobject_cast<QScrollArea*>(controls.widget(name));
    if (!area || !area->widget())
        throw ctl::MissingControl(("no page named " + name).toStdString());
    return area->widget();
}

bool Shell::requireConnection() const {
    if (connected())
        return true;
    dialogs->error(QStringLiteral("Please connect first !"));
    return false;
}
