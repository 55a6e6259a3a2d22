#pragma once
// The machine's IPv4 adapters and the notification of changes to them, behind
// an interface so that discovery can be driven by a test double.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zarn {

// One adapter address; all values in host order.
struct NetworkAdapter {
    uint32_t address = 0;
    uint32_t mask = 0;
    uint32_t broadcast = 0;  // directed broadcast: address | ~mask

    friend bool operator==(const NetworkAdapter&, const NetworkAdapter&) = default;
};

// "a.b.c.d" of an address in host order, most significant octet first.
std::string formatIPv4(uint32_t address);

// One local network to broadcast a discovery request on.
using InterfaceBroadcast = NetworkAdapter;

// One row of the system's IPv4 address table, in the system's order.
struct Ipv4AddressRow {
    std::string adapter;
    // Up and running.
    bool up = false;
    uint32_t address = 0;
    uint32_t mask = 0;
};

// The system's rows; false when they cannot be read.
bool readIpv4AddressRows(std::vector<Ipv4AddressRow>& rows);

// The first address of every adapter that is up, in row order, each once.
std::vector<uint32_t> activeIpv4Addresses(std::span<const Ipv4AddressRow> rows);
// Appends address, mask and directed broadcast of every row, other than
// 0.0.0.0, whose address is an active one: an adapter's second address and
// the addresses of adapters that are down contribute nothing.
void appendBroadcastTargets(std::span<const Ipv4AddressRow> rows, std::vector<InterfaceBroadcast>& targets);

// The same over the system's rows; empty when they cannot be read.
std::vector<uint32_t> listActiveIpv4Addresses();
// False, and the targets as they were, when the rows cannot be read.
bool listBroadcastTargets(std::vector<InterfaceBroadcast>& targets);

// Empties adapters and fills it with listBroadcastTargets. Returns whether
// the address table could be read.
bool getAdapterList(std::vector<NetworkAdapter>& adapters);

// What the discovery worker needs from the system. The change notification
// follows the shape of an event that a request arms: create it, request a
// notification, wait on it, reset it, cancel the request, close it. Codes
// returned are Windows-numbered errors (0: success).
class NetworkAdapterSource {
public:
    virtual ~NetworkAdapterSource();

    virtual bool getAdapterList(std::vector<NetworkAdapter>& adapters) = 0;

    virtual uint32_t createChangeEvent() = 0;
    virtual uint32_t requestChangeNotification() = 0;
    // True when a change has been signalled and the event not reset since.
    virtual bool waitForChange(int timeoutMs) = 0;
    virtual void resetChangeEvent() = 0;
    virtual void cancelChangeRequest() = 0;
    virtual void closeChangeEvent() = 0;
};

// getifaddrs for the list; an rtnetlink socket subscribed to IPv4 address and
// link changes serves as the event.
class SystemNetworkAdapterSource final : public NetworkAdapterSource {
public:
    SystemNetworkAdapterSource() = default;
    SystemNetworkAdapterSource(const SystemNetworkAdapterSource&) = delete;
    SystemNetworkAdapterSource& operator=(const SystemNetworkAdapterSource&) = delete;
    ~SystemNetworkAdapterSource() override;

    bool getAdapterList(std::vector<NetworkAdapter>& adapters) override;
    uint32_t createChangeEvent() override;
    uint32_t requestChangeNotification() override;
    bool waitForChange(int timeoutMs) override;
    void resetChangeEvent() override;
    void cancelChangeRequest() override;
    void closeChangeEvent() override;

private:
    int netlink_ = -1;
};

} // namespace zarn
