// Program start: options, the application folder, the main window, the splash.
#include "access/ConsoleEcho.h"
#include "app/AppStart.h"

int main(int argc, char** argv) {
    passwords::attachParentConsole();
    return app::run(argc, argv);
}
