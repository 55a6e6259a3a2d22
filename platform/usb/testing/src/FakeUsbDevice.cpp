/*
 * Plays USB devices in memory behind the same interfaces that the libusb backend implements. A
 * scan wraps each scripted FakeUsbDevice in an entry, opening the entry makes a handle, and both
 * pass their calls on to that shared device. The test keeps its own pointer to the device, so it
 * can script answers beforehand and look at writes, cleared halts and open state afterwards. One
 * mutex in each device guards the script and the records; the public settings are read without it,
 * so they should be set before the calls that use them.
 */
#include "platform/usb/FakeUsbDevice.h"

#include <algorithm>
#include <cstring>

namespace platform::usb {
namespace {

// Written as numbers because this file does not include libusb.h. LibUsbPort compares with the
// same -7 to choose its time-out message.
constexpr int kFakeUsbTimeout = -7;   // LIBUSB_ERROR_TIMEOUT
constexpr int kFakeUsbNotFound = -5;  // LIBUSB_ERROR_NOT_FOUND

// Its lifetime is what the device counts as open, so a handle that is kept too long shows up in
// isOpen().
class FakeUsbHandle : public DeviceHandle {
public:
    explicit FakeUsbHandle(std::shared_ptr<FakeUsbDevice> device) : device_(std::move(device))
    {
        device_->noteOpen(true);
    }
    ~FakeUsbHandle() override { device_->noteOpen(false); }

