// The simulation frame "*Z": the simulated values the relay runs its
// protection on instead of its inputs. Built from a plain value set so the
// layout can be checked without the Test page.
#pragma once

#include <QByteArray>
#include <QString>
#include <array>

namespace service {

struct SimValues {
    int iRed = 0, iWhite = 0, iBlue = 0; // % of full load
    int vRed = 0, vWhite = 0, vBlue = 0; // volts
    int frequency = 0;                   // Hz
    int powerFactor = 0;                 // %
    int earthLeak = 0;                   // mA
    quint8 inputBits1 = 0;               // field inputs 1-7 (bit 7 is replaced by fieldInputSim)
    quint8 inputBits2 = 0;               // field inputs 8-15
    bool fieldInputSim = false;          // the field inputs are simulated
    std::array<int, 4> rtd{};            // degrees C, -30..220
    std::array<int, 4> loops{};          // 0.1 mA: input 1, input 2, output 1, output 2
    // Simulate-enable boxes: RTD 1-4, analog input 1-2, analog output 1-2.
    std::array<bool, 8> simulate{};
};

// The frame built from the values; the enable byte only goes out from "Rev 3e"
// on ("Rev 00" excluded), so the frame is 74 or 77 characters long.
QByteArray simulationFrame(const SimValues& values, const QString& revision);

} // namespace service
