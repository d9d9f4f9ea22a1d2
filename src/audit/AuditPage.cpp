/*
 * Builds the controls of the Audit page from constant tables and adds them to the shell's controls
 * under fixed names. Other code finds the widgets by these names, so a changed name must be
 * changed there too. buildAuditPage() lays out the group boxes first, then fills them with fields,
 * buttons, the status log and some hidden widgets that only hold text. No handler is connected
 * here. resetCubicleStatus() reads the same field table again, so the starting values and the
 * reset values cannot drift apart.
 */
#include "audit/AuditPage.h"

#include "controls/SpinEdit.h"
#include "controls/Widgets.h"
#include "link/Shell.h"

#include <QDate>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace audit {

namespace {

// The table texts are read as Latin-1, so a character outside that set must not be put into them.
QString s_(const char* text) { return QString::fromLatin1(text); }

// Decides which widget a row becomes and how its default text is read.
enum class Kind { Edit, Combo, Check, Spin };
// The values are used as indexes into the forms and boxes arrays of buildAuditPage(), so their
// order must be the same as there: Info is 0, General is 4.
enum class Box { Info, Cubicle, Audit, Led, General };

// One row per field: its group, name, caption on the page, kind, default and
// items (for a drop-down list, "|" between items).
struct FieldDef {
    Box box;
    const char* name;
    const char* caption;
    Kind kind;
    // The starting value: the text of an edit, the chosen item of a list or the number of a spin
    // box. For a list it must be one of the items, or nothing is selected. A check box has none.
    const char* text;
    // Only read for a Combo row, where it must not be null.
    const char* items;
};
// Within a group, the order of the rows is their order on the page. Rows of the Led and General
// groups are also put back to their default by resetCubicleStatus().
const FieldDef kFields[] = {
    {Box::Info, "EB_Audit_SiteName", "Site Name:", Kind::Edit, "Site A", nullptr},
    {Box::Info, "EB_Audit_Reason", "Reason for visit:", Kind::Edit, "Reason", nullptr},
    {Box::Info, "EB_Audit_SubName", "Sub-station Name:", Kind::Edit, "Sub A", nullptr},
    {Box::Info, "EB_Audit_MCCName", "MCC Name:", Kind::Edit, "MCC A", nullptr},
    {Box::Cubicle, "EB_Audit_CubicalName", "Cubicle Name (Unique Location):", Kind::Edit, "FG A", nullptr},
    {Box::Cubicle, "eb_Audit_Cubical_DriveKW", "Drive kW:", Kind::Edit, "10", nullptr},
    {Box::Cubicle, "cb_Audit_Cubical_CTMB", "CTMB Model:", Kind::Combo, "300", "01|05|25|50|100|300"},
    {Box::Cubicle, "EB_Audit_CubicalDesc", "Cubicle Description:", Kind::Edit, "Cubicle Description", nullptr},
    {Box::Cubicle, "cb_Audit_InfoUpdated", "Info Updated", Kind::Check, nullptr, nullptr},
    {Box::Led, "cb_Audit_LED_Status", "LED Status", Kind::Combo, "OK", "OK|NOT OK"},
    {Box::Led, "cb_Audit_LED_InService", "In Service", Kind::Combo, "YES", "YES|NO"},
    {Box::Led, "cb_Audit_LED_Dx", "Dx LED", Kind::Combo, "GREEN", "GREEN|RED|OFF"},
    {Box::Led, "cb_Audit_LED_Addr", "Addr LED", Kind::Combo, "FLASHING", "FLASHING|OFF"},
    {Box::Led, "eb_Audit_LED_Trip", "Trip LED", Kind::Edit, "NONE", nullptr},
    {Box::General, "eb_Audit_Comments", "Comments:", Kind::Edit, "", nullptr},
    {Box::Audit, "SE_Audit_EventQty", "Event upload quantity:", Kind::Spin, "10", nullptr},
};

// The date: year, month, day with their design ranges; they start at today.
struct DateDef {
    const char* name;
    int lo, hi;
    // The QDate getter that supplies the starting value, so one loop can fill all three boxes.
    int (QDate::*part)() const;
};
// The ranges do not depend on each other: the day goes up to 31 whatever the month is.
const DateDef kDate[] = {{"SE_Audit_Date_Year", 2000, 2099, &QDate::year},
                         {"SE_Audit_Date_Month", 1, 12, &QDate::month},
                         {"SE_Audit_Date_Day", 1, 31, &QDate::day}};

struct ButtonDef {
    Box box; // Info, Audit, or General for the Upgrade group
    const char* name;
    const char* caption;
};
// Here the box picks the form the button is added to.
const ButtonDef kAuditButtons[] = {
    {Box::Info, "butAuditDirSetup", "Audit directories"},
    {Box::Audit, "BT_Audit_Start", "Start Audit"},
    {Box::Audit, "BT_Audit_Cancel", "Cancel Audit"},
    {Box::Audit, "BT_Audit_ChecksComplete", "Checks Complete"},
    {Box::Audit, "BT_Audit_LogOffline", "Log Offline Unit"},
    {Box::Audit, "butCreateTempFile", "Create template"},
};
// The box is not looked at for these: they go into the upgrade grid, one below the other in this
// order.
const ButtonDef kUpgradeButtons[] = {
    {Box::General, "BT_Audit_UploadSettings", "Upload Settings"},
    {Box::General, "BT_Audit_Bootloader", "Launch Upgrade Bootloader"},
    {Box::General, "BT_Audit_VerifySettings", "Verify Settings"},
};

// Made without a parent; it gets one when the caller puts it into a layout. The name is set before
// the widget is added to the controls, as everywhere on this page.
ctl::CaptionGroup* group(Shell& sh, const char* name, const char* caption) {
    auto* g = new ctl::CaptionGroup(s_(caption));
    g->setObjectName(s_(name));
    sh.controls.add(g);
    return g;
}

QPushButton* button(Shell& sh, const char* name, const char* caption) {
    auto* b = new QPushButton(s_(caption));
    b->setObjectName(s_(name));
    sh.controls.add(b);
    return b;
}

} // namespace

