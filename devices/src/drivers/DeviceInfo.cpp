/*
 * Works out version, model code and type from the strings a unit reports, and makes raw device
 * text fit for display. The identity holds the model code in its first eight characters and the
 * version after them.
 */
#include "devices/drivers/DeviceInfo.h"

#include "devices/drivers/DriverInfo.h"

namespace Display {

namespace {

// The explicit length keeps the final NUL in the set; a plain literal would end before it.
constexpr std::string_view kDeviceInfoTrimmed(" \t\r\n\v\f\0", 7);

std::string_view deviceInfoTrim(std::string_view text)
{
    const size_t first = text.find_first_not_of(kDeviceInfoTrimmed);
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(kDeviceInfoTrimmed);
    return text.substr(first, last - first + 1);
}

} // namespace

NumberPair DeviceInfo::effectiveFirmwareVersion() const
{
    constexpr size_t kModelCodeSize = 8;
    NumberPair version;
    if (identity.size() > kModelCodeSize)
        version.parse(std::string_view(identity).substr(kModelCodeSize));
    // Falls back to the separate version string when the identity is short or its tail does not
    // parse. If both fail the separator stays 0.
    if (version.separator() == 0)
        version.parse(firmwareVersion);
    return version;
}

std::string DeviceInfo::modelCode() const
{
    constexpr size_t kModelCodeSize = 8;
    return std::string(deviceInfoTrim(std::string_view(identity).substr(0, kModelCodeSize)));
}

bool DeviceInfo::lacksIdentity() const
{
    return identity.size() >= 10 && identity[8] == 'N';
}

uint16_t DeviceInfo::modelType() const
{
    return driverInfo ? driverInfo->type() : 0;
}

zarn::String deviceText(std::string_view raw)
{
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    const zarn::String decoded = zarn::fromUtf8(deviceInfoTrim(raw));
    zarn::String text;
    text.reserve(decoded.size());
    for (const char16_t c : decoded) {
        if (c < 0x20 || c == 0x7F) {
            // Control characters are shown as hex, so a newline inside the text becomes \x0A. They
            // are all below 0x80, so two digits suffice.
            text += u"\\x";
            text.push_back(kHex[c >> 4]);
            text.push_back(kHex[c & 0xF]);
        } else {
            text.push_back(c);
        }
    }
    return text;
}

} // namespace Display
