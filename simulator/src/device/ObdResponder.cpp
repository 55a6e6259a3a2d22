/*
 * Answers OBD-II service 1 requests with the simulated values of setup channels. Channels are
 * registered first, which groups their signals into entries by PID and request identifier.
 * handleRequest then finds the entries a request names, and the answers are pushed onto replies_
 * rather than returned. Identifiers are stored and looked up in normalised form, so both sides
 * compare alike.
 */
#include "simulator/device/ObdResponder.h"

#include <algorithm>
#include <array>

#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>

namespace simulator {

namespace {

// Data bytes per PID, indexed by the PID itself: entry 0x0C is 2. A length of 6 or more cannot fit
// one frame beside the three header bytes.
constexpr std::array<uint8_t, 0x8C> kPidDataLength = {
    4, 4, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, //
    2, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1, 1, 2, //
    4, 2, 2, 2, 4, 4, 4, 4, 4, 4, 4, 4, 1, 1, 1, 1, //
    1, 2, 2, 1, 4, 4, 4, 4, 4, 4, 4, 4, 2, 2, 2, 2, //
    4, 4, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 4, //
    4, 1, 1, 2, 2, 2, 2, 2, 2, 2, 1, 1, 1, 2, 2, 1, //
    4, 1, 1, 2, 5, 2, 5, 3, 7, 7, 5, 5, 5, 6, 5, 3, //
    9, 5, 5, 5, 5, 7, 7, 5, 9, 9, 7, 7, 9, 1, 1, 13, //
    4, 21, 21, 5, 0, 0, 0, 0, 0, 0, 0, 0,
};

// Drops stray high bits but keeps the extended flag, so an 11-bit and a 29-bit identifier never
// compare equal.
uint32_t normalised(uint32_t identifier) noexcept
{
    return (identifier & kSimExtendedFlag) ? (identifier & 0x1FFFFFFFu) | kSimExtendedFlag : identifier & 0x7FFu;
}

} // namespace

uint32_t obdResponseId(uint32_t identifier) noexcept
{
    if (identifier & kSimExtendedFlag) {
        // The mask keeps the extended flag. Swapping the two low bytes exchanges target and source
        // address: 0x18DA10F1 is answered from 0x18DAF110.
        const uint32_t id = identifier & 0x3FFFFFFFu;
        return (id & 0xFFFF0000u) | ((id & 0xFFu) << 8) | ((id >> 8) & 0xFFu);
    }
    // 0x7E0 is answered from 0x7E8.
    return ((identifier & 0x7FFu) + 8) & 0x3FFFFFFFu;
}

bool isObdFunctionalId(uint32_t identifier) noexcept
{
    const uint32_t id = normalised(identifier);
    return id == 0x7DF || id == (0x18DB33F1u | kSimExtendedFlag);
}

bool isObdSupportedPidsPid(uint8_t pid) noexcept
{
    return pid % 32 == 0;
}

uint8_t obdPidDataLength(uint8_t pid) noexcept
{
    return pid < kPidDataLength.size() ? kPidDataLength[pid] : 0;
}

void ObdResponder::addChannel(const SetupModel& setup, const zarn::RCPtr<SetupItem>& item)
{
    if (!item)
        return;
    CanSource source;
    if (!readCanSource(source, SetupItemAdaptor(item->storeItem())) || !source.hasObdPid)
        return;
    addSource(source, setup.channelOfItem(item));
}

void ObdResponder::addSource(const CanSource& source, const zarn::GuardedPtr<SetupChannel>& channel)
{
    if (!source.hasObdPid)
        return;
    const uint32_t requestId = normalised(source.canId);
    Entry* entry = nullptr;
    // Signals sharing a PID and request identifier join one entry, so that a single reply carries
    // them all.
    auto [first, last] = entries_.equal_range(source.obdPid);
    for (auto at = first; at != last; ++at)
        if (at->second.requestId == requestId)
            entry = &at->second;
    if (!entry)
        entry = &entries_.emplace(source.obdPid, Entry{source.obdPid, requestId, {}})->second;
    for (const CanSignalSource& signal : source.signals)
        entry->signals.push_back({signal, channel});
    // Listed once each, since a functional supported-PIDs request gets one reply per identifier
    // here.
    if (std::find(identifiers_.begin(), identifiers_.end(), requestId) == identifiers_.end())
        identifiers_.push_back(requestId);
}

void ObdResponder::handleRequest(const SimCanFrame& request)
{
    // Byte 0 counts the service byte and the PIDs after it: 3 means PIDs in bytes 2 and 3. The
    // limit of 7 keeps the loop within the eight data bytes.
    const uint8_t length = request.data[0];
    if (length < 2 || length > 7 || request.data[1] != 1)
        return;
    const uint32_t identifier = normalised(request.identifier);
    const bool functional = isObdFunctionalId(identifier);
    for (uint8_t i = 2; i <= length; ++i) {
        const uint8_t pid = request.data[i];
        if (isObdSupportedPidsPid(pid)) {
            if (functional)
                for (uint32_t id : identifiers_)
                    supportedPidsReply(request.port, pid, id);
            else
                supportedPidsReply(request.port, pid, identifier);
            continue;
        }
        auto [first, last] = entries_.equal_range(pid);
        for (auto at = first; at != last; ++at)
            if (functional || at->second.requestId == identifier)
                dataReply(request.port, pid, at->second);
    }
}

void ObdResponder::supportedPidsReply(uint8_t port, uint8_t base, uint32_t identifier)
{
    SimCanFrame reply;
    reply.port = port;
    reply.length = 8;
    reply.identifier = obdResponseId(identifier);
    reply.data = {0x06, 0x41, base, 0, 0, 0, 0, 0x55};
    for (unsigned p = base + 1u; p <= base + 31u && p <= 0xFF; ++p) {
        bool known = false;
        auto [first, last] = entries_.equal_range(static_cast<uint8_t>(p));
        for (auto at = first; at != last && !known; ++at)
            known = at->second.requestId == identifier;
        if (known) {
            // PID 0x0C with base 0 gives bit 11, so byte 4 gets 0x10.
            const unsigned bit = (p - 1) % 32;
            reply.data[3 + bit / 8] |= static_cast<uint8_t>(0x80u >> (bit % 8));
        }
    }
    // The last bit stands for PID base + 32, the next range query. It is set even when this range
    // has no known PID, so a requester can go on; bases from 0xC0 end the chain.
    if (base < 0xC0)
        reply.data[6] |= 0x01;
    replies_.push(reply);
}

void ObdResponder::dataReply(uint8_t port, uint8_t pid, const Entry& entry)
{
    const uint8_t bytes = obdPidDataLength(pid);
    if (pid >= 0x8C || bytes >= 6)
        return;
    SimCanFrame reply;
    reply.port = port;
    reply.length = 8;
    reply.identifier = obdResponseId(entry.requestId);
    // The lowest byte goes out first: PID 0x0C with 2 data bytes starts 04 41 0C.
    uint64_t payload = uint64_t(bytes + 2) | uint64_t(0x41) << 8 | uint64_t(pid) << 16;
    // A signal whose channel is gone adds nothing to the payload; the reply is still sent.
    for (const Signal& signal : entry.signals)
        if (const SetupChannel* channel = signal.channel.get())
            insertSignalBits(signal.layout, payload, encodeSignalValue(signal.layout, channel->simulatedRawValue()));
    for (int i = 0; i < 8; ++i)
        reply.data[size_t(i)] = static_cast<uint8_t>(payload >> (8 * i));
    replies_.push(reply);
}

} // namespace simulator
