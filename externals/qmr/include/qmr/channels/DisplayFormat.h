#pragma once
// qmr::DisplayFormat: a parsed display-format text (the user's "#.##", "99.9",
// "x", "b", "HMS", "VS" …) and the text it makes of one value. Parsing never
// throws: a bad text leaves valid false and its message in error, and such a
// format writes plain "%.7g" numbers.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "zarn/base/String.h"
#include "zarncom/values/ScalarValue.h"

namespace qmr {

struct DisplayFormat {
    enum Mode : int32_t {
        Decimal = 1,
        Hexadecimal = 2,
        Binary = 3,
        TimeAndDate = 5,
    };

    // Bits of timeFlags, in the order their pieces are written (bit 8, the
    // thousandths, follows bit 5).
    enum TimeFlag : int32_t {
        Hours24 = 1 << 0,
        Hours12 = 1 << 1,
        Minutes = 1 << 2,
        Seconds = 1 << 3,
        Tenths = 1 << 4,
        Hundredths = 1 << 5,
        NumericDate = 1 << 6,
        NamedDate = 1 << 7,
        Thousandths = 1 << 8,
    };

    int32_t mode = Decimal;
    double step = 1.0;         // scale of decimal output
    bool afterPoint = false;   // a "." has been read
    bool plusSign = false;     // positive values shown with "+"
    int32_t intWidth = 0;      // zero-padded width of the integer part
    int32_t fracDigits = 0;    // digits after the point
    int32_t fracMultiplier = 1;
    int32_t timeFlags = 0;
    uint8_t label = 0;         // 1 to 11; 0 none
    bool valid = false;        // the text parsed without error
    bool rounding = false;     // a rounding digit ("0" or "5") has been read
    zarn::String error;        // "Error at column n: …." of a failed parse

    // Parses UTF-8 text from the initial state; an empty text is valid.
    bool parse(std::string_view text);
    // The value's text in UTF-8. Never throws.
    std::string formatValue(const zarncom::ScalarValue& value) const;
    // The sample text of label; "Bad label format" for a code without one.
    std::string labelSample() const;
    // Stores "Error at column <column + 1>: <message>." and clears valid.
    void reportError(size_t column, const zarn::String& message);

    // The value in printf "%.7g" form: what a bad format, and a value that a
    // format's integers cannot hold, are written as.
    static std::string plainNumber(double value);
};

} // namespace qmr
