// The settings layout of earlier front ends: 177 lines, one value per line, no
// header. Read only: the import checks the whole file, then hands each value
// to its editor.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>

struct Shell;

namespace settings::older {

enum class Kind {
    Spin, // spin edit value (the editor limits it)
    Item, // drop-down item index (no handler runs; outside the list selects nothing)
    Byte, // FeatureFlags1..4, low 8 bits, spread onto the boxes afterwards
    Text, // edit text, copied unchanged
};
struct Line {
    const char* control; // for Byte: "FeatureFlags1".."FeatureFlags4"
    Kind kind;
};
inline constexpr int kLines = 177;
// Line n of the file (from 0) and what it sets.
const QVector<Line>& layout();

// The values of a checked file, one per line of the layout.
struct Values {
    QVector<long long> numbers; // numeric lines (0 for text lines)
    QStringList texts;          // text lines (empty for numeric ones)
};
// Checks a whole file. On failure returns nothing and `error` says why (the
// line counted from 1, or the number of lines found).
std::optional<Values> parse(const QByteArray& bytes, QString* error);

// Sets the editors from checked values, in line order (see the layout).
void apply(Shell& shell, const Values& values);

inline constexpr qint64 kMaxFileBytes = 1 << 20;

// "Import Older Settings" of the File menu.
class OlderImport : public QObject {
    Q_OBJECT
public:
    OlderImport(Shell& shell, QObject* parent);
    void Opendiscfileanddownloadtorelay1Click();

    // The save command (true when a file was written), the whole-configuration
    // write, and whether the group captions say the screen holds what the
    // relay has.
    std::function<bool()> saveSettings;
    std::function<void()> uploadSettings;
    std::function<bool()> downloadedCaptionsMatch;

private:
    Shell& s;
};

} // namespace settings::older