// The page tsAudit must exist and have a vertical box layout, since the result of the cast is used
// without a test. The folder labels made here are filled by Audit::readStartFiles(), which
// therefore has to run later.
void buildAuditPage(Shell& sh) {
    QWidget* page = sh.page(QStringLiteral("tsAudit"));
    auto* outer = qobject_cast<QVBoxLayout*>(page->layout());
    auto* columns = new QHBoxLayout;
    outer->addLayout(columns);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    // Equal stretch factors, so both columns get the same share of the width.
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);

    ctl::CaptionGroup* info = group(sh, "gbAuditInformation", "Audit Information");
    ctl::CaptionGroup* cubicle = group(sh, "gbAuditCubicle", "Cubicle");
    ctl::CaptionGroup* auditBox = group(sh, "GroupBox93", "Audit");
    ctl::CaptionGroup* status = group(sh, "gbAuditRelayStatus", "Current Relay Status");
    ctl::CaptionGroup* leds = group(sh, "gbAuditLedStatus", "LED Status");
    ctl::CaptionGroup* general = group(sh, "gbAuditGeneral", "General");
    ctl::CaptionGroup* upgrade = group(sh, "gbAuditUpgrade", "Upgrade");
    QFormLayout* forms[5];
    // Same order as Box. The status and upgrade groups are not in it because they get layouts of
    // their own.
    ctl::CaptionGroup* boxes[5] = {info, cubicle, auditBox, leds, general};
    // A widget can have only one layout of its own, so the form of the general group is made
    // without a parent and is nested into the box layout below.
    for (int i = 0; i < 5; ++i)
        forms[i] = i == int(Box::General) ? new QFormLayout : new QFormLayout(boxes[i]);
    // A form layout gives a wrapped label only the height of its one-line
    // shape: the general box's note goes below its form, in a box layout that
    // gives it the lines its width needs.
    auto* generalLay = new QVBoxLayout(general);
    generalLay->addLayout(forms[int(Box::General)]);
    // The LED and general groups stand side by side inside the relay status group, not directly in
    // the column.
    auto* statusLay = new QHBoxLayout(status);
    statusLay->addWidget(leds);
    statusLay->addWidget(general);
    left->addWidget(info);
    left->addWidget(cubicle);
    left->addWidget(status);
    right->addWidget(auditBox);
    right->addWidget(upgrade);

    for (const FieldDef& f : kFields) {
        QFormLayout* form = forms[int(f.box)];
        QWidget* w = nullptr;
        switch (f.kind) {
        case Kind::Edit:
            w = new QLineEdit(s_(f.text));
            break;
        case Kind::Combo: {
            auto* cb = new ctl::ComboList;
            cb->setItems(s_(f.items).split(u'|'));
            // The default is looked up by its text: "300" in "01|05|25|50|100|300" gives index 5.
            cb->setItemIndexQuiet(cb->items().indexOf(s_(f.text)));
            w = cb;
            break;
        }
        case Kind::Check:
            w = new ctl::TriCheck(s_(f.caption));
            break;
        case Kind::Spin: {
            auto* se = new ctl::SpinEdit;
            se->setRange(1, 1400); // replaced by the event download's limits at start-up
            se->setValue(QByteArray(f.text).toInt());
            w = se;
            break;
        }
        }
        w->setObjectName(s_(f.name));
        sh.controls.add(w);
        // The check box carries its caption itself, so its row has no label.
        if (f.kind == Kind::Check)
            form->addRow(w);
        else
            form->addRow(s_(f.caption), w);
        // The date row hangs on this field's name: if the field is moved in the table, the date
        // moves with it, and if it is renamed, the date boxes are not made at all.
        if (QLatin1String(f.name) == QLatin1String("EB_Audit_MCCName")) {
            // The date follows the site fields.
            auto* dateRow = new QHBoxLayout;
            // Read once for all three boxes, so that year, month and day belong to the same date
            // even around midnight.
            const QDate today = QDate::currentDate();
            for (const DateDef& d : kDate) {
                auto* se = new ctl::SpinEdit;
                se->setObjectName(s_(d.name));
                se->setRange(d.lo, d.hi);
                // Calls the getter of the row: for the month row this is today.month().
                se->setValue((today.*d.part)());
                sh.controls.add(se);
                dateRow->addWidget(se);
            }
            dateRow->addStretch();
            form->addRow(QStringLiteral("Audit start date:"), dateRow);
            form->addRow(QString(), new QLabel(QStringLiteral(" 20yy    /    mm    /    dd")));
        }
    }
    auto* note = new QLabel(QStringLiteral("Do not use , as the CSV uses comma as delimeter!"));
    note->setObjectName(QStringLiteral("lblAuditCommentsNote"));
    note->setWordWrap(true);
    generalLay->addWidget(note);
    generalLay->addStretch();

    // The button for the directories lands below the site fields, because the fields were added to
    // that form first.
    for (const ButtonDef& b : kAuditButtons)
        forms[int(b.box)]->addRow(button(sh, b.name, b.caption));
    // Must be exactly one of the two texts that Audit::templateStatusStep() compares with, or the
    // status would never change.
    auto* templateStatus = new QLabel(QStringLiteral("Template file not found"));
    templateStatus->setObjectName(QStringLiteral("lblTemplateFileStatus"));
    templateStatus->hide();
    sh.controls.add(templateStatus);
    forms[int(Box::Audit)]->addRow(templateStatus);

    // The hidden compare button: the access code shows it.
    QPushButton* compare = nullptr;
    // The button may have been made before this page; then it is only moved here, as a second one
    // would have the same name.
    if (sh.controls.has(QStringLiteral("ShowCompareFrm"))) {
        compare = sh.controls.get<QPushButton>(QStringLiteral("ShowCompareFrm"));
    } else {
        compare = button(sh, "ShowCompareFrm", "ShowCompareFrm");
        compare->setVisible(false);
    }
    // Read before the button moves to the form and set again afterwards, so the move cannot change
    // whether it shows. isHidden() is the right question, since isVisible() is also false while
    // the page itself is not on screen.
    const bool hidden = compare->isHidden();
    forms[int(Box::Info)]->addRow(compare);
    compare->setHidden(hidden);

    auto* upLay = new QGridLayout(upgrade);
    int row = 0;
    // The three buttons take rows 0 to 2 over both columns; the revisions follow in rows 3 and 4
    // with the label on the left.
    for (const ButtonDef& b : kUpgradeButtons)
        upLay->addWidget(button(sh, b.name, b.caption), row++, 0, 1, 2);
    const char* const revs[][2] = {{"mb_Audit_CurrentRev", "Current Rev"}, {"mb_Audit_UpgradeRev", "Upgrade Rev"}};
    for (int i = 0; i < 2; ++i) {
        auto* ed = new QLineEdit(QStringLiteral("XX"));
        ed->setObjectName(s_(revs[i][0]));
        ed->setReadOnly(true);
        // Also cuts text set by the program, so a revision longer than four characters would show
        // only its first four.
        ed->setMaxLength(4);
        sh.controls.add(ed);
        upLay->addWidget(new QLabel(s_(revs[i][1])), row, 0);
        upLay->addWidget(ed, row++, 1);
    }

    auto* log = new ctl::ScrollMemo;
    log->setObjectName(QStringLiteral("Memo_Audit_Status"));
    // Read-only for the user; the audit appends its lines from code.
    log->setReadOnly(true);
    sh.controls.add(log);
    right->addWidget(log, 1);

    // Scratch and the folders as read at start-up.
    auto* fileMemo = new ctl::Memo;
    fileMemo->setObjectName(QStringLiteral("ME_AuditFileHandler"));
    fileMemo->hide();
    sh.controls.add(fileMemo);
    outer->addWidget(fileMemo);
    // Label765 holds the template folder and Label766 the save folder. They are never shown and
    // serve only as storage.
    for (const char* name : {"Label765", "Label766"}) {
        auto* l = new QLabel;
        l->setObjectName(s_(name));
        l->hide();
        sh.controls.add(l);
        outer->addWidget(l);
    }
}

// Puts the LED and general fields back to the defaults of the table. The site, cubicle and event
// quantity fields are not touched.
void resetCubicleStatus(Shell& sh) {
    for (const FieldDef& f : kFields) {
        if (f.box != Box::Led && f.box != Box::General) continue;
        if (f.kind == Kind::Combo) {
            ctl::ComboList* cb = sh.controls.combo(s_(f.name));
            cb->setItemIndexQuiet(cb->items().indexOf(s_(f.text)));
        } else if (f.kind == Kind::Edit) {
            // The two groups hold only lists and edits at present; a field of another kind added
            // to them would be passed over here.
            sh.controls.edit(s_(f.name))->setText(s_(f.text));
        }
    }
}

} // namespace audit
