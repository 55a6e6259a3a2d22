#pragma once
// The SocketCAN backend, as CanChannel.cpp uses it.

#include <memory>
#include <vector>

#include "platform/can/CanChannel.h"

namespace platform::can::detail {

std::vector<InterfaceInfo> listSystemInterfaces();
std::shared_ptr<Channel> openSocketCanChannel(const InterfaceInfo& info, OpenResult& result);

} // namespace platform::can::detail
