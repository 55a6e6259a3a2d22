#include "zarn/net/NetworkAdapterSource.h"

#include <cerrno>
#include <cstring>
#include <set>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "zarn/base/Exception.h"

namespace zarn {

namespace {

// Address changes, and link changes because "up" is part of the list's rule.
constexpr int kChangeGroups[] = {RTNLGRP_IPV4_IFADDR, RTNLGRP_LINK};

} // namespace

std::string formatIPv4(uint32_t address)
{
    return std::to_string((address >> 24) & 0xFF) + "." + std::to_string((address >> 16) & 0xFF) + "." +
           std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

bool getAdapterList(std::vector<NetworkAdapter>& adapters)
{
    adapters.clear();
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return false;
    std::set<std::string> seen;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET || entry->ifa_name == nullptr)
            continue;
        if ((entry->ifa_flags & IFF_UP) == 0 || (entry->ifa_flags & IFF_RUNNING) == 0)
            continue;
        const uint32_t address = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr);
        if (address == 0)
            continue;
        // The first address of each adapter only.
        if (!seen.insert(entry->ifa_name).second)
            continue;
        uint32_t mask = 0;
        if (entry->ifa_netmask != nullptr && entry->ifa_netmask->sa_family == AF_INET)
            mask = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_netmask)->sin_addr.s_addr);
        adapters.push_back(NetworkAdapter{address, mask, address | ~mask});
    }
    ::freeifaddrs(list);
    return true;
}

NetworkAdapterSource::~NetworkAdapterSource() = default;

SystemNetworkAdapterSource::~SystemNetworkAdapterSource()
{
    closeChangeEvent();
}

bool SystemNetworkAdapterSource::getAdapterList(std::vector<NetworkAdapter>& adapters)
{
    return zarn::getAdapterList(adapters);
}

uint32_t SystemNetworkAdapterSource::createChangeEvent()
{
    closeChangeEvent();
    const int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (fd < 0)
        return lastWinError();
    sockaddr_nl local{};
    local.nl_family = AF_NETLINK;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        const uint32_t code = lastWinError();
        ::close(fd);
        return code;
    }
    netlink_ = fd;
    return winerror::kSuccess;
}

uint32_t SystemNetworkAdapterSource::requestChangeNotification()
{
    if (netlink_ < 0)
        return winerror::kInvalidHandle;
    for (int group : kChangeGroups) {
        if (::setsockopt(netlink_, SOL_NETLINK, NETLINK_ADD_MEMBERSHIP, &group, sizeof group) != 0)
            return lastWinError();
    }
    return winerror::kSuccess;
}

bool SystemNetworkAdapterSource::waitForChange(int timeoutMs)
{
    if (netlink_ < 0)
        return false;
    pollfd entry{netlink_, POLLIN, 0};
    return ::poll(&entry, 1, timeoutMs) > 0 && (entry.revents & (POLLIN | POLLERR)) != 0;
}

void SystemNetworkAdapterSource::resetChangeEvent()
{
    if (netlink_ < 0)
        return;
    // Drain what has queued up; an overrun (ENOBUFS) only means more changes.
    char buffer[8192];
    for (int i = 0; i < 1024; ++i) {
        const ssize_t n = ::recv(netlink_, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n < 0 && errno != ENOBUFS && errno != EINTR)
            break;
    }
}

void SystemNetworkAdapterSource::cancelChangeRequest()
{
    if (netlink_ < 0)
        return;
    for (int group : kChangeGroups)
        ::setsockopt(netlink_, SOL_NETLINK, NETLINK_DROP_MEMBERSHIP, &group, sizeof group);
    resetChangeEvent();
}

void SystemNetworkAdapterSource::closeChangeEvent()
{
    if (netlink_ >= 0) {
        ::close(netlink_);
        netlink_ = -1;
    }
}

} // namespace zarn
