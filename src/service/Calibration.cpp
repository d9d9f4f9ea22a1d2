/*
 * Builds the calibration page from a table of field definitions and handles what the user does
 * there. Each field is registered by name in the shared controls, and the handlers find it again
 * by that name, so the page has to be built before a Calibration is constructed on the same
 * controls. A transmit turns the page into one frame, leaves it in the shell's state with a job
 * flag, and the record the relay sends later comes back through decodeC to refill the page. Saving
 * and loading move the same values between page and disk, and loading changes the page only.
 * Leaving or stepping a frequency limit, or leaving the serial number, triggers checks that warn
 * without blocking the user.
 */
#include "service/Calibration.h"

#include "controls/Controls.h"
#include "controls/Make.h"
#include "controls/SaveFile.h"
#include "controls/Widgets.h"
#include "link/Protocol.h"
#include "link/Shell.h"
#include "service/CalibrationTables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <utility>

namespace service {

namespace {

// The transmit button uses this text and the two disk buttons use the next one; they differ in the
// number of exclamation marks.
const QString kNotConnectedTx = QStringLiteral("Please connect first !!");
const QString kNotConnected = QStringLiteral("Please connect first !");
const QString kAccessDenied = QStringLiteral("Access denied !");
const QString kTxError = QStringLiteral("Transmission error occurred while sending data.");
// Shown both as a warning, when the high limit is stepped or left, and as a refusal, when a
// transmit is tried with crossed limits.
const QString kHighBelowLow = QStringLiteral("High limit is below low limit !");
const QString kLowAboveHigh = QStringLiteral("Low limit is above high limit !");
const QString kOnlyDigits = QStringLiteral("Please enter only digits !");
const QString kCannotOpen = QStringLiteral("I/O error or File does not exist.");
const QString kFilter = QStringLiteral("Calibration (*.cal)");

// The grid layout below `root` that holds `w`, if any.
QGridLayout* gridHolding(QLayout* root, QWidget* w) {
    // Accepting null here lets callers pass the layout of a widget that has none.
    if (!root)
        return nullptr;
    // indexOf finds only direct items of the grid, so a match is the grid whose rows and columns
    // really place the widget.
    if (auto* g = qobject_cast<QGridLayout*>(root); g && g->indexOf(w) >= 0)
        return g;
    // Descends into nested layouts only. An item that is a widget yields no layout here, so grids
    // inside child widgets are not searched.
    for (int i = 0; i < root->count(); ++i)
        if (QLayout* inner = root->itemAt(i)->layout())
            if (QGridLayout* g = gridHolding(inner, w))
                return g;
    return nullptr;
}

// The supply selection beside the measured frequency on the Actual page.
void addFrequencySelector(ctl::Controls& c) {
    // Does nothing when the selector already exists, so the page builder and
    // addActualFrequencySelector can both call this, in either order, without registering the name
    // twice. Without the measured frequency field there is nothing to place it beside.
    if (c.has(QStringLiteral("mbFreqSelector")) || !c.has(QStringLiteral("mbFrequency")))
        return;
    QWidget* frequency = c.widget(QStringLiteral("mbFrequency"));
    QGridLayout* grid = frequency->parentWidget() ? gridHolding(frequency->parentWidget()->layout(), frequency)
                                                  : nullptr;
    if (!grid)
        return;
    auto* m = new ctl::Memo;
    m->setObjectName(QStringLiteral("mbFreqSelector"));
    // Takes its size limits from the frequency field so that the two boxes line up in the grid.
    m->setFixedHeight(frequency->maximumHeight());
    m->setFixedWidth(frequency->maximumWidth());
    m->setFocusPolicy(Qt::ClickFocus);
    c.add(m);
    // The row count is read once, before adding anything, because the first addWidget makes the
    // grid grow; label and field must share the same new row.
    const int r = grid->rowCount();
    grid->addWidget(new QLabel(QStringLiteral("Supply")), r, 0);
    grid->addWidget(m, r, 1);
}

} // namespace

// Gives code outside this file access to the helper above, which is local to it.
void addActualFrequencySelector(ctl::Controls& c) {
    addFrequencySelector(c);
}

// The signal goes out after the base class has applied the step, so a slot that reads the field
// sees the new value. Typing does not pass through here, which lets listeners tell a step from a
// keystroke.
void StepSpinEdit::stepBy(int steps) {
    ctl::SpinEdit::stepBy(steps);
    emit stepped();
}

// Only the inner line edit becomes read-only, not the spin box itself, so the arrows and step keys
// keep working when typing is off.
void StepSpinEdit::setTypingAllowed(bool on) {
    lineEdit()->setReadOnly(!on);
}

// A maximum length of 0 means no limit. With a limit of 3, a fourth character makes the text
// Invalid, which rejects the keystroke; shorter text is still judged by the base class.
QValidator::State StepSpinEdit::validate(QString& input, int& pos) const {
    if (m_maxLength > 0 && input.size() > m_maxLength)
        return QValidator::Invalid;
    return ctl::SpinEdit::validate(input, pos);
}

// The page must already have a layout, since the content is added to it at the end without a
// check.
void buildCalibrationPage(QWidget* page, ctl::Controls& c) {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("gbCalibrationContent"));
    auto* v = new QVBoxLayout(content);
    v->setContentsMargins(0, 0, 0, 0);

