// The window without a mouse: page keys, Alt letters on push buttons
// (captions unchanged), Esc and Enter in dialogs, the focus frame on our
// painted controls.
#include "A11ySupport.h"

#include "calc/CalcPage.h"
#include "controls/AnalogDisplay.h"
#include "controls/Keyboard.h"
#include "controls/Progress.h"
#include "controls/SpinEdit.h"
#include "controls/Widgets.h"
#include "link/CommSetup.h"

#include <QDialog>
#include <QFocusFrame>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

class KeyboardTest : public PagesFixture {
  protected:
    QString current() { return pages()->currentWidget()->objectName(); }
    // Takes the character after the & of each top-level menu in lower case, so "&File" gives "f"
    // and the letters compare directly with those of ctl::mnemonicOf. A title without & would give
    // its first character, as indexOf then returns -1 and the index becomes 0.
    QString menuLetters() {
        QString out;
        for (QAction* a : form->menuBar()->actions())
            out += a->text()[a->text().indexOf(u'&') + 1].toLower();
        return out;
    }
};

TEST_F(KeyboardTest, PageKeysStepThroughTheShownPagesAndJumpToTheFirstNine) {
    // The calibration page is shown only once unlocked: the keys skip it.
    pages()->setTabVisible(pages()->indexOf(controls().widget(QStringLiteral("tsCalibration"))), false);
    pages()->setCurrentIndex(0);
    // The rows form one chain: each key starts from the page the row before it left showing,
    // beginning at index 0. Moving or removing a row changes what the next must reach. Ctrl+PageUp
    // on tsActual, the first page, must wrap to tsHelp.
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* page;
    } cases[] = {
        {Qt::Key_PageDown, Qt::ControlModifier, "tsSettings"},
        {Qt::Key_Tab, Qt::ControlModifier, "tsLogic"},
        {Qt::Key_PageUp, Qt::ControlModifier, "tsSettings"},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, "tsActual"},
        {Qt::Key_PageUp, Qt::ControlModifier, "tsHelp"}, // round the end
        {Qt::Key_PageDown, Qt::ControlModifier, "tsActual"},
        {Qt::Key_6, Qt::AltModifier, "tsFaults"}, // the sixth shown page
        {Qt::Key_9, Qt::AltModifier, "tsIntCommsTab"},
        {Qt::Key_1, Qt::AltModifier, "tsActual"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        QTest::keyClick(form.get(), c.key, c.modifiers);
        EXPECT_EQ(current(), QString::fromLatin1(c.page));
    }
    // From inside a page too, where a table or an edit has the focus.
    showPage(pages()->indexOf(controls().widget(QStringLiteral("tsFaults"))));
    // The key goes to the focused control instead of the form, because a table or edit sees a key
    // first and could use PageDown or Tab for itself.
    controls().grid(QStringLiteral("sgFaultHist"))->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(current(), QStringLiteral("tsEvents"));
    // The step before left tsEvents showing, so Ctrl+Tab from here must lead to tsStatistics.
    controls().spin(QStringLiteral("seEventNumber"))->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(current(), QStringLiteral("tsStatistics"));
}

// Letters need to be unique only within a page, so "used" starts empty for each one. The menu
// letters count against every page, since the menu bar stays reachable from all of them. Buttons
// without a letter are judged after the loop, when all the page's letters are known.
TEST_F(KeyboardTest, EveryPushButtonHasItsOwnAltLetterOnItsCaption) {
    const QString menus = menuLetters();
    for (int i = 0; i < pages()->count(); ++i) {
        SCOPED_TRACE(pageName(i).toStdString());
        QString used;
        QList<QPushButton*> without;
        for (QPushButton* b : content(i)->findChildren<QPushButton*>()) {
            const QChar m = ctl::mnemonicOf(b);
            if (m.isNull()) {
                without << b;
                continue;
            }
            EXPECT_FALSE(b->text().contains(u'&')) << qPrintable(b->objectName()); // the caption as it was
            // mnemonicIndex returns -1 when the letter is not in the caption, and then there would
            // be nothing to underline.
            EXPECT_GE(ctl::mnemonicIndex(b->text(), m), 0) << qPrintable(b->objectName());
            EXPECT_FALSE(used.contains(m)) << qPrintable(b->objectName());
            EXPECT_FALSE(menus.contains(m)) << qPrintable(b->objectName());
            used += m;
        }
        // A button goes without only when every letter of its caption is taken.
        for (QPushButton* b : without)
            for (const QChar c : b->text().toLower())
                if (c >= u'a' && c <= u'z' && !(used + menus).contains(c))
                    ADD_FAILURE() << "no letter: " << qPrintable(b->objectName()) << " \""
                                  << qPrintable(b->text()) << "\" (free: " << char(c.unicode()) << ")";
    }
}

