// The audit's two windows: the side-by-side view of the compared texts and
// the audit directories dialog.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>

class QPlainTextEdit;
class QLineEdit;
namespace ctl {
class Dialogs;
}

namespace audit {

// frmCompareSet: the template as compared (with the No answers in place) on
// the left, the settings written from the editors on the right. Read-only,
// fixed pitch, no wrapping. Shown without blocking.
class TfrmCompareSet : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCompareSet(QWidget* parent = nullptr);
    void setTemplateLines(const QStringList& lines);
    void setCurrentLines(const QStringList& lines);
    QStringList templateLines() const;
    QStringList currentLines() const;
    QPlainTextEdit* memTemplateFile = nullptr;
    QPlainTextEdit* memCurrentSet = nullptr;
};

// FrmAuditDir: the audit template folder (Edit1), the audit save folder
// (Edit2) and the bootloader program, kept in "AUDIT_SET.dat" (three lines;
// a file with two lines has the default bootloader).
class TFrmAuditDir : public QDialog {
    Q_OBJECT
public:
    // auditSetPath: the "AUDIT_SET.dat" to rewrite; lines: its lines as read
    // at start-up; programFolder: where the default bootloader lies.
    TFrmAuditDir(const QString& auditSetPath, const QStringList& lines, const QString& programFolder,
                 ctl::Dialogs& dialogs, QWidget* parent = nullptr);
    QString templateFolder() const; // ends with a separator
    QString saveFolder() const;     // ends with a separator
    QString bootloaderPath() const; // the program "Launch Upgrade Bootloader" starts
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
};

// Starts the bootloader program: only a file that exists, directly (no
// shell, no arguments). Returns false when it could not be started. Tests
// replace it.
using ProgramLauncher = std::function<bool(const QString& program)>;
bool launchProgram(const QString& program);

} // namespace audit
