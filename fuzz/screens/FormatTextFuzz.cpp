// Parses arbitrary format texts as a gauge's format property takes them and
// formats values with every one that parses. The first eight bytes, when
// there are more than eight, are a value (any bit pattern: NaN, infinities,
// packed times); the rest is the format text.

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "screens/format/GaugeFormatText.h"
#include "screens/format/NumberFormat.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    double value = 1234.5678;
    if (size > 8) {
        std::memcpy(&value, data, 8);
        data += 8;
        size -= 8;
    }
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    NumberFormat format(text);
    (void)format.sampleText();
    (void)format.timeTemplate();
    for (const double x : {value, -value, 0.0, 1e300, -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()})
        (void)format.toText(x);

    // The holder takes UTF-16 text: a refused text throws the property error.
    GaugeFormatText holder;
    try {
        holder.setText(zarn::fromUtf8N(text.data(), text.size()));
    } catch (const zarn::Exception&) {
        return 0;
    }
    (void)holder.isValid();
    (void)holder.sampleText();
    (void)holder.formatValue(value);
    (void)holder.formatPacked(static_cast<uint64_t>(size) * 0x0102030405060708ull);
    return 0;
}
