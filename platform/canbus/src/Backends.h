#pragma once
// What CanChannel.cpp needs from the two backends.

#include <memory>
#include <vector>

#include "platform/can/CanChannel.h"

namespace platform::can::detail {

std::vector<InterfaceInfo> listSystemInterfaces();
std::shared_ptr<Channel> openSocketCanChannel(const InterfaceInfo& info, OpenResult& result);

bool virtualBusEnabled();
bool virtualBusHidesSystem();
std::vector<InterfaceInfo> listVirtualInterfaces();
std::shared_ptr<Channel> openVirtualChannel(const InterfaceInfo& info, OpenResult& result);


} // namespace platform::can::detail
