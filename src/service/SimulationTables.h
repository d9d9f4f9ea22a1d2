// The Test page's sliders and spin edits as tables: what the page builds
// (SimulationLayout.cpp) and what the frame, the sequence table and the
// fields read (SimulationPage.cpp).
#pragma once

#include "service/SimulationFrame.h"

#include <QString>

namespace service::simtables {

inline QString s_(const char* text) { return QString::fromLatin1(text); }

enum class Panel { Voltages, Currents, Param };

// The nine sliders, in the order the sequence table fills them.
struct SliderDef {
    const char* name;
    const char* caption;
    const char* field;
    int maximum;
    Panel panel;
    int SimValues::*value;
};
inline const SliderDef kSliders[] = {
    {"isSimVred", "  V red  ", "mbSimVred", 400, Panel::Voltages, &SimValues::vRed},
    {"isSimVwhite", "  V white  ", "mbSimVwhite", 400, Panel::Voltages, &SimValues::vWhite},
    {"isSimVblue", "  V blue  ", "mbSimVblue", 400, Panel::Voltages, &SimValues::vBlue},
    {"isSimIred", " I red % ", "mbSimIred", 1000, Panel::Currents, &SimValues::iRed},
    {"isSimIwhite", " I white % ", "mbSimIwhite", 1000, Panel::Currents, &SimValues::iWhite},
    {"isSimIblue", " I blue % ", "mbSimIblue", 1000, Panel::Currents, &SimValues::iBlue},
    {"isSimFrequency", "Frequency\n(Hz)", "mbSimFrequency", 100, Panel::Param, &SimValues::frequency},
    {"isSimPowerFactor", "Power\nFactor (%)", "mbSimPowerFactor", 100, Panel::Param, &SimValues::powerFactor},
    {"isSimEL", "Earth\nLeak (mA)", "mbSimEL", 3000, Panel::Param, &SimValues::earthLeak},
};

// The eight spin edits with their simulate-enable boxes (bits 0..7 of the
// enable byte), in the order the sequence table fills them.
struct SpinDef {
    const char* name;
    const char* caption;
    int minimum;
    int maximum;
    const char* box;
};
inline const SpinDef kSpins[] = {
    {"seSimRTD1", "RTD 1", -30, 220, "cbRTD1Sim"},
    {"seSimRTD2", "RTD 2", -30, 220, "cbRTD2Sim"},
    {"seSimRTD3", "RTD 3", -30, 220, "cbRTD3Sim"},
    {"seSimRTD4", "RTD 4", -30, 220, "cbRTD4Sim"},
    {"seSimAnalogInp1", "Analog Input 1", 0, 255, "cbAnaIn1Sim"},
    {"seSimAnalogInp2", "Analog Input 2", 0, 255, "cbAnaIn2Sim"},
    {"seSimAnalogOutp1", "Analog Output 1", 0, 255, "cbAnaOut1Sim"},
    {"seSimAnalogOutp2", "Analog Output 2", 0, 255, "cbAnaOut2Sim"},
};

} // namespace service::simtables
