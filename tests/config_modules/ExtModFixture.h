// The External Modules page on a main window with a capture port.
#pragma once

#include "config/ExtModTables.h"
#include "config/ExtModules.h"
#include "controls/SpinEdit.h"
#include "support/Fixture.h"

class ExtModTest : public FormFixture {
protected:
    config::ExtModules& mods() { return *form->findChild<config::ExtModules*>(); }
    ctl::SpinEdit* spin(const QString& name) { return controls().spin(name); }
    ctl::ComboList* combo(const QString& name) { return controls().combo(name); }
    void setRev(const char* rev) { form->shell().setRevision(QString::fromLatin1(rev)); }
    // The user picks a sensor type: the handler runs as from the list.
    void pickType(int sensor, int type) { combo(QStringLiteral("cbRTD%1_type").arg(sensor))->setCurrentIndex(type); }
    QString caption(const char* group) { return controls().group(QString::fromLatin1(group))->caption(); }
};

// Payload of a D record: the 41 three-digit fields in record order.
inline QByteArray dRecord(const QList<int>& fields) {
    QByteArray p = "D";
    for (int v : fields)
        p += QByteArray::number(v).rightJustified(3, '0');
    return p;
}
