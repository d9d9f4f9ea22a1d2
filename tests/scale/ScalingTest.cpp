// Every page at 100, 150 and 200 % on a 1366x768 laptop screen (logical
// pixels) and on a 3840x2160 one (physical pixels), and with the desktop's text
// made larger: the window fits the screen without being squeezed, a page's
// contents are never squeezed (the page scrolls instead), no caption is cut off
// by its control's rectangle and no control lies over another. The screens are
// those of screens.json (the offscreen platform's configfile, which CTest
// passes). With VQ_SCREENSHOTS=DIR each page is also saved as the window shows
// it, DIR/<case>/<nn>-<page>.png, and a page that scrolls also whole,
// <nn>-<page>-whole.png (scripts/scaling-screenshots.sh).
#include "support/Fixture.h"

#include "controls/Widgets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFocusFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSet>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolButton>
#include <cmath>

namespace {

// One run of the page test. scale is the device pixel ratio the test expects of the window on that
// screen; text multiplies the application font's point size and may be left out, which keeps the
// font as it is.
struct ScreenCase {
    const char* screen; // its name in screens.json
    qreal scale;
    qreal text = 1.0; // the system font's size, as the desktop's text size setting makes it
};
// The last two rows use screens already listed, with a larger font only. At scale 1.0 they show
// what bigger text does to the layout without any change in pixel density.
const ScreenCase kScreens[] = {
    {"laptop-100", 1.0}, {"laptop-150", 1.5}, {"laptop-200", 2.0},      {"4k-100", 1.0},
    {"4k-150", 1.5},     {"4k-200", 2.0},     {"laptop-100", 1.0, 1.5}, {"4k-100", 1.0, 2.0},
};

// "laptop-150", "4k-100-text-200": the test's name and the screenshots' folder.
QString caseName(const ScreenCase& c) {
    QString name = QString::fromLatin1(c.screen);
    // Without the suffix "laptop-100" and "4k-100" would each occur twice, and a suite's parameter
    // names must be unique. For {"laptop-100", 1.0, 1.5} the result is "laptop-100-text-150".
    if (c.text != 1.0) name += QStringLiteral("-text-%1").arg(qRound(c.text * 100));
    return name;
}
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ScreenCase. Failures then name the case instead of dumping its bytes.
void PrintTo(const ScreenCase& c, std::ostream* os) {
    *os << caseName(c).toStdString();
}

// What a caption shows: "&&" is an ampersand, a single "&" marks the Alt letter.
QString shownText(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Steps over the marker and lets the next line copy what follows it: "&File" gives "File",
        // "A && B" gives "A & B". An ampersand at the very end has nothing to mark and is kept.
        if (text[i] == u'&' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

// Its name, or its caption and where it is.
QString nameOf(const QWidget* w) {
    if (!w->objectName().isEmpty())
        return w->objectName();
    QString caption;
    if (auto* l = qobject_cast<const QLabel*>(w))
        caption = QStringLiteral("\"%1\" ").arg(l->text());
    else if (auto* b = qobject_cast<const QAbstractButton*>(w))
        caption = QStringLiteral("\"%1\" ").arg(b->text());
    // The nearest named ancestor tells where an unnamed widget sits. If no ancestor has a name,
    // the caption alone must do, and for other kinds of widget that is empty.
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (!p->objectName().isEmpty())
            return caption + QStringLiteral("in ") + p->objectName();
    return caption;
}

QString sizeText(const QSize& s) {
    return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
}

QString cut(const QWidget* w, const QString& text, const QSize& needs, const QSize& has) {
    // The five values go into one arg() call, which fills the places in a single pass. A caption
    // that itself holds "%1" is therefore not taken for a place.
    return QStringLiteral("%1 %2 \"%3\" needs %4, has %5")
        .arg(QString::fromLatin1(w->metaObject()->className()), nameOf(w), text, sizeText(needs),
             sizeText(has));
}

// The room a label has for its text, as QLabel paints it.
QRect labelRoom(const QLabel* l) {
    QRect cr = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    int indent = l->indent();
    // A negative indent means that QLabel works it out itself: with a frame, half the width of an
    // "x" less the margin, so 3 for an "x" of 7 and no margin. Without a frame it stays negative
    // and the next test skips it.
    if (indent < 0 && l->frameWidth()) indent = l->fontMetrics().horizontalAdvance(u'x') / 2 - l->margin();
    if (indent > 0) {
        // The indent counts only at an edge the text is aligned to. Centred text loses no room to
        // it.
        const Qt::Alignment a = l->alignment();
        if (a & Qt::AlignLeft) cr.setLeft(cr.left() + indent);
        if (a & Qt::AlignRight) cr.setRight(cr.right() - indent);
        if (a & Qt::AlignTop) cr.setTop(cr.top() + indent);
        if (a & Qt::AlignBottom) cr.setBottom(cr.bottom() - indent);
    }
    return cr;
}

// Why the widget's caption does not fit it, or nothing.
QString clipped(const QWidget* w) {
    // Each kind of control below gets its own estimate of the room its text has and the size the
    // text needs. A text that is too wide or too high comes back as a line from cut(); an empty
    // string means that nothing was found.
    const QFontMetrics fm = w->fontMetrics();
    if (auto* l = qobject_cast<const QLabel*>(w)) {
        if (l->text().isEmpty() || !l->pixmap().isNull()) return {};
        const QRect room = labelRoom(l);
        QSize needs;
        if (l->textFormat() == Qt::RichText ||
            (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()))) {
            // Font metrics would measure the tags as if they were text, so rich text is laid out
            // in a document. The document's own margin is set to 0, as it would otherwise count as
            // text, and sizes are rounded up so that a fraction of a pixel too much still shows.
            QTextDocument doc;
            doc.setDefaultFont(l->font());
            doc.setDocumentMargin(0);
            doc.setHtml(l->text());
            if (l->wordWrap()) doc.setTextWidth(room.width());
            needs = QSize(int(std::ceil(doc.idealWidth())), int(std::ceil(doc.size().height())));
        } else {
            // With word wrap a long text breaks at the room's width and shows up as too much
            // height instead. An ampersand marks a letter only when the label has a buddy;
            // otherwise it is drawn and must be measured.
            const int flags = int(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0) |
                              (l->buddy() ? Qt::TextShowMnemonic : 0);
            needs = fm.boundingRect(room, flags, l->text()).size();
        }
        if (needs.width() > room.width() || needs.height() > room.height())
            return cut(w, l->text(), needs, room.size());
        return {};
    }
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
        if (b->text().isEmpty()) return {};
        // The button's own initStyleOption() is protected, so the option is filled by hand with
        // what the style needs to place the contents.
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        opt.icon = b->icon();
        opt.iconSize = b->iconSize();
        QRect room;
        if (qobject_cast<const QCheckBox*>(b))
            room = b->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, b);
        else if (qobject_cast<const QRadioButton*>(b))
            room = b->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, b);
        else if (auto* push = qobject_cast<const QPushButton*>(b)) {
            // A style may keep a border for the default button's frame or treat a flat button
            // differently, so these features must be set before it is asked for the contents
            // rectangle.
            if (push->autoDefault()) opt.features |= QStyleOptionButton::AutoDefaultButton;
            if (push->isFlat()) opt.features |= QStyleOptionButton::Flat;
            room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
            if (push->menu())
                room.setRight(room.right() -
                              b->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &opt, b));
        } else if (auto* tool = qobject_cast<const QToolButton*>(b)) {
            if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly) return {};
            const int frame = b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, b);
            room = b->rect().adjusted(frame, frame, -frame, -frame);
        } else {
            return {};
        }
        // The mnemonic flag keeps the "&" marker out of the width. An icon adds its width and a
        // gap of 4: one of 16 pixels takes 20 from the room for the text.
        QSize needs = fm.size(Qt::TextShowMnemonic, b->text());
        if (!b->icon().isNull()) needs.rwidth() += b->iconSize().width() + 4;
        if (needs.width() > room.width() || needs.height() > room.height())
            return cut(w, b->text(), needs, room.size());
        return {};
    }
    if (auto* g = qobject_cast<const QGroupBox*>(w)) {
        if (g->title().isEmpty()) return {};
        QStyleOptionGroupBox opt;
        opt.initFrom(g);
        // The title is measured as it is shown, without its "&" markers, so that these do not add
        // to its width.
        opt.text = shownText(g->title());
        opt.lineWidth = 1;
        opt.textAlignment = g->alignment();
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (g->isCheckable()) opt.subControls |= QStyle::SC_GroupBoxCheckBox;
        if (g->isFlat()) opt.features |= QStyleOptionFrame::Flat;
        QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
        // A checkable box has its indicator beside the title, and the two must fit together.
        if (g->isCheckable())
            label |= g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxCheckBox, g);
        // The position matters as well as the size, because the title starts some way in from the
        // left. A title 90 wide at x 20 in a box 100 wide is reported as needing 110, although 90
        // alone would fit.
        if (!g->rect().contains(label))
            return cut(w, g->title(), label.size() + QSize(label.left(), 0), g->size());
        return {};
    }
    if (auto* led = qobject_cast<const ctl::Led*>(w)) {
        if (led->centerText().isEmpty()) return {};
        // A round lamp has the chord at the height of the text's ink; a
        // rectangular one its inside.
        const QSize text = fm.tightBoundingRect(led->centerText()).size();
        int room = w->width() - 2;
        if (!led->isRectangular()) {
            // Example: a lamp of 22x22 has r = 10. Ink 12 high gives h = 6 and a chord of 2 *
            // sqrt(100 - 36) = 16. Ink as high as the circle or higher leaves no room, which also
            // keeps the root from going negative.
            const double r = (qMin(w->width(), w->height()) - 2) / 2.0;
            const double h = text.height() / 2.0;
            room = h < r ? int(2 * std::sqrt(r * r - h * h)) : 0;
        }
        if (text.width() > room) return cut(w, led->centerText(), text, QSize(room, w->height()));
        return {};
    }
    if (auto* memo = qobject_cast<const ctl::Memo*>(w)) {
        // A scrolling memo scrolls; a plain one shows what fits its inside.
        if (qobject_cast<const ctl::ScrollMemo*>(w) || memo->text().isEmpty()) return {};
        // The text is taken to have 3 pixels free at each side and 1 above and below. It is
        // measured without the mnemonic flag, so an "&" counts as a character, and line breaks add
        // to the height.
        const QRect room = memo->contentsRect().adjusted(3, 1, -3, -1);
        const QSize needs = fm.size(0, memo->text());
        if (needs.width() > room.width() || needs.height() > room.height())
            return cut(w, memo->text(), needs, room.size());
        return {};
    }
    return {};
}

