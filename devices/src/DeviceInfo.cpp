#include "devices/DeviceInfo.h"

#include "devices/DriverInfo.h"

namespace Display {

NumberPair DeviceInfo::effectiveFirmwareVersion() const
{
    constexpr size_t kModelCodeSize = 8;
    NumberPair version;
    if (identity.size() > kModelCodeSize)
        version.parse(std::string_view(identity).substr(kModelCodeSize));
    if (version.separator() == 0)
        version.parse(firmwareVersion);
    return version;
}

std::string DeviceInfo::modelCode() const
{
    constexpr size_t kModelCodeSize = 8;
    std::string_view code = std::string_view(identity).substr(0, kModelCodeSize);
    constexpr std::string_view kTrimmed(" \t\r\n\v\f\0", 7);
    const size_t first = code.find_first_not_of(kTrimmed);
    if (first == std::string_view::npos)
        return {};
    const size_t last = code.find_last_not_of(kTrimmed);
    return std::string(code.substr(first, last - first + 1));
}

bool DeviceInfo::lacksIdentity() const
{
    return identity.size() >= 10 && identity[8] == 'N';
}

uint16_t DeviceInfo::modelType() const
{
    return driverInfo ? driverInfo->type() : 0;
}

} // namespace Display
