// Two configurations compared setting by setting. Each side is the text of a
// settings file (a .set file, an audit template, what the editors would
// write, what the relay reported); every setting is found through the
// settings file layout tables and taken as the file holds it, so "0125" and
// "125" in a number field are the same value. A setting only one side
// carries (an older file revision, another protocol, a module left out)
// counts apart from the differences.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace settingsfile {
struct Field;
struct NetLabel;
} // namespace settingsfile

namespace compare {

// Shown for the side that does not carry a setting.
inline const QString kAbsent = QStringLiteral("\u2014");

// One setting as one side's text holds it.
struct Entry {
    int order = 0;   // place in the file's own order, the same for both sides
    QString key;     // what the setting is (its editor, its grid cell)
    QString section; // the file's heading
    QString label;   // the setting's label as the file writes it
    QString value;   // the value as the file holds it (numbers without padding)
    QString unit;
    bool valid = true; // false: the text does not hold a value of the field's form
    // What the value goes into (one of them), for applying it to the editors.
    const settingsfile::Field* field = nullptr;
    const settingsfile::NetLabel* net = nullptr;
    int module = 0; // net labels: 0 internal, 1 external module
};

// What a side's header says about it.
struct Identity {
    QString fileRevision; // "03A"
    int revisionCode = 0;
    QString date; // "2016/03/14 Time : 09h05"
    QString serialNumber;
    QString firmware; // "Rev 5c"
    QString model;
    QString driveId, driveName;
};

struct Parsed {
    // False when the text is no settings file; `problem` says why, in the
    // reader's words ("Line count not matching", "Not a Vorquel settings file").
    bool readable = false;
    QString problem;
    Identity identity;
    std::vector<Entry> entries; // in file order
};

// Every setting of one settings text.
Parsed parseSettings(const QStringList& lines);

enum class State {
    Same,
    Differs,
    LeftOnly,  // the right side cannot carry it
    RightOnly, // the left side cannot carry it
};

struct Row {
    QString section, label, left, right, unit; // kAbsent on the side without it
    State state = State::Same;
    QString key;
    // The entry of each side (nullptr where the side has none).
    const Entry* leftEntry = nullptr;
    const Entry* rightEntry = nullptr;
    bool differs() const { return state == State::Differs; }
    bool oneSided() const { return state == State::LeftOnly || state == State::RightOnly; }
};

struct SectionCount {
    QString section;
    int settings = 0; // rows of the section
    int differ = 0;
    int oneSided = 0;
};

struct Comparison {
    std::vector<Row> rows;              // in file order
    std::vector<SectionCount> sections; // in file order, every section with a row
    int same = 0, differ = 0, oneSided = 0;
    bool matches() const { return differ == 0; }
};

// Compares two parsed sides. The rows point into both sides' entries, which
// must outlive the result.
Comparison compareSides(const Parsed& left, const Parsed& right);

// "3 settings differ, 12 only on one side, 645 the same"
QString countsText(const Comparison& c);

// A value with its unit, as a line of text shows it ("85 %"); kAbsent stays.
QString withUnit(const QString& value, const QString& unit);

// Rows as tab-separated lines (section, setting, left, right), or as CSV
// (RFC 4180, with a header line). Only the rows given.
QStringList tabLines(const std::vector<const Row*>& rows);
QStringList csvLines(const std::vector<const Row*>& rows, const QString& leftName, const QString& rightName);
QString csvField(const QString& text);

} // namespace compare
