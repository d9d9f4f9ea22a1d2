#include "service/SimulationFrame.h"

#include "link/Protocol.h"

namespace service {

namespace {

// One field of the frame: 1-based position, width and the value it carries.
struct SimFrameField {
    int pos;
    int width;
    int SimValues::*value; // nullptr: handled by the rule named in the table
    const char* rule;
};

// Currents go out before voltages although the table on the page lists the
// voltages first.
const SimFrameField kFields[] = {
    {3, 5, &SimValues::iRed, nullptr},        {8, 5, &SimValues::iWhite, nullptr},
    {13, 5, &SimValues::iBlue, nullptr},      {18, 5, &SimValues::vRed, nullptr},
    {23, 5, &SimValues::vWhite, nullptr},     {28, 5, &SimValues::vBlue, nullptr},
    {33, 3, &SimValues::frequency, nullptr},  {36, 3, &SimValues::powerFactor, nullptr},
    {39, 5, &SimValues::earthLeak, nullptr},  {44, 3, nullptr, "inputs 1-7, bit 7 the input mode"},
    {47, 3, nullptr, "inputs 8-15"},          {50, 3, nullptr, "RTD 1 + 30"},
    {53, 3, nullptr, "RTD 2 + 30"},           {56, 3, nullptr, "RTD 3 + 30"},
    {59, 3, nullptr, "RTD 4 + 30"},           {62, 3, nullptr, "analog input 1"},
    {65, 3, nullptr, "analog input 2"},       {68, 3, nullptr, "analog output 1"},
    {71, 3, nullptr, "analog output 2"},
};

constexpr int kRtdOffset = 30; // -30 degrees C goes out as 000

} // namespace

QByteArray simulationFrame(const SimValues& v, const QString& revision) {
    QByteArray f = "*Z";
    f.reserve(77);
    int rtd = 0, loop = 0;
    for (const SimFrameField& field : kFields) {
        long long value = 0;
        if (field.value) {
            value = v.*field.value;
        } else if (field.pos == 44) {
            value = v.fieldInputSim ? (v.inputBits1 | 0x80) : (v.inputBits1 & 0x7F);
        } else if (field.pos == 47) {
            value = v.inputBits2;
        } else if (field.pos < 62) {
            value = v.rtd[size_t(rtd++)] + kRtdOffset;
        } else {
            value = v.loops[size_t(loop++)];
        }
        f += rlink::num(value, field.width);
    }
    if (rlink::gateStrict(revision, QStringLiteral("Rev 3e"))) {
        int enable = 0;
        for (int bit = 0; bit < 8; ++bit)
            if (v.simulate[size_t(bit)])
                enable |= 1 << bit;
        f += rlink::num3(enable);
    }
    f += '#';
    return f;
}

} // namespace service
