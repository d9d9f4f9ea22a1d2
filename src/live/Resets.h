// The one-shot reset commands of the Actual and Test pages: the relay's trip
// state and its thermal capacity.
#pragma once

#include <QObject>

struct Shell;
struct Shell;

namespace live {

class Resets : public QObject {
    Q_OBJECT
public:
    explicit Resets(Shell& sh);

    // Handlers.
    void bRelayResetActClick(); // Actual page, "*?+#"
    void bTC_ResetActClick();   // Actual page, "*?-#"
    void bResetRelayClick();    // Test page, "*?+#"
    void bThermalCapResetClick(); // Test page, "*?-#"

private:
    void sendReset(const char* frame);
    void sendThermalReset();

    Shell& s;
};

} // namespace live
