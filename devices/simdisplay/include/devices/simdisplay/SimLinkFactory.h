#pragma once
// A device factory that opens a simulated display over its link, as a real
// factory opens a port; the link outlives the factory.

#include <memory>
#include <utility>

#include "devices/drivers/DriverFactory.h"
#include "devices/simdisplay/SimDisplayLinks.h"

namespace Display::simdisplay {

class SimLinkFactory : public DriverFactory {
public:
    SimLinkFactory(std::shared_ptr<const DriverInfo> info, SimDisplayLink& link) : info_(std::move(info)), link_(link) {}

    OpenResult open() override
    {
        auto driver = link_.open(info_);
        if (!driver)
            return makeOpenResult(Error(Error::NotOpen), nullptr);
        return makeOpenResult(Error(), std::move(driver));
    }
    std::shared_ptr<const DriverInfo> driverInfo() const override { return info_; }
    bool isSameDevice(const DriverFactory& other) const override { return &other == this; }

private:
    std::shared_ptr<const DriverInfo> info_;
    SimDisplayLink& link_;
};

} // namespace Display::simdisplay
