/*
 * Gives tests one way to reach a simulated display over TCP, a pseudo-terminal or USB, picked by
 * name in makeLink(). A link starts its transport in its constructor, so open() can connect at
 * once, and it owns that transport: drivers and descriptors are of use only while the link lives.
 */
#include "devices/simdisplay/SimDisplayLinks.h"

#include <stdexcept>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include "devices/simdisplay/SimDisplayPty.h"
#include "devices/simdisplay/SimDisplayUsb.h"
#include "devices/simdisplay/TcpAcceptor.h"
#include "platform/ports/SerialPort.h"
#include "platform/usb/LibUsbPort.h"

namespace Display::simdisplay {

namespace {

class SimTcpLink final : public SimDisplayLink {
public:
    // Discovery port 0 lets the system pick a free one. start() has to come before open(), because
    // the presence carries the TCP port that start() learns.
    explicit SimTcpLink(std::shared_ptr<SimDisplay> display) : acceptor_(std::move(display), 0) { acceptor_.start(); }

    std::shared_ptr<DriverV1> open(std::shared_ptr<const DriverInfo> driverInfo) override
    {
        // The error is dropped: a failed open or a driver of another class comes back as a null
        // pointer.
        auto [error, driver] = DriverV1::openEthernet(acceptor_.presence(), std::move(driverInfo));
        return std::dynamic_pointer_cast<DriverV1>(driver);
    }

    // Returns a connected socket that the caller must close, or -1. TCP_NODELAY sends small writes
    // at once instead of holding them back to be merged.
    int openDescriptor() override
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return -1;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(acceptor_.tcpPort());
        const int on = 1;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

private:
    TcpAcceptor acceptor_;
};

class SimPtyLink final : public SimDisplayLink {
public:
    explicit SimPtyLink(std::shared_ptr<SimDisplay> display) : pty_(std::move(display)) { pty_.start(); }

    std::shared_ptr<DriverV1> open(std::shared_ptr<const DriverInfo> driverInfo) override
    {
        auto port = openSerial();
        if (!port)
            return nullptr;
        return std::make_shared<DriverV1>(std::move(port), std::move(driverInfo));
    }

    int openDescriptor() override
    {
        // The display's thread has made the line raw.
        return ::open(pty_.slavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    }

private:
    zarn::RefCountedGuardedPtr<zarn::PortBase> openSerial()
    {
        zarn::SerialPortSettings settings;
        settings.baudRate = 115200;
        // The far end is a program, not a line: the time-outs need no per-byte part.
        settings.readTimeoutPerByteMs = 0;
        settings.writeTimeoutPerByteMs = 0;
        settings.writeTimeoutMs = 1000;
        auto* serial = new zarn::SerialPort(settings);
        // The pointer takes the port over before it is opened, so the early return below releases
        // it; serial stays usable as long as port holds it.
        zarn::RefCountedGuardedPtr<zarn::PortBase> port(serial);
        if (serial->open(pty_.slavePath()) != 0)
            return nullptr;
        serial->setTimeout(DriverV1::kUsbTimeoutMs);
        return port;
    }

    SimDisplayPty pty_;
};

// The maker's vendor id and a product id of no model: the driver's test
// models answer to any identity.
class SimUsbLink final : public SimDisplayLink {
public:
    // Building usb_ installs a USB backend for the whole process, and destroying it takes that
    // backend out, so two such links must not overlap.
    explicit SimUsbLink(std::shared_ptr<SimDisplay> display) : usb_(std::move(display), zarn::kLibUsbMakerVendorId, 0x7F01)
    {
    }

    std::shared_ptr<DriverV1> open(std::shared_ptr<const DriverInfo> driverInfo) override
    {
        const auto devices = zarn::LibUsbPort::listDevices();
        if (devices.empty())
            return nullptr;
        // The simulated backend reports a single device, so the first entry is the display.
        auto [error, driver] = DriverV1::openUsb(devices.front(), std::move(driverInfo));
        return std::dynamic_pointer_cast<DriverV1>(driver);
    }

private:
    SimDisplayUsb usb_;
};

} // namespace

// Names match exactly, in lower case; an unknown one throws rather than returning null.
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
