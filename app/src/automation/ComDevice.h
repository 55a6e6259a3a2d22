#pragma once
// IVanticDevice and IVanticDeviceList: the displays attached to the
// computer, and the jobs a client starts on the selected one.

#include <memory>
#include <vector>

#include "automation/ComObject.h"

namespace Display {
class DriverFactory;
}

namespace vantic::automation {

class ComDeviceImpl : public ComDispatchObject {
public:
    static const std::string kInterface;
    explicit ComDeviceImpl(std::shared_ptr<Display::DriverFactory> factory);
    const std::shared_ptr<Display::DriverFactory>& factory() const noexcept { return factory_; }

protected:
    std::vector<pa::Arg> dispatch(const pa::Call& call) override;
    pa::Arg get(const pa::Call& call) override;

private:
    std::shared_ptr<Display::DriverFactory> factory_;
};

class ComDeviceListImpl : public ComDispatchObject {
public:
    static const std::string kInterface;
    ComDeviceListImpl();
    // A snapshot of the attached displays replaces the list.
    void refresh();

protected:
    std::vector<pa::Arg> dispatch(const pa::Call& call) override;
    pa::Arg get(const pa::Call& call) override;

private:
    const std::shared_ptr<Display::DriverFactory>& at(int index) const;
    std::shared_ptr<std::vector<std::shared_ptr<Display::DriverFactory>>> list_;
};

// The texts and identifiers of a device as both interfaces answer them.
zarn::String deviceName(const Display::DriverFactory& factory);
int deviceUsbVid(const Display::DriverFactory& factory);
int deviceUsbPid(const Display::DriverFactory& factory);

} // namespace vantic::automation
