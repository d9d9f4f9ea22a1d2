/*
 * Plays the relay's end of the line: bytes come in through receive, which cuts them into frames,
 * and a frame passes through answerInOrder to handleFrame, which sorts it into a request, a
 * command or a write. Writes land in one store of field values, and block and live records are
 * built from that same store, so a written block is echoed by the next request for it. The motor
 * model works on this store too and supplies the fault, event and harmonic records. Payloads get
 * their delimiters, and any deliberate damage, only as they leave.
 */
#include "sim/SimRelay.h"

#include "link/Protocol.h"
#include "sim/SimModel.h"
#include "sim/SimRecords.h"

#include <QHash>
#include <QList>
#include <random>
#include <utility>

namespace sim {

using namespace sim::records;

namespace {

// Frames the relay takes from the line, the "*" and "#" included.
constexpr int kMaxFrame = rlink::kMaxPacket;

} // namespace

struct SimRelay::Impl {
    explicit Impl(SimOptions o) : opt(std::move(o)), model(opt.seed), corruptRng(opt.seed) {
        // Records may name the same store entry; the first one in the list supplies the starting
        // value and later ones leave it alone. Unnamed fillers get no entry.
        for (const Record& r : blockRecords())
            for (const Field& f : r.fields)
                if (!f.name.isEmpty() && !store.contains(f.name)) store.insert(f.name, factoryBytes(f));
        // The model keeps working on this store by address, so the store must stay where it is for
        // as long as the model lives.
        model.attach(&store);
        if (opt.fullHistory) model.fillHistory();
        if (opt.motorStopped) model.stop();
    }

    // Must stay declared ahead of model and corruptRng: members are initialised in declaration
    // order, and both read opt.seed.
    SimOptions opt;
    QHash<QByteArray, QByteArray> store; // every field the relay keeps, as sent on the wire
    MotorModel model;
    std::mt19937 corruptRng;
    QByteArray rx;            // bytes of the frame being received
    QByteArray deferredD;     // gBeforeD: the D answer held back until G has gone
    QList<QByteArray> stream; // event records not yet sent (held streams only)
    bool holdStreams = false;

    QString rev() const { return QStringLiteral("Rev ") + opt.revision; }
    bool has(const QByteArray& minRevision) const {
        return minRevision.isEmpty() ||
               rlink::gateInclusive(rev(), QStringLiteral("Rev ") + QString::fromLatin1(minRevision));
    }
    bool shortNetworkRecord() const { return rlink::gateStrictBelow(rev(), QStringLiteral("Rev 2e")); }

    // Joins the key and the fields in record order. A negative fieldCount means the whole record,
    // otherwise only that many leading fields are sent. A name absent from the store goes out with
    // its factory default, so the payload keeps its layout.
    QByteArray build(const Record& r, int fieldCount = -1) const {
        QByteArray out = r.key;
        int n = 0;
        for (const Field& f : r.fields) {
            if (fieldCount >= 0 && n++ >= fieldCount) break;
            out += f.name.isEmpty() ? factoryBytes(f) : store.value(f.name, factoryBytes(f));
        }
        return out;
    }

    // An empty result means an unknown id or a block the set revision does not have; answerRequest
    // then sends nothing.
    QByteArray blockPayload(const QByteArray& id) {
        const Record* r = findBlockRecord(id);
        if (!r || !has(r->minRevision)) return {};
        // Has to come before build, which only copies what the store holds at that moment.
        if (id == "S") model.publishThermal();
        // Revisions below 2e send just the first two fields of M, which is why testedRange ends at
        // 7 for them instead of 31.
        if (id == "M" && shortNetworkRecord()) return build(*r, 2);
        return build(*r);
    }

    QByteArray livePayload(const QByteArray& key) {
        const Record& r = liveRecord(key);
        if (!has(r.minRevision)) return {};
        // Refreshed on each call because options() lets the caller change the revision while the
        // relay runs.
        store.insert("A.rev", rlink::padText(opt.revision, 2));
        model.publish(key);
        return build(r);
    }

