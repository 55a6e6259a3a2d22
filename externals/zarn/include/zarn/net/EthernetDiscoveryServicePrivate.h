#pragma once
// The discovery worker: one UDP socket per adapter, request sweeps, the reply
// queue handed to the GUI thread, and the list of displays heard.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "zarn/net/EthernetDiscoveryService.h"
#include "zarn/net/EthernetPresenceInfo.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/net/NetworkAdapterSource.h"
#include "zarn/base/Signal.h"
#include "zarn/net/SocketSet.h"
#include "zarn/net/UdpSocket.h"

namespace zarn {

class EthernetDiscoveryServicePrivate : public GuardedObject {
public:
    static constexpr std::size_t kRequestSize = 24;
    static constexpr std::size_t kReceiveBufferSize = 1024;
    static constexpr uint8_t kSweeps = 4;
    static constexpr int64_t kSweepIntervalMs = 1000;
    static constexpr int64_t kAgeingMs = 5000;
    static constexpr int64_t kActiveMs = 10000;
    static constexpr int64_t kAdapterChangeDelayMs = 5000;
    // Replies are outside input: bound what a flood of them can hold.
    static constexpr std::size_t kMaxQueuedReplies = 1024;
    static constexpr std::size_t kMaxKeys = 4096;

    // The process-wide service, made on first call and destroyed at exit.
    static EthernetDiscoveryService& instance();
    // The UDP port the process-wide service asks displays on
    // (kEthernetDiscoveryPort unless set), so that programs run side by side
    // on one machine can each have displays of their own. Set before the
    // service's first use: throws InternalException once it exists.
    static void setInstanceTargetPort(uint16_t port);
    // Starts the worker thread of the process-wide service, or of the given
    // one, unless it runs already; a thread that ended on an exception is
    // joined and replaced. Throws std::system_error when no thread can start.
    static EthernetDiscoveryService& startThread();
    static EthernetDiscoveryService& startThread(EthernetDiscoveryService& service);

    EthernetDiscoveryServicePrivate(EthernetDiscoveryService* owner, EthernetDiscoverySettings settings);
    EthernetDiscoveryServicePrivate(const EthernetDiscoveryServicePrivate&) = delete;
    EthernetDiscoveryServicePrivate& operator=(const EthernetDiscoveryServicePrivate&) = delete;
    ~EthernetDiscoveryServicePrivate() override;

    // Four new sweeps; any thread.
    void requestRefresh();
    // Ends and joins the worker thread and drops the address-change request.
    void stop();
    // GUI thread only.
    const std::vector<EthernetPresenceInfo>& knownDevices() const noexcept { return known_; }
    // Any thread: a copy of the known records, taken under their lock.
    std::vector<EthernetPresenceInfo> knownDevicesCopy() const;

    // State for diagnostics and tests.
    uint8_t pendingSweeps() const noexcept { return sweeps_.load(); }
    int64_t lastSweepTime() const;
    bool isDiscoveryActive() const noexcept { return active_.load(); }
    bool isThreadRunning() const;
    // Completed worker loops since construction.
    uint64_t loopCount() const noexcept { return loops_.load(); }
    // Known records looked at to merge replies since construction: one per
    // reply, however many displays are known.
    uint64_t recordsLookedAt() const noexcept { return recordsLookedAt_; }

private:
    struct KeyedRecord {
        EthernetPresenceInfo info;
        int64_t time = 0;
    };

    void start();
    static void threadProc(EthernetDiscoveryServicePrivate* self);
    void run();
    void armAddressChange();
    void onAddressChange();
    void receivePass();
    void sweepStep();
    UdpSocket* socketFor(uint32_t address);
    // GUI thread: the pass the wake signal runs.
    void dispatch();
    void merge(const EthernetPresenceInfo& reply);
    void ageOut(int64_t threshold);
    // The known record's identity: raw bytes, address and port (not time).
    static std::string recordIdentity(const EthernetPresenceInfo& record);

    // Caller holds mutex_.
    int64_t nowLocked();
    void postWake();
    void report(const String& text);

    EthernetDiscoveryService* owner_;
    EthernetDiscoverySettings settings_;
    std::shared_ptr<NetworkAdapterSource> adapterSource_;
    std::array<uint8_t, kRequestSize> request_{};

    std::atomic<bool> running_{true};
    std::atomic<bool> threadEnded_{false};
    mutable std::mutex threadMutex_;
    std::optional<std::thread> thread_;
    std::atomic<uint64_t> loops_{0};

    std::array<uint8_t, kReceiveBufferSize> buffer_{};

    std::function<uint32_t()> timer_;
    uint64_t clock_ = 0;
    uint64_t clockStart_ = 0;

    mutable std::mutex mutex_;
    std::vector<EthernetPresenceInfo> queue_;
    int64_t lastSweep_ = 0;
    // When the last two sweeps actually went out; kNoSweep before them.
    static constexpr int64_t kNoSweep = std::numeric_limits<int64_t>::min();
    int64_t lastSent_ = kNoSweep;
    int64_t previousSent_ = kNoSweep;
    std::atomic<uint8_t> sweeps_{kSweeps};
    std::atomic<bool> dispatchPending_{false};
    std::atomic<bool> active_{true};

    Signal<> wake_;
    SignalProxy<Signal<>> wakeProxy_;

    // Changed on the GUI thread only, under knownMutex_ so other threads can copy it.
    mutable std::mutex knownMutex_;
    std::vector<EthernetPresenceInfo> known_;
    // Where each known record sits in known_, by its identity.
    std::unordered_map<std::string, std::size_t> knownIndex_;
    uint64_t recordsLookedAt_ = 0;
    std::map<std::string, KeyedRecord> byKey_;

    bool changeEvent_ = false;
    std::set<uint32_t> failed_;
    std::vector<NetworkAdapter> adapters_;
    SocketSet socketSet_;
    std::map<uint32_t, std::unique_ptr<UdpSocket>> sockets_;
};

} // namespace zarn
