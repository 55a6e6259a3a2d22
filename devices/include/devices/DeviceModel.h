#pragma once
// Display::DeviceModel: which display the program works with now. Views
// follow selectedDeviceChanged, emitted on the GUI thread.

#include <memory>

#include "devices/DriverFactory.h"
#include "zarn/base/Signal.h"

namespace Display {

class DeviceModel {
public:
    DeviceModel() = default;
    DeviceModel(const DeviceModel&) = delete;
    DeviceModel& operator=(const DeviceModel&) = delete;

    // The selected display; empty when none is.
    const std::shared_ptr<DriverFactory>& selectedDevice() const noexcept { return selected_; }
    // Tells the followers only when another display (or none) is selected.
    void setSelectedDevice(std::shared_ptr<DriverFactory> device);

    zarn::Signal<std::shared_ptr<DriverFactory>> selectedDeviceChanged;

private:
    std::shared_ptr<DriverFactory> selected_;
};

} // namespace Display
