// fuzz_link: arbitrary bytes from the line go through the packet splitter into
// the main window's packet handler, as they would from a relay (or a noisy
// cable). The first two input bytes pick the firmware revision and which jobs
// are pending, so the write confirmation and read completion paths run too.
//
// Input layout:
//   byte 0  revision: index into kRevisions
//   byte 1  job flags (see applyJobs)
//   byte 2  size of the pieces the line delivers (1..64 bytes)
//   rest    the received bytes

#include "FuzzWindow.h"
#include "link/Dispatcher.h"
#include "link/PacketSplitter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

const char* const kRevisions[] = {"Rev 5c", "Rev 2d", "Rev 00", "Rev 3e", "Rev 5a", "Rev 2e", "Rev 1a", "Rev 6z"};

struct Harness : fuzzing::Window {
    std::unique_ptr<rlink::PacketSplitter> splitter;

    Harness() {
        splitter = std::make_unique<rlink::PacketSplitter>(
            [this](const QByteArray& payload) { form->dispatcher().ComDataPacket1Packet(payload); });
    }
};

Harness& harness() {
    static Harness h;
    return h;
}

// A relay write waiting for its echo: the stored frame the O record must match.
const QByteArray kRelaysFrame = "*O000000000000000000000000#";

void applyJobs(rlink::LinkState& st, std::uint8_t flags) {
    if (flags & 0x01) {
        st.txRelaysJob = true;
        st.frameRelays = kRelaysFrame;
    }
    if (flags & 0x02) {
        st.readSettingsJob = st.readLogicJob = st.readStarterJob = st.readCommsJob = true;
        st.readUserJob = st.readExtMod1Job = st.readRelaysJob = true;
    }
    if (flags & 0x04) {
        st.readExtMod2Job = st.readExtComms1Job = st.readExtComms2Job = true;
        st.readIntComms1Job = st.readIntComms2Job = true;
    }
    if (flags & 0x08)
        st.sequentialReadActive = true;
    if (flags & 0x10)
        st.connectUploadActive = true;
    if (flags & 0x20)
        st.manualReadActive = true;
    if (flags & 0x40) {
        // Block writes waiting for their echo sums.
        st.txSettingsJob = st.txLogicJob = st.txStarterJob = st.txCommsJob = st.txUserJob = true;
        st.txExtMod1Job = st.txExtMod2Job = st.txIntComms1Job = st.txExtComms1Job = true;
        st.ExpectedEcho = 0;
        st.ExpectedEcho2 = 0;
    }
    if (flags & 0x80) {
        st.statisticsWriteActive = true;
        st.EchoConfirmed = false;
    }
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
    const std::uint8_t revision = size > 0 ? data[0] : 0;
    const std::uint8_t jobs = size > 1 ? data[1] : 0;
    const std::uint8_t piece = size > 2 ? data[2] : 0;
    const std::size_t head = size < 3 ? size : 3;

    // Every run starts from a fresh link state.
    sh.st = rlink::LinkState{};
    h.splitter->reset();
    h.dialogs.shown.clear();
    h.dialogs.answers.clear();
    sh.setRevision(QString::fromLatin1(kRevisions[revision % std::size(kRevisions)]));
    applyJobs(sh.st, jobs);

    const QByteArray bytes(reinterpret_cast<const char*>(data + head), qsizetype(size - head));
    const qsizetype step = 1 + piece % 64;
    for (qsizetype at = 0; at < bytes.size(); at += step)
        h.splitter->feed(bytes.mid(at, step));

    // Nothing the handler does may leave its scratch copy behind.
    if (!sh.st.rxPayload.isEmpty())
        std::abort();
    // No event loop runs here: deliver what the run posted (repaints, layout
    // requests, deferred deletes) so the queue does not grow from run to run.
    QCoreApplication::sendPostedEvents();
    return 0;
}