// Containers whose children are laid side by side (not a control's own parts).
bool holdsControls(const QWidget* w) {
    // The exact class name is compared because a cast would also accept subclasses: QLabel is a
    // QFrame, for one. Group boxes are accepted with their subclasses.
    const char* cls = w->metaObject()->className();
    return qobject_cast<const QGroupBox*>(w) || qstrcmp(cls, "QWidget") == 0 || qstrcmp(cls, "QFrame") == 0;
}

// Compares the direct children of one container pair by pair; their geometries share the parent's
// coordinates. The test calls it for each visible widget, which is how nested containers are
// reached.
QStringList overlapping(const QWidget* parent) {
    QStringList out;
    if (!holdsControls(parent)) return out;
    QList<const QWidget*> kids;
    for (const QObject* o : parent->children()) {
        auto* k = qobject_cast<const QWidget*>(o);
        // A child that is a window has its geometry in screen coordinates and cannot be compared
        // here. A focus frame is meant to lie around another control, so it would be reported
        // wrongly.
        if (k && k->isVisible() && !k->isWindow() && !qobject_cast<const QFocusFrame*>(k)) kids.append(k);
    }
    // Starting j after i reports a pair once and never compares a control with itself. Controls
    // that only touch do not intersect: with x from 0 to 9 and from 10 to 19 they share no pixel.
    for (qsizetype i = 0; i < kids.size(); ++i)
        for (qsizetype j = i + 1; j < kids.size(); ++j)
            if (kids[i]->geometry().intersects(kids[j]->geometry()))
                out << QStringLiteral("%1 %2 overlaps %3 %4")
                           .arg(QString::fromLatin1(kids[i]->metaObject()->className()), nameOf(kids[i]),
                                QString::fromLatin1(kids[j]->metaObject()->className()), nameOf(kids[j]));
    return out;
}

} // namespace