    // Makes a field from its definition and registers it. The range is set before the initial
    // value, so that the value is held against the field's own range and not the default one.
    auto spin = [&](const CalSpinDef& d) {
        auto* se = new StepSpinEdit;
        se->setObjectName(QString::fromLatin1(d.name));
        se->setRange(d.min, d.max);
        se->setValue(d.initial);
        se->setTypingAllowed(d.typing);
        if (d.maxLength > 0)
            se->setMaxLength(d.maxLength);
        c.add(se);
        return se;
    };
    auto defOf = [](const char* name) -> const CalSpinDef& {
        for (const CalSpinDef& d : calibrationSpins())
            if (qstrcmp(d.name, name) == 0)
                return d;
        // A name missing from the table stops the build with an exception here, instead of leaving
        // a page without that field for the handlers to trip over.
        throw ctl::MissingControl(name);
    };

    // Factors with their live values beside them, one band per channel kind.
    struct Band {
        // Factors and live values are paired by index, and a null factor ends the band early, as
        // in the earth leakage band with its single field.
        const char* factors[3];
        const char* title;
        const char* live[3];
    };
    const Band bands[] = {
        {{"seVredCorrectFact", "seVwhiteCorrectFact", "seVblueCorrectFact"}, " Volt ",
         {"ebActVr", "ebActVw", "ebActVb"}},
        {{"seIr_CorrectFact", "seIw_CorrectFact", "seIb_CorrectFact"}, " I % ",
         {"ebIR_Level", "ebIW_Level", "ebIB_Level"}},
        {{"seEarthLeakCorrectFact", nullptr, nullptr}, " ELmA ", {"ebActEL", nullptr, nullptr}},
    };
    auto* factors = new QGroupBox;
    auto* fg = new QGridLayout(factors);
    for (const Band& b : bands) {
        // Each band starts below the rows already used. If the first band of three starts at row
        // n, the second starts at n + 3 and the third at n + 6.
        const int top = fg->rowCount();
        auto* liveBox = new QGroupBox(QString::fromLatin1(b.title));
        auto* lv = new QVBoxLayout(liveBox);
        int rows = 0;
        for (int k = 0; k < 3 && b.factors[k]; ++k) {
            const CalSpinDef& d = defOf(b.factors[k]);
            auto* se = spin(d);
            // The prefix matches the three current factors and none of the voltage or earth
            // leakage ones.
            if (qstrncmp(d.name, "seI", 3) == 0)
                se->setToolTip(QStringLiteral("Current amplifier adjustment (0 to 255)"));
            fg->addWidget(new QLabel(QString::fromLatin1(d.caption)), top + k, 0);
            fg->addWidget(se, top + k, 1);
            fg->addWidget(new QLabel(QString::fromLatin1(d.unit)), top + k, 2);
            lv->addWidget(ctl::makeValueField(c, QString::fromLatin1(b.live[k])));
            ++rows;
        }
        // Added after the loop because the box spans exactly the rows the loop filled: three for
        // volts and currents, one for earth leakage.
        fg->addWidget(liveBox, top, 3, rows, 1);
    }
    v->addWidget(factors);

