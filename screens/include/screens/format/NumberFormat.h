#pragma once
// A value format text as the display firmware reads it ("999.9", "x", "Hms",
// "sff", "vs"): parsed once, then used to turn values into the text that the
// display will show, and to give the widest text a format can produce.

#include "zarn/base/String.h"

#include <cstdint>
#include <string>
#include <string_view>

class SetupModel;

class NumberFormat {
public:
    enum Kind { Number = 1, Hexadecimal = 2, Binary = 3, Time = 5 };

    // Parts of a time or date format.
    enum TimeFlag : int {
        Hours24 = 0x001,
        Hours12 = 0x002,
        Minutes = 0x004,
        Seconds = 0x008,
        Tenths = 0x010,
        Hundredths = 0x020,
        DateNumbers = 0x040,
        DateMonthName = 0x080,
        Thousandths = 0x100,
        TotalSeconds = 0x200,
        TotalMinutes = 0x400,
    };

    // The setup, when given, supplies the version and name of the special
    // formats that show them; it is not owned.
    explicit NumberFormat(std::string_view text = {}, const SetupModel* setup = nullptr);

    // Resets every field, then parses; false with `error` set on the first error.
    bool parse(std::string_view text);

    bool isTime() const noexcept { return kind == Time; }

    void formatNumber(std::string& out, double x, int width) const;
    void formatByKind(std::string& out, double x) const;
    // `packed` is a packed time value (screens/format/PackedTime.h).
    void formatTime(std::string& out, uint64_t packed) const;
    // Time formats read x as the bit pattern of a packed time value.
    void toNarrowText(std::string& out, double x) const;
    zarn::String toText(double x);

    // The widest text of the format; "CHECK FORMAT" when it cannot be built.
    std::string sampleText() const;
    std::string specialSampleText() const;
    std::string timeTemplate() const;

    int kind = Number;
    double scale = 1.0;
    bool pointSeen = false;
    bool showPlus = false;
    int padWidth = 0;
    int fractionDigits = 0;
    int fractionMultiplier = 1;
    int optionalDigits = 0;
    int integerPositions = 0;
    int timeFlags = 0;
    uint8_t special = 0;
    bool valid = false;
    std::string buffer;
    zarn::String error;
    const SetupModel* setup = nullptr;

private:
    void reset();
    bool fail(char kindOfError, std::string_view text, size_t column);
};

// The names the gauges use for the parser.
using GaugeNumberFormat = NumberFormat;
