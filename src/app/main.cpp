// Program start: options, the application folder, the main window, the splash.
#include "app/AppStart.h"

int main(int argc, char** argv) { return app::run(argc, argv); }
