#include "controls/Controls.h"
#include "controls/AnalogDisplay.h"
#include "controls/Gauge.h"
#include "controls/SpinEdit.h"
#include "controls/Widgets.h"
#include "support/FlatBase.h"
#include <QLabel>

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

TEST(SpinEdit, FreeTextRangeAndExit) {
    ctl::SpinEdit se;
    se.setRange(10, 500);
    se.setRawText(QStringLiteral("abc"));
    EXPECT_EQ(se.rawText(), QStringLiteral("abc")); // what was typed stays
    EXPECT_EQ(se.value(), 10);                       // and reads as the minimum
    se.setValue(900);
    EXPECT_EQ(se.value(), 500);
    se.setValue(3);
    EXPECT_EQ(se.value(), 10);
    se.setIncrement(50);
    se.stepBy(2);
    EXPECT_EQ(se.value(), 110);

    // Leaving: the exit rule first, then the clamp of a typed value.
    QStringList order;
    se.setExitRule([&](ctl::SpinEdit& e) { order << e.rawText(); });
    se.setRawText(QStringLiteral("7000"));
    se.runExit();
    EXPECT_EQ(order, QStringList{QStringLiteral("7000")});
    EXPECT_EQ(se.value(), 500);
    se.setRawText(QString());
    se.runExit();
    EXPECT_EQ(se.rawText(), QString()); // empty text is the exit rule's to repair

    ctl::SpinEdit fixed;
    fixed.setRange(0, 0);
    fixed.setValue(42); // no clamping when minimum = maximum
    EXPECT_EQ(fixed.value(), 42);
}

TEST(SpinEdit, EveryTextChangeIsAChange) {
    ctl::SpinEdit se;
    QSignalSpy spy(&se, &ctl::SpinEdit::changed);
    se.setValue(5);
    se.setRawText(QStringLiteral("x"));
    EXPECT_EQ(spy.count(), 2);
}

TEST(Controls, LookupsFailLoudly) {
    ctl::Controls c;
    auto* cb = new ctl::ComboList;
    cb->setObjectName(QStringLiteral("cbStarterType"));
    c.add(cb);
    EXPECT_EQ(c.combo(QStringLiteral("cbStarterType")), cb);
    EXPECT_THROW(c.spin(QStringLiteral("cbStarterType")), ctl::MissingControl);
    EXPECT_THROW(c.combo(QStringLiteral("cbStarterTyp")), ctl::MissingControl);
    auto* again = new ctl::ComboList;
    again->setObjectName(QStringLiteral("cbStarterType"));
    EXPECT_THROW(c.add(again), ctl::MissingControl);
    delete cb;
    delete again;
}

TEST(Controls, ComboTriCheckAndGroup) {
    ctl::ComboList cb;
    cb.setItems({" None", " DOL", " Star/Delta"});
    EXPECT_EQ(cb.itemIndex(), -1);
    QSignalSpy spy(&cb, &QComboBox::currentIndexChanged);
    cb.setItemIndexQuiet(2);
    EXPECT_EQ(cb.itemIndex(), 2);
    cb.setItemIndexQuiet(7); // past the end selects nothing
    EXPECT_EQ(cb.itemIndex(), -1);
    EXPECT_EQ(spy.count(), 0);

    ctl::TriCheck box;
    box.setTristate(true);
    box.setCheckState(Qt::PartiallyChecked);
    EXPECT_FALSE(box.isTicked());
    box.setCheckState(Qt::Checked);
    EXPECT_TRUE(box.isTicked());

    ctl::CaptionGroup g(QStringLiteral(" Control Logic Functions"));
    g.setEnding(ctl::CaptionGroup::UserSettings);
    EXPECT_EQ(g.caption(), QStringLiteral(" Control Logic Functions - User Settings"));
}