    // Tested range of a record as the front end checks it.
    std::pair<int, int> testedRange(const QByteArray& payload) const {
        // Positions count from 1 and include the key, so a two-letter key puts the first field at
        // 3. These keys are tested before the one-letter lookup below, which would see only their
        // "b".
        if (payload.startsWith("ba")) return {3, 151};
        if (payload.startsWith("bb")) return {3, 50};
        if (payload.startsWith('M')) return {2, shortNetworkRecord() ? 7 : 31};
        const QByteArray key = payload.left(1);
        for (const Record& r : blockRecords())
            if (r.key == key) return {r.testFrom, r.testTo};
        for (const char* k : {"A", "a", "I", "R", "N", "n", "H", "E", "F"})
            if (key == k) return {liveRecord(key).testFrom, liveRecord(key).testTo};
        // An end below the start marks a payload without a digit test; frameRecord leaves such a
        // payload undamaged.
        return {2, 0};
    }

    QByteArray frameRecord(QByteArray payload) {
        if (opt.corruptShare > 0) {
            std::uniform_real_distribution<double> share(0.0, 1.0);
            const auto [from, to] = testedRange(payload);
            // The end of the range must lie inside the payload, or the write below could land past
            // its last byte.
            if (share(corruptRng) < opt.corruptShare && to >= from && to <= payload.size()) {
                std::uniform_int_distribution<int> pos(from, to);
                std::uniform_int_distribution<int> letter(0, 25);
                // A letter in the tested range makes the front end's digit check fail. The drawn
                // position counts from 1, so position 2 changes index 1, the first byte after a
                // one-letter key.
                payload[pos(corruptRng) - 1] = char('A' + letter(corruptRng));
            }
        }
        return '*' + payload + '#';
    }

