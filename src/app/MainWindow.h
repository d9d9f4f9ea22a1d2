// The main window: owns the port, the timers, the dialogs, every page and the
// shared link state for the whole run.
#pragma once

#include "link/Shell.h"
#include "link/Dispatcher.h"
#include "link/Shell.h"
#include "link/Scheduler.h"

#include <QMainWindow>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QTabWidget;
class QVBoxLayout;
class TForm2;
class TfrmProgress;
namespace ctl {
enum class Theme;
class FocusFrameKeeper;
class LinkStatusBar;
}

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    struct Options {
        QString dataDir;            // where VQ.dat and the audit files live
        ctl::Dialogs* dialogs = nullptr; // nullptr: the real Qt dialogs
        bool runTimers = true;      // tests drive the handlers tick by tick
        // The interactive start: the window shows with the Actual page built;
        // the other pages are built when first needed (a key or mouse press,
        // the port opening, another page shown, a control asked for by name,
        // closing) and at the latest on the system timer's first tick.
        bool deferPages = false;
    };
    explicit TForm1(Options options, QWidget* parent = nullptr);
    ~TForm1() override;

    Shell& shell() { return sh; }
    rlink::Scheduler& scheduler() { return m_scheduler; }
    rlink::Dispatcher& dispatcher() { return m_dispatcher; }
    rlink::ComPort& ComPort1() { return m_comPort; }
    TForm2& Form2() { return *m_form2; }
    TfrmProgress& frmProgress() { return *m_progress; }
    ctl::LinkStatusBar& StatusBar1() { return *m_statusBar; }
    QString dataDir() const { return m_options.dataDir; }

    // Handlers.
    void FormCreate();
    void FormShow();
    void tmrSystemTimer();
    void Connect1Click();
    void Communication1Click();
    void Exit1Click();
    void sbDownloadSettingsClick();
    void UpdateFailTmrTimer();
    // The port failed while open (adapter pulled).
    void portLost(const QString& reason);
    // The system timer's firmware-revision step, now: the pages as the first
    // tick leaves them, for work that runs before (or without) the timer.
    void adjustToRevisionNow();

    QTimer tmrSystem, tmrComms, Timer3, Timer4, UpdateFailTmr, Timer5, TmrAudit, TmrAuditEvents;

    static const QString kCaption;
    // The group captions that tell whether the screen matches the relay.
    static bool downloadedCaptionsMatch(const ctl::Controls& controls);

    // With the port closed and nothing running, the system timer sleeps
    // after this many quiet ticks; the user's next key or mouse press, or
    // opening the port, wakes it.
    static constexpr int kSystemQuietTicks = 20;

    // The window's place and size, kept in frontend.ini between runs.
    static constexpr QSize kStartSize{1126, 800};
    static constexpr const char* kGeometryKey = "window/geometry";   // saveGeometry(), base64
    static constexpr const char* kMaximizedKey = "window/maximized"; // "true" or "false"
    static constexpr const char* kThemeKey = "window/theme";         // "System", "Light" or "Dark"
    QString iniPath() const;
    // Writes the window's geometry and state; an empty string or the reason.
    QString rememberWindow();
    // Shrinks and moves the window, frame included, into its screen's free area.
    void fitOnScreen();
    // Pages from the keyboard: the next or previous shown page (round the
    // end), and the n-th shown page (1 to 9, Alt+n).
    void stepPage(int delta);
    void showPageNumber(int n);
    // View > Theme: applies it and keeps it in frontend.ini.
    void chooseTheme(ctl::Theme theme);

    // Builds the pages a deferred start left for later (once; a built
    // window has nothing to do).
    void ensurePagesBuilt();
    bool pagesBuilt() const { return m_pagesBuilt; }

    // Whether this start took the window's place from frontend.ini.
    bool placedFromIni() const { return m_placedFromIni; }

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildToolBar();
    void buildPages();
    QWidget* addPage(const char* name, const char* caption);
    QAction* addAction(const char* name, const QString& caption);
    void openPort();
    void closePort();
    void setCommandsEnabled(bool alive);
    void adjustToRevision(const QString& rev);
    void wakeSystemTimer();
    void fitStartSize();
    void restoreWindow();
    void buildViewMenu();
    // Keys, mnemonics and screen-reader names: of the Actual page as the
    // window is built, of the other pages and the dialogs once they are.
    void prepareKeyboard();
    void preparePage(QWidget* page);
    void prepareOtherPages();
    // The page indexes whose tabs are shown, in order.
    QList<int> shownPages() const;

    Options m_options;
    std::unique_ptr<ctl::Dialogs> m_ownDialogs;
    Shell sh;

public:
    // The subsystems' hooks, kept on the shared context.
    std::function<bool()>& saveSettings = sh.saveSettings;
    std::function<void()>& uploadSettings = sh.uploadSettings;
    std::function<void()>& massDownloadStep = sh.massDownloadStep;
    std::vector<std::function<void()>>& revisionAdjusters = sh.revisionAdjusters;
    std::vector<std::function<void()>>& systemTimerSteps = sh.systemTimerSteps;

private:
    rlink::ComPort m_comPort;
    rlink::Scheduler m_scheduler{sh};
    rlink::Dispatcher m_dispatcher{sh};
    TForm2* m_form2 = nullptr;
    TfrmProgress* m_progress = nullptr;
    ctl::LinkStatusBar* m_statusBar = nullptr;
    QTabWidget* PageControl1 = nullptr;
    bool m_shown = false;
    bool m_pagesBuilt = false;
    QString m_menuLetters; // the menu bar's Alt letters, which no page may take
    bool m_placedFromIni = false;
    ctl::FocusFrameKeeper* m_focusFrame = nullptr;
    int m_commandState = -1;      // alive and locked bits the commands were last set for
    QString m_adjustedRevision;   // the revision the pages were last adjusted to
    int m_quietTicks = 0;         // system ticks since the last wake with the port closed
    ctl::ControlRef<QAction> m_unlockCommand{sh.controls, QStringLiteral("UnlockFrontend1")}; // read every tick
};
