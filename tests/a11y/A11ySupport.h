// The main window shown on one page at a time, for keyboard and screen
// reader checks that walk every page.
#pragma once

#include "support/Fixture.h"

#include <QApplication>
#include <QScrollArea>
#include <QTabWidget>

class PagesFixture : public FormFixture {
  protected:
    void SetUp() override {
        FormFixture::SetUp();
        // Every page, the ones shown only on unlock or by revision included.
        QTabWidget* tabs = pages();
        for (int i = 0; i < tabs->count(); ++i)
            tabs->setTabVisible(i, true);
        form->resize(1126, 800);
        form->show();
        QApplication::setActiveWindow(form.get());
    }
    void TearDown() override {
        if (form) form->hide();
    }

    QTabWidget* pages() { return form->shell().PageControl1; }
    QString pageName(int i) { return pages()->widget(i)->objectName(); }
    // The page's content widget, inside its scroll area.
    QWidget* content(int i) {
        auto* area = qobject_cast<QScrollArea*>(pages()->widget(i));
        return area ? area->widget() : pages()->widget(i);
    }
    void showPage(int i) {
        pages()->setCurrentIndex(i);
        QCoreApplication::processEvents();
    }
};