    // Supply frequency.
    auto* supply = new QGroupBox(QStringLiteral(" Supply Frequency "));
    auto* sg = new QGridLayout(supply);
    // Counts on past the two limits, so the supply selection lands in the row below them.
    int r = 0;
    for (const char* name : {"seHighFreqLimit", "seLowFreqLimit"}) {
        const CalSpinDef& d = defOf(name);
        sg->addWidget(new QLabel(QString::fromLatin1(d.caption)), r, 0);
        sg->addWidget(spin(d), r, 1);
        sg->addWidget(new QLabel(QString::fromLatin1(d.unit)), r, 2);
        ++r;
    }
    auto* freq = new ctl::ComboList;
    freq->setObjectName(QStringLiteral("cbFreqSelector"));
    freq->setItems({QString::fromLatin1(kFreqItems[0]), QString::fromLatin1(kFreqItems[1])});
    freq->setItemIndexQuiet(-1); // nothing chosen until the relay's record arrives
    c.add(freq);
    sg->addWidget(new QLabel(QStringLiteral("Supply :")), r, 0);
    sg->addWidget(freq, r, 1);

    auto* serialBox = new QWidget;
    auto* sh = new QHBoxLayout(serialBox);
    sh->setContentsMargins(0, 0, 0, 0);
    auto* serial = new QLineEdit(QStringLiteral("0"));
    serial->setObjectName(QStringLiteral("ebSerialNumber"));
    serial->setMaxLength(kSerialMaxDigits);
    serial->setToolTip(QStringLiteral("Factory serial number of relay unit"));
    c.add(serial);
    sh->addWidget(new QLabel(QStringLiteral("Relay Serial Number")));
    sh->addWidget(serial);
    sh->addStretch();

    auto* row = new QHBoxLayout;
    row->addWidget(supply);
    auto* right = new QVBoxLayout;
    right->addWidget(serialBox);
    // Registering each button under its name is what lets the Calibration constructor connect it
    // later.
    auto button = [&](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromLatin1(caption));
        b->setObjectName(QString::fromLatin1(name));
        c.add(b);
        right->addWidget(b);
        return b;
    };
    button("bTxCalibration", "Transmit calibration settings to relay");
    button("bWriteCalbDisk", "Write calibration data to disk");
    button("bReadCalbData", "Read calibration data from disk");
    right->addStretch();
    row->addLayout(right);
    row->addStretch();
    v->addLayout(row);

    page->layout()->addWidget(content);
    addFrequencySelector(c);
}

// ---- handlers ------------------------------------------------------------------------

Calibration::Calibration(Shell& shell, std::function<bool()> isLocked, QObject* parent)
    : QObject(parent), s(shell), m_isLocked(std::move(isLocked)), m_lastFolder(QDir::homePath()) {
    // The lookups below expect the named controls to exist already.
    setObjectName(QStringLiteral("Calibration"));
    const ctl::Controls& c = s.controls;
    connect(c.button(QStringLiteral("bTxCalibration")), &QAbstractButton::clicked, this,
            &Calibration::bTxCalibrationClick);
    connect(c.button(QStringLiteral("bWriteCalbDisk")), &QAbstractButton::clicked, this,
            &Calibration::bWriteCalbDiskClick);
    connect(c.button(QStringLiteral("bReadCalbData")), &QAbstractButton::clicked, this,
            &Calibration::bReadCalbDataClick);
    // Leaving the serial number is noticed through its focus-out event, handled in eventFilter.
    c.edit(QStringLiteral("ebSerialNumber"))->installEventFilter(this);

    // Fetched as StepSpinEdit because the stepped signal connected below belongs to that type.
    auto* high = c.get<StepSpinEdit>(QStringLiteral("seHighFreqLimit"));
    auto* low = c.get<StepSpinEdit>(QStringLiteral("seLowFreqLimit"));
    // On leaving, the text is settled first and then compared; a step goes straight to the
    // comparison.
    high->setExitRule([this](ctl::SpinEdit&) { seHighFreqLimitExit(); });
    low->setExitRule([this](ctl::SpinEdit&) { seLowFreqLimitExit(); });
    // Never per keystroke: a half-typed "5" is not a limit yet.
    connect(high, &StepSpinEdit::stepped, this, &Calibration::seHighFreqLimitChange);
    connect(low, &StepSpinEdit::stepped, this, &Calibration::seLowFreqLimitChange);
}

