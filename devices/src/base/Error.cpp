#include "devices/base/Error.h"

#include <array>

#include "zarn/base/Format.h"

namespace Display {

zarn::String Error::defaultText(int32_t code)
{
    static constexpr std::array<const char16_t*, 10> texts = {
        u"Succeeded",
        u"Aborted",
        u"Failed",
        u"Error reading from device",
        u"Error writing to device",
        u"Error reading from file",
        u"Error writing to file",
        u"Driver is not open",
        u"No data to download",
        u"Not supported",
    };
    // Translated on every call: a translator installed after start-up still applies.
    if (code < 0 || code >= static_cast<int32_t>(texts.size()))
        return zarn::translate(u"Unknown error").str();
    return zarn::translate(texts[static_cast<size_t>(code)]).str();
}

zarn::String Error::displayText() const
{
    return text.empty() ? defaultText(code) : text;
}

} // namespace Display
