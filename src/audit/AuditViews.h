// The audit's two windows: the side-by-side view of the compared texts and
// the audit directories dialog.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>

class QPlainTextEdit;
class QLineEdit;
class QPushButton;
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
    // Shows the window without waiting for it (raised if already open).
    void ShowCompareFrmClick();
    QPlainTextEdit* memTemplateFile = nullptr;
    QPlainTextEdit* memCurrentSet = nullptr;
    QPushButton* Ok = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    bool m_placed = false;
};

// FrmAuditDir: the audit template folder (Edit1), the audit save folder
// (Edit2) and the bootloader program (Edit3), kept in "AUDIT_SET.dat" (three
// lines; a file with two lines has the default bootloader, and the third
// line is written only when another one was chosen).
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
    QString defaultBootloaderPath() const;

    // The " ... " buttons: choose, show, rewrite "AUDIT_SET.dat". A choice
    // the file could not take stays in the field for this run; the error
    // names the file and the reason.
    void butTemplateDirClick();
    void butSaveDirClick();
    void butBootloaderClick();

    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;

  signals:
    // A field took a new choice (whether or not the file was rewritten).
    void changed();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void chooseFolder(QLineEdit* field, const QString& caption);
    void save();

    QString m_path;
    QStringList m_extraLines; // lines after the third, kept as they were
    QString m_defaultBootloader;
    ctl::Dialogs& m_dialogs;
    bool m_placed = false;
};

// Starts the bootloader program: only a file that exists and may be
// executed, directly (no shell, no arguments), in its own folder. Returns
// false when it could not be started. Tests replace it.
using ProgramLauncher = std::function<bool(const QString& program)>;
bool launchProgram(const QString& program);

} // namespace audit
