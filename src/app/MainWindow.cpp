#include "app/MainWindow.h"

#include "access/PasswordStore.h"
#include "app/Subsystems.h"
#include "controls/Accessible.h"
#include "controls/IniFile.h"
#include "controls/Keyboard.h"
#include "controls/Progress.h"
#include "controls/SmallFile.h"
#include "controls/SpinEdit.h"
#include "controls/Theme.h"
#include "controls/Widgets.h"
#include "link/CommSetup.h"
#include "live/Revision.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTextStream>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

const QString TForm1::kCaption = QStringLiteral("Vorquel Relay Frontend  Rev 5D - 02");

namespace {

// Relay commands enabled while the relay answers.
const char* const kAliveReadCommands[] = {
    "bRxControlLogic",     "bRxStarterConfigFromRL", "bRTC_Setting",       "bFaultUpDate",       "btRxUserDetail",
    "bCommsSettingRd",     "btExtCommsSetFrmRel",    "bSimTestStart",      "bSimQue",            "bEventRecDownLoad",
    "bStopEventDownLoad",  "bQuickEventUpload",      "bRxExtModSetting",   "bResetRelay",        "bThermalCapReset",
    "sbDownloadSettings",  "bTC_ResetAct",
};
// ... and these too while the front end is unlocked.
const char* const kAliveWriteCommands[] = {
    "bTxSettings", "bTxLogicControl", "bTxStarterConfigToRL", "bFaultHistClr",    "bCommSettings",
    "pbUserName",  "bTxStatistics",   "bTxExtModSettings",    "sbUploadSettings", "btExtCommsTransmit",
};
// Disabled while the relay is silent.
const char* const kSilentDisabled[] = {
    "bReadSetFromRelay", "bTxSettings",        "bRxControlLogic",   "bTxLogicControl",   "bRxStarterConfigFromRL",
    "bTxStarterConfigToRL", "bRTC_Setting",    "bFaultUpDate",      "bFaultHistClr",     "pbUserName",
    "btRxUserDetail",    "bTxStatistics",      "bCommsSettingRd",   "bCommSettings",     "bSimTestStart",
    "bSimQue",           "bEventRecDownLoad",  "bStopEventDownLoad", "bQuickEventUpload", "bRxExtModSetting",
    "bTxExtModSettings", "bResetRelay",        "bThermalCapReset",  "sbDownloadSettings", "sbUploadSettings",
    "bTC_ResetAct",
};
// Their handlers check the port themselves, so they stay usable.
const char* const kSilentEnabled[] = {"btExtCommsSetFrmRel", "btExtCommsTransmit"};

// Pages in order: name, caption.
struct PageDef {
    const char* name;
    const char* caption;
};
// The order here is the order of the tabs. Code finds a tab by name and indexOf(), not by a fixed
// number, so rows can be moved without touching it.
const PageDef kPages[] = {
    {"tsActual", "Actual"},
    {"tsSettings", "Settings"},
    {"tsLogic", "Control Logic"},
    {"tsStarters", "Starter Configuration"},
    {"tsRealTimeClock", "Real Time Clock"},
    {"tsCalibration", "Calibration"},
    {"tsFaults", "Fault History"},
    {"tsEvents", "Event History"},
    {"tsStatistics", "Statistics"},
    {"tsIntCommsTab", "Int. Comms"},
    {"tsExtMod", "External Modules"},
    {"tsExtCommsTab", "Ext. Comms"},
    {"tsRecorder", "Recorder"},
    {"tsTest", "Test"},
    {"tsCalculator", "Calculator"},
    {"tsSpectrum", "Spectrum Analyser"},
    {"tsAudit", "Audit"},
    {"tsHelp", "Info"},
};

// The block groups and the relay commands of each page. Their pages fill in
// the editors around them.
struct GroupDef {
    // Must equal a PageDef name exactly: buildPages looks the page up by this text and uses the
    // result without a null check.
    const char* page;
    const char* name;
    // Caption without a note of where the data came from. downloadedCaptionsMatch compares with
    // this text plus " - From Relay", blanks included, so a change here needs the same change
    // there.
    const char* base;
};
const GroupDef kGroups[] = {
    {"tsSettings", "ParamSettings", " Parameter Settings and  Feature Selection"},
    {"tsLogic", "GroupBox18", " Control Logic Functions"},
    {"tsStarters", "GroupBox43", " Starter Configuration"},
    {"tsStatistics", "GroupBox16", " User Defined Data"},
    {"tsIntCommsTab", "gbIntCommsOuterBorder", " Communication Network"},
    {"tsExtMod", "GroupBox76", " 4 - 20 mA Current Loops"},
};
struct ButtonDef {
    const char* page;
    const char* name;
    const char* caption;
};
const ButtonDef kButtons[] = {
    {"tsActual", "bTC_ResetAct", "Zero"},
    {"tsActual", "bRelayResetAct", "Trip Reset"},
    {"tsSettings", "bReadSetFromRelay", "Read settings from relay"},
    {"tsSettings", "bTxSettings", "Transmit settings to relay"},
    {"tsLogic", "bRxControlLogic", "Read logic from relay"},
    {"tsLogic", "bTxLogicControl", "Transmit logic to relay"},
    {"tsStarters", "bRxStarterConfigFromRL", "Read starter configuration from relay"},
    {"tsStarters", "bTxStarterConfigToRL", "Transmit starter configuration to relay"},
    {"tsRealTimeClock", "bRTC_Setting", "Set the real time clock"},
    {"tsFaults", "bFaultUpDate", "Update faults from relay"},
    {"tsFaults", "bFaultHistClr", "Clear fault history in relay"},
    {"tsEvents", "bEventRecDownLoad", "Start uploading of records to disc file"},
    {"tsEvents", "bStopEventDownLoad", "Stop uploading of records to disc file"},
    {"tsEvents", "bQuickEventUpload", " Upload last 200 or less events"},
    {"tsStatistics", "btRxUserDetail", "Read data from relay"},
    {"tsStatistics", "pbUserName", "Transmit data to relay"},
    {"tsStatistics", "bTxStatistics", "Change relay data"},
    {"tsIntCommsTab", "bCommsSettingRd", "Read settings from relay"},
    {"tsIntCommsTab", "bCommSettings", "Transmit settings to relay"},
    {"tsExtMod", "bRxExtModSetting", "Read settings from relay"},
    {"tsExtMod", "bTxExtModSettings", "Transmit settings to relay"},
    {"tsExtCommsTab", "btExtCommsSetFrmRel", "Read settings from relay"},
    {"tsExtCommsTab", "btExtCommsTransmit", "Transmit settings to relay"},
    {"tsTest", "bSimTestStart", "Start Simulation"},
    {"tsTest", "bSimQue", "Start queing"},
    {"tsTest", "bResetRelay", "Reset Relay Trip State "},
    {"tsTest", "bThermalCapReset", "Reset Thermal Capacity"},
};

// A page's scroll area. Its size hint is the most a scroll area ever asks
// for (36 by 24 lines): asking the page's contents, as QScrollArea does, laid
// out every one of the eighteen pages when the window first showed, where
// each page is laid out when it is first shown.
class PageArea : public QScrollArea {
public:
    QSize sizeHint() const override {
        const int h = fontMetrics().height();
        return QSize(36 * h, 24 * h);
    }
};

// Controls with no caption or label around them: their names for a screen reader.
const char* const kAccessibleNames[][2] = {
    {"sgFaultHist", "Fault history"}, {"pbFaultUpdate", "Fault records read"},
    {"iPlot1", "Recorder plot"},      {"iPlot2", "Phase currents plot"},
    {"iSpecDisp", "Spectrum"},        {"Memo_Audit_Status", "Audit status"},
};

} // namespace

