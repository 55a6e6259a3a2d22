#pragma once
// Display::DriverFactory: one display that can be reached now and opened on
// demand. Factories are shared and never change after construction.

#include <memory>
#include <tuple>

#include "devices/base/Error.h"
#include "zarn/base/String.h"

namespace Display {

class Driver;
class DriverInfo;

// What opening a display gives: the error, and the driver (none on failure).
using OpenResult = std::tuple<Error, std::shared_ptr<Driver>>;

inline OpenResult makeOpenResult(const Error& error, std::shared_ptr<Driver> driver)
{
    return OpenResult(error, std::move(driver));
}

class DriverFactory {
public:
    virtual ~DriverFactory();

    // A failure to reach the display comes back in the error with no driver,
    // never as an exception.
    virtual OpenResult open() = 0;
    // The model description; only a simulated display may have none.
    virtual std::shared_ptr<const DriverInfo> driverInfo() const = 0;
    // Same concrete class and the same physical display.
    virtual bool isSameDevice(const DriverFactory& other) const = 0;
    virtual bool isValid() const { return true; }
    virtual zarn::String name() const;
    // The name the program shows for the display.
    zarn::String displayName() const { return name(); }
    // The model's description, with ", serial: " and the serial number when there is one.
    virtual zarn::String description() const;
    virtual zarn::String serialNumber() const { return {}; }
    // The model's image resource name.
    virtual zarn::String icon() const;
    virtual bool isSimulated() const { return false; }

    // The descriptor of driverInfo(); throws zarn::Exception "Driver Info not
    // valid" when there is none.
    std::shared_ptr<const DriverInfo> checkInfo() const;
};

} // namespace Display