// A list is as wide as Qt's own list sized by its minimum contents length
// with room for an icon, for short, long and over-long items, and after a
// change of font.
TEST(Controls, ComboListSizedLikeQtsMinimumContentsLengthWithIcon) {
    const QStringList cases[] = {
        {}, {" A"}, {" None", " DOL", " Star/Delta"}, {QString(60, u'w')}, {" Pulse Generator Output 1", " Off"}};
    for (const QStringList& items : cases) {
        ctl::ComboList cb;
        cb.setItems(items);
        QComboBox qt;
        qt.addItems(items);
        qt.setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        qt.setMinimumContentsLength(cb.minimumContentsLength());
        EXPECT_EQ(cb.sizeHint(), qt.sizeHint()) << items.join(u'|').toStdString();
        EXPECT_EQ(cb.minimumSizeHint(), qt.minimumSizeHint()) << items.join(u'|').toStdString();
        QFont big = cb.font();
        big.setPointSize(big.pointSize() * 2);
        cb.setFont(big);
        qt.setFont(big);
        EXPECT_EQ(cb.sizeHint(), qt.sizeHint()) << items.join(u'|').toStdString();
    }
}

namespace {
// Counts one kind of event a widget receives.
struct EventCount : QObject {
    EventCount(QObject* watched, QEvent::Type type) : type(type) { watched->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == type)
            ++count;
        return false;
    }
    QEvent::Type type;
    int count = 0;
};
} // namespace

// Live values change a field several times a second: a new text repaints the
// field only, the same text not even that, and the page is never laid out again.
TEST(Memo, NewTextRepaintsTheFieldOnlyAndNeverRelaysThePage) {
    QWidget page;
    auto* box = new QVBoxLayout(&page);
    auto* field = new ctl::Memo;
    box->addWidget(field);
    page.show();
    QCoreApplication::processEvents();
    EventCount layouts(&page, QEvent::LayoutRequest);
    EventCount paints(field, QEvent::Paint);

    for (const char* text : {"1", "22", "333 A long value that does not fit the field at all"}) {
        paints.count = 0;
        field->setText(QString::fromLatin1(text));
        QCoreApplication::processEvents();
        EXPECT_EQ(paints.count, 1) << text;
        field->setText(QString::fromLatin1(text));
        QCoreApplication::processEvents();
        EXPECT_EQ(paints.count, 1) << "same text again: " << text;
    }
    EXPECT_EQ(layouts.count, 0);
}

