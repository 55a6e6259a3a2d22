#include "devices/factories/FakeDriverFactory.h"

#include <atomic>

#include "devices/drivers/DriverInfo.h"
#include "devices/drivers/DriverV1.h"
#include "devices/drivers/FakeDisplayPort.h"
#include "zarn/base/Format.h"

namespace Display {

namespace {
std::atomic<bool> helpGenerationMode{false};
}

bool isHelpGenerationMode() { return helpGenerationMode.load(); }
void setHelpGenerationMode(bool on) { helpGenerationMode.store(on); }

FakeDriverFactory::FakeDriverFactory(std::shared_ptr<const DriverInfo> driverInfo) : driverInfo_(std::move(driverInfo))
{
}

OpenResult FakeDriverFactory::open()
{
    DriverV1::PortPtr port(new SimFakeDisplayPort(driverInfo_.get()));
    auto driver = std::make_shared<DriverV1>(std::move(port), driverInfo_);
    driver->setSimulated(true);
    return makeOpenResult(Error(), std::move(driver));
}

bool FakeDriverFactory::isSameDevice(const DriverFactory& other) const
{
    const auto* fake = dynamic_cast<const FakeDriverFactory*>(&other);
    return fake && fake->driverInfo_ == driverInfo_;
}

zarn::String FakeDriverFactory::name() const
{
    // Without a model there is nothing to name it after.
    const zarn::String model = driverInfo_ ? driverInfo_->name : zarn::String(u"Display");
    if (isHelpGenerationMode())
        return model;
    return zarn::translate(u"Fake %0").arg(model).str();
}

zarn::String FakeDriverFactory::description() const
{
    if (isHelpGenerationMode() && driverInfo_)
        return driverInfo_->description();
    return zarn::translate(u"Fake display driver, should not be present in release build.").str();
}

} // namespace Display
