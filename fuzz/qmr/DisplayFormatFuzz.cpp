// Parses arbitrary bytes as a display-format text and formats values of every
// type code with it. The first byte tells how many of the following bytes are
// the format text; the rest, eight bytes at a time, are the values' payloads.
// Nothing may throw; a failed parse keeps its error, the formatter writes what
// the parsed format writes, and parsing the same text again gives the same.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "qmr/channels/DisplayFormat.h"
#include "qmr/channels/Formatters.h"

using zarncom::ScalarValue;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t textSize = std::min<size_t>(data[0], size - 1);
    const std::string_view text(reinterpret_cast<const char*>(data + 1), textSize);
    const uint8_t* values = data + 1 + textSize;
    const size_t valueBytes = size - 1 - textSize;

    qmr::DisplayFormat format;
    const bool parsed = format.parse(text);
    if (parsed != format.valid)
        fuzz::fail("parse and valid disagree");
    if (!parsed && format.error.rfind(u"Error at column ", 0) != 0)
        fuzz::fail("a failed parse without its error: " + std::string(text));
    if (parsed && !format.error.empty())
        fuzz::fail("a good parse with an error: " + std::string(text));

    qmr::DisplayFormat again;
    again.parse(text);
    if (again.error != format.error || again.mode != format.mode || again.timeFlags != format.timeFlags ||
        again.label != format.label || again.intWidth != format.intWidth || again.fracDigits != format.fracDigits)
        fuzz::fail("the same text parsed differently: " + std::string(text));

    const qmr::UserFormatter user(zarn::fromUtf8(text));
    const qmr::LapFormatter laps;
    const qmr::TimeFormatter times;
    // The formatter reads the text through UTF-16, which replaces bytes that
    // are not UTF-8; compare the two only where the text survives that.
    const bool sameText = zarn::toUtf8(zarn::fromUtf8(text)) == text;
    size_t at = 0;
    do {
        uint8_t bytes[8] = {};
        if (at < valueBytes)
            std::memcpy(bytes, values + at, std::min<size_t>(8, valueBytes - at));
        uint64_t payload = 0;
        std::memcpy(&payload, bytes, sizeof payload);
        for (uint32_t code = 0; code < 256; ++code) {
            const ScalarValue value(payload, code);
            const std::string written = format.formatValue(value);
            if (!format.valid && written != qmr::DisplayFormat::plainNumber(value.toDouble()))
                fuzz::fail("a bad format wrote more than the plain number: " + written);
            if (sameText && zarn::toUtf8(user.format(value)) != written)
                fuzz::fail("the user formatter wrote something else: " + written);
            (void)laps.format(value);
            (void)times.format(value);
        }
        at += 8;
    } while (at < valueBytes);
    return 0;
}
