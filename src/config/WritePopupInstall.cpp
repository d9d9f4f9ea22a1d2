#include "app/MainWindow.h"
#include "app/Subsystems.h"
#include "access/AccessControl.h"
#include "config/ExtComms.h"
#include "config/ExtModules.h"
#include "config/IntComms.h"
#include "config/LogicBlock.h"
#include "config/Settings.h"
#include "config/StarterBlock.h"
#include "config/WritePopup.h"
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

void installWriteSet(TForm1& form) {
    Shell& s = form.shell();
    auto* w = new WriteSet(s, &form);
    // Each step runs its page's handler itself: a disabled button's click()
    // would do nothing, and a refusal must show.
    w->writers = {
        writer(&form, &Settings::bTxSettingsClick),
        writer(&form, &LogicBlock::bTxLogicControlClick),
        writer(&form, &StarterBlock::bTxStarterConfigToRLClick),
        writer(&form, &IntComms::bCommSettingsClick),
        writer(&form, &live::Statistics::pbUserNameClick),
        writer(&form, &ExtModules::bTxExtModSettingsClick),
        writer(&form, &ExtComms::btExtCommsTransmitClick),
    };
    if (auto* comms = form.findChild<IntComms*>())
        w->differencesOf[3] = [comms] { return comms->differences(); };
    if (auto* ext = form.findChild<ExtComms*>())
        w->differencesOf[kExtCommsStep] = [ext] { return ext->differences(); };
    if (auto* access = form.findChild<passwords::AccessControl*>())
        w->calibrationUnlocked = [access] { return !access->calibrationLocked(); };
    form.uploadSettings = [w] { w->sbUploadSettingsClick(); };
    form.massDownloadStep = [w] { w->massDownloadStepTick(); };
    form.revisionAdjusters.push_back([w] { w->adjustToRevision(); });
}

} // namespace config
