#include "devices/DeviceInfo.h"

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

} // namespace Display