// The live instruments paint their own background: a new value repaints the
// instrument, never the group or page behind it.
TEST(Instruments, NewValueDoesNotRepaintWhatLiesBehind) {
    QWidget page;
    auto* box = new QVBoxLayout(&page);
    auto* gauge = new ctl::AngularGauge;
    auto* display = new ctl::AnalogDisplay;
    box->addWidget(gauge);
    box->addWidget(display);
    page.show();
    QCoreApplication::processEvents();
    EventCount behind(&page, QEvent::Paint);
    EventCount gaugePaints(gauge, QEvent::Paint);
    EventCount displayPaints(display, QEvent::Paint);
    for (double v : {10.0, 55.5, 90.0}) {
        gauge->setPosition(v);
        display->setValue(v);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(gaugePaints.count, 3);
    EXPECT_EQ(displayPaints.count, 3);
    EXPECT_EQ(behind.count, 0);
}

// A read-out keeps the shaped texts of its last values: whatever it shows,
// after any run of values and a change of font, is what a plain label with
// the same text draws.
TEST(Instruments, ReadOutDrawsWhatALabelDraws) {
    ctl::AnalogDisplay display;
    QLabel label;
    label.setFrameShape(display.frameShape());
    label.setFrameShadow(display.frameShadow());
    label.setAlignment(display.alignment());
    label.setAutoFillBackground(true);
    auto same = [&](const char* what) {
        label.setFixedSize(display.size());
        label.setFont(display.font());
        label.setText(display.text());
        EXPECT_TRUE(display.grab().toImage() == label.grab().toImage())
            << what << " " << qPrintable(display.text());
    };
    display.setPrecision(2);
    for (double v : {0.0, 12.5, 1234.56, -7.25, 12.5, 99999.99})
        display.setValue(v), same("value");
    for (int larger : {1, 3, 6}) {
        QFont big = display.font();
        big.setPointSize(big.pointSize() + larger);
        display.setFont(big);
        display.setFixedSize(display.width() + 7 * larger, display.height() + 2 * larger + 1);
        for (double v : {12.5, 3.14})
            display.setValue(v), same("larger font");
    }
    display.setEnabled(false);
    label.setEnabled(false);
    same("greyed");
}

namespace {
// What the window shows on the screen (its backing store), not a fresh render.
QImage onScreen(QWidget& w) {
    QCoreApplication::processEvents();
    return w.screen()->grabWindow(w.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}
} // namespace

// Fields and gauges keep the texts they drew and repaint only what a new
// value changes: after any run of values, texts and font changes the screen
// shows exactly what a field or gauge painted afresh shows.
TEST(Instruments, KeptTextsAndPartialRepaintsShowWhatAFreshPaintShows) {
    auto make = [](QWidget& window, ctl::AngularGauge*& gauge, ctl::Memo*& field) {
        auto* box = new QVBoxLayout(&window);
        gauge = new ctl::AngularGauge;
        field = new ctl::Memo;
        box->addWidget(gauge);
        box->addWidget(field);
        window.resize(220, 240);
        window.show();
    };
    QWidget window;
    ctl::AngularGauge* gauge;
    ctl::Memo* field;
    make(window, gauge, field);
    gauge->setUnit(QStringLiteral("%"));
    QFont big = window.font();
    big.setPointSize(big.pointSize() * 2);
    for (double v : {10.0, 95.5, 33.0, 10.0, 120.0}) {
        gauge->setPosition(v);
        field->setText(QString::number(v));
        onScreen(window);
    }
    field->setFont(big);
    gauge->setFont(big);
    for (double v : {0.0, 95.5, 10.0, 57.25}) {
        gauge->setPosition(v);
        field->setText(QString::number(v));
        onScreen(window);
    }
    field->setText(QStringLiteral("57.25\nsecond line"));

    QWidget fresh;
    ctl::AngularGauge* freshGauge;
    ctl::Memo* freshField;
    make(fresh, freshGauge, freshField);
    freshGauge->setUnit(QStringLiteral("%"));
    freshGauge->setPosition(57.25);
    freshGauge->setFont(big);
    freshField->setFont(big);
    freshField->setText(QStringLiteral("57.25\nsecond line"));
    const QImage shown = onScreen(window);
    ASSERT_FALSE(shown.isNull());
    EXPECT_TRUE(shown == onScreen(fresh));
}

// A one-line value is kept as a picture of itself: after any run of values,
// colours, fonts, sizes and the disabled state the screen shows exactly the
// text drawn straight onto the field.
TEST(Memo, KeptPicturesShowWhatTextDrawnStraightShows) {
    auto make = [](QWidget& window) {
        auto* box = new QVBoxLayout(&window);
        auto* field = new ctl::Memo;
        box->addWidget(field);
        window.resize(160, 40);
        window.show();
        return field;
    };
    QWidget window, straight;
    ctl::Memo* field = make(window);
    ctl::Memo* reference = make(straight);
    drawTextStraight(reference);

    QFont big = window.font();
    big.setPointSize(big.pointSize() * 2);
    const std::vector<std::pair<const char*, std::function<void(ctl::Memo*)>>> steps = {
        {"a value", [](ctl::Memo* f) { f->setText(QStringLiteral("12.5")); }},
        {"another", [](ctl::Memo* f) { f->setText(QStringLiteral("7")); }},
        {"the first again", [](ctl::Memo* f) { f->setText(QStringLiteral("12.5")); }},
        {"another ink",
         [](ctl::Memo* f) {
             QPalette p = f->palette();
             p.setColor(QPalette::Text, Qt::red);
             f->setPalette(p);
         }},
        {"a larger font", [&](ctl::Memo* f) { f->setFont(big); }},
        {"a wider field", [](ctl::Memo* f) { f->window()->resize(260, 60); }},
        {"disabled", [](ctl::Memo* f) { f->setEnabled(false); }},
        {"a value while disabled", [](ctl::Memo* f) { f->setText(QStringLiteral("-3.25")); }},
    };
    for (const auto& [what, step] : steps) {
        SCOPED_TRACE(what);
        step(field);
        step(reference);
        const QImage shown = onScreen(window);
        ASSERT_FALSE(shown.isNull());
        EXPECT_TRUE(shown == onScreen(straight));
    }
}

// The link-activity bar paints only the mark it gains on a tick; over its
// rounds (growing, starting again) it shows what a bar painted afresh shows.
TEST(Instruments, LinkActivityBarShowsWhatAFreshPaintShows) {
    auto make = [](QWidget& window) {
        auto* bar = new ctl::LinkStatusBar;
        (new QVBoxLayout(&window))->addWidget(bar);
        window.resize(300, 40);
        window.show();
        return bar;
    };
    QWidget window;
    ctl::LinkStatusBar* bar = make(window);
    for (int activity = 0; activity <= 230; activity += 10) {
        bar->setLinkActivity(activity > 100 ? (activity > 210 ? activity - 220 : activity - 110) : activity);
        onScreen(window);
    }
    EXPECT_EQ(bar->linkActivity(), 10);
    QWidget fresh;
    make(fresh)->setLinkActivity(10);
    EXPECT_TRUE(onScreen(window) == onScreen(fresh));
}

TEST(Memo, LinesAndCopy) {
    ctl::Memo m;
    EXPECT_EQ(m.lines(), QStringList());
    m.setLines({QStringLiteral("100"), QStringLiteral("Event 3 of 200")});
    EXPECT_EQ(m.text(), QStringLiteral("100\nEvent 3 of 200"));
    EXPECT_EQ(m.line(1), QStringLiteral("Event 3 of 200"));
    EXPECT_EQ(m.line(2), QString());
    m.clear();
    EXPECT_EQ(m.lines(), QStringList());

    // The scrolling kind shows the same text in its view.
    ctl::ScrollMemo list;
    list.setLines({QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_EQ(list.view()->toPlainText(), QStringLiteral("a\nb"));
    EXPECT_EQ(list.lines(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    list.appendPlainText(QStringLiteral("c")); // a log grows line by line
    EXPECT_EQ(list.view()->toPlainText(), QStringLiteral("a\nb\nc"));
    EXPECT_EQ(list.line(2), QStringLiteral("c"));

    // Ctrl+C copies the whole value, as the text box it replaces did.
    m.setText(QStringLiteral("40012345"));
    QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    QCoreApplication::sendEvent(&m, &copy);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("40012345"));
}

TEST(Controls, RefsFailLoudlyOrFindControlsMadeLater) {
    ctl::Controls c;
    QWidget owner;
    auto make = [&](QWidget* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        c.add(w);
        return w;
    };
    ctl::ControlRef<ctl::Memo> serial(c, QStringLiteral("mbSerialNum"));
    ctl::ControlRef<QObject> copy(c, QStringLiteral("ebIR_Level"));
    EXPECT_THROW(serial.get(), ctl::MissingControl);
    EXPECT_EQ(copy.find(), nullptr);

    // Made after the first look: found on the next.
    QWidget* memo = make(new ctl::Memo(&owner), "mbSerialNum");
    QWidget* edit = make(new QLineEdit(&owner), "ebIR_Level");
    EXPECT_EQ(serial.get(), memo);
    EXPECT_EQ(copy.find(), edit);
    // The wrong kind fails loudly, like the typed lookups.
    EXPECT_THROW((ctl::ControlRef<ctl::Memo>(c, QStringLiteral("ebIR_Level")).get()), ctl::MissingControl);
}