// Checks the whole path of an Alt letter: the key is sent to the form, the shown page's button
// runs its calculation, and the result appears in another control. The direct mnemonicIndex calls
// then pin down which character is underlined.
TEST_F(KeyboardTest, AltLetterPressesTheButtonAndTheUnderlineFollowsTheCaption) {
    showPage(pages()->indexOf(controls().widget(QStringLiteral("tsCalculator"))));
    controls().edit(QStringLiteral("ebCurrent"))->setText(QStringLiteral("600"));
    QAbstractButton* trip = controls().button(QStringLiteral("bCalcTripTime"));
    const QChar m = ctl::mnemonicOf(trip);
    ASSERT_FALSE(m.isNull());
    // The letter is lower case, so its distance from 'a' gives the key: 's' is 18 past 'a', and
    // Qt::Key_A + 18 is Qt::Key_S.
    QTest::keyClick(form.get(), Qt::Key(Qt::Key_A + (m.unicode() - u'a')), Qt::AltModifier);
    EXPECT_EQ(controls().get<ctl::AnalogDisplay>(QStringLiteral("iAD_TripTime"))->text(),
              QStringLiteral("10.0"));
    EXPECT_EQ(QApplication::focusWidget(), trip);
    // The search ignores case: a lower case 's' finds the capital S at index 0.
    EXPECT_EQ(ctl::mnemonicIndex(QStringLiteral("Start queing"), u's'), 0);
    EXPECT_EQ(ctl::mnemonicIndex(QStringLiteral("Read settings from relay"), u's'), 5); // a word start first
    // No word here starts with 'e', so the letter inside the word is used, at index 1. A letter
    // that is absent gives -1.
    EXPECT_EQ(ctl::mnemonicIndex(QStringLiteral("Zero"), u'e'), 1);
    EXPECT_EQ(ctl::mnemonicIndex(QStringLiteral("Zero"), u'x'), -1);
    // A button of a page not shown does nothing.
    showPage(pages()->indexOf(controls().widget(QStringLiteral("tsActual"))));
    // The field still holds 10.0 from the first press. Emptying it makes a second calculation
    // visible, so the empty text below shows that the hidden button did not run.
    controls().get<ctl::AnalogDisplay>(QStringLiteral("iAD_TripTime"))->clear();
    QTest::keyClick(form.get(), Qt::Key(Qt::Key_A + (m.unicode() - u'a')), Qt::AltModifier);
    EXPECT_EQ(controls().get<ctl::AnalogDisplay>(QStringLiteral("iAD_TripTime"))->text(), QString());
}

// Esc closes each dialog; Enter presses its default button.
TEST_F(KeyboardTest, EscClosesEveryDialogAndEnterConfirms) {
    // Names are collected instead of failing inside the loop, so one run reports every dialog that
    // ignores Esc.
    QStringList stayed;
    for (QDialog* d : form->findChildren<QDialog*>()) {
        // The progress window must not close on Esc while a task runs; the next test covers it.
        if (d == &form->frmProgress()) continue;
        d->show();
        QApplication::setActiveWindow(d);
        QTest::keyClick(d, Qt::Key_Escape);
        if (d->isVisible()) stayed << d->objectName();
        // A dialog that ignored Esc is hidden here, so it cannot stay open over the next one.
        d->hide();
    }
    EXPECT_EQ(stayed, QStringList());

    TForm2& comms = form->Form2();
    comms.show();
    QApplication::setActiveWindow(&comms);
    // The focus is in the combo box, not on a button, so Enter has to get from there to the
    // default button. Esc hides a dialog too; only the Accepted result tells the two apart.
    comms.ComComboBox1->setFocus();
    QTest::keyClick(comms.ComComboBox1, Qt::Key_Return);
    EXPECT_FALSE(comms.isVisible());
    EXPECT_EQ(comms.result(), QDialog::Accepted);
}

// The same key has opposite effects on either side of fail(): after begin() the window must stay,
// after fail() it must close.
TEST_F(KeyboardTest, EscLeavesARunningTaskAndClosesItsFailure) {
    TfrmProgress& p = form->frmProgress();
    p.begin(QStringLiteral("Reading settings"), 0, 100);
    QTest::keyClick(&p, Qt::Key_Escape);
    EXPECT_TRUE(p.isVisible());
    p.fail(QStringLiteral("Reading settings failed"));
    QTest::keyClick(&p, Qt::Key_Escape);
    EXPECT_FALSE(p.isVisible());
}

TEST_F(KeyboardTest, PaintedControlsTakeTheFocusAndShowIt) {
    auto* keeper = form->findChild<ctl::FocusFrameKeeper*>();
    ASSERT_NE(keeper, nullptr);
    showPage(0);
    ctl::Memo* rev = nullptr;
    // Any Memo will do, but it must be visible within the form, because a hidden widget cannot
    // take the focus.
    for (ctl::Memo* m : content(0)->findChildren<ctl::Memo*>())
        if (m->isVisibleTo(form.get())) {
            rev = m;
            break;
        }
    ASSERT_NE(rev, nullptr);
    EXPECT_TRUE(rev->focusPolicy() & Qt::TabFocus);
    rev->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(keeper->framed(), rev);
    auto* frame = form->findChild<QFocusFrame*>();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    // QFocusFrame is placed beside the widget it surrounds, under the same parent, so both
    // rectangles share one coordinate system and can be compared directly.
    EXPECT_TRUE(QRect(frame->pos(), frame->size()).contains(rev->geometry()));
    // A standard control draws its own focus.
    showPage(pages()->indexOf(controls().widget(QStringLiteral("tsCalculator"))));
    controls().edit(QStringLiteral("ebCurrent"))->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(keeper->framed(), nullptr);
}
