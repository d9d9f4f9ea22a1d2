/*
 * Answers the subsystems' questions about shared window state: the revision text is kept in its
 * memo and read back from there, and pages go by object name.
 */
#include "link/Shell.h"

#include "controls/Widgets.h"

#include <QScrollArea>
#include <QTabWidget>

ctl::Memo* Shell::revisionField() const {
    // The QPointer turns null if the memo is destroyed, so the next call looks it up again instead
    // of following a dangling pointer.
    if (!m_revisionField)
        m_revisionField = controls.memo(QStringLiteral("mbSW_Rev"));
    return m_revisionField;
}

QString Shell::revision() const { return revisionField()->text(); }

void Shell::setRevision(const QString& text) const { revisionField()->setText(text); }

QString Shell::activePage() const {
    QWidget* page = PageControl1 ? PageControl1->currentWidget() : nullptr;
    return page ? page->objectName() : QString();
}

QWidget* Shell::page(const QString& name) const {
    auto* area = qobject_cast<QScrollArea*>(controls.widget(name));
    if (!area || !area->widget())
        throw ctl::MissingControl(("no page named " + name).toStdString());
    return area->widget();
}

bool Shell::requireConnection() const {
    if (connected())
        return true;
    dialogs->error(QStringLiteral("Please connect first !"));
    return false;
}

void Shell::endConnectUpload() {
    st.connectUploadActive = false;
    st.clearReadJobs();
    if (Timer5)
        Timer5->stop();
}
