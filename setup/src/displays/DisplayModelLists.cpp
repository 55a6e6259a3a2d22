// Per-model status channels, low-side drivers and buttons.
#include "setup/displays/DisplayTypeInfo.h"
#include "setup/channels/ScaledAnalogue.h"

#include <array>
#include <string>

namespace {

constexpr const char* kVolts = "voltage:V";
constexpr const char* kCelsius = "temperature:C";

// A rotary switch: each position a flat step between two raw points.
void appendRotaries(std::vector<ScaledAnalogue>& list)
{
    static const std::vector<double> raws{0,    477,  478,  790,  791,  1107, 1108, 1420, 1421, 1738, 1739, 2048,
                                          2049, 2366, 2367, 2678, 2679, 2988, 2989, 3308, 3309, 3623, 3624, 4096};
    static const std::vector<double> reals{12, 12, 11, 11, 10, 10, 9, 9, 8, 8, 7, 7,
                                           6,  6,  5,  5,  4,  4,  3, 3, 2, 2, 1, 1};
    for (uint16_t i = 0; i < 3; ++i)
        list.push_back(ScaledAnalogue::table(i, "Rotary " + std::to_string(i + 1), raws, reals, ""));
}

std::vector<LowSideDriverInfo> lowSideDrivers(uint16_t count)
{
    std::vector<LowSideDriverInfo> list;
    for (uint16_t i = 0; i < count; ++i)
        list.push_back({i, "LSD " + std::to_string(i + 1), 26});
    return list;
}

} // namespace

ScaledAnalogue ScaledAnalogue::linear(uint16_t channel, std::string name, double m, double c, std::string units)
{
    ScaledAnalogue entry;
    entry.analogueChannel = channel;
    entry.name = std::move(name);
    entry.m = m;
    entry.c = c;
    entry.units = std::move(units);
    return entry;
}

ScaledAnalogue ScaledAnalogue::table(uint16_t channel, std::string name, std::vector<double> raws,
                                     std::vector<double> reals, std::string units)
{
    ScaledAnalogue entry = linear(channel, std::move(name), 1.0, 0.0, std::move(units));
    entry.functionRaws = std::move(raws);
    entry.functionReals = std::move(reals);
    return entry;
}

ScaledAnalogue ScaledAnalogue::bit(std::string name, unsigned bitNumber)
{
    ScaledAnalogue entry = linear(17, std::move(name), 1.0, 0.0, "");
    // A bit number past 31 wraps, as the display counts them; shifting by it would be undefined.
    entry.bitMask = uint32_t(1) << (bitNumber % 32);
    return entry;
}

std::string_view deviceStatusName(int16_t type) noexcept
{
    static constexpr std::array<std::string_view, 11> kNames{
        "Current Page",          "Reset Count",           "Usage Time (hours)",         "USB State",
        "SD State",              "Internal Storage Free", "Internal Storage Has Files", "Video Playback Active",
        "File Explorer Active",  "Multimedia State",      "Video Playback Playing"};
    if (type < 0 || size_t(type) >= kNames.size())
        return {};
    return kNames[size_t(type)];
}

void DisplayTypeInfo::setScaledAnaloguesZcw43()
{
    static const std::vector<double> thermistorRaws{0,   38,  49,  65,  86,  100, 117, 136, 160, 188,
                                                    222, 263, 313, 372, 444, 530, 633, 756, 902, 4095};
    static const std::vector<double> thermistorReals{130, 100, 90, 80, 70, 65, 60, 55, 50, 45,
                                                     40,  35,  30, 25, 20, 15, 10, 5,  0,  0};
    scaledAnalogues.clear();
    appendRotaries(scaledAnalogues);
    scaledAnalogues.push_back(ScaledAnalogue::linear(3, "5V_Switch_Supply", 0.0020305, 0, kVolts));
    scaledAnalogues.push_back(ScaledAnalogue::linear(4, "12V_Power", 0.0071, 0, kVolts));
    scaledAnalogues.push_back(
        ScaledAnalogue::table(5, "Temperature (Internal)", thermistorRaws, thermistorReals, kCelsius));
    scaledAnalogues.push_back(ScaledAnalogue::linear(6, "Analogue_1", 0.001225, 0, kVolts));
    scaledAnalogues.push_back(ScaledAnalogue::linear(7, "Analogue_2", 0.001225, 0, kVolts));
}

