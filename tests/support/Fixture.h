// A main window wired to a capture port: what the front end sends is recorded,
// and records are fed in as if the relay had sent them. Timers do not run;
// tests call the handlers tick by tick.
#pragma once

#include "app/MainWindow.h"
#include "controls/Progress.h"
#include "controls/ScriptedDialogs.h"
#include "link/Port.h"
#include "support/Printers.h"
#include "controls/Widgets.h"
#include "link/CommSetup.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class CapturePort : public rlink::Port {
    Q_OBJECT
public:
    using Port::Port;
    QString name() const override { return QStringLiteral("capture"); }
    bool open() override {
        if (failOpen)
            return false;
        m_open = true;
        return true;
    }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    bool write(const QByteArray& bytes) override {
        sent.append(bytes);
        return true;
    }
    void clearBuffers() override { ++clears; }
    QString errorString() const override { return QStringLiteral("Cannot open capture: device busy"); }

    void receive(const QByteArray& bytes) { emit bytesReceived(bytes); }
    void pull(const QString& reason) { emit portLost(reason); }

    QList<QByteArray> sent;
    int clears = 0;
    bool failOpen = false;

private:
    bool m_open = false;
};

class FormFixture : public ::testing::Test {
protected:
    void SetUp() override { makeForm(true); }

    // withDetails: lay out "AuditDetails.dat" first, as the run command does.
    void makeForm(bool withDetails) {
        form.reset();
        dialogs = ctl::ScriptedDialogs();
        if (withDetails)
            writeFile("AuditDetails.dat", "Site A\nSite B\nReason X\nSub C\nMCC D\nFG E\n2024\n7\n15\n");
        TForm1::Options o;
        o.dataDir = dir.path();
        o.dialogs = &dialogs;
        o.runTimers = false;
        form = std::make_unique<TForm1>(o);
        form->ComPort1().setFactory([this](const QString&) {
            auto p = std::make_unique<CapturePort>();
            p->failOpen = failOpen;
            capture = p.get();
            return p;
        });
    }

    void writeFile(const QString& name, const QByteArray& text) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    // Connects and forgets the connect-time jobs so a test starts idle.
    void connectIdle() {
        form->Connect1Click();
        ASSERT_TRUE(form->ComPort1().connected());
        st().clearReadJobs();
        st().connectUploadActive = false;
        form->Timer5.stop();
        capture->sent.clear();
    }

    // Feeds one record as the relay would send it.
    void feed(const QByteArray& payload) { capture->receive("*" + payload + "#"); }
    QList<QByteArray> tick() {
        capture->sent.clear();
        form->scheduler().tmrCommsTimer();
        return capture->sent;
    }

    rlink::LinkState& st() { return form->shell().st; }
    TfrmProgress& progress() { return form->frmProgress(); }
    const ctl::Controls& controls() { return form->shell().controls; }

    QTemporaryDir dir;
    ctl::ScriptedDialogs dialogs;
    std::unique_ptr<TForm1> form;
    CapturePort* capture = nullptr;
    bool failOpen = false;
};

// A payload of `letter` + digits up to `length` characters (position = letter 1).
inline QByteArray digitsRecord(const QByteArray& head, int length, char fill = '0') {
    return head + QByteArray(length - head.size(), fill);
}