TForm1::TForm1(Options options, QWidget* parent) : QMainWindow(parent), m_options(std::move(options)) {
    // Before any widget is made: the style that underlines the buttons' Alt letters.
    ctl::useMnemonicStyle();
    ctl::installAccessibility();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kCaption);
    if (m_options.dataDir.isEmpty())
        m_options.dataDir = QCoreApplication::applicationDirPath();
    // The theme chosen last time, before the pages take their colours.
    ctl::applyTheme(ctl::themeFromName(ctl::readIniValue(iniPath(), QLatin1String(kThemeKey)).toString()));
    if (!m_options.dialogs) {
        m_ownDialogs = std::make_unique<ctl::QtDialogs>();
        m_options.dialogs = m_ownDialogs.get();
    }
    sh.dialogs = m_options.dialogs;
    sh.port = &m_comPort;
    sh.UpdateFailTmr = &UpdateFailTmr;
    sh.Timer5 = &Timer5;
    sh.Timer3 = &Timer3;
    sh.Timer4 = &Timer4;
    sh.TmrAudit = &TmrAudit;
    sh.TmrAuditEvents = &TmrAuditEvents;
    sh.scheduler = &m_scheduler;
    sh.dispatcher = &m_dispatcher;
    sh.window = this;
    sh.dataDir = m_options.dataDir;
    sh.runTimers = m_options.runTimers;
    sh.readAllSettings = [this] { sbDownloadSettingsClick(); };

    // Timers: period and enabled state as the window was designed.
    struct TimerDef {
        QTimer* timer;
        const char* name;
        int ms;
        bool enabled;
    };
    const TimerDef timers[] = {
        // Timer3 and TmrAudit are started by the pages whose work they time.
        // tmrComms polls the relay: it runs while the port is open.
        {&tmrSystem, "tmrSystem", 100, true},   {&tmrComms, "tmrComms", 350, false},
        {&Timer3, "Timer3", 100, false},        {&Timer4, "Timer4", 1000, false},
        {&UpdateFailTmr, "UpdateFailTmr", 5000, false}, {&Timer5, "Timer5", 500, false},
        {&TmrAudit, "TmrAudit", 500, false},    {&TmrAuditEvents, "TmrAuditEvents", 10000, false},
    };
    for (const TimerDef& t : timers) {
        t.timer->setObjectName(QString::fromLatin1(t.name));
        t.timer->setInterval(t.ms);
        sh.controls.add(t.timer);
        if (t.enabled && m_options.runTimers)
            t.timer->start();
    }
    UpdateFailTmr.setSingleShot(true); // it disables itself after one period
    if (m_options.runTimers || m_options.deferPages) qApp->installEventFilter(this);
    connect(&tmrSystem, &QTimer::timeout, this, &TForm1::tmrSystemTimer);
    connect(&tmrComms, &QTimer::timeout, this, [this] { m_scheduler.tmrCommsTimer(); });
    connect(&Timer5, &QTimer::timeout, this, [this] { m_scheduler.Timer5Timer(); });
    connect(&UpdateFailTmr, &QTimer::timeout, this, &TForm1::UpdateFailTmrTimer);

    m_progress = new TfrmProgress(this);
    sh.progress = m_progress;

    buildMenus();
    buildToolBar();
    buildPages();

    m_statusBar = new ctl::LinkStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("StatusBar1"));
    setStatusBar(m_statusBar);
    m_dispatcher.repaintStatus = [this] { m_statusBar->setLinkActivity(sh.st.linkActivity); };
    sh.showStatus = [this](const QString& text) { m_statusBar->setNote(text); };

    connect(&m_comPort, &rlink::ComPort::packet, this,
            [this](const QByteArray& payload) { m_dispatcher.ComDataPacket1Packet(payload); });
    connect(&m_comPort, &rlink::ComPort::lost, this, &TForm1::portLost);

    registerSimulatedRelay(m_comPort);
    m_form2 = new TForm2(m_comPort, this);

    // The revision fields of the live records; their other fields are decoded
    // by the Actual page.
    m_dispatcher.setDecoder("A", [this](const rlink::RecordReader& r) { live::applyRevision(sh, r, 108); });
    m_dispatcher.setDecoder("I", [this](const rlink::RecordReader& r) { live::applyRevision(sh, r, 16); });

    installFirstPage(sh);
    buildViewMenu();
    prepareKeyboard();
    FormCreate();
    m_form2->settingsFile = iniPath();
    m_form2->showStatus = sh.showStatus;
    m_form2->FormCreateInBackground();
    restoreWindow();
    if (m_options.deferPages) {
        sh.controls.setBuildRest([this] { ensurePagesBuilt(); });
        connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
            if (index != 0) ensurePagesBuilt();
        });
    } else {
        ensurePagesBuilt();
    }
}

