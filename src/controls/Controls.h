// Controls addressed by their given names. Every control is registered here
// once with its objectName; decoders, writers, files and tests reach them
// through the typed lookups, which fail loudly on a missing or mistyped name.
#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <stdexcept>
#include <utility>

class QAction;
class QLabel;
class QLineEdit;
class QAbstractButton;
class QProgressBar;
class QTableWidget;
class QWidget;

namespace ctl {

class SpinEdit;
class ComboList;
class TriCheck;
class CaptionGroup;
class Memo;
class Led;

struct MissingControl : std::logic_error {
    using std::logic_error::logic_error;
};

// Text of a display field whatever kind of control shows it (memo, edit,
// label, button); empty for any other.
QString shownText(const QObject* o);
// Puts `action` in the menu that holds `after`, just below it (a command a
// later subsystem adds next to the ones it belongs with).
void insertActionAfter(QAction* after, QAction* action);
// Sets it. The same text again is left alone (it would only lay the field
// out anew); a label takes plain text only (text from the relay, never markup).
void setShownText(QObject* o, const QString& text);

class Controls {
public:
    // Registers obj under its objectName (which must be set and unique).
    template <class T> T* add(T* obj) {
        addObject(obj);
        return obj;
    }
    bool has(const QString& name) const {
        return m_byName.contains(name) || (buildRest() && m_byName.contains(name));
    }
    QObject* object(const QString& name) const;

    template <class T> T* get(const QString& name) const {
        QObject* o = object(name);
        T* t = qobject_cast<T*>(o);
        if (!t)
            throw MissingControl(("control " + name + " is not a " + T::staticMetaObject.className()).toStdString());
        return t;
    }

    SpinEdit* spin(const QString& name) const;
    ComboList* combo(const QString& name) const;
    TriCheck* check(const QString& name) const;
    CaptionGroup* group(const QString& name) const;
    Memo* memo(const QString& name) const;
    Led* led(const QString& name) const;
    QLineEdit* edit(const QString& name) const;
    QLabel* label(const QString& name) const;
    QAbstractButton* button(const QString& name) const;
    QAction* action(const QString& name) const;
    QTableWidget* grid(const QString& name) const;
    QWidget* widget(const QString& name) const;

    // Text of a spin edit (as typed), edit, memo, label or drop-down list;
    // throws for any other kind.
    QString text(const QString& name) const;
    // Sets the text of a spin edit, edit or memo; throws for any other kind.
    void setText(const QString& name, const QString& text) const;

    // Enables a command whether it is a button or a menu / tool-bar action.
    void setEnabled(const QString& name, bool on) const;
    bool isEnabled(const QString& name) const;

    QStringList names() const {
        buildRest();
        return m_byName.keys();
    }

    // A window that builds some pages only when they are first needed: the
    // first name asked for that no page has made yet builds them (once), so
    // that nothing finds a control missing that a built window has.
    void setBuildRest(std::function<void()> build) { m_buildRest = std::move(build); }

  private:
    void addObject(QObject* obj);
    // Builds the pages left for later, if any; true when it did.
    bool buildRest() const {
        if (!m_buildRest) return false;
        std::exchange(m_buildRest, nullptr)();
        return true;
    }
    QHash<QString, QObject*> m_byName;
    mutable std::function<void()> m_buildRest;
};

// A control looked up by name once and then kept: for code that runs many
// times a second (record decoders, timer steps). get() fails loudly like the
// typed lookups; find() gives nullptr while no page has made the control and
// looks again next time.
template <class T> class ControlRef {
public:
    ControlRef() = default;
    ControlRef(const Controls& controls, QString name) : m_controls(&controls), m_name(std::move(name)) {}
    T* get() const {
        if (!m_ptr)
            m_ptr = m_controls->get<T>(m_name);
        return m_ptr;
    }
    T* find() const {
        if (!m_ptr && m_controls->has(m_name))
            m_ptr = qobject_cast<T*>(m_controls->object(m_name));
        return m_ptr;
    }
    T* operator->() const { return get(); }
    const QString& name() const { return m_name; }

private:
    const Controls* m_controls = nullptr;
    QString m_name;
    mutable QPointer<T> m_ptr;
};

} // namespace ctl
