#pragma once
// Interfaces beyond the system's SocketCAN ones. At most one source is
// installed at a time; listInterfaces lists its channels after the system's
// and openChannel opens them through it. Nothing is installed by default.

#include <memory>
#include <vector>

#include "platform/can/CanChannel.h"

namespace platform::can {

class InterfaceSource {
public:
    virtual ~InterfaceSource() = default;

    // Each entry's sourceIndex is its position in this list.
    virtual std::vector<InterfaceInfo> interfaces() = 0;
    // True when the system's interfaces are to be left out of the list.
    virtual bool hidesSystemInterfaces() = 0;
    virtual std::shared_ptr<Channel> open(const InterfaceInfo& info, OpenResult& result) = 0;
};

// Installs the source for every later listing and open; null removes it.
// Channels already open stay open.
void setInterfaceSource(std::shared_ptr<InterfaceSource> source);

} // namespace platform::can
