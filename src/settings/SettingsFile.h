// The settings file: the writer that turns the editors into the file's lines,
// the reader that checks a file's lines back into the editors, and the file
// input and output around them. Both walk the rows of SettingsFileTables.h.
//
// Other subsystems (the whole-configuration write, the audit, the command
// line) use these functions; none of them opens a dialog or touches
// SettingsSaved except loadIntoEditors on an applied file.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

namespace ctl {
class Controls;
}
namespace rlink {
struct LinkState;
}

namespace settingsfile {

// Handlers the reader runs after it set a control, by control name
// ("cbEL_Selector", "cbStarterType", "cbExpModConnect", "cbRTD1_type" ..
// "cbRTD4_type", "cbCommsProtocol", "cbExtCommsTypeSel"), and the helpers it
// needs from the pages ("commsProtocolList": make the protocol list match the
// firmware; "clearExtCommsBytes"; "truthTableView": function 1's mask was read).
using Handlers = QHash<QString, std::function<void()>>;

// What the writer and the reader work on.
struct Editors {
    const ctl::Controls* controls = nullptr;
    rlink::LinkState* st = nullptr; // LoadingSettingsFile, SettingsSaved
    Handlers handlers;
    // The writer's clock and the system's date separator; tests fix both.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    QChar dateSeparator = systemDateSeparator();

    static QChar systemDateSeparator();
    // The separator of a short date format: its first plain mark (printable
    // ASCII, not a letter, digit or blank, outside quotes), otherwise "/".
    static QChar dateSeparatorOf(const QString& shortFormat);
};

// Editors of a main window: its controls, its link state and the handlers of
// its pages (found among the window's children).
Editors editorsOf(QObject* window, const ctl::Controls& controls, rlink::LinkState& st);

enum class Variant {
    File,  // the settings file (revision 03A)
    Report // the printed report (revision 02A, with its differences)
};

// The lines of the settings file (or report) built from the editors. Changes
// no control.
QStringList buildLines(const Editors& editors, Variant variant = Variant::File);
// The same as file text: Latin-1, every line ended by CR LF.
QByteArray renderSettings(const Editors& editors, Variant variant = Variant::File);
QByteArray joinLines(const QStringList& lines);

// File text to lines: Latin-1, CR LF, LF or CR; a final line end adds no line.
QStringList splitLines(const QByteArray& bytes);

struct ReadResult {
    QStringList messages; // the file error list, in reading order
    bool applied = false; // the line-count and title checks passed
    QStringList lines;    // the line buffer as read
    bool hasErrors() const { return !messages.isEmpty(); }
};
// Checks the file's text and applies it to the editors field by field
// (LoadingSettingsFile set throughout, cleared on every path). An applied
// file sets SettingsSaved.
ReadResult loadIntoEditors(Editors& editors, const QByteArray& bytes);

// A file of firmware on the other side of "Rev 5c" than the relay's: the
// reader put its voltage selection in the list of the file's firmware, which
// the relay does not use. The relay's list takes it by its text. Empty when
// carried (or nothing was to carry), else the text the relay's list lacks.
QString carryVoltage(const ctl::Controls& controls, const QString& fileRevision, const QString& relayRevision);

// Reads a whole file (at most 1 MiB; a larger one reads as empty so the
// reader reports it). Empty error on success, else the message to show:
// "Cannot open file \"PATH\". REASON."
QString readFile(const QString& path, QByteArray* bytes);
// The bytes written to a temporary file and renamed over `path`; the old file
// stays whole on failure. Empty on success, else
// "Cannot save file \"PATH\". REASON."
QString saveAtomically(const QString& path, const QByteArray& bytes);

// File revision code of a line 2: number * 256 + (letter - 'A').
int revisionCode(const QString& line2, bool* tooShort = nullptr);
// "N digits": at least n digits, "-" before the zero-padded magnitude.
QString digits(long long value, int n);

} // namespace settingsfile
