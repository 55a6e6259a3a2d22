#pragma once
// Display::NoDriverFactory: the placeholder row of the device list when no
// display is connected. It stands for nothing and opens nothing.

#include <memory>

#include "devices/drivers/DriverFactory.h"
#include "devices/drivers/NoDriverInfo.h"

namespace Display {

class NoDriverFactory final : public DriverFactory {
public:
    NoDriverFactory();

    // Code 2 with an empty text, no driver.
    OpenResult open() override;
    std::shared_ptr<const DriverInfo> driverInfo() const override { return info_; }
    bool isSameDevice(const DriverFactory& other) const override;
    bool isValid() const override { return false; }
    zarn::String name() const override;
    zarn::String description() const override;

private:
    std::shared_ptr<const NoDriverInfo> info_;
};

} // namespace Display
