#pragma once
// The ways a test reaches a simulated display with a version-1 driver: "tcp"
// (TcpAcceptor on 127.0.0.1, opened as an Ethernet display) and "pty" (a
// pseudo-terminal pair, opened as a serial line) and "usb" (the USB layer's
// only device while the link lives).

#include <memory>
#include <string>

#include "devices/drivers/DriverV1.h"
#include "devices/simdisplay/SimDisplay.h"

namespace Display::simdisplay {

class SimDisplayLink {
public:
    virtual ~SimDisplayLink() = default;
    // A driver over the link; none when it cannot be reached.
    virtual std::shared_ptr<DriverV1> open(std::shared_ptr<const DriverInfo> driverInfo) = 0;
    // A blocking descriptor to the display's end of the link that none of our
    // port code touches (TCP without delay, as a display's connection is; the
    // raw line), for a benchmark's peer; the caller closes it. -1 when the
    // link has none (USB) or it cannot be opened.
    virtual int openDescriptor() { return -1; }
};

// Starts the display's side of the link; throws std::runtime_error for an
// unknown name or a link that cannot start.
std::unique_ptr<SimDisplayLink> makeLink(const std::string& name, std::shared_ptr<SimDisplay> display);

} // namespace Display::simdisplay