void DisplayTypeInfo::setScaledAnaloguesTwb700()
{
    scaledAnalogues = {
        ScaledAnalogue::linear(0, "Internal 1V8", 0.0017476, 0, kVolts),
        ScaledAnalogue::linear(1, "Internal 3V3 SNVS", 0.00343, 0, kVolts),
        ScaledAnalogue::linear(2, "Internal 3V3", 0.00343, 0, kVolts),
        ScaledAnalogue::linear(3, "Internal 5V0", 0.00343, 0, kVolts),
        ScaledAnalogue::linear(4, "Internal Temperature", 0.1, -30, kCelsius),
        ScaledAnalogue::linear(5, "Supply Volts", 0.0083, 0, kVolts),
        ScaledAnalogue::linear(6, "CPU Temperature", 0.1, 0, kCelsius),
        ScaledAnalogue::linear(13, "Accel X", 0.000091555, 0, ""),
        ScaledAnalogue::linear(14, "Accel Y", 0.000091555, 0, ""),
        ScaledAnalogue::linear(15, "Accel Z", 0.000091555, 0, ""),
        ScaledAnalogue::linear(16, "Gyro X", 0.06104, 0, ""),
        ScaledAnalogue::linear(17, "Gyro Y", 0.06104, 0, ""),
        ScaledAnalogue::linear(18, "Gyro Z", 0.06104, 0, ""),
        ScaledAnalogue::linear(19, "Marshall Amber L", 1, 0, ""),
        ScaledAnalogue::linear(20, "Marshall Amber R", 1, 0, ""),
        ScaledAnalogue::linear(21, "Marshall Red L", 1, 0, ""),
        ScaledAnalogue::linear(22, "Marshall Red R", 1, 0, ""),
        ScaledAnalogue::linear(23, "Marshall Blue L", 1, 0, ""),
        ScaledAnalogue::linear(24, "Marshall Blue R", 1, 0, ""),
    };
}

void DisplayTypeInfo::setScaledAnaloguesTwb510()
{
    scaledAnalogues = {
        ScaledAnalogue::linear(0, "Internal 1V8", 0.001221, 0, kVolts),
        ScaledAnalogue::linear(1, "Internal 3V3", 0.001221, 0, kVolts),
        ScaledAnalogue::linear(2, "Internal 3V3 (SD)", 0.001221, 0, kVolts),
        ScaledAnalogue::linear(3, "Internal 3V3 (SOM)", 0.001221, 0, kVolts),
        ScaledAnalogue::linear(4, "Internal 3V8", 0.001221, 0, kVolts),
        ScaledAnalogue::linear(5, "Internal 5V0", 0.002442, 0, kVolts),
        ScaledAnalogue::linear(6, "Internal 12V0", 0.0058608, 0, kVolts),
        ScaledAnalogue::linear(7, "PCB Temperature", 0.1, -30, kCelsius),
        ScaledAnalogue::linear(8, "Display Temperature", 0.1, -30, kCelsius),
        ScaledAnalogue::linear(9, "Backlight Supply", 0.01433, 0, kVolts),
        ScaledAnalogue::linear(16, "CPU Temperature", 0.1, -30, kCelsius),
        ScaledAnalogue::linear(17, "Marshall LEDs", 1, 0, ""),
    };
    scaledAnalogues[2].aliases = {"Internal SOM 3V3"};
    scaledAnalogues[3].aliases = {"Internal SD 3V3", "Internal VX 3V3"};
    unsigned bitNumber = 0;
    for (const char* side : {"L", "R"})
        for (int led = 1; led <= 3; ++led)
            for (const char* colour : {"R", "G", "B"})
                scaledAnalogues.push_back(ScaledAnalogue::bit(
                    std::string("Marshall LED ") + side + std::to_string(led) + " " + colour, bitNumber++));
}

void DisplayTypeInfo::setLowSideDriversVx643()
{
    lowSideDrivers = ::lowSideDrivers(5);
}

void DisplayTypeInfo::setLowSideDriversZcw43()
{
    lowSideDrivers = ::lowSideDrivers(4);
}

void DisplayTypeInfo::setButtonsResetSelect()
{
    buttons = {{1000, "Reset Button", "Reset Button Status"}, {1001, "Select Button", "Select Button Status"}};
}

void DisplayTypeInfo::setButtonsFourButton()
{
    buttons = {{1000, "Reset Button", "Reset Button Status"},
               {1001, "Select Button", "Select Button Status"},
               {1002, "Up Button", "Up Button Status"},
               {1003, "Down Button", "Down Button Status"}};
}

void DisplayTypeInfo::setButtonsWheel()
{
    static constexpr const char* kNames[] = {"Button L1", "Button L2", "Button L3", "Button L4", "Button R1",
                                             "Button R2", "Button R3", "Button R4", "Paddle L",  "Paddle R"};
    buttons.clear();
    uint16_t id = 1000;
    for (const char* name : kNames)
        buttons.push_back({id++, name, name});
}

void DisplayTypeInfo::setButtonsPartner()
{
    buttons = {{1000, "Reset Button", "Reset Button Status"},
               {1001, "Night Mode Input", "Night Mode Input Status"},
               {1002, "Page Up", "Page Up Status"},
               {1003, "Spare 1", "Spare 1 Status"},
               {1004, "Spare 2", "Spare 2 Status"}};
}
