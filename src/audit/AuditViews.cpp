/*
 * Gives the audit two small windows, one showing template and current settings side by side and
 * one for choosing its folders and bootloader, and starts an outside program. The compare window
 * just holds the text it is given and hands it back as lines. In the directory window the fields
 * themselves hold the paths: they are filled from the lines passed in, and the getters read them.
 * A choice there updates its field, emits changed and rewrites the file at once, so closing the
 * window has nothing left to save.
 */
#include "audit/AuditViews.h"

#include "controls/Dialogs.h"
#include "controls/SmallFile.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <utility>

namespace audit {

namespace {

// Uses the screen area left free by task bars. A 1060 by 590 window on a free area of 1920 by 1040
// at the origin goes to 430, 225. Without a screen the window stays where it is.
void centreOnScreen(QWidget* w) {
    if (const QScreen* s = w->screen()) w->move(s->availableGeometry().center() - w->rect().center());
}

// "Courier" where the system has it, else its own fixed-pitch font, so the
// columns of a settings text line up.
QFont fixedFont() {
    QFont f(QStringLiteral("Courier"));
    f.setStyleHint(QFont::TypeWriter);
    if (QFontInfo(f).fixedPitch()) return f;
    return QFontDatabase::systemFont(QFontDatabase::FixedFont);
}

QPlainTextEdit* textMemo(const QString& name, const QString& placeholder, QWidget* parent) {
    auto* m = new QPlainTextEdit(parent);
    m->setObjectName(name);
    m->setReadOnly(true);
    // Without wrapping, one settings line takes one row, so equal line numbers stand at equal
    // heights in both memos. The scroll bars are always on so that a long line on one side does
    // not make its visible area shorter than the other's.
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    m->setFont(fixedFont());
    m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m->setMinimumSize(200, 150);
    m->resize(500, 489);
    m->setPlainText(placeholder);
    return m;
}

// A folder as the audit joins names to it: native separators, one trailing
// separator.
QString folderText(const QString& folder) {
    // cleanPath removes a trailing separator except on a root such as "C:/", so the test below
    // adds one without doubling the root's. On Windows "D:/audit//x/" becomes "D:\audit\x\".
    QString f = QDir::toNativeSeparators(QDir::cleanPath(folder));
    if (!f.endsWith(QDir::separator())) f += QDir::separator();
    return f;
}

} // namespace

// ---- compare view ---------------------------------------------------------------

TfrmCompareSet::TfrmCompareSet(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmCompareSet"));
    setWindowTitle(QStringLiteral("frmCompareSet"));
    // Not modal, so the main window stays usable while the texts are open.
    setModal(false);
    memTemplateFile = textMemo(QStringLiteral("memTemplateFile"), QStringLiteral("memTemplateFile"), this);
    memCurrentSet = textMemo(QStringLiteral("memCurrentSet"), QStringLiteral("Memo1"), this);
    Ok = new QPushButton(QStringLiteral("Ok"), this);
    Ok->setObjectName(QStringLiteral("Ok"));
    Ok->setDefault(true);
    connect(Ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* memos = new QHBoxLayout;
    memos->addWidget(memTemplateFile);
    memos->addWidget(memCurrentSet);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Ok);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(memos, 1);
    layout->addLayout(buttons);
    resize(1060, 590);
}

void TfrmCompareSet::setTemplateLines(const QStringList& lines) {
    memTemplateFile->setPlainText(lines.join(u'\n'));
}
void TfrmCompareSet::setCurrentLines(const QStringList& lines) {
    memCurrentSet->setPlainText(lines.join(u'\n'));
}
// Undoes the join of setTemplateLines, with one exception: an empty list comes back as a list
// holding one empty line.
QStringList TfrmCompareSet::templateLines() const {
    return memTemplateFile->toPlainText().split(u'\n');
}
QStringList TfrmCompareSet::currentLines() const {
    return memCurrentSet->toPlainText().split(u'\n');
}

void TfrmCompareSet::ShowCompareFrmClick() {
    // show() does nothing for a window that is already open, so it is also brought to the front
    // and given the focus.
    show();
    raise();
    activateWindow();
}

void TfrmCompareSet::showEvent(QShowEvent* event) {
    // Centred the first time only: where the user moves it, it stays.
    if (!std::exchange(m_placed, true)) centreOnScreen(this);
    QDialog::showEvent(event);
}

// ---- audit directories ------------------------------------------------------------

TFrmAuditDir::TFrmAuditDir(const QString& auditSetPath, const QStringList& lines,
                           const QString& programFolder, ctl::Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), m_path(auditSetPath), m_extraLines(lines.mid(3)),
      m_defaultBootloader(
          QDir::toNativeSeparators(QDir(programFolder).filePath(QStringLiteral("Bootloader.exe")))),
      m_dialogs(dialogs) {
    // The lines have fixed places: template folder, save folder, bootloader. From the fourth on
    // they are not interpreted, just kept in m_extraLines so that save() can write them back.
    setObjectName(QStringLiteral("FrmAuditDir"));
    setWindowTitle(QStringLiteral("Audit directories"));

    auto* grid = new QGridLayout(this);
    // Builds one caption, field and button. An entry takes two grid rows, so entry 1 uses rows 2
    // and 3, and the Close button goes on row 6 below the three entries.
    auto row = [&](int r, const QString& caption, const QString& editName, const QString& text,
                   const QString& buttonName, void (TFrmAuditDir::*click)()) {
        auto* edit = new QLineEdit(text, this);
        edit->setObjectName(editName);
        // Chosen with the button beside it, never typed: without the frame
        // and the field's background it reads as the text it is (and can
        // still be selected and copied).
        edit->setReadOnly(true);
        edit->setFrame(false);
        edit->setToolTip(QStringLiteral("Chosen with the \" ... \" button"));
        edit->setMinimumWidth(420);
        auto* label = new QLabel(caption, this);
        label->setBuddy(edit);
        auto* button = new QPushButton(QStringLiteral(" ... "), this);
        button->setObjectName(buttonName);
        // Keeps the Enter key from pressing a browse button, which QDialog would otherwise allow
        // for push buttons.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, click);
        grid->addWidget(label, r * 2, 0, 1, 2);
        grid->addWidget(edit, r * 2 + 1, 0);
        grid->addWidget(button, r * 2 + 1, 1);
        return edit;
    };
    // value() gives an empty string for a line that is not there, so a short or empty file still
    // opens the window.
    Edit1 = row(0, QStringLiteral("Audit template directory"), QStringLiteral("Edit1"), lines.value(0),
                QStringLiteral("butTemplateDir"), &TFrmAuditDir::butTemplateDirClick);
    Edit2 = row(1, QStringLiteral("Audit save directory"), QStringLiteral("Edit2"), lines.value(1),
                QStringLiteral("butSaveDir"), &TFrmAuditDir::butSaveDirClick);
    // A blank or missing third line means the bootloader beside the program.
    const QString bootloader = lines.value(2).trimmed();
    Edit3 = row(2, QStringLiteral("Bootloader program"), QStringLiteral("Edit3"),
                bootloader.isEmpty() ? m_defaultBootloader : bootloader, QStringLiteral("butBootloader"),
                &TFrmAuditDir::butBootloaderClick);
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(close, 6, 0, 1, 2);
    ctl::keepTitleWhole(this);
}

// A folder chosen in this window ends with a separator, added by chooseFolder; one loaded from the
// file is returned just as it was written there.
QString TFrmAuditDir::templateFolder() const {
    return Edit1->text();
}
QString TFrmAuditDir::saveFolder() const {
    return Edit2->text();
}
QString TFrmAuditDir::bootloaderPath() const {
    return Edit3->text();
}
QString TFrmAuditDir::defaultBootloaderPath() const {
    return m_defaultBootloader;
}

void TFrmAuditDir::butTemplateDirClick() {
    chooseFolder(Edit1, QStringLiteral("Audit template directory"));
}
void TFrmAuditDir::butSaveDirClick() {
    chooseFolder(Edit2, QStringLiteral("Audit save directory"));
}

// The chooser opens in the folder of the present program. Cancelling gives an empty name and
// leaves the field and the file untouched.
void TFrmAuditDir::butBootloaderClick() {
    const QString chosen =
        m_dialogs.openFileName(QStringLiteral("Bootloader program"), QFileInfo(Edit3->text()).absolutePath(),
                               QStringLiteral("Programs (*.exe);;All files (*)"));
    if (chosen.isEmpty()) return;
    Edit3->setText(QDir::toNativeSeparators(QDir::cleanPath(chosen)));
    emit changed();
    save();
}

void TFrmAuditDir::chooseFolder(QLineEdit* field, const QString& caption) {
    const QString chosen = m_dialogs.existingDirectory(caption, QDir::fromNativeSeparators(field->text()));
    if (chosen.isEmpty()) return;
    field->setText(folderText(chosen));
    // Emitted before the file is written, so listeners get the new folder even when saving it
    // fails.
    emit changed();
    save();
}

void TFrmAuditDir::save() {
    // Lines are found again by position. With one extra line X, leaving out the bootloader would
    // move X to third place, and the next start would take it for the bootloader's path.
    QStringList out{Edit1->text(), Edit2->text()};
    // The default bootloader follows the program when it moves, so it is not
    // written down unless something comes after it.
    if (Edit3->text() != m_defaultBootloader || !m_extraLines.isEmpty()) out << Edit3->text();
    out << m_extraLines;
    const QString why = ctl::writeFileAtomically(m_path, (out.join(u'\n') + u'\n').toUtf8(), false);
    // A failed write is reported, but the fields keep the new choice, so it applies until the
    // window object is gone.
    if (!why.isEmpty())
        m_dialogs.error(QStringLiteral("Cannot write file %1. %2.").arg(ctl::quotedPath(m_path), why));
}

void TFrmAuditDir::showEvent(QShowEvent* event) {
    // exchange returns the old value while setting the new one, so later shows skip the centring.
    if (!std::exchange(m_placed, true)) centreOnScreen(this);
    QDialog::showEvent(event);
}

// ---- bootloader ------------------------------------------------------------------

bool launchProgram(const QString& program) {
    // Refuses an empty path, a folder or a file that cannot be executed. True means the program
    // was started, not that it has finished: it runs detached, with its own folder as working
    // directory, and outlives this one.
    const QFileInfo fi(program);
    if (program.trimmed().isEmpty() || !fi.isFile() || !fi.isExecutable()) return false;
    // An absolute path: a bare name would be looked up on the search path.
    return QProcess::startDetached(fi.absoluteFilePath(), {}, fi.absolutePath());
}

} // namespace audit
