/*
 * Provides ports that work in memory instead of on a device. The plain one collects written bytes
 * and serves reads from a queue; the simulating one passes each write to a display model and
 * queues its answers at once, so a driver can send a command and then read as usual.
 */
#include "devices/drivers/FakeDisplayPort.h"

#include <algorithm>

#include "devices/drivers/DriverInfo.h"
#include "zarn/base/Exception.h"

FakeDisplayPort::~FakeDisplayPort() = default;

zarn::CommsStatus FakeDisplayPort::pollStatus(size_t& available)
{
    available = receiveQueue_.size();
    return 0;
}

// All or nothing, without waiting: if 4 bytes are wanted and 3 are queued, it reports a time-out
// at once and the 3 stay for a later read.
zarn::CommsStatus FakeDisplayPort::read(uint8_t* buffer, size_t count, size_t& received, zarn::PortCanRunChecker&)
{
    received = 0;
    if (receiveQueue_.size() < count)
        return zarn::CommsError::Timeout;
    std::copy_n(receiveQueue_.begin(), count, buffer);
    receiveQueue_.erase(receiveQueue_.begin(), receiveQueue_.begin() + static_cast<std::ptrdiff_t>(count));
    received = count;
    return 0;
}

zarn::CommsStatus FakeDisplayPort::write(const uint8_t* bytes, size_t count, size_t& written)
{
    if (recordWrites_ && count > 0)
        transmitQueue_.insert(transmitQueue_.end(), bytes, bytes + count);
    // Counted even when the bytes themselves are not recorded.
    bytesWritten_ += count;
    written = count;
    return 0;
}

zarn::CommsStatus FakeDisplayPort::setTimeout(uint32_t ms)
{
    timeoutMs_ = ms;
    return 0;
}

namespace Display {

namespace {

class SimFakeDisplayStream final : public SimDisplayStream {
protected:
    void unknown(const Header& header) override
    {
        // A download with code 20 or 23 that ends here gets no answer bytes, which DriverV1
        // reports as nothing to download.
        const uint8_t code = header[0];
        // Requests a display may get without answering pass; others are a fault of the caller.
        if (code == 3 || (code >= 4 && code <= 7) || code == 11 || code == 12 || code == 13 || code == 20 ||
            code == 23 || code == 24)
            return;
        throw zarn::InternalException(u"Unhandled command in fake port");
    }
};

SimDisplayStream::Record simFakeRecord(const DriverInfo* driverInfo)
{
    SimDisplayStream::Record record{};
    // Fills the offsets that DriverV1::decodeDeviceInfo reads: 1234 becomes D2 04 at 2, the serial
    // number, and 2048 becomes 00 08 at 4, the page size.
    record[2] = 1234 & 0xFF;
    record[3] = 1234 >> 8;
    record[4] = 2048 & 0xFF;
    record[5] = 2048 >> 8;
    const std::string firmware = "01B01";
    std::copy(firmware.begin(), firmware.end(), record.begin() + 24);
    std::string identity = "OVK VX7 16x00";
    if (driverInfo) {
        // The name is cut or padded to 8 characters so that the identity is 13 long, as the
        // decoder expects: "VX7" gives "VX7", five spaces and "16x00".
        std::string code = zarn::toAnsi(driverInfo->name).substr(0, 8);
        code.resize(8, ' ');
        identity = code + "16x00";
    }
    std::copy(identity.begin(), identity.end(), record.begin() + 29);
    return record;
}

} // namespace

SimFakeDisplayPort::SimFakeDisplayPort(const DriverInfo* driverInfo) : display_(std::make_unique<SimFakeDisplayStream>())
{
    const SimDisplayStream::Record record = simFakeRecord(driverInfo);
    display_->setRecord(record);
    // The boot code reports the same five characters as the firmware version in the record.
    display_->setBootVersion({record[24], record[25], record[26], record[27], record[28]});
}

SimFakeDisplayPort::~SimFakeDisplayPort() = default;

zarn::CommsStatus SimFakeDisplayPort::write(const uint8_t* bytes, size_t count, size_t& written)
{
    const zarn::CommsStatus status = FakeDisplayPort::write(bytes, count, written);
    if (status != 0)
        return status;
    auto& sent = transmitQueue();
    const std::vector<uint8_t> pending(sent.begin(), sent.end());
    // Cleared before feeding, so if an unhandled command throws, its bytes are not fed again with
    // the next write.
    sent.clear();
    display_->feed(pending.data(), pending.size());
    auto& answers = display_->output();
    receiveQueue().insert(receiveQueue().end(), answers.begin(), answers.end());
    // Without this, the next write would deliver the same answers again.
    answers.clear();
    return 0;
}

uint64_t SimFakeDisplayPort::pendingPayload() const { return display_->pendingPayload(); }
const SimDisplayStream::Record& SimFakeDisplayPort::record() const { return display_->record(); }

} // namespace Display