void TForm1::ensurePagesBuilt() {
    if (std::exchange(m_pagesBuilt, true)) return;
    sh.controls.setBuildRest(nullptr);
    installOtherPages(sh);
    prepareOtherPages();
}

QString TForm1::iniPath() const {
    return QDir(m_options.dataDir).filePath(QStringLiteral("frontend.ini"));
}

void TForm1::fitStartSize() {
    // The designed 1126 x 800 is where it starts, as far as the screen's free
    // area allows with the frame around it; the pages scroll below that.
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        resize(kStartSize);
        return;
    }
    const QRect avail = screen->availableGeometry();
    // The frame is not known before the window is first shown: allow the
    // style's title bar and frame until fitOnScreen() measures the real one.
    const int frame = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
    const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const QSize client(qMin(kStartSize.width(), avail.width() - 2 * frame),
                       qMin(kStartSize.height(), avail.height() - title - 2 * frame));
    resize(client);
    const QSize outer = client + QSize(2 * frame, title + 2 * frame);
    move(avail.topLeft() +
         QPoint((avail.width() - outer.width()) / 2, (avail.height() - outer.height()) / 2));
}

void TForm1::restoreWindow() {
    const QString ini = iniPath();
    const QByteArray geometry =
        QByteArray::fromBase64(ctl::readIniValue(ini, QLatin1String(kGeometryKey)).toString().toLatin1());
    // restoreGeometry() also brings a window from a screen that is gone back
    // onto one that is there.
    m_placedFromIni = !geometry.isEmpty() && restoreGeometry(geometry);
    if (!m_placedFromIni) fitStartSize();
    if (ctl::readIniValue(ini, QLatin1String(kMaximizedKey)).toString() == QLatin1String("true"))
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TForm1::fitOnScreen() {
    if (isMaximized() || isFullScreen()) return;
    QScreen* s = screen();
    if (!s) return;
    const QRect avail = s->availableGeometry();
    const QRect outer = frameGeometry();
    const QSize frame = outer.size() - size();
    QSize client = size();
    client = client.boundedTo(avail.size() - frame).expandedTo(minimumSize());
    if (client != size()) resize(client);
    QRect now = frameGeometry();
    QPoint at = now.topLeft();
    at.setX(qBound(avail.left(), at.x(), qMax(avail.left(), avail.right() - now.width() + 1)));
    at.setY(qBound(avail.top(), at.y(), qMax(avail.top(), avail.bottom() - now.height() + 1)));
    if (at != now.topLeft()) move(at);
}

QString TForm1::rememberWindow() {
    return ctl::writeIniValues(
        iniPath(),
        {{QLatin1String(kGeometryKey), QString::fromLatin1(saveGeometry().toBase64())},
         {QLatin1String(kMaximizedKey), isMaximized() ? QStringLiteral("true") : QStringLiteral("false")}});
}

// After this body the members go in reverse order of declaration, sh among them, and only then
// does the base class delete the child widgets. Code that runs in a child widget's destructor must
// therefore not use sh.
TForm1::~TForm1() {
    // Hide first: a window torn down while showing would move the focus and
    // run editors' exit and change rules against half-destroyed state.
    hide();
    m_comPort.close();
}

// Makes an action owned by the window and registers it, so other code can fetch it with
// sh.controls.action(name). It hides the QWidget functions of the same name inside this class.
QAction* TForm1::addAction(const char* name, const QString& caption) {
    auto* a = new QAction(caption, this);
    a->setObjectName(QString::fromLatin1(name));
    sh.controls.add(a);
    return a;
}

void TForm1::buildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    struct Item {
        const char* name;
        const char* caption;
        QKeySequence key;
        bool separatorAfter;
    };
    const Item fileItems[] = {
        {"ImportMMIFile1", "&Open Relay Settings", QKeySequence(Qt::Key_F1), false},
        {"ExportVQSettings1", "&Save Relay Settings", QKeySequence(Qt::Key_F2), false},
        // The mnemonic goes on a letter of the caption, which stays as it is.
        {"Opendiscfileanddownloadtorelay1", "&Import Older Settings", {}, true},
        {"UserpasswordSetup", "&User password setup", {}, false},
        {"UnlockFrontend1", "Un&lock Frontend", {}, false},
        {"SiteMode1", "Site &Mode", {}, true},
        {"miPrinterSetup", "P&rinter setup", {}, false},
        {"miPrintCalSet", "&Print", QKeySequence(Qt::CTRL | Qt::Key_P), true},
        {"Exit1", "E&xit", QKeySequence(Qt::Key_F12), false},
    };
    for (const Item& it : fileItems) {
        QAction* a = addAction(it.name, QString::fromLatin1(it.caption));
        a->setShortcut(it.key);
        file->addAction(a);
        if (it.separatorAfter)
            file->addSeparator();
    }
    sh.controls.action(QStringLiteral("UnlockFrontend1"))->setEnabled(false);
    connect(sh.controls.action(QStringLiteral("Exit1")), &QAction::triggered, this, &TForm1::Exit1Click);

    QMenu* options = bar->addMenu(QStringLiteral("&Options"));
    QAction* comm = addAction("Communication1", QStringLiteral("Communica&tion"));
    comm->setShortcut(QKeySequence(Qt::Key_F5));
    options->addAction(comm);
    connect(comm, &QAction::triggered, this, &TForm1::Communication1Click);

    QAction* connectItem = addAction("Connect1", QStringLiteral("&Connect"));
    connectItem->setShortcut(QKeySequence(Qt::Key_F6));
    bar->addAction(connectItem);
    connect(connectItem, &QAction::triggered, this, &TForm1::Connect1Click);
}

