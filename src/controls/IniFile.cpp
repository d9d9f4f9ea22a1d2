/*
 * Reads one setting through QSettings, but writes settings as INI text built here. A write loads
 * every key the file holds, lays the new values over them, turns the merged set into text with
 * iniText and passes it to saveFile, whose result goes back to the caller. The file is thus
 * rewritten whole each time.
 */
#include "controls/IniFile.h"

#include "controls/SaveFile.h"

#include <QMap>
#include <QSettings>
#include <QUrl>

namespace ctl {

namespace {

// Keys are ours and plain; anything else is percent-encoded as QSettings does.
QByteArray iniKey(const QString& key) {
    return QUrl::toPercentEncoding(key, "_-.");
}

// Always quoted: QSettings then takes every character literally but the
// escapes below (a comma would otherwise make a list, a leading "@" a type).
QByteArray iniValue(const QString& value) {
    QByteArray out = "\"";
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c.unicode() < 0x20)
                out += "\\x" + QByteArray::number(c.unicode(), 16);
            else
                out += QString(c).toUtf8();
        }
    }
    out += '"';
    // The extra "@" goes in after the opening quote at index 0: @home is written as "@@home",
    // which QSettings reads as @home.
    if (value.startsWith(QLatin1Char('@')))
        out.insert(1, '@');
    return out;
}

} // namespace

QVariant readIniValue(const QString& path, const QString& key) {
    return QSettings(path, QSettings::IniFormat).value(key);
}

QByteArray iniText(const QList<QPair<QString, QString>>& values) {
    QMap<QString, QList<QPair<QString, QString>>> groups;
    for (const auto& [key, value] : values) {
        // Only the first slash splits: "window/width" gives group window and name width, while
        // "port" goes under General, where QSettings keeps keys without a group.
        const qsizetype slash = key.indexOf(QLatin1Char('/'));
        const QString group = slash < 0 ? QStringLiteral("General") : key.left(slash);
        groups[group].append({slash < 0 ? key : key.mid(slash + 1), value});
    }
    QByteArray out;
    for (auto g = groups.cbegin(); g != groups.cend(); ++g) {
        if (!out.isEmpty())
            out += '\n';
        out += '[' + iniKey(g.key()) + "]\n";
        for (const auto& [name, value] : g.value())
            out += iniKey(name) + '=' + iniValue(value) + '\n';
    }
    return out;
}

QString writeIniValues(const QString& path, const QList<QPair<QString, QString>>& values) {
    QMap<QString, QString> merged;
    {
        // The block ends this object's life before saveFile writes to the same path.
        const QSettings old(path, QSettings::IniFormat);
        for (const QString& key : old.allKeys())
            merged.insert(key, old.value(key).toString());
    }
    // Runs after the old values are in, so new ones replace them; a key given twice keeps its last
    // value.
    for (const auto& [key, value] : values)
        merged.insert(key, value);
    QList<QPair<QString, QString>> all;
    for (auto i = merged.cbegin(); i != merged.cend(); ++i)
        all.append({i.key(), i.value()});
    return saveFile(path, iniText(all));
}

} // namespace ctl