// Brings the user to a field after a message. If the field lies on the calibration page, that tab
// is turned to first, since a field on a hidden tab could not visibly take the focus.
void Calibration::focus(const QString& control) {
    if (QWidget* w = s.controls.widget(control)) {
        if (auto* page = s.page(QStringLiteral("tsCalibration")); page && page->isAncestorOf(w))
            if (s.PageControl1)
                s.PageControl1->setCurrentWidget(s.controls.widget(QStringLiteral("tsCalibration")));
        w->setFocus(Qt::OtherFocusReason);
    }
}

// Turns a control name into the wording the user sees, without the trailing " :" of the form
// label. A name that is not known here is returned as it is, so a message still names something.
QString Calibration::captionOf(const QString& control) const {
    for (const CalSpinDef& d : calibrationSpins())
        if (control == QLatin1String(d.name))
            return QString::fromLatin1(d.caption).remove(QStringLiteral(" :"));
    if (control == QLatin1String("ebSerialNumber"))
        return QStringLiteral("Relay Serial Number");
    return control;
}

// Nothing is sent from here: the frame and the flag are left in the shell's state. Both are set
// only after every check has passed, so a refused transmit leaves any earlier state as it was.
void Calibration::bTxCalibrationClick() {
    if (!s.connected()) {
        s.dialogs->error(kNotConnectedTx);
        return;
    }
    // The lock test is optional; an empty function counts as not locked, and calling it unchecked
    // would throw.
    if (m_isLocked && m_isLocked()) {
        s.dialogs->error(kAccessDenied);
        return;
    }
    // Every field is checked before anything is stored: the frame helpers
    // would clamp a value that does not fit.
    QString bad;
    // On failure there is no frame, and the name of the offending field comes back in bad so that
    // it can be given the focus.
    const std::optional<QByteArray> frame = calibrationFrame(s.controls, &bad);
    if (!frame) {
        s.dialogs->error(kTxError);
        focus(bad);
        return;
    }
    const ctl::Controls& c = s.controls;
    // Equal limits pass; only a high limit strictly below the low one is refused. The same state
    // merely warns while editing, so this is where it is stopped.
    if (c.spin(QStringLiteral("seHighFreqLimit"))->value() < c.spin(QStringLiteral("seLowFreqLimit"))->value()) {
        s.dialogs->error(kHighBelowLow);
        focus(QStringLiteral("seHighFreqLimit"));
        return;
    }
    // Its own store: a statistics or sensor write in the same tick cannot
    // replace it.
    s.st.frameCalibration = *frame;
    s.st.txCalibrationJob = true;
    // The relay does not confirm the write; its read-back fills the page.
    m_awaitingReadBack = true;
    s.status(QStringLiteral("Transmitting calibration settings to relay"));
}

void Calibration::decodeC(const rlink::RecordReader& record) {
    decodeCalibration(s.controls, record);
    // The flag is read and cleared in one step, so the message appears once, for the first record
    // decoded after a transmit. Other records refresh the page silently.
    if (std::exchange(m_awaitingReadBack, false))
        s.status(QStringLiteral("Calibration settings sent; the page shows what the relay read back"));
}

