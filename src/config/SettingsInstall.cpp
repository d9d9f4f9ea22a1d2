#include "app/Subsystems.h"

#include "config/Settings.h"

namespace config {

void installSettings(TForm1& form) { new Settings(form); }

} // namespace config
