#include "zarn/net/NetworkAdapterSource.h"

#include <cerrno>
#include <algorithm>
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

bool readIpv4AddressRows(std::vector<Ipv4AddressRow>& rows)
{
    rows.clear();
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return false;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET || entry->ifa_name == nullptr)
            continue;
        Ipv4AddressRow row;
        row.adapter = entry->ifa_name;
        row.up = (entry->ifa_flags & IFF_UP) != 0 && (entry->ifa_flags & IFF_RUNNING) != 0;
        row.address = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr);
        if (entry->ifa_netmask != nullptr && entry->ifa_netmask->sa_family == AF_INET)
            row.mask = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_netmask)->sin_addr.s_addr);
        rows.push_back(std::move(row));
    }
    ::freeifaddrs(list);
    return true;
}

std::vector<uint32_t> activeIpv4Addresses(std::span<const Ipv4AddressRow> rows)
{
    std::vector<uint32_t> addresses;
    std::set<std::string> seen;
    for (const Ipv4AddressRow& row : rows) {
        // An adapter's first row is its first address, whether it is up or not.
        if (!seen.insert(row.adapter).second || !row.up)
            continue;
        if (std::find(addresses.begin(), addresses.end(), row.address) == addresses.end())
            addresses.push_back(row.address);
    }
    return addresses;
}

void appendBroadcastTargets(std::span<const Ipv4AddressRow> rows, std::vector<InterfaceBroadcast>& targets)
{
    const std::vector<uint32_t> active = activeIpv4Addresses(rows);
    for (const Ipv4AddressRow& row : rows) {
        if (row.address == 0)
            continue;
        if (std::find(active.begin(), active.end(), row.address) == active.end())
            continue;
        targets.push_back(InterfaceBroadcast{row.address, row.mask, row.address | ~row.mask});
    }
}

std::vector<uint32_t> listActiveIpv4Addresses()
{
    std::vector<Ipv4AddressRow> rows;
    if (!readIpv4AddressRows(rows))
        return {};
    return activeIpv4Addresses(rows);
}

bool listBroadcastTargets(std::vector<InterfaceBroadcast>& targets)
{
    std::vector<Ipv4AddressRow> rows;
    if (!readIpv4AddressRows(rows))
        return false;
    appendBroadcastTargets(rows, targets);
    return true;
}

bool getAdapterList(std::vector<NetworkAdapter>& adapters)
{
    adapters.clear();
    return listBroadcastTargets(adapters);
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