// Returns true for one to kSerialMaxDigits digits. Otherwise it shows the message, returns the
// focus to the field and gives false; the text itself is not changed.
bool Calibration::ebSerialNumberExit() {
    const QString text = s.controls.edit(QStringLiteral("ebSerialNumber"))->text();
    bool ok = !text.isEmpty() && text.size() <= kSerialMaxDigits;
    // Compares with '0' to '9' directly, because QChar::isDigit would also accept digits of other
    // scripts. Once ok is false, it stays false.
    for (QChar ch : text)
        ok = ok && ch >= u'0' && ch <= u'9';
    if (ok)
        return true;
    m_inSerialExit = true; // the message box takes the focus: no second check
    s.dialogs->error(kOnlyDigits);
    focus(QStringLiteral("ebSerialNumber"));
    m_inSerialExit = false;
    return false;
}

// Only watches: the event is passed on through the base class, so the field still handles its own
// loss of focus. The result of the check is not needed here, as the check itself brings the user
// back.
bool Calibration::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && !m_inSerialExit &&
        watched == s.controls.object(QStringLiteral("ebSerialNumber"))) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Switching to another window or opening a menu is not leaving the field.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            ebSerialNumberExit();
    }
    return QObject::eventFilter(watched, event);
}

namespace {

// Refills an emptied limit and brings a typed value into range, so the
// crossed-limit check compares what the field will hold.
void settleLimit(ctl::SpinEdit* se, int whenEmpty) {
    // Works on the text as typed, because the field's value alone cannot show that the text was
    // emptied.
    const QString t = se->rawText().trimmed();
    if (t.isEmpty()) {
        se->setValue(whenEmpty);
        return;
    }
    // Text that is not a whole number is left alone, and so is a number already in range, which
    // avoids rewriting what the user typed.
    bool ok = false;
    const int v = t.toInt(&ok);
    if (ok && se->clamp(v) != v)
        se->setValue(v);
}

// Both limits as whole numbers, or nothing to compare yet.
std::optional<std::pair<int, int>> limits(const ctl::Controls& c) {
    // Reads the text of both fields, trimmed. An empty, non-numeric or overflowing entry in either
    // one gives no pair, so the callers stay silent instead of comparing a made-up number.
    bool okHigh = false, okLow = false;
    const int high = c.spin(QStringLiteral("seHighFreqLimit"))->rawText().trimmed().toInt(&okHigh);
    const int low = c.spin(QStringLiteral("seLowFreqLimit"))->rawText().trimmed().toInt(&okLow);
    if (!okHigh || !okLow)
        return std::nullopt;
    // High comes first and low second; both callers rely on this order.
    return std::pair{high, low};
}

} // namespace

void Calibration::seHighFreqLimitExit() {
    // An emptied high limit becomes 70, an emptied low limit 40. Settling has to come before the
    // comparison, which would otherwise find no number in an empty field and skip the check.
    settleLimit(s.controls.spin(QStringLiteral("seHighFreqLimit")), 70);
    seHighFreqLimitChange();
}

void Calibration::seLowFreqLimitExit() {
    settleLimit(s.controls.spin(QStringLiteral("seLowFreqLimit")), 40);
    seLowFreqLimitChange();
}

void Calibration::seHighFreqLimitChange() {
    const auto l = limits(s.controls);
    // With high 55 and low 60, 55 < 60 and the warning appears; with both at 60 it does not.
    if (l && l->first < l->second)
        s.dialogs->error(kHighBelowLow); // a warning: the values stay
}

void Calibration::seLowFreqLimitChange() {
    // Tests the same condition as the high limit's check; only the wording differs, so that it
    // fits the field the user just changed.
    const auto l = limits(s.controls);
    if (l && l->second > l->first)
        s.dialogs->error(kLowAboveHigh);
}

// ---- ".cal" files ------------------------------------------------------------------------

