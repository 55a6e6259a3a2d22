#include "devices/factories/NoDriverFactory.h"

#include "zarn/base/Format.h"

namespace Display {

NoDriverFactory::NoDriverFactory() : info_(std::make_shared<NoDriverInfo>()) {}

OpenResult NoDriverFactory::open()
{
    return makeOpenResult(Error(Error::Failed), nullptr);
}

bool NoDriverFactory::isSameDevice(const DriverFactory& other) const
{
    return dynamic_cast<const NoDriverFactory*>(&other) != nullptr;
}

zarn::String NoDriverFactory::name() const { return zarn::translate(u"No Displays Connected").str(); }

zarn::String NoDriverFactory::description() const { return zarn::translate(u"Connect a display to the system.").str(); }

} // namespace Display
