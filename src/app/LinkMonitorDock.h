// The link monitor dock: every frame sent and every packet received, with the
// dispatcher's verdict. It watches the port only while it is open, so a closed
// monitor costs the link nothing.
#pragma once

#include "link/LinkMonitor.h"

#include <QDockWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QTableView;
struct Shell;
namespace rlink {
class ComPort;
}

namespace app {

class LinkMonitorDock : public QDockWidget {
    Q_OBJECT
public:
    explicit LinkMonitorDock(rlink::ComPort& port, QWidget* parent = nullptr);
    ~LinkMonitorDock() override;

    rlink::LinkMonitorModel& model() { return m_model; }
    rlink::LinkMonitorFilter& filter() { return m_filter; }
    QTableView* view() const { return m_view; }
    bool watching() const { return m_watching; }
    // Puts the selected rows on the clipboard as tab-separated lines.
    void copySelection();

private:
    void watch(bool on);
    void updateStatus();

    rlink::ComPort& m_port;
    rlink::LinkMonitorModel m_model;
    rlink::LinkMonitorFilter m_filter;
    QTableView* m_view = nullptr;
    QComboBox* m_kind = nullptr;
    QComboBox* m_dirs = nullptr;
    QCheckBox* m_pause = nullptr;
    QLabel* m_status = nullptr;
    bool m_watching = false;
    bool m_stickToEnd = true;
};

// Adds the dock (hidden) and the item Options > "Link Monitor" (Ctrl+M).
LinkMonitorDock* installLinkMonitor(Shell& sh);

} // namespace app
