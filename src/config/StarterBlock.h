// The starter configuration block (Q): start, stop, interlock and feedback
// inputs per control location, the location selector and the starter timers,
// on the "Starter Configuration" page with the starter's relay coils.
#pragma once

#include "config/LogicStarterFields.h"

#include <QObject>
#include <array>

struct Shell;

namespace config {

// The Q record and frame, field by field (location inputs lsb first).
extern const std::array<FieldRow, 30> kStarterFields;

// Captions that explain the chosen starter type: the starter page's output and
// start-input captions, its flag groups and the settings page's motor groups.
// The starter type change and the settings, logic and starter pages run it.
void starterTypeCaptions(Shell& shell);

class StarterBlock : public QObject {
    Q_OBJECT
public:
    explicit StarterBlock(Shell& sh);

    // Handlers.
    void bRxStarterConfigFromRLClick();
    void bTxStarterConfigToRLClick();
    void bFactDefaultStartersClick();
    void tsStartersShow();
    // The Q decoder.
    void decode(const rlink::RecordReader& r);

    // The complete "*Q...#" frame; empty when a field cannot travel.
    QByteArray buildFrame(QWidget** failed) const;

private:
    void buildPage();
    Shell& s;
};

} // namespace config
