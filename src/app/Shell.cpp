/*
 * Reads and writes the revision memo and gives the active page's objectName, or an empty string
 * without a tab widget or page.
 */
#include "app/Shell.h"

#include "controls/Widgets.h"

#include <QTabWidget>

QString Shell::revision() const { return controls.memo(QStringLiteral("mbSW_Rev"))->text(); }

void Shell::setRevision(const QString& text) const { controls.memo(QStringLiteral("mbSW_Rev"))->setText(text); }

QString Shell::activePage() const {
    QWidget* page = PageControl1 ? PageControl1->currentWidget() : nullptr;
    return page ? page->objectName() : QString();
}
