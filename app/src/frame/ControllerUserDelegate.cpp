#include "frame/ControllerUserDelegate.h"

#include "files/UserTaskDelegate.h"

namespace vantic::frame {

int ControllerUserDelegate::requireSavedSetup(const Display::TaskInfo& info)
{
    return static_cast<int>(delegate_.requireSavedSetup(info));
}

int ControllerUserDelegate::confirmLogErase(const Display::TaskInfo& info)
{
    return static_cast<int>(delegate_.confirmLogErase(info));
}

int ControllerUserDelegate::confirmDisplayTypeMismatch(const Display::TaskInfo& info,
                                                       const Display::DeviceInfo& device, uint16_t setupDisplayType)
{
    return static_cast<int>(delegate_.confirmDisplayTypeMismatch(info, device, setupDisplayType));
}

int ControllerUserDelegate::offerFirmwareUpdate(const Display::TaskInfo& info, const Display::DeviceInfo& device,
                                                const FirmwareFile& firmware)
{
    return static_cast<int>(delegate_.offerFirmwareUpdate(info, device, firmware));
}

int ControllerUserDelegate::confirmFirmwareUpdate(const Display::TaskInfo& info, const Display::DeviceInfo& device,
                                                  const FirmwareFile& firmware)
{
    return static_cast<int>(delegate_.confirmFirmwareUpdate(info, device, firmware));
}

int ControllerUserDelegate::confirmMemoryUse(const Display::TaskInfo& info, uint64_t requiredBytes,
                                             uint64_t availableBytes)
{
    return static_cast<int>(delegate_.confirmMemoryUse(info, requiredBytes, availableBytes));
}

int ControllerUserDelegate::onObdScanComplete(const Display::TaskInfo& info, const zarn::String& scanPath)
{
    return static_cast<int>(delegate_.onObdScanComplete(info, scanPath));
}

} // namespace vantic::frame
