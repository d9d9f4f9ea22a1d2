// The interactive start shows the window with the Actual page built and the
// other pages left for later: whatever first needs them builds them, and the
// window then is the one a start that builds everything at once makes.
#include "support/Fixture.h"

#include "controls/Controls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <functional>
#include <map>

namespace {

struct Window {
    QTemporaryDir dir;
    ctl::ScriptedDialogs dialogs;
    std::unique_ptr<TForm1> form;
    CapturePort* capture = nullptr;

    explicit Window(bool defer) {
        QFile f(dir.filePath(QStringLiteral("AuditDetails.dat")));
        if (f.open(QIODevice::WriteOnly))
            f.write("Site A\nSite B\nReason X\nSub C\nMCC D\nFG E\n2024\n7\n15\n");
        f.close();
        TForm1::Options o;
        o.dataDir = dir.path();
        o.dialogs = &dialogs;
        o.runTimers = false;
        o.deferPages = defer;
        form = std::make_unique<TForm1>(o);
        form->ComPort1().setFactory([this](const QString&) {
            auto p = std::make_unique<CapturePort>();
            capture = p.get();
            return p;
        });
    }
    // Looks without asking the lookup by name, which would build the pages.
    bool made(const char* name) const {
        return form->findChild<QObject*>(QString::fromLatin1(name)) != nullptr;
    }
};

// What a user, a reader or the relay finds of a control.
QString signature(const QWidget* w) {
    QString text;
    if (const auto* b = qobject_cast<const QAbstractButton*>(w)) text = b->text();
    return QStringLiteral("%1 %2 in %3 name=%4 unit=%5 text=%6 focus=%7")
        .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(),
             w->parentWidget() ? w->parentWidget()->objectName() : QString(), w->accessibleName(),
             w->accessibleDescription(), text)
        .arg(int(w->focusPolicy()));
}

std::map<QString, QString> signatures(const QWidget& window) {
    std::map<QString, QString> out;
    for (const QWidget* w : window.findChildren<QWidget*>())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            out[w->objectName()] = signature(w);
    return out;
}

} // namespace

TEST(DeferredPagesTest, TheFirstNeedBuildsTheOtherPages) {
    struct Need {
        const char* what;
        std::function<void(Window&)> act;
    } needs[] = {
        {"the system timer's tick", [](Window& w) { w.form->tmrSystemTimer(); }},
        {"a key press",
         [](Window& w) {
             QKeyEvent key(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
             QApplication::sendEvent(w.form.get(), &key);
         }},
        {"a mouse press on the tabs",
         [](Window& w) {
             QTabBar* tabs = w.form->shell().PageControl1->tabBar();
             QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), tabs->mapToGlobal(QPointF(2, 2)),
                               Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(tabs, &press);
         }},
        {"a control asked for by name",
         [](Window& w) { w.form->shell().controls.widget(QStringLiteral("seV_LimHi")); }},
        {"another page shown", [](Window& w) { w.form->shell().PageControl1->setCurrentIndex(1); }},
        {"the port opening", [](Window& w) { w.form->Connect1Click(); }},
        {"closing the window", [](Window& w) { w.form->close(); }},
    };
    {
        // Nothing needed them: the window goes without ever building them.
        Window unused(/*defer*/ true);
        EXPECT_FALSE(unused.form->pagesBuilt());
    }
    for (const Need& need : needs) {
        SCOPED_TRACE(need.what);
        Window w(/*defer*/ true);
        EXPECT_FALSE(w.form->pagesBuilt());
        // The Actual page is whole, the clock's, user detail's and supply
        // fields included; the Settings page's editors are not made yet.
        for (const char* name :
             {"mbIR_Level", "mbDate", "mbTime", "mbUserName", "mbDriveID", "mbFreqSelector"})
            EXPECT_TRUE(w.made(name)) << name;
        EXPECT_FALSE(w.made("seV_LimHi"));
        need.act(w);
        EXPECT_TRUE(w.form->pagesBuilt());
        EXPECT_TRUE(w.made("seV_LimHi"));
    }
}

// Where each named control of the Actual page sits.
std::map<QString, QRect> actualPlaces(TForm1& form) {
    std::map<QString, QRect> out;
    for (const QWidget* w : form.findChild<QWidget*>(QStringLiteral("tsActual"))->findChildren<QWidget*>())
        // Qt's own parts share their names.
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            out[w->objectName()] = w->geometry();
    return out;
}

TEST(DeferredPagesTest, BuiltLaterTheWindowIsTheWindowBuiltAtOnce) {
    Window atOnce(/*defer*/ false), later(/*defer*/ true);
    EXPECT_TRUE(atOnce.form->pagesBuilt());
    for (TForm1* f : {atOnce.form.get(), later.form.get()}) {
        f->resize(1126, 800);
        f->show();
    }
    QCoreApplication::processEvents();
    // Shown before the other pages are built, the Actual page already looks
    // as it does after: nothing moves when they are.
    const auto shownFirst = actualPlaces(*later.form);
    EXPECT_FALSE(later.form->pagesBuilt());
    later.form->ensurePagesBuilt();
    QCoreApplication::processEvents();
    EXPECT_EQ(actualPlaces(*later.form), shownFirst);
    EXPECT_EQ(actualPlaces(*atOnce.form), shownFirst);
    EXPECT_EQ(later.form->shell().controls.names().size(), atOnce.form->shell().controls.names().size());

    // Every named control in the same place with the same name for a
    // reader, the same Alt letter and the same focus.
    const auto built = signatures(*atOnce.form), deferred = signatures(*later.form);
    EXPECT_EQ(deferred.size(), built.size());
    for (const auto& [name, sig] : built) {
        const auto it = deferred.find(name);
        ASSERT_NE(it, deferred.end()) << name.toStdString();
        EXPECT_EQ(it->second, sig);
    }
    QStringList menus, laterMenus;
    for (QAction* a : atOnce.form->menuBar()->actions())
        menus << a->text();
    for (QAction* a : later.form->menuBar()->actions())
        laterMenus << a->text();
    EXPECT_EQ(laterMenus, menus);
}