    int stringDescriptor(uint8_t index, uint16_t language, uint8_t* buffer, int size) override
    {
        return device_->stringDescriptor(index, language, buffer, size);
    }
    int configuration(int& value) override
    {
        value = device_->activeConfiguration;
        return 0;
    }
    // Only records the value; activeConfiguration stays as the test set it.
    int setConfiguration(int value) override
    {
        device_->noteConfiguration(value);
        return 0;
    }
    int claimInterface(int) override { return device_->claimResult; }
    // The time-out is dropped: a scripted transfer answers at once.
    int bulkTransfer(uint8_t endpoint, uint8_t* buffer, int size, unsigned, int& moved) override
    {
        return device_->bulkTransfer(endpoint, buffer, size, moved);
    }
    int clearHalt(uint8_t endpoint) override
    {
        device_->noteHalt(endpoint);
        return 0;
    }

private:
    std::shared_ptr<FakeUsbDevice> device_;
};

// Made anew by each scan, but over the same device, so records add up across scans and opens.
class FakeUsbEntry : public Device {
public:
    explicit FakeUsbEntry(std::shared_ptr<FakeUsbDevice> device) : device_(std::move(device)) {}
    uint16_t vendorId() const override { return device_->vendorId; }
    uint16_t productId() const override { return device_->productId; }
    uint8_t manufacturerIndex() const override { return device_->manufacturerIndex; }
    uint8_t productIndex() const override { return device_->productIndex; }
    uint8_t serialIndex() const override { return device_->serialIndex; }
    std::string fileName() const override { return device_->fileName; }
    int open(std::unique_ptr<DeviceHandle>& out) override
    {
        // A refused open makes no handle and is not counted in opens().
        if (device_->openResult != 0)
            return device_->openResult;
        out = std::make_unique<FakeUsbHandle>(device_);
        return 0;
    }

private:
    std::shared_ptr<FakeUsbDevice> device_;
};

class FakeUsbBackend : public Backend {
public:
    FakeUsbBackend(std::vector<std::shared_ptr<FakeUsbDevice>> devices, bool present, bool started)
        : devices_(std::move(devices)), present_(present), started_(started)
    {
    }
    bool present() override { return present_; }
    bool start() override { return present_ && started_; }
    int scan(std::vector<std::shared_ptr<Device>>& out) override
    {
        out.clear();
        for (auto& d : devices_)
            out.push_back(std::make_shared<FakeUsbEntry>(d));
        return 0;
    }
    std::string errorText(int code) override { return "fake error " + std::to_string(code); }

private:
    std::vector<std::shared_ptr<FakeUsbDevice>> devices_;
    bool present_;
    bool started_;
};

} // namespace

// Descriptor 0 is the list of languages: length 4, type 3, then 0x0409 as the bytes 09 04. It is
// built once here, so a later change of language does not alter it.
FakeUsbDevice::FakeUsbDevice(uint16_t vendor, uint16_t product) : vendorId(vendor), productId(product)
{
    setRawString(0, {4, 3, static_cast<uint8_t>(language), static_cast<uint8_t>(language >> 8)});
}

void FakeUsbDevice::setString(uint8_t index, const std::u16string& text)
{
    // The length counts the header and two bytes for each unit: "SN1" gives 8. It is a single
    // byte, so the text may have at most 126 units.
    std::vector<uint8_t> d{static_cast<uint8_t>(2 + 2 * text.size()), 3};
    for (char16_t c : text) {
        d.push_back(static_cast<uint8_t>(c));
        d.push_back(static_cast<uint8_t>(c >> 8));
    }
    // setRawString takes the lock, which is not recursive, so this method must not hold it.
    setRawString(index, std::move(d));
}

void FakeUsbDevice::setRawString(uint8_t index, std::vector<uint8_t> descriptor)
{
    std::lock_guard guard(lock_);
    strings_[index] = std::move(descriptor);
}

// No bytes with result 0 stands for an empty packet; no bytes with a negative result stands for a
// failed transfer.
void FakeUsbDevice::queueRead(std::vector<uint8_t> bytes, int result)
{
    std::lock_guard guard(lock_);
    reads_.push_back({std::move(bytes), result});
}

std::vector<std::vector<uint8_t>> FakeUsbDevice::writes() const
{
    std::lock_guard guard(lock_);
    return writes_;
}

std::vector<int> FakeUsbDevice::configurationsSet() const
{
    std::lock_guard guard(lock_);
    return configurations_;
}

std::vector<uint8_t> FakeUsbDevice::haltsCleared() const
{
    std::lock_guard guard(lock_);
    return halts_;
}

std::vector<uint8_t> FakeUsbDevice::endpointsUsed() const
{
    std::lock_guard guard(lock_);
    return endpoints_;
}

int FakeUsbDevice::emptyReadsAnswered() const
{
    std::lock_guard guard(lock_);
    return emptyReads_;
}

bool FakeUsbDevice::isOpen() const
{
    std::lock_guard guard(lock_);
    return open_;
}

int FakeUsbDevice::opens() const
{
    std::lock_guard guard(lock_);
    return opens_;
}

// Answers the same text for any language and cuts it to the buffer's size, as a real request
// would.
int FakeUsbDevice::stringDescriptor(uint8_t index, uint16_t, uint8_t* buffer, int size)
{
    std::lock_guard guard(lock_);
    auto it = strings_.find(index);
    if (it == strings_.end())
        return kFakeUsbNotFound;
    int n = std::min<int>(size, static_cast<int>(it->second.size()));
    if (n > 0)
        std::memcpy(buffer, it->second.data(), static_cast<size_t>(n));
    return n;
}

int FakeUsbDevice::bulkTransfer(uint8_t endpoint, uint8_t* buffer, int size, int& moved)
{
    std::lock_guard guard(lock_);
    endpoints_.push_back(endpoint);
    moved = 0;
    // The top bit of an endpoint address marks the direction towards the host: 0x81 is a read,
    // 0x01 a write.
    if (endpoint & 0x80) {
        if (reads_.empty()) {
            // emptyReads_ counts over the device's whole life, so the allowance is not renewed for
            // the next read.
            if (emptyReads_ >= emptyReadsWhenIdle)
                return kFakeUsbTimeout;
            ++emptyReads_;
            return 0;
        }
        // A step longer than the buffer is spread over several reads: 10 bytes read 4 at a time
        // come as 4, 4 and 2.
        ReadStep& step = reads_.front();
        int n = std::min<int>(size, static_cast<int>(step.bytes.size()));
        if (n > 0)
            std::memcpy(buffer, step.bytes.data(), static_cast<size_t>(n));
        moved = n;
        step.bytes.erase(step.bytes.begin(), step.bytes.begin() + n);
        // The step's result is held back until its last byte is delivered. It is copied before
        // pop_front, which destroys the step.
        int result = step.bytes.empty() ? step.result : 0;
        if (step.bytes.empty())
            reads_.pop_front();
        return result;
    }
    moved = writeMoved < 0 ? size : std::min(writeMoved, size);
    // Keeps only the bytes reported as moved, so a write that moves nothing still adds an empty
    // entry.
    writes_.emplace_back(buffer, buffer + moved);
    return writeResult;
}

void FakeUsbDevice::noteConfiguration(int value)
{
    std::lock_guard guard(lock_);
    configurations_.push_back(value);
}

void FakeUsbDevice::noteHalt(uint8_t endpoint)
{
    std::lock_guard guard(lock_);
    halts_.push_back(endpoint);
}

void FakeUsbDevice::noteOpen(bool open)
{
    std::lock_guard guard(lock_);
    open_ = open;
    // Only openings are counted, so opens() keeps its value after the handle has closed.
    if (open)
        ++opens_;
}

void useFakeUsbDevices(std::vector<std::shared_ptr<FakeUsbDevice>> devices, bool present, bool started)
{
    setBackend(std::make_shared<FakeUsbBackend>(std::move(devices), present, started));
}

void useSystemUsbDevices()
{
    // The next call of backend() creates the system backend again.
    setBackend(nullptr);
}

} // namespace platform::usb
