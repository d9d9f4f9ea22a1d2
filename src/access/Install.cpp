#include "access/AccessControl.h"
#include "app/MainWindow.h"
#include "app/Subsystems.h"

namespace passwords {

void install(TForm1& form) {
    // Parented to the form; tests find it with form.findChild<AccessControl*>().
    new AccessControl(form);
}

} // namespace passwords