void TForm1::buildViewMenu() {
    auto* view = new QMenu(QStringLiteral("&View"), menuBar());
    view->setObjectName(QStringLiteral("ViewMenu"));
    // After File, as desktop programs have it.
    menuBar()->insertMenu(menuBar()->actions().value(1), view);
    QAction* next = addAction("NextPage1", QStringLiteral("&Next page"));
    next->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_PageDown), QKeySequence(Qt::CTRL | Qt::Key_Tab)});
    connect(next, &QAction::triggered, this, [this] { stepPage(1); });
    QAction* previous = addAction("PreviousPage1", QStringLiteral("&Previous page"));
    previous->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_PageUp), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab)});
    connect(previous, &QAction::triggered, this, [this] { stepPage(-1); });
    view->addAction(next);
    view->addAction(previous);
    view->addSeparator();
    QMenu* theme = view->addMenu(QStringLiteral("&Theme"));
    theme->setObjectName(QStringLiteral("ThemeMenu"));
    auto* themes = new QActionGroup(this);
    const std::pair<ctl::Theme, const char*> choices[] = {
        {ctl::Theme::System, "&System"}, {ctl::Theme::Light, "&Light"}, {ctl::Theme::Dark, "&Dark"}};
    for (const auto& [which, caption] : choices) {
        QAction* a = addAction(qPrintable(QStringLiteral("Theme") + ctl::themeName(which) + u'1'),
                               QString::fromLatin1(caption));
        a->setCheckable(true);
        a->setChecked(ctl::currentTheme() == which);
        themes->addAction(a);
        theme->addAction(a);
        connect(a, &QAction::triggered, this, [this, which = which] { chooseTheme(which); });
    }
    // Alt+1 ... Alt+9: the first nine pages shown.
    for (int n = 1; n <= 9; ++n) {
        auto* go = new QAction(QStringLiteral("Page %1").arg(n), this);
        go->setObjectName(QStringLiteral("Page%1").arg(n));
        go->setShortcut(QKeySequence(Qt::ALT | Qt::Key(Qt::Key_0 + n)));
        connect(go, &QAction::triggered, this, [this, n] { showPageNumber(n); });
        QMainWindow::addAction(go);
    }
}

void TForm1::chooseTheme(ctl::Theme theme) {
    ctl::applyTheme(theme);
    const QString name = ctl::themeName(theme);
    sh.controls.action(QStringLiteral("Theme") + name + u'1')->setChecked(true);
    const QString why = ctl::writeIniValues(iniPath(), {{QLatin1String(kThemeKey), name}});
    if (why.isEmpty())
        sh.status(QStringLiteral("Theme: ") + name);
    else
        sh.status(QStringLiteral("Theme: %1 (not remembered: %2 cannot be written: %3)")
                      .arg(name, QDir::toNativeSeparators(iniPath()), why));
}

QList<int> TForm1::shownPages() const {
    QList<int> out;
    for (int i = 0; i < PageControl1->count(); ++i)
        if (PageControl1->isTabVisible(i) && PageControl1->isTabEnabled(i)) out.append(i);
    return out;
}

void TForm1::stepPage(int delta) {
    const QList<int> shown = shownPages();
    if (shown.isEmpty()) return;
    const qsizetype at = shown.indexOf(PageControl1->currentIndex());
    const qsizetype to = at < 0 ? 0 : (at + delta + shown.size()) % shown.size();
    PageControl1->setCurrentIndex(shown[to]);
}

