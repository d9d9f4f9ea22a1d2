// fuzz_settings: arbitrary bytes read as a settings file into one main
// window's editors, as the open command would (every value checked, every
// handler run). Nothing may crash, read past a line or leave the loading flag
// set.

#include "FuzzWindow.h"
#include "settings/SettingsFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using Harness = fuzzing::Window;

Harness& harness() {
    static Harness h;
    return h;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    (void)argc;
    fuzzing::startApplication(*argv);
    harness();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Harness& h = harness();
    Shell& sh = h.form->shell();
    sh.st.LoadingSettingsFile = false;
    h.dialogs.shown.clear();

    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    settingsfile::Editors editors = settingsfile::editorsOf(h.form.get(), sh.controls, sh.st);
    const settingsfile::ReadResult result = settingsfile::loadIntoEditors(editors, bytes);
    if (sh.st.LoadingSettingsFile)
        std::abort();
    // A file that was not applied says why.
    if (!result.applied && result.messages.isEmpty())
        std::abort();
    // What was read must write back out.
    if (result.applied)
        (void)settingsfile::buildLines(editors);
    QCoreApplication::sendPostedEvents();
    return 0;
}
