/*
 * Connects the logic, starter and relay blocks to the rest of the program: record decoders, page
 * changes and the starter type selector. Incoming records reach the blocks through the dispatcher,
 * while showing a page makes its block refresh the layout. The blocks are created first because
 * everything after them captures them or looks up their selectors.
 */
#include "config/Install.h"
#include "link/Dispatcher.h"
#include "link/Shell.h"
#include "config/LogicBlock.h"
#include "config/RelaysBlock.h"
#include "config/StarterBlock.h"
#include "controls/Widgets.h"

#include <QTabWidget>

#if __has_include("config/Settings.h")
#include "config/Settings.h"
#define VQ_HAVE_SETTINGS_PAGE 1
#endif

namespace config {

void installLogicStarter(Shell& s) {
    auto* logic = new LogicBlock(s);
    auto* starter = new StarterBlock(s);

    rlink::Dispatcher& d = *s.dispatcher;
    d.setDecoder("W", [logic](const rlink::RecordReader& r) { logic->decode(r); });
    d.setDecoder("Q", [starter](const rlink::RecordReader& r) { starter->decode(r); });
    // Relay records have no block object; applyRecord picks the page's selectors from the starter
    // type at the moment a record arrives.
    d.setDecoder("O", [&s](const rlink::RecordReader& r) { relays::applyRecord(s, r); });

    // Every relay coil selector starts at "Zero ('0')".
    for (const relays::CoilRow& c : relays::kCoils) {
        s.controls.combo(QString::fromLatin1(c.logicCoil))->setItemIndexQuiet(0);
        s.controls.combo(QString::fromLatin1(c.starterCoil))->setItemIndexQuiet(0);
    }

    // Page layouts follow the starter type and the settings page when shown.
    QObject::connect(s.PageControl1, &QTabWidget::currentChanged, logic, [&s, logic, starter] {
        const QString page = s.activePage();
        if (page == QLatin1String("tsLogic"))
            logic->tsLogicShow();
        else if (page == QLatin1String("tsStarters"))
            starter->tsStartersShow();
    });
    // The settings page runs the starter-type captions when its type changes.
    bool captionsHooked = false;
#ifdef VQ_HAVE_SETTINGS_PAGE
    // The settings object is found only if it already exists under the window, so it has to be
    // installed earlier. Otherwise the selector's own signal is used below, and the flag prevents
    // both routes from being active together.
    if (auto* settings = s.window->findChild<Settings*>()) {
        settings->starterTypeCaptions = [&s] { starterTypeCaptions(s); };
        captionsHooked = true;
    }
#endif
    if (!captionsHooked && s.controls.has(QStringLiteral("cbStarterType")))
        QObject::connect(s.controls.combo(QStringLiteral("cbStarterType")), &QComboBox::currentIndexChanged, logic,
                         [&s] { starterTypeCaptions(s); });
    // Run once by hand, since currentChanged does not fire for a page that is already current.
    logic->tsLogicShow();
    starter->tsStartersShow();
}

} // namespace config
