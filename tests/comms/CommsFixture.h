// A main window on the capture port with helpers for the two comms pages.
#pragma once

#include "comms/ExtComms.h"
#include "comms/IntComms.h"
#include "controls/SpinEdit.h"
#include "controls/Widgets.h"
#include "link/Protocol.h"
#include "support/Fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTabWidget>
#include <functional>
#include <vector>

class CommsFixture : public FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        connectIdle();
        form->tmrSystemTimer(); // "Rev 5c": the full protocol list
    }
    config::IntComms& ic() { return *form->findChild<config::IntComms*>(); }
    config::ExtComms& ec() { return *form->findChild<config::ExtComms*>(); }

    ctl::SpinEdit* spin(const char* n) { return controls().spin(QString::fromLatin1(n)); }
    ctl::ComboList* combo(const char* n) { return controls().combo(QString::fromLatin1(n)); }
    ctl::TriCheck* check(const char* n) { return controls().check(QString::fromLatin1(n)); }
    QLineEdit* edit(const char* n) { return controls().edit(QString::fromLatin1(n)); }
    QTableWidget* grid(const char* n) { return controls().grid(QString::fromLatin1(n)); }
    QString cell(const char* g, int row, int col) {
        const QTableWidgetItem* it = grid(g)->item(row, col);
        return it ? it->text() : QString();
    }
    QString caption(const char* g) { return controls().group(QString::fromLatin1(g))->caption(); }
    // Chooses a protocol as the user does (the change handler runs).
    void chooseProtocol(int index) { combo("cbCommsProtocol")->setCurrentIndex(index); }
    void chooseType(int index) { combo("cbExtCommsTypeSel")->setCurrentIndex(index); }

    // "head" + 3-digit fields (+ raw tail).
    static QByteArray fields(const QByteArray& head, const std::vector<int>& values, const QByteArray& tail = {}) {
        QByteArray out = head;
        for (int v : values)
            out += rlink::num3(v);
        return out + tail;
    }
    QStringList errors() const {
        QStringList out;
        for (const auto& m : dialogs.shown)
            if (m.kind == ctl::MsgKind::Error)
                out << m.text;
        return out;
    }
};
