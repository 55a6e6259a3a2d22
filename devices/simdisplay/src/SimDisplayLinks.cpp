#include "devices/simdisplay/SimDisplayLinks.h"

#include <stdexcept>

#include "devices/DisplayPortTCP.h"
#include "devices/simdisplay/SimDisplayPty.h"
#include "devices/simdisplay/SimDisplayUsb.h"
#include "devices/simdisplay/TcpAcceptor.h"
#include "platform/ports/SerialPort.h"
#include "platform/usb/LibUsbPort.h"

namespace Display::simdisplay {

namespace {

class SimTcpLink final : public SimDisplayLink {
public:
    explicit SimTcpLink(std::shared_ptr<SimDisplay> display) : acceptor_(std::move(display), 0) { acceptor_.start(); }

    std::shared_ptr<DriverV1> open(std::shared_ptr<const DriverInfo> driverInfo) override
    {
        auto [error, driver] = DriverV1::openEthernet(acceptor_.presence(), std::move(driverInfo));
        return std::dynamic_pointer_cast<DriverV1>(driver);
    }

    zarn::RefCountedGuardedPtr<zarn::PortBase> openRaw() override
    {
        return zarn::RefCountedGuardedPtr<zarn::PortBase>(new DisplayPortTCP(acceptor_.presence()));
    }

private:
    TcpAcceptor acceptor_;
};

class SimPtyLink final : public SimDisplayLink {
public:
    explicit SimPtyLink(std::shared_ptr<SimDisplay> display) : pty_(std::move(display)) { pty_.start(); }

    std::shared_ptr<DriverV1> open(std::shared_ptr<const DriverInfo> driverInfo) override
    {
        auto port = openRaw();
        if (!port)
            return nullptr;
        return std::make_shared<DriverV1>(std::move(port), std::move(driverInfo));
    }

    zarn::RefCountedGuardedPtr<zarn::PortBase> openRaw() override
    {
        zarn::SerialPortSettings settings;
        settings.baudRate = 115200;
        // The far end is a program, not a line: the time-outs need no per-byte part.
        settings.readTimeoutPerByteMs = 0;
        settings.writeTimeoutPerByteMs = 0;
        settings.writeTimeoutMs = 1000;
        auto* serial = new zarn::SerialPort(settings);
        zarn::RefCountedGuardedPtr<zarn::PortBase> port(serial);
        if (serial->open(pty_.slavePath()) != 0)
            return nullptr;
        serial->setTimeout(DriverV1::kUsbTimeoutMs);
        return port;
    }

private:
    SimDisplayPty pty_;
};

// The maker's vendor id and a product id of no model: the driver's test
// models answer to any identity.
class SimUsbLink final : public SimDisplayLink {
public:
    explicit SimUsbLink(std::shared_ptr<SimDisplay> display) : usb_(std::move(display), zarn::kLibUsbMakerVendorId, 0x7F01)
    {
    }

    std::shared_ptr<DriverV1> open(std::shared_ptr<const DriverInfo> driverInfo) override
    {
        const auto devices = zarn::LibUsbPort::listDevices();
        if (devices.empty())
            return nullptr;
        auto [error, driver] = DriverV1::openUsb(devices.front(), std::move(driverInfo));
        return std::dynamic_pointer_cast<DriverV1>(driver);
    }

    zarn::RefCountedGuardedPtr<zarn::PortBase> openRaw() override
    {
        auto driver = open(nullptr);
        return driver ? driver->port() : nullptr;
    }

private:
    SimDisplayUsb usb_;
};

} // namespace

std::unique_ptr<SimDisplayLink> makeLink(const std::string& name, std::shared_ptr<SimDisplay> display)
{
    if (name == "tcp")
        return std::make_unique<SimTcpLink>(std::move(display));
    if (name == "pty")
        return std::make_unique<SimPtyLink>(std::move(display));
    if (name == "usb")
        return std::make_unique<SimUsbLink>(std::move(display));
    throw std::runtime_error("no simulated display link named " + name);
}

} // namespace Display::simdisplay