void TForm1::showPageNumber(int n) {
    const QList<int> shown = shownPages();
    if (n >= 1 && n <= shown.size()) PageControl1->setCurrentIndex(shown[n - 1]);
}

void TForm1::prepareKeyboard() {
    // The menu bar's letters are the window's; each page has the rest (only
    // one page shows at a time, and a letter works only while its button shows).
    for (QAction* a : menuBar()->actions()) {
        const qsizetype amp = a->text().indexOf(u'&');
        if (amp >= 0 && amp + 1 < a->text().size()) m_menuLetters += a->text()[amp + 1].toLower();
    }
    preparePage(PageControl1->widget(0));
    // The tab bar's scroll arrows would be Tab stops between the tabs and
    // the page; Ctrl+PgDown / Ctrl+PgUp go through the pages instead.
    for (QToolButton* arrow : PageControl1->tabBar()->findChildren<QToolButton*>())
        arrow->setFocusPolicy(Qt::NoFocus);
    m_focusFrame = new ctl::FocusFrameKeeper(this);
}

void TForm1::preparePage(QWidget* page) {
    auto* area = qobject_cast<QScrollArea*>(page);
    QWidget* content = area ? area->widget() : page;
    // Controls with no caption or label around them first: the names the
    // page's other controls get from their surroundings come after.
    for (const auto& [name, spoken] : kAccessibleNames) {
        auto* w = content->findChild<QWidget*>(QString::fromLatin1(name));
        if (!w) continue;
        // A scrolling memo is read through its view.
        if (auto* memo = qobject_cast<ctl::ScrollMemo*>(w)) w = memo->view();
        w->setAccessibleName(QString::fromLatin1(spoken));
    }
    ctl::prepareKeyboard(content);
    ctl::assignMnemonics(content, m_menuLetters);
    ctl::nameControls(content);
}

void TForm1::prepareOtherPages() {
    for (int i = 1; i < PageControl1->count(); ++i)
        preparePage(PageControl1->widget(i));
    for (QDialog* d : findChildren<QDialog*>()) {
        ctl::prepareKeyboard(d);
        ctl::assignMnemonics(d);
        ctl::nameControls(d);
    }
}

void TForm1::buildToolBar() {
    QToolBar* tb = addToolBar(QStringLiteral("Tools"));
    tb->setObjectName(QStringLiteral("ToolBar1"));
    tb->setMovable(false);
    QStyle* st = style();
    struct Tool {
        const char* name;
        const char* hint;
        QStyle::StandardPixmap icon;
    };
    auto make = [&](const Tool& t) {
        QAction* a = addAction(t.name, QString::fromLatin1(t.hint));
        a->setToolTip(QString::fromLatin1(t.hint));
        a->setIcon(st->standardIcon(t.icon));
        tb->addAction(a);
        return a;
    };
    QAction* open = make({"SpeedButton1", "Open setting file", QStyle::SP_DialogOpenButton});
    QAction* save = make({"SpeedButton2", "Save setting file", QStyle::SP_DialogSaveButton});
    QAction* print = make({"SpeedButton3", "Print", QStyle::SP_FileDialogDetailedView});
    // The speed buttons share their menu items' handlers.
    connect(open, &QAction::triggered, sh.controls.action(QStringLiteral("ImportMMIFile1")), &QAction::trigger);
    connect(save, &QAction::triggered, sh.controls.action(QStringLiteral("ExportVQSettings1")), &QAction::trigger);
    connect(print, &QAction::triggered, sh.controls.action(QStringLiteral("miPrintCalSet")), &QAction::trigger);
    tb->addSeparator();
    QAction* setup = make({"sbCommsSetup", "Communication port selection", QStyle::SP_ComputerIcon});
    QAction* conn = make({"sbConnect", "Open communication port", QStyle::SP_MediaPlay});
    QAction* disc = make({"sbDisconnect", "Close communication port", QStyle::SP_MediaStop});
    disc->setEnabled(false);
    connect(setup, &QAction::triggered, this, &TForm1::Communication1Click);
    connect(conn, &QAction::triggered, this, &TForm1::Connect1Click);
    connect(disc, &QAction::triggered, this, &TForm1::Connect1Click);
    tb->addSeparator();
    QAction* down = make({"sbDownloadSettings", "Upload setting from relay", QStyle::SP_ArrowDown});
    QAction* up = make({"sbUploadSettings", "Download settings to relay", QStyle::SP_ArrowUp});
    down->setEnabled(false);
    up->setEnabled(false);
    connect(down, &QAction::triggered, this, &TForm1::sbDownloadSettingsClick);
    connect(up, &QAction::triggered, this, [this] {
        if (uploadSettings)
            uploadSettings();
    });

    // The whole-configuration transfers from the keyboard too: the same
    // actions (so the same enabling), in a menu of their own before Connect,
    // with keys after those of the port (F5) and the connection (F6).
    down->setText(QStringLiteral("&Upload setting from relay"));
    down->setShortcut(QKeySequence(Qt::Key_F7));
    up->setText(QStringLiteral("&Download settings to relay"));
    up->setShortcut(QKeySequence(Qt::Key_F8));
    auto* relay = new QMenu(QStringLiteral("&Relay"), menuBar());
    relay->setObjectName(QStringLiteral("RelayMenu"));
    relay->addAction(down);
    relay->addAction(up);
    menuBar()->insertMenu(sh.controls.action(QStringLiteral("Connect1")), relay);
}

