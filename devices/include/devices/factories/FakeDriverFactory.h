#pragma once
// Display::FakeDriverFactory: the one display the device list offers in
// help-generation mode. Opening it gives a version-1 driver over an in-memory
// display (Display::SimFakeDisplayPort), marked simulated.

#include <memory>

#include "devices/drivers/DriverFactory.h"

namespace Display {

// Whether the program runs to generate its help; set once at start-up.
bool isHelpGenerationMode();
void setHelpGenerationMode(bool on);

class FakeDriverFactory final : public DriverFactory {
public:
    explicit FakeDriverFactory(std::shared_ptr<const DriverInfo> driverInfo);

    OpenResult open() override;
    std::shared_ptr<const DriverInfo> driverInfo() const override { return driverInfo_; }
    // Another fake factory over the same descriptor object.
    bool isSameDevice(const DriverFactory& other) const override;
    bool isValid() const override { return driverInfo_ != nullptr; }
    zarn::String name() const override;
    zarn::String description() const override;
    bool isSimulated() const override { return true; }

private:
    std::shared_ptr<const DriverInfo> driverInfo_;
};

} // namespace Display
