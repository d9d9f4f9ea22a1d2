#include "audit/AuditViews.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace audit {

// Placeholders until the windows land.
TfrmCompareSet::TfrmCompareSet(QWidget* parent) : QDialog(parent) {
    memTemplateFile = new QPlainTextEdit(this);
    memCurrentSet = new QPlainTextEdit(this);
}
void TfrmCompareSet::setTemplateLines(const QStringList& lines) { memTemplateFile->setPlainText(lines.join(u'\n')); }
void TfrmCompareSet::setCurrentLines(const QStringList& lines) { memCurrentSet->setPlainText(lines.join(u'\n')); }
QStringList TfrmCompareSet::templateLines() const { return memTemplateFile->toPlainText().split(u'\n'); }
QStringList TfrmCompareSet::currentLines() const { return memCurrentSet->toPlainText().split(u'\n'); }

TFrmAuditDir::TFrmAuditDir(const QString&, const QStringList& lines, const QString& programFolder, ctl::Dialogs&,
                           QWidget* parent)
    : QDialog(parent) {
    Edit1 = new QLineEdit(lines.value(0), this);
    Edit2 = new QLineEdit(lines.value(1), this);
    Edit3 = new QLineEdit(lines.value(2, programFolder + QStringLiteral("/Bootloader.exe")), this);
}
QString TFrmAuditDir::templateFolder() const { return Edit1->text(); }
QString TFrmAuditDir::saveFolder() const { return Edit2->text(); }
QString TFrmAuditDir::bootloaderPath() const { return Edit3->text(); }

bool launchProgram(const QString&) { return false; }

} // namespace audit
