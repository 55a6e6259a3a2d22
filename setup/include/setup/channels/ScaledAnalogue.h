#pragma once
// Per-model inputs and outputs of a display: status channels scaled from the
// device's own analogue readings, low-side driver outputs, hardware buttons,
// and the names of the device status entries.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ScaledAnalogue {
    uint16_t analogueChannel = 0;
    std::string name;
    // real = raw x m + c
    double m = 1.0;
    double c = 0.0;
    // A conversion table; both empty for a linear entry.
    std::vector<double> functionRaws;
    std::vector<double> functionReals;
    // "quantity:unit", empty for none.
    std::string units;
    // 0 for the whole value, else the one bit this entry shows.
    uint32_t bitMask = 0;
    // Earlier names whose references move to this channel.
    std::vector<std::string> aliases;

    static ScaledAnalogue linear(uint16_t channel, std::string name, double m, double c, std::string units);
    static ScaledAnalogue table(uint16_t channel, std::string name, std::vector<double> raws,
                                std::vector<double> reals, std::string units);
    // Bit entries always read channel 17.
    static ScaledAnalogue bit(std::string name, unsigned bitNumber);
};

// One predefined status channel of a display model.
using PredefinedStatusChannel = ScaledAnalogue;

struct LowSideDriverInfo {
    uint16_t id = 0;
    std::string name;
    // The gauge kind of the output's setup item.
    uint16_t gaugeType = 26;
};

struct ButtonInfo {
    uint16_t id = 0;
    std::string name;
    // The channel that carries the input's state.
    std::string outputName;
};

// "Current Page", "Reset Count", ...; empty for an unknown type.
std::string_view deviceStatusName(int16_t type) noexcept;