    QList<QByteArray> answerRequest(const QByteArray& what);
    void cutStream(const QByteArray& body, QList<QByteArray>& payloads) const;
    bool takeWrite(const QByteArray& body);
    void afterWrite(const QByteArray& head);
};

// ---- requests -------------------------------------------------------------------

QList<QByteArray> SimRelay::Impl::answerRequest(const QByteArray& what) {
    static const QHash<QByteArray, QByteArray> blocks = {
        {"S", "S"}, {"W", "W"}, {"Q", "Q"},  {"O", "O"},    {"M", "M"},    {"D", "D"},
        {"G", "G"}, {"j", "j"}, {"k", "k"},  {"?ba", "ba"}, {"?bb", "bb"}, {"U", "U"},
        {"T", "T"}, {"C", "C"}, {"c", "c1"}, {"d", "c2"},
    };
    if (blocks.contains(what)) {
        const QByteArray p = blockPayload(blocks.value(what));
        // An empty payload must not be passed on, since it would be framed and sent as "*#".
        return p.isEmpty() ? QList<QByteArray>{} : QList<QByteArray>{p};
    }
    if (what == "A" || what == "a" || what == "I" || what == "R" || what == "N" || what == "n") {
        const QByteArray p = livePayload(what);
        return p.isEmpty() ? QList<QByteArray>{} : QList<QByteArray>{p};
    }
    // An event request is E plus exactly five digits: "E00010" asks the model for 10. Any other
    // form falls through and gets no answer.
    if (what == "F") return model.faultRecords();
    if (what.size() == 6 && what.startsWith('E') && rlink::digitsAt(what, 2, 6))
        return model.eventRecords(what.mid(1).toInt());
    // Commands: act on the relay, answer nothing.
    if (what == "X")
        model.clearFaults();
    else if (what == "V")
        model.clearEvents();
    else if (what == "-")
        model.resetThermal();
    else if (what == "+")
        model.resetTrip();
    else if (what == "e")
        stream.clear();
    return {};
}

// A fault or event transfer that breaks off part way, as when the relay
// resets or the cable is pulled in the middle of it.
void SimRelay::Impl::cutStream(const QByteArray& body, QList<QByteArray>& payloads) const {
    // A negative limit turns the cut off, while 0 drops the whole transfer.
    if (opt.cutStreamAfter < 0 || !(body.startsWith("?F") || body.startsWith("?E"))) return;
    if (payloads.size() > opt.cutStreamAfter) payloads.resize(opt.cutStreamAfter);
}

// ---- writes -----------------------------------------------------------------------

bool SimRelay::Impl::takeWrite(const QByteArray& body) {
    // Longest heads first: "c001" before "c", "BA" before "B".
    const Frame* frame = nullptr;
    for (int len : {4, 2, 1}) {
        frame = findFrame(body.left(len));
        if (frame) break;
    }
    if (!frame || !has(frame->minRevision)) return false;

    const int headLen = int(frame->head.size());
    int fieldCount = int(frame->fields.size());
    auto lengthOf = [&](int count) {
        int n = headLen;
        for (int i = 0; i < count; ++i)
            n += frame->fields[size_t(i)].width;
        return n;
    };
    // Tries the full frame first, then drops trailing fields one at a time down to the optional
    // tail. With four fields and a tail of one, it accepts the length of four or of three fields
    // and rejects the rest.
    while (lengthOf(fieldCount) != body.size()) {
        if (fieldCount <= int(frame->fields.size()) - frame->optionalTail || fieldCount == 0) return false;
        --fieldCount;
    }

    // Check every numeric field before storing anything: a bad frame leaves the block alone.
    QList<std::pair<QByteArray, QByteArray>> values;
    // Counts from 1 as digitsAt does, so the first field after "BA" starts at 3 and is cut out
    // with mid(2, width).
    int pos = headLen + 1;
    for (int i = 0; i < fieldCount; ++i) {
        const Field& f = frame->fields[size_t(i)];
        if (f.kind == Kind::Num && !rlink::digitsAt(body, pos, pos + f.width - 1)) return false;
        if (!f.name.isEmpty()) values.append({f.name, body.mid(pos - 1, f.width)});
        pos += f.width;
    }

    // Handled ahead of dropWrites, so a simulation starts even when block writes are being
    // discarded; it also skips afterWrite.
    if (frame->head == "Z") {
        for (const auto& [name, value] : values)
            store.insert(name, value);
        // A short Z frame resets this entry, so a value from an earlier, longer frame does not
        // carry over.
        if (fieldCount < int(frame->fields.size())) store.insert("Z.enable", "000");
        model.startSimulation();
        return true;
    }
    // Reached only by well-formed frames: the write counts as taken, but neither the store nor the
    // model changes.
    if (opt.dropWrites) return true;
    for (const auto& [name, value] : values)
        store.insert(name, value);
    afterWrite(frame->head);
    return true;
}

// Runs once the new values are in the store, and reads them back from there.
void SimRelay::Impl::afterWrite(const QByteArray& head) {
    auto number = [this](const QByteArray& name) { return store.value(name).toInt(); };
    if (head == "S") {
        // The written number is subtracted from 100: "030" calls setThermal(70). The entry is then
        // removed, so it acts once and is not kept as a setting.
        model.setThermal(100 - number("S.tcapSet"));
        store.remove("S.tcapSet");
    }
    // The internal module's first ten settings bytes and the M block describe the
    // same Profibus-DP / Modbus-RTU / CANbus settings in another order.
    static const char* const networkOrder[] = {"M.proto", "M.addr", "M.baud", "M.timeout", "M.a1h",
                                               "M.a1l",   "M.a2h",  "M.a2l",  "M.a3h",     "M.a3l"};
    if (head == "M" && number("M.proto") <= 3) {
        for (int k = 0; k < 10; ++k)
            store.insert(commsByteName("ic", k), store.value(networkOrder[k]));
    }
    // The reverse copy, with the same limit on the protocol number. Both directions write the
    // store directly, so one cannot set off the other.
    if (head == "BA" && number(commsByteName("ic", 0)) <= 3) {
        for (int k = 0; k < 10; ++k)
            store.insert(networkOrder[k], store.value(commsByteName("ic", k)));
    }
    if (head == "R")
        model.setClock(number("R.year"), number("R.month"), number("R.day"), number("R.hour"),
                       number("R.minute"));
    model.noteWrite(head);
}

// ---- SimRelay -----------------------------------------------------------------------

SimRelay::SimRelay(SimOptions options) : d(new Impl(std::move(options))) {}

SimRelay::~SimRelay() {
    delete d;
}

// Changes take effect at the next frame or record, except seed, fullHistory and motorStopped,
// which are read only while Impl is constructed.
SimOptions& SimRelay::options() {
    return d->opt;
}
const SimOptions& SimRelay::options() const {
    return d->opt;
}

// The unfinished frame is kept between calls, so "*?" followed later by "S#" is still one request.
QByteArray SimRelay::receive(const QByteArray& bytes) {
    QByteArray reply;
    for (char c : bytes) {
        if (c == '*') {
            // A new start drops whatever an unfinished frame had collected.
            d->rx = QByteArray(1, '*');
            continue;
        }
        if (d->rx.isEmpty()) continue; // outside a frame
        d->rx.append(c);
        if (c == '#') {
            reply += answerInOrder(d->rx);
            d->rx.clear();
        } else if (d->rx.size() >= kMaxFrame) {
            // An overlong frame is dropped, and its remaining bytes are ignored until the next
            // star.
            d->rx.clear();
        }
    }
    return reply;
}

QByteArray SimRelay::answerInOrder(const QByteArray& frame) {
    if (!d->opt.gBeforeD)
        return handleFrame(frame);
    if (frame == "*?D#") {
        // A second D request releases the first answer; the new one waits.
        QByteArray earlier = std::exchange(d->deferredD, handleFrame(frame));
        return earlier;
    }
    QByteArray reply = handleFrame(frame);
    // The held D answer follows the G answer and is emptied by the exchange, so a further G does
    // not send it again.
    if (frame == "*?G#")
        reply += std::exchange(d->deferredD, QByteArray());
    return reply;
}

QByteArray SimRelay::handleFrame(const QByteArray& frame) {
    // Three bytes is the shortest frame with a body, such as "*z#".
    if (d->opt.silent || frame.size() < 3 || !frame.startsWith('*') || !frame.endsWith('#')) return {};
    const QByteArray body = frame.mid(1, frame.size() - 2);

    QList<QByteArray> payloads;
    if (body.startsWith('?')) {
        payloads = d->answerRequest(body.mid(1));
    } else if (body == "z") {
        d->model.stopSimulation();
    } else if (body.size() == 2 && body.startsWith('H')) {
        if (QByteArray("rwb").contains(body[1])) payloads.append(d->model.harmonicRecord(body[1]));
    } else {
        // The result is not used: a write gets no reply whether it was taken or refused, and the
        // front end has to request the block to find out.
        d->takeWrite(body);
    }

    // Cut before the hold below, so a held transfer breaks off at the same record as one sent at
    // once.
    d->cutStream(body, payloads);
    const bool events = body.startsWith("?E");
    if (events && d->holdStreams) {
        d->stream = payloads; // a new transfer replaces an unfinished one
        return {};
    }
    QByteArray out;
    for (const QByteArray& p : payloads)
        out += d->frameRecord(p);
    return out;
}

void SimRelay::advance(int ms) {
    if (ms > 0) d->model.advance(ms);
}

// Returns a bare payload, untouched by silent, corruptShare or cutStreamAfter. It still refreshes
// live values in the store on the way.
QByteArray SimRelay::record(const QByteArray& key) {
    if (key == "c") return d->blockPayload("c1");
    if (findBlockRecord(key)) return d->blockPayload(key);
    if (key == "A" || key == "a" || key == "I" || key == "R" || key == "N" || key == "n")
        return d->livePayload(key);
    if (key == "H") return d->model.harmonicRecord('r');
    if (key == "E") {
        const QList<QByteArray> last = d->model.eventRecords(1);
        return last.isEmpty() ? QByteArray() : last.first();
    }
    if (key == "F") {
        const QList<QByteArray> all = d->model.faultRecords();
        return all.isEmpty() ? QByteArray() : all.last();
    }
    return {};
}

void SimRelay::setHoldStreams(bool hold) {
    d->holdStreams = hold;
}

bool SimRelay::hasStreamed() const {
    return !d->stream.isEmpty();
}

// Records are framed as they are taken, so corruptShare applies as it stands then. What is left
// stays queued until taken, cleared by "*?e#" or replaced by a new transfer.
QByteArray SimRelay::takeStreamed(int maxRecords) {
    QByteArray out;
    for (int i = 0; i < maxRecords && !d->stream.isEmpty(); ++i)
        out += d->frameRecord(d->stream.takeFirst());
    return out;
}

} // namespace sim