QWidget* TForm1::addPage(const char* name, const char* caption) {
    // Each page scrolls when the window is smaller than its contents.
    auto* area = new PageArea;
    area->setObjectName(QString::fromLatin1(name));
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    // Not a Tab stop of its own: it follows the focus through the page.
    area->setFocusPolicy(Qt::NoFocus);
    auto* content = new QWidget;
    content->setObjectName(QString::fromLatin1(name) + QStringLiteral("_content"));
    auto* lay = new QVBoxLayout(content);
    lay->setAlignment(Qt::AlignTop);
    area->setWidget(content);
    PageControl1->addTab(area, QString::fromLatin1(caption));
    sh.controls.add(area);
    return content;
}

void TForm1::buildPages() {
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    sh.PageControl1 = PageControl1;
    setCentralWidget(PageControl1);
    QHash<QString, QWidget*> pages;
    for (const PageDef& p : kPages)
        pages.insert(QString::fromLatin1(p.name), addPage(p.name, p.caption));
    PageControl1->setTabVisible(PageControl1->indexOf(sh.controls.widget(QStringLiteral("tsCalibration"))), false);

    auto box = [&](const char* page) { return static_cast<QVBoxLayout*>(pages.value(QString::fromLatin1(page))->layout()); };

    // Firmware revision field of the Actual page ("Rev 5c" with no relay).
    auto* rev = new ctl::Memo;
    rev->setObjectName(QStringLiteral("mbSW_Rev"));
    rev->setText(rlink::kRevNoRelay);
    rev->setMaximumHeight(rev->sizeHint().height());
    rev->setMaximumWidth(rev->sizeHint().width() + 20);
    sh.controls.add(rev);
    box("tsActual")->addWidget(rev);
    // Its caption follows the firmware; the Settings page puts it with the
    // other feature switches.
    auto* vacuum =
        new ctl::TriCheck(QStringLiteral("Vacuum fail"), pages.value(QStringLiteral("tsSettings")));
    vacuum->setObjectName(QStringLiteral("cbLowPassFilter_Sel"));
    sh.controls.add(vacuum);

    for (const GroupDef& g : kGroups) {
        auto* grp = new ctl::CaptionGroup(QString::fromLatin1(g.base));
        grp->setObjectName(QString::fromLatin1(g.name));
        new QVBoxLayout(grp);
        sh.controls.add(grp);
        box(g.page)->addWidget(grp);
    }
    // The user-detail group starts with a trailing blank its later captions lack.
    sh.controls.group(QStringLiteral("GroupBox16"))->setCaption(QStringLiteral(" User Defined Data "));
    for (const ButtonDef& b : kButtons) {
        auto* btn = new QPushButton(QString::fromLatin1(b.caption));
        btn->setObjectName(QString::fromLatin1(b.name));
        btn->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        sh.controls.add(btn);
        box(b.page)->addWidget(btn);
    }
    // Relay commands start disabled until the relay answers.
    for (const char* name : kSilentDisabled)
        sh.controls.setEnabled(QString::fromLatin1(name), false);

    auto* info = new QLabel(QStringLiteral(
        "<h2>Vorquel Relay Frontend</h2>"
        "<p>Front end for the Vorquel family of three-phase motor protection relays.</p>"
        "<p>Connect the PC to the relay's serial port (19200 baud), choose the port under "
        "<b>Options &gt; Communication</b> (F5) and press <b>Connect</b> (F6). "
        "With no relay at hand, choose <b>Simulated relay</b>.</p>"));
    info->setWordWrap(true);
    info->setObjectName(QStringLiteral("lbInfo"));
    box("tsHelp")->addWidget(info);
}

void TForm1::FormCreate() {
    // The audit folders and details are read by the Audit page as it is built.
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
        // Once the window manager has put its frame around the window: the
        // whole window, status bar included, on the screen's free area.
        QTimer::singleShot(0, this, &TForm1::fitOnScreen);
    }
}

void TForm1::FormShow() {
    // A non-empty first line in "VQ.dat" means a user password is set: the
    // front end starts locked. So does a password file that cannot be read,
    // and the user is told why (once the window is up).
    const passwords::PasswordFile vq(m_options.dataDir);
    const passwords::StoredPassword stored = vq.read();
    sh.controls.action(QStringLiteral("UnlockFrontend1"))->setEnabled(stored.locks());
    // The message waits for the event loop because this runs inside the show event. The text is
    // built now and copied into the lambda, since vq and stored are gone by then.
    if (stored.unreadable())
        QTimer::singleShot(0, this, [this, text = vq.unreadableMessage(stored)] { sh.dialogs->error(text); });
    PageControl1->setCurrentWidget(sh.controls.widget(QStringLiteral("tsActual")));
}

// Applies the command lists for a relay that answers or is silent. The names switched on when
// alive are, apart from the two in kSilentEnabled, the same as those in kSilentDisabled. A new
// relay command needs an entry on both sides, or it keeps whatever state it had last.
void TForm1::setCommandsEnabled(bool alive) {
    if (alive) {
        sh.controls.setEnabled(QStringLiteral("bReadSetFromRelay"), true);
        // Unlock being disabled means the front end is not locked, so the commands that write to
        // the relay are allowed.
        if (!sh.controls.isEnabled(QStringLiteral("UnlockFrontend1")))
            for (const char* name : kAliveWriteCommands)
                sh.controls.setEnabled(QString::fromLatin1(name), true);
        for (const char* name : kAliveReadCommands)
            sh.controls.setEnabled(QString::fromLatin1(name), true);
    } else {
        for (const char* name : kSilentDisabled)
            sh.controls.setEnabled(QString::fromLatin1(name), false);
        for (const char* name : kSilentEnabled)
            sh.controls.setEnabled(QString::fromLatin1(name), true);
    }
}

