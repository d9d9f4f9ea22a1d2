#include "app/Subsystems.h"

namespace config {

void installEditorRules(TForm1&) {}

} // namespace config
