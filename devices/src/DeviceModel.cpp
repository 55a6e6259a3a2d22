#include "devices/DeviceModel.h"

namespace Display {

void DeviceModel::setSelectedDevice(std::shared_ptr<DriverFactory> device)
{
    if (device == selected_)
        return;
    selected_ = std::move(device);
    selectedDeviceChanged.emit(selected_);
}

} // namespace Display