void TForm1::tmrSystemTimer() {
    // Its steps run on every page: the pages a deferred start left are built now.
    ensurePagesBuilt();
    rlink::LinkState& st = sh.st;
    // 1. Link-alive countdown and the relay commands.
    // The commands are set again only when the link or the lock changes.
    const bool alive = st.linkAliveTicks != 0;
    const int commandState = (alive ? 1 : 0) | (m_unlockCommand->isEnabled() ? 2 : 0);
    if (alive) {
        --st.linkAliveTicks;
        st.linkActivity = st.linkActivity >= 100 ? 0 : st.linkActivity + 10;
        m_statusBar->setLinkActivity(st.linkActivity);
    }
    if (commandState != m_commandState) {
        m_commandState = commandState;
        setCommandsEnabled(alive);
    }

    // 2. The connect upload ends when every read job has been answered.
    if (st.connectUploadActive) {
        if (st.anyReadJob()) {
            if (!Timer5.isActive())
                Timer5.start();
        } else {
            st.connectUploadActive = false;
            Timer5.stop();
            sh.dialogs->info(QStringLiteral("All settings uploaded"));
        }
    }

    // 3. One step of the whole-configuration write, between its blocks.
    if (st.massDownloadActive && !m_progress->isShowing() && massDownloadStep)
        massDownloadStep();

    // 4. Firmware-revision adjustments, when the revision changes.
    const QString rev = sh.revision();
    if (rev != m_adjustedRevision) {
        m_adjustedRevision = rev;
        adjustToRevision(rev);
    }
    for (const auto& step : systemTimerSteps)
        step();

    // Unconnected and idle, the steps above only follow the user's own
    // changes: sleep until the user does something or the port opens.
    const bool quiet = !m_comPort.connected() && st.linkAliveTicks == 0 && !st.connectUploadActive &&
                       !st.massDownloadActive && !m_progress->isShowing();
    m_quietTicks = quiet ? m_quietTicks + 1 : 0;
    if (m_quietTicks >= kSystemQuietTicks && m_options.runTimers)
        tmrSystem.stop();
}

void TForm1::adjustToRevisionNow() {
    m_adjustedRevision = sh.revision();
    adjustToRevision(m_adjustedRevision);
}

