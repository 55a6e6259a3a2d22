#pragma once
// The base of every automation object: one interface, its members called by
// name. ComDispatchObject turns what a member throws into the answer the
// client gets; a failure without a text of its own carries the object's
// errorDescription (the application's last error).

#include <string>
#include <vector>

#include "platform/automation/AutomationError.h"
#include "platform/automation/AutomationServer.h"
#include "zarn/base/String.h"

namespace vantic::automation {

namespace pa = platform::automation;

// Where the objects made for clients are exported.
inline constexpr char kOptionsMapPrefix[] = "/ZarnVanticStudio/OptionsMap";
inline constexpr char kDeviceListPrefix[] = "/ZarnVanticStudio/DeviceList";
inline constexpr char kDevicePrefix[] = "/ZarnVanticStudio/Device";
inline constexpr char kJobPrefix[] = "/ZarnVanticStudio/Job";
inline constexpr char kCanPortsPrefix[] = "/ZarnVanticStudio/CANPorts";

class ComObject : public pa::AutomationObject {
public:
    explicit ComObject(const std::string& interfaceXml) : xml_(interfaceXml) {}
    const std::string& interfaceXml() const override { return xml_; }

private:
    const std::string& xml_;
};

class ComDispatchObject : public ComObject {
public:
    using ComObject::ComObject;

    std::vector<pa::Arg> invoke(const pa::Call& call) final;
    pa::Arg getProperty(const pa::Call& call) final;
    void setProperty(const pa::Call& call, const pa::Arg& value) final;

    // The text of a failure that brought none; empty by default.
    virtual zarn::String errorDescription() const { return {}; }

protected:
    virtual std::vector<pa::Arg> dispatch(const pa::Call& call) = 0;
    virtual pa::Arg get(const pa::Call& call);
    virtual void put(const pa::Call& call, const pa::Arg& value);

private:
    template <class Body>
    auto guarded(const Body& body) -> decltype(body());
};

// Throws the failure; an empty text means the last error's.
[[noreturn]] void fail(pa::ErrorCode code, const zarn::String& text = {});

} // namespace vantic::automation