void Calibration::bWriteCalbDiskClick() {
    if (!s.connected()) {
        s.dialogs->error(kNotConnected);
        return;
    }
    QString bad, expectation;
    QList<CalOutside> outside;
    // Collects the values from the page in one go. A missing result means that a field cannot be
    // saved at all, while entries in outside are still saved after a warning.
    const std::optional<CalFileValues> values = calibrationFileValues(s.controls, &bad, &expectation, &outside);
    if (!values) {
        // A file that would not load again is not written.
        s.dialogs->error(QStringLiteral("The calibration data cannot be saved: \"%1\" must be %2.")
                             .arg(captionOf(bad), expectation));
        focus(bad);
        return;
    }
    // The relay's own calibration may lie outside the editors' ranges: it is
    // archived as shown, and said so.
    if (!outside.isEmpty())
        s.dialogs->warning(QStringLiteral("Values outside their range are saved as shown:\r%1")
                               .arg(outsideLines(outside)));
    // Only the digits of the serial number go into the proposed name.
    QString serial;
    // A serial text of "12a4" proposes VQ_124.cal, and one without digits proposes VQ_.cal.
    for (QChar ch : s.controls.edit(QStringLiteral("ebSerialNumber"))->text())
        if (ch >= u'0' && ch <= u'9')
            serial += ch;
    QString path = s.dialogs->saveFileName(QStringLiteral("Save calibration data on disk"),
                                           QDir(m_lastFolder).filePath(QStringLiteral("VQ_%1.cal").arg(serial)),
                                           kFilter);
    // An empty path means the dialog was cancelled; leaving here keeps the remembered folder
    // unchanged.
    if (path.isEmpty())
        return;
    // "relay7" becomes "relay7.cal", while a name that already has a suffix, such as "relay7.txt",
    // is kept.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".cal");
    // Remembered before the write, so the folder is offered again even if writing fails. The load
    // dialog starts in the same folder.
    m_lastFolder = QFileInfo(path).absolutePath();

    // saveFile returns the reason for a failure; an empty text means the file was written.
    if (const QString why = ctl::saveFile(path, calibrationFileText(*values)); !why.isEmpty()) {
        s.dialogs->error(QStringLiteral("The file \"%1\" could not be written: %2.")
                             .arg(QDir::toNativeSeparators(path), why));
        return;
    }
    s.status(QStringLiteral("Saved to ") + QDir::toNativeSeparators(path));
}

void Calibration::bReadCalbDataClick() {
    if (!s.connected()) {
        s.dialogs->error(kNotConnected);
        return;
    }
    const QString path =
        s.dialogs->openFileName(QStringLiteral("Open disc file to read calibration data"), m_lastFolder, kFilter);
    if (path.isEmpty())
        return;
    m_lastFolder = QFileInfo(path).absolutePath();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        s.dialogs->error(kCannotOpen);
        return;
    }
    // A calibration file is seven short lines; anything far larger is not one.
    constexpr qint64 kMaxSize = 64 * 1024;
    // Reads one byte more than allowed, so a file of exactly 65536 bytes can be told from a larger
    // one without reading the larger one whole.
    const QByteArray text = file.read(kMaxSize + 1);
    CalFileError error;
    QList<CalOutside> outside;
    std::optional<CalFileValues> values;
    if (text.size() <= kMaxSize)
        values = parseCalibrationFile(text, &error, &outside);
    else
        error = {8, QStringLiteral("empty: the file has seven lines")};
    // The page is touched only once the whole file has parsed, so a bad line cannot leave it half
    // filled.
    if (!values) {
        s.dialogs->error(QStringLiteral("The calibration file \"%1\" was not loaded: line %2 should be %3.\r"
                                        "The calibration page is unchanged.")
                             .arg(QDir::toNativeSeparators(path))
                             .arg(error.line)
                             .arg(error.expectation));
        return;
    }
    // Nothing goes to the relay: the user transmits afterwards.
    applyCalibrationFile(s.controls, *values);
    // The warning follows the loading, so the values it lists are already on the page.
    if (!outside.isEmpty())
        s.dialogs->warning(QStringLiteral("The calibration file \"%1\" holds values outside their range, loaded "
                                          "as they are (a transmit refuses them):\r%2")
                               .arg(QDir::toNativeSeparators(path), outsideLines(outside)));
}

// Builds one line per value with its caption, the value as held and what was expected, separated
// by carriage returns like the other line breaks in these messages. Saving and loading share it.
QString Calibration::outsideLines(const QList<CalOutside>& outside) const {
    QStringList lines;
    for (const CalOutside& o : outside)
        lines << QStringLiteral("\"%1\" is %2, %3").arg(captionOf(o.control), o.value, expectationFor(o.control));
    return lines.join(u'\r');
}

} // namespace service
