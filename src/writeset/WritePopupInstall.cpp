#include "access/AccessControl.h"
#include "comms/ExtComms.h"
#include "config/ExtModules.h"
#include "writeset/Install.h"
#include "comms/IntComms.h"
#include "config/LogicBlock.h"
#include "config/Settings.h"
#include "config/StarterBlock.h"
#include "writeset/WritePopup.h"
#include "link/Shell.h"
#include "live/Statistics.h"

namespace config {

namespace {
// The handler of a page object's transmit button, or nothing when the page is absent.
template <class Page> std::function<void()> writer(QObject* root, void (Page::*handler)()) {
    Page* page = root->findChild<Page*>();
    if (!page)
        return {};
    return [page, handler] { (page->*handler)(); };
}
} // namespace

void installWriteSet(Shell& sh) {
    auto* w = new WriteSet(sh, sh.window);
    // Each step runs its page's handler itself: a disabled button's click()
    // would do nothing, and a refusal must show.
    w->writers = {
        writer(sh.window, &Settings::bTxSettingsClick),
        writer(sh.window, &LogicBlock::bTxLogicControlClick),
        writer(sh.window, &StarterBlock::bTxStarterConfigToRLClick),
        writer(sh.window, &IntComms::bCommSettingsClick),
        writer(sh.window, &live::Statistics::pbUserNameClick),
        writer(sh.window, &ExtModules::bTxExtModSettingsClick),
        writer(sh.window, &ExtComms::btExtCommsTransmitClick),
    };
    if (auto* comms = sh.window->findChild<IntComms*>())
        w->differencesOf[3] = [comms] { return comms->differences(); };
    if (auto* ext = sh.window->findChild<ExtComms*>())
        w->differencesOf[kExtCommsStep] = [ext] { return ext->differences(); };
    if (auto* access = sh.window->findChild<passwords::AccessControl*>())
        w->calibrationUnlocked = [access] { return !access->calibrationLocked(); };
    // The window's report once the sequence ends: every block tried, with
    // its outcome (the headless write sets its own).
    w->finished = [w] { w->showReport(); };
    sh.uploadSettings = [w] { w->sbUploadSettingsClick(); };
    sh.massDownloadStep = [w] { w->massDownloadStepTick(); };
    sh.revisionAdjusters.push_back([w] { w->adjustToRevision(); });
    sh.portClosedHooks.push_back([&sh, w] {
        sh.st.lastBlockPayload.clear(); // the next relay may hold other blocks
        w->stop();
    });
}

} // namespace config