// Runs the form fixture under one ScreenCase. The font belongs to the whole application, so it is
// changed before the base set-up and put back after the form is gone.
class ScalingTest : public FormFixture, public ::testing::WithParamInterface<ScreenCase> {
  protected:
    void SetUp() override {
        m_font = QApplication::font();
        QFont larger = m_font;
        // Based on the font saved just before, so 9 points at 1.5 become 13.5. Were the old font
        // not restored in TearDown, the factors of successive cases would multiply.
        larger.setPointSizeF(m_font.pointSizeF() * GetParam().text);
        QApplication::setFont(larger);
        FormFixture::SetUp();
    }
    void TearDown() override {
        // The form goes first, so that restoring the font does not lay it out once more.
        form.reset();
        QApplication::setFont(m_font);
    }
    QFont m_font;
    QScreen* screenNamed(const QString& name) {
        for (QScreen* s : QGuiApplication::screens())
            if (s->name() == name) return s;
        return nullptr;
    }
};

TEST_P(ScalingTest, EveryPageFitsWithNoCaptionCutAndNoControlOverAnother) {
    const ScreenCase c = GetParam();
    QScreen* screen = screenNamed(QString::fromLatin1(c.screen));
    ASSERT_TRUE(screen) << "no screen " << c.screen
                        << ": run with QT_QPA_PLATFORM=offscreen:configfile=<build>/tests/scale-screens.json";
    const QRect avail = screen->availableGeometry();

    // Every page, the ones shown only on unlock or by revision included.
    QTabWidget* tabs = form->shell().PageControl1;
    for (int i = 0; i < tabs->count(); ++i)
        tabs->setTabVisible(i, true);
    // The screen and a place on it are set before the window is shown, so that it opens with that
    // screen's pixel ratio. Events are processed before fitOnScreen() and after it, to let the
    // layout settle each time before it is measured.
    form->setScreen(screen);
    form->setGeometry(QRect(avail.topLeft(), TForm1::kStartSize));
    form->show();
    QCoreApplication::processEvents();
    form->fitOnScreen();
    QCoreApplication::processEvents();
    ASSERT_EQ(form->screen(), screen);
    EXPECT_DOUBLE_EQ(form->devicePixelRatioF(), c.scale);

    // Problems are collected rather than failing at once, so a single run lists what is wrong
    // across the pages of this case.
    QStringList problems;
    // The frame's rectangle is used, so the title bar and borders must fit the available area too.
    if (!avail.contains(form->frameGeometry()))
        problems << QStringLiteral("window %1 is not inside the screen's %2")
                        .arg(sizeText(form->frameGeometry().size()), sizeText(avail.size()));
    if (form->width() < form->minimumSizeHint().width() || form->height() < form->minimumSizeHint().height())
        problems << QStringLiteral("window %1 is below its minimum %2")
                        .arg(sizeText(form->size()), sizeText(form->minimumSizeHint()));

    const QString shots = qEnvironmentVariable("VQ_SCREENSHOTS");
    if (!shots.isEmpty()) {
        ASSERT_TRUE(QDir().mkpath(QDir(shots).filePath(caseName(c))));
    }
    // Widgets outside the tabs are visible with each page and would be reported again each time. A
    // message already seen is dropped, so it stands under the first page that showed it.
    QSet<QString> seen;
    for (int i = 0; i < tabs->count(); ++i) {
        // A page is visible only while it is current. The events processed next give it its layout
        // before anything is measured.
        tabs->setCurrentIndex(i);
        QCoreApplication::processEvents();
        const QString page = tabs->widget(i)->objectName();
        if (auto* area = qobject_cast<QScrollArea*>(tabs->widget(i)); area && area->widget()) {
            // The scroll area itself may be smaller than its contents; the widget inside must
            // still get at least its minimum size.
            const QSize least = area->widget()->minimumSizeHint();
            if (area->widget()->width() < least.width() || area->widget()->height() < least.height())
                problems << QStringLiteral("%1: contents %2 squeezed below their minimum %3")
                                .arg(page, sizeText(area->widget()->size()), sizeText(least));
        }
        for (QWidget* w : form->findChildren<QWidget*>()) {
            // Hidden widgets have no layout worth judging, and a child that is a window of its own
            // is not part of this page.
            if (!w->isVisible() || w->window() != form.get()) continue;
            QStringList found = overlapping(w);
            if (const QString why = clipped(w); !why.isEmpty()) found << why;
            const QString where = tabs->widget(i)->isAncestorOf(w) ? page : QStringLiteral("window");
            for (const QString& f : found)
                if (!seen.contains(f)) {
                    seen.insert(f);
                    problems << where + QStringLiteral(": ") + f;
                }
        }
        if (!shots.isEmpty()) {
            // The number starts at 1 and has two digits, so the files sort in the order of the
            // tabs: the third page begins with "03-".
            const QString file = QStringLiteral("%1/%2/%3-%4.png")
                                     .arg(shots, caseName(c))
                                     .arg(i + 1, 2, 10, QLatin1Char('0'))
                                     .arg(page);
            EXPECT_TRUE(form->grab().save(file)) << file.toStdString();
            // A page that scrolls is also saved whole.
            auto* area = qobject_cast<QScrollArea*>(tabs->widget(i));
            // The inner widget's geometry is relative to the viewport, so any part outside the
            // viewport's rectangle means that the page scrolls. Grabbing the inner widget itself
            // then draws the parts scrolled out of view too.
            if (area && area->widget() && !area->viewport()->rect().contains(area->widget()->geometry())) {
                const QString whole =
                    QString(file).replace(QStringLiteral(".png"), QStringLiteral("-whole.png"));
                EXPECT_TRUE(area->widget()->grab().save(whole)) << whole.toStdString();
            }
        }
    }
    EXPECT_TRUE(problems.isEmpty()) << caseName(c).toStdString() << ", " << problems.size() << " problems:\n"
                                    << problems.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Screens, ScalingTest, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) {
                             // GoogleTest allows only letters, digits and underscores here, so
                             // "4k-100-text-200" becomes "4k_100_text_200".
                             return caseName(info.param).replace(u'-', u'_').toStdString();
                         });