// Clears the count even when the timer is already running, so the caller gets a full quiet period
// before it can sleep.
void TForm1::wakeSystemTimer() {
    m_quietTicks = 0;
    if (m_options.runTimers && !tmrSystem.isActive())
        tmrSystem.start();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::Wheel:
    case QEvent::ShortcutOverride:
        // Whatever the user does may reach any page, menu item or shortcut.
        ensurePagesBuilt();
        if (!tmrSystem.isActive())
            wakeSystemTimer();
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

// The gate has three outcomes: Later shows the Ext. Comms tab, Unchanged leaves it as it is, and
// anything else hides it. The registered adjusters run in each case and decide for themselves.
void TForm1::adjustToRevision(const QString& rev) {
    const rlink::Gate extComms = rlink::gateThreeWay(rev, QStringLiteral("Rev 5a"));
    if (extComms != rlink::Gate::Unchanged) {
        // Only touch the tab when it changes: showing a tab lays the page control out anew.
        const int tab = PageControl1->indexOf(sh.controls.widget(QStringLiteral("tsExtCommsTab")));
        const bool show = extComms == rlink::Gate::Later;
        if (PageControl1->isTabVisible(tab) != show)
            PageControl1->setTabVisible(tab, show);
    }
    for (const auto& adjust : revisionAdjusters)
        adjust();
}

void TForm1::Connect1Click() {
    if (m_comPort.connected())
        closePort();
    else
        openPort();
}

void TForm1::openPort() {
    ensurePagesBuilt();    // every page takes the relay's records
    m_form2->settleList(); // the port chosen at start, if its list is still being made
    if (!m_comPort.open()) {
        sh.dialogs->error(m_comPort.error());
        return;
    }
    sh.controls.action(QStringLiteral("Connect1"))->setText(QStringLiteral("&Disconnect"));
    sh.controls.setEnabled(QStringLiteral("sbCommsSetup"), false);
    sh.controls.setEnabled(QStringLiteral("Communication1"), false);
    m_statusBar->setPanelText(0, m_comPort.portName() + QStringLiteral(" Connected."));
    sh.st.linkActivity = 0;
    m_statusBar->setLinkActivity(0);
    Timer5.start();
    wakeSystemTimer();
    // The poll timer has nothing to do while the port is closed.
    if (m_options.runTimers)
        tmrComms.start();
    m_comPort.clearBuffers();
    sh.controls.setEnabled(QStringLiteral("sbConnect"), false);
    sh.controls.setEnabled(QStringLiteral("sbDisconnect"), true);
    rlink::LinkState& st = sh.st;
    // Whatever was queued while the port was closed belongs to no relay.
    st.clearTransmitJobs();
    st.connectUploadActive = true;
    st.sequentialReadActive = false;
    st.readSettingsJob = st.readLogicJob = st.readStarterJob = st.readCommsJob = true;
    st.readUserJob = st.readExtMod1Job = st.readRelaysJob = true;
}

void TForm1::closePort() {
    m_comPort.clearBuffers();
    m_comPort.close();
    sh.controls.setEnabled(QStringLiteral("sbCommsSetup"), true);
    sh.controls.setEnabled(QStringLiteral("Communication1"), true);
    sh.controls.action(QStringLiteral("Connect1"))->setText(QStringLiteral("&Connect"));
    m_statusBar->setPanelText(0, m_comPort.portName() + QStringLiteral(" Disconnected."));
    rlink::LinkState& st = sh.st;
    st.linkAliveTicks = 0;
    sh.controls.setEnabled(QStringLiteral("sbConnect"), true);
    sh.controls.setEnabled(QStringLiteral("sbDisconnect"), false);
    st.clearReadJobs();
    st.clearTransmitJobs();
    st.connectUploadActive = false;
    st.sequentialReadActive = false;
    Timer5.stop();
    tmrComms.stop();
    sh.setRevision(rlink::kRevNoRelay);
    sh.controls.check(QStringLiteral("cbLowPassFilter_Sel"))->setText(QStringLiteral("Vacuum fail"));
    // Nothing will answer a job that was waiting: let the user close its dialog.
    if (m_progress->isShowing() && !m_progress->okEnabled())
        m_progress->fail(QStringLiteral("Communication port closed"));
    for (const auto& hook : sh.portClosedHooks)
        hook();
    wakeSystemTimer();
}

// Ignores a report that comes when the port is already closed, so one failure gives one message.
// Cleanup is done before the dialog, so no polling goes on behind it.
void TForm1::portLost(const QString& reason) {
    if (!m_comPort.connected())
        return;
    const QString name = m_comPort.portName();
    closePort();
    QString text = QStringLiteral("Communication port %1 was lost.").arg(name);
    if (!reason.isEmpty())
        text += QStringLiteral("\r") + reason;
    sh.dialogs->error(text);
}

void TForm1::Communication1Click() {
    ensurePagesBuilt(); // the dialogs are prepared with the pages
    sh.dialogs->exec(m_form2);
}

void TForm1::Exit1Click() { close(); }

// Only raises the flags and opens the progress window; no data is moved in this call. Without an
// open port it stops first, as the job could never be answered.
void TForm1::sbDownloadSettingsClick() {
    if (!m_comPort.connected()) {
        sh.dialogs->error(QStringLiteral("Please connect first !"));
        return;
    }
    sh.st.sequentialReadActive = true;
    sh.st.readSettingsJob = true;
    m_progress->begin(QStringLiteral("Reading settings"), 0, 1400);
}

// The timer is single shot, so it has already stopped when it gets here. The call has an effect
// only when the handler is called directly while the timer runs.
void TForm1::UpdateFailTmrTimer() { UpdateFailTmr.stop(); }

// Uses the group captions as the record of where the values on screen came from. Each of the six
// must carry its "From Relay" text exactly; a single group still showing, say, " Control Logic
// Functions" makes the result false.
bool TForm1::downloadedCaptionsMatch(const ctl::Controls& controls) {
    static const char* const kGroupsFromRelay[][2] = {
        {"ParamSettings", " Parameter Settings and  Feature Selection - From Relay"},
        {"GroupBox18", " Control Logic Functions - From Relay"},
        {"GroupBox43", " Starter Configuration - From Relay"},
        {"GroupBox16", " User Defined Data - From Relay"},
        {"gbIntCommsOuterBorder", " Communication Network - From Relay"},
        {"GroupBox76", " 4 - 20 mA Current Loops - From Relay"},
    };
    for (const auto& g : kGroupsFromRelay) {
        const QString caption = controls.group(QString::fromLatin1(g[0]))->caption();
        // The internal module's records name the same group differently; that
        // is a download as well.
        if (caption != QLatin1String(g[1]) &&
            !(qstrcmp(g[0], "gbIntCommsOuterBorder") == 0 &&
              caption == QLatin1String(" Internal Communication Module - From Relay")))
            return false;
    }
    return true;
}

void TForm1::closeEvent(QCloseEvent* event) {
    ensurePagesBuilt();
    if (!sh.st.SettingsSaved) {
        // Yes with no file written (Cancel, or a failed save) keeps the window
        // open so the settings are not lost.
        if (sh.dialogs->confirm(QStringLiteral("Settings not saved\rSave settings ?")) && saveSettings &&
            !saveSettings()) {
            event->ignore();
            return;
        }
        if (m_comPort.connected() && !downloadedCaptionsMatch(sh.controls) &&
            sh.dialogs->confirm(QStringLiteral("Settings not downloaded to relay\rDownload settings ?"))) {
            if (uploadSettings)
                uploadSettings();
            event->ignore();
            return;
        }
    }
    if (m_comPort.connected()) {
        m_comPort.close();
        for (const auto& hook : sh.portClosedHooks)
            hook();
    }
    m_progress->finishClose();
    // Nobody is left to read a status line: a window size that cannot be
    // kept goes to the log, and the next start fits the screen again.
    if (const QString why = rememberWindow(); !why.isEmpty())
        qWarning("The window size could not be remembered in %s: %s",
                 qPrintable(QDir::toNativeSeparators(iniPath())), qPrintable(why));
    event->accept();
}
