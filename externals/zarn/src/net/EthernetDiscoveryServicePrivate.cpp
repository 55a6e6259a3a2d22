#include "zarn/net/EthernetDiscoveryServicePrivate.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <exception>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/thread/MessageDelegateServer.h"
#include "zarn/net/Socket.h"

namespace zarn {

namespace {

constexpr char kDiscoverTag[8] = {'D', 'I', 'S', 'C', 'O', 'V', 'E', 'R'};

uint32_t steadyMilliseconds()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

struct InstancePort {
    std::mutex mutex;
    uint16_t port = kEthernetDiscoveryPort;
    bool taken = false;
};

InstancePort& instancePort()
{
    static InstancePort port;
    return port;
}

EthernetDiscoverySettings instanceSettings()
{
    InstancePort& chosen = instancePort();
    std::lock_guard lock(chosen.mutex);
    chosen.taken = true;
    EthernetDiscoverySettings settings;
    settings.targetPort = chosen.port;
    return settings;
}

} // namespace

EthernetDiscoveryService& EthernetDiscoveryServicePrivate::instance()
{
    static EthernetDiscoveryService service(instanceSettings());
    return service;
}

void EthernetDiscoveryServicePrivate::setInstanceTargetPort(uint16_t port)
{
    InstancePort& chosen = instancePort();
    std::lock_guard lock(chosen.mutex);
    // The service keeps the settings it was made with.
    if (chosen.taken)
        throw InternalException(u"The discovery port is set after the discovery service was made");
    chosen.port = port;
}

EthernetDiscoveryService& EthernetDiscoveryServicePrivate::startThread()
{
    return startThread(instance());
}

EthernetDiscoveryService& EthernetDiscoveryServicePrivate::startThread(EthernetDiscoveryService& service)
{
    service.worker().start();
    return service;
}

EthernetDiscoveryServicePrivate::EthernetDiscoveryServicePrivate(EthernetDiscoveryService* owner,
                                                                 EthernetDiscoverySettings settings)
    : owner_(owner), settings_(std::move(settings))
{
    if (settings_.requestIdentifier == settings_.replyIdentifier)
        throw InternalException(u"The discovery request and reply identifiers must differ");
    adapterSource_ = settings_.adapters ? settings_.adapters : std::make_shared<SystemNetworkAdapterSource>();
    timer_ = settings_.millisecondTimer ? settings_.millisecondTimer : std::function<uint32_t()>(steadyMilliseconds);

    std::memcpy(request_.data(), kDiscoverTag, sizeof kDiscoverTag);
    std::memcpy(request_.data() + sizeof kDiscoverTag, settings_.requestIdentifier.data(),
                settings_.requestIdentifier.size());

    clock_ = timer_();
    clockStart_ = clock_;

    wake_.connect(this, &EthernetDiscoveryServicePrivate::dispatch);
    wakeProxy_ = wake_.proxy();
}

EthernetDiscoveryServicePrivate::~EthernetDiscoveryServicePrivate()
{
    stop();
    sockets_.clear();
}

void EthernetDiscoveryServicePrivate::start()
{
    std::lock_guard lock(threadMutex_);
    if (thread_) {
        if (!threadEnded_.load())
            return;
        // The loop died on an exception: a new user gets a new thread.
        thread_->join();
        thread_.reset();
    }
    running_ = true;
    threadEnded_ = false;
    thread_.emplace(&EthernetDiscoveryServicePrivate::threadProc, this);
}

void EthernetDiscoveryServicePrivate::stop()
{
    std::lock_guard lock(threadMutex_);
    running_ = false;
    if (thread_) {
        if (thread_->joinable())
            thread_->join();
        thread_.reset();
    }
    if (changeEvent_) {
        adapterSource_->cancelChangeRequest();
        adapterSource_->closeChangeEvent();
        changeEvent_ = false;
    }
}

bool EthernetDiscoveryServicePrivate::isThreadRunning() const
{
    std::lock_guard lock(threadMutex_);
    return thread_.has_value() && !threadEnded_.load();
}

int64_t EthernetDiscoveryServicePrivate::lastSweepTime() const
{
    std::lock_guard lock(mutex_);
    return lastSweep_;
}

void EthernetDiscoveryServicePrivate::threadProc(EthernetDiscoveryServicePrivate* self)
{
    try {
        self->run();
    } catch (const std::exception& e) {
        self->report(translate(u"Exception in device discovery service thread: %0").arg(fromUtf8(e.what())));
    } catch (...) {
        self->report(translate(u"Unknown exception in device discovery service thread"));
    }
    self->threadEnded_ = true;
}

void EthernetDiscoveryServicePrivate::run()
{
    armAddressChange();
    adapterSource_->getAdapterList(adapters_);
    while (running_.load()) {
        receivePass();
        sweepStep();
        if (changeEvent_ && adapterSource_->waitForChange(10))
            onAddressChange();
        socketSet_.poll(100);
        ++loops_;
    }
}

void EthernetDiscoveryServicePrivate::armAddressChange()
{
    if (changeEvent_) {
        adapterSource_->cancelChangeRequest();
        adapterSource_->closeChangeEvent();
        changeEvent_ = false;
    }
    uint32_t code = adapterSource_->createChangeEvent();
    if (code != winerror::kSuccess) {
        report(translate(u"Failed to create address change event: ").str() + formatWinApiError(code));
        return;
    }
    changeEvent_ = true;
    code = adapterSource_->requestChangeNotification();
    if (code != winerror::kSuccess) {
        report(translate(u"Failed to notify address change: ").str() + formatWinApiError(code));
        adapterSource_->closeChangeEvent();
        changeEvent_ = false;
    }
}

void EthernetDiscoveryServicePrivate::onAddressChange()
{
    logging::info("Device discovery service: detected change to list of network adaptors.");
    adapterSource_->getAdapterList(adapters_);
    adapterSource_->resetChangeEvent();
    adapterSource_->cancelChangeRequest();
    static_cast<void>(adapterSource_->requestChangeNotification());
    failed_.clear();
    sockets_.clear();
    std::lock_guard lock(mutex_);
    sweeps_ = kSweeps;
    lastSweep_ = nowLocked() + kAdapterChangeDelayMs;
}

void EthernetDiscoveryServicePrivate::receivePass()
{
    for (auto& [address, socket] : sockets_) {
        if (!socket)
            continue;
        if (!socket->wasPolled())
            socket->pollNow();
        if (!socket->isReadable())
            continue;
        const SocketResult result = socket->receiveFrom(buffer_.data(), buffer_.size());
        if (!result.ok())
            continue;
        std::lock_guard lock(mutex_);
        std::optional<EthernetPresenceInfo> info =
            EthernetPresenceInfo::fromReply(buffer_.data(), static_cast<std::size_t>(result.status),
                                            settings_.replyIdentifier, socket->senderAddress(),
                                            socket->senderPort(), nowLocked());
        if (!info || queue_.size() >= kMaxQueuedReplies)
            continue;
        queue_.push_back(std::move(*info));
        if (!dispatchPending_.exchange(true))
            postWake();
    }
}

UdpSocket* EthernetDiscoveryServicePrivate::socketFor(uint32_t address)
{
    auto& slot = sockets_[address];
    if (slot)
        return slot.get();
    if (failed_.count(address) != 0)
        return nullptr;
    auto socket = std::make_unique<UdpSocket>(&socketSet_);
    if (!socket->open().ok()) {
        failed_.insert(address);
        return nullptr;
    }
    socket->setNonBlocking();
    socket->setReuseAddress();
    const SocketResult bound = socket->bind(address, 0);
    if (!bound.ok()) {
        report(translate(u"Failed to bind device discovery network socket to %0: %1")
                   .arg(fromUtf8(formatIPv4(address)))
                   .arg(fromUtf8(formatSocketError(bound.systemError))));
        socket->close();
        failed_.insert(address);
        return nullptr;
    }
    socket->setBroadcast();
    if (logging::hasLogger())
        logging::info("Device discovery service: socket bound to ", formatIPv4(address), " port ", socket->localPort());
    slot = std::move(socket);
    return slot.get();
}

void EthernetDiscoveryServicePrivate::sweepStep()
{
    if (sweeps_.load() != 0) {
        active_ = true;
        int64_t now = 0;
        {
            std::lock_guard lock(mutex_);
            now = nowLocked();
            if (now - lastSweep_ < kSweepIntervalMs)
                return;
        }
        --sweeps_;
        for (const NetworkAdapter& adapter : adapters_) {
            if (UdpSocket* socket = socketFor(adapter.address))
                socket->sendTo(request_.data(), request_.size(), settings_.targetAddress, settings_.targetPort);
        }
        std::lock_guard lock(mutex_);
        lastSweep_ = now;
        previousSent_ = lastSent_;
        lastSent_ = now;
        // The pass ages the records against the sweep before, also while
        // sweeps keep coming and nothing answers.
        if (!dispatchPending_.exchange(true))
            postWake();
    }
    if (sweeps_.load() == 0 && active_.load()) {
        // Keeps the GUI-thread pass running for a while, so records age even
        // when nothing answers.
        std::lock_guard lock(mutex_);
        if (nowLocked() - lastSweep_ >= kActiveMs)
            active_ = false;
        else if (!dispatchPending_.exchange(true))
            postWake();
    }
}

void EthernetDiscoveryServicePrivate::requestRefresh()
{
    try {
        std::lock_guard lock(mutex_);
        const uint8_t previous = sweeps_.exchange(kSweeps);
        if (previous == 0) {
            const int64_t now = nowLocked();
            if (now - lastSweep_ >= kSweepIntervalMs)
                lastSweep_ = now;
            else
                lastSweep_ += kSweepIntervalMs;
        }
    } catch (const std::exception& e) {
        report(translate(u"Exception in requesting refresh via discovery service: %0").arg(fromUtf8(e.what())));
    } catch (...) {
        report(translate(u"Unknown exception requesting refresh via discovery service"));
    }
}

void EthernetDiscoveryServicePrivate::dispatch()
{
    std::vector<EthernetPresenceInfo> taken;
    int64_t now = 0;
    int64_t lastSent = kNoSweep;
    int64_t previousSent = kNoSweep;
    {
        // Taken with the queue: every reply received by now is in it.
        std::lock_guard lock(mutex_);
        dispatchPending_ = false;
        taken.swap(queue_);
        now = nowLocked();
        lastSent = lastSent_;
        previousSent = previousSent_;
    }
    for (const EthernetPresenceInfo& reply : taken)
        merge(reply);
    // Records age against the latest sweep that has had its time to be
    // answered, also while sweeps go on: a list that keeps asking for sweeps
    // must still lose a display that stopped answering them.
    const int64_t judged = now - lastSent >= kSweepIntervalMs ? lastSent : previousSent;
    if (judged != kNoSweep)
        ageOut(judged - kAgeingMs);
}

void EthernetDiscoveryServicePrivate::merge(const EthernetPresenceInfo& reply)
{
    bool found = false;
    {
        std::lock_guard lock(knownMutex_);
        ++recordsLookedAt_;
        const auto [at, added] = knownIndex_.try_emplace(recordIdentity(reply), known_.size());
        if (added) {
            known_.push_back(reply);
            found = true;
        } else {
            // A display that keeps answering must not age out.
            EthernetPresenceInfo& known = known_[at->second];
            known.time = std::max(known.time, reply.time);
        }
    }
    // Slots run outside the lock: they may take a copy themselves.
    if (found)
        owner_->deviceFound.emit(reply);
    owner_->presenceReceived.emit(reply);

    const std::string key = reply.key();
    if (key.empty())
        return;
    auto entry = byKey_.find(key);
    if (entry == byKey_.end()) {
        if (byKey_.size() >= kMaxKeys)
            return;
        entry = byKey_.emplace(key, KeyedRecord{}).first;
    }
    const bool changed = !(entry->second.info == reply);
    if (changed)
        entry->second.info = reply;
    entry->second.time = reply.time;
    if (changed) {
        // A copy: a slot may run a nested pass that touches the map.
        const EthernetPresenceInfo stored = entry->second.info;
        owner_->deviceChanged.emit(stored);
    }
}

std::vector<EthernetPresenceInfo> EthernetDiscoveryServicePrivate::knownDevicesCopy() const
{
    std::lock_guard lock(knownMutex_);
    return known_;
}

std::string EthernetDiscoveryServicePrivate::recordIdentity(const EthernetPresenceInfo& record)
{
    std::string identity(record.raw.begin(), record.raw.end());
    identity += record.address;
    identity.push_back('\0');
    identity += std::to_string(record.port);
    return identity;
}

void EthernetDiscoveryServicePrivate::ageOut(int64_t threshold)
{
    std::vector<EthernetPresenceInfo> lost;
    {
        // Out of the list before anyone is told: a listener that lists the
        // displays again (on any thread) must not find the one it was told of.
        std::lock_guard lock(knownMutex_);
        const auto silent = [threshold](const EthernetPresenceInfo& record) { return record.time < threshold; };
        for (const EthernetPresenceInfo& record : known_)
            if (silent(record))
                lost.push_back(record);
        if (lost.empty())
            return;
        known_.erase(std::remove_if(known_.begin(), known_.end(), silent), known_.end());
        knownIndex_.clear();
        for (std::size_t i = 0; i < known_.size(); ++i)
            knownIndex_.emplace(recordIdentity(known_[i]), i);
    }
    for (const EthernetPresenceInfo& record : lost)
        owner_->deviceLost.emit(record);
}

int64_t EthernetDiscoveryServicePrivate::nowLocked()
{
    // Extends the 32-bit timer to 64 bits, so a wrap never runs time backwards.
    const uint32_t reading = timer_();
    clock_ += static_cast<uint32_t>(reading - static_cast<uint32_t>(clock_));
    return static_cast<int64_t>(clock_ - clockStart_);
}

void EthernetDiscoveryServicePrivate::postWake()
{
    MessageDelegateServer::instance().postCall([proxy = wakeProxy_] { proxy(); });
}

void EthernetDiscoveryServicePrivate::report(const String& text)
{
    logging::error(text);
    MessageDelegateServer::instance().postCall([proxy = owner_->error.proxy(), text] { proxy(text); });
}

} // namespace zarn
