/*
 * Simulates serial devices in memory and puts them underneath the D2XX calls. A test scripts a
 * queue of bytes and gaps, chooses the statuses calls return, and looks at the recorded writes,
 * settings and line changes. FakeBackend hands out a FakeDeviceHandle for each successful open,
 * which forwards to a FakeFtdiDevice shared with the test. Each device has one non-recursive
 * mutex, so a method must release it before calling another that locks.
 */
#include "platform/ftdi/FakeFtdiDevice.h"

#include "platform/ftdi/FtdiBackend.h"

namespace platform::ftdi {

FakeFtdiDevice::FakeFtdiDevice(std::string description, std::string serialNumber)
    : description_(std::move(description)), serialNumber_(std::move(serialNumber))
{
}

// Bytes are stored as ints from 0 to 255, which leaves -1 free to mark a gap in the same queue.
void FakeFtdiDevice::feed(const std::vector<uint8_t>& bytes)
{
    std::lock_guard guard(lock_);
    incoming_.insert(incoming_.end(), bytes.begin(), bytes.end());
}

void FakeFtdiDevice::feedGap()
{
    std::lock_guard guard(lock_);
    incoming_.push_back(kGap);
}

size_t FakeFtdiDevice::lookups() const
{
    std::lock_guard guard(lock_);
    return lookups_;
}

// Bytes behind a gap count too: three bytes, a gap and two more give 5, although a single read
// stops after three.
size_t FakeFtdiDevice::pendingBytes() const
{
    std::lock_guard guard(lock_);
    size_t n = 0;
    for (int b : incoming_)
        n += b != kGap;
    return n;
}

std::vector<std::vector<uint8_t>> FakeFtdiDevice::writes() const
{
    std::lock_guard guard(lock_);
    return writes_;
}

void FakeFtdiDevice::clearWrites()
{
    std::lock_guard guard(lock_);
    writes_.clear();
}

void FakeFtdiDevice::setWriteHandler(WriteHandler handler)
{
    std::lock_guard guard(lock_);
    handler_ = std::move(handler);
}

void FakeFtdiDevice::setOpenStatus(FT_STATUS status)
{
    std::lock_guard guard(lock_);
    openStatus_ = status;
}

void FakeFtdiDevice::setWriteStatus(FT_STATUS status)
{
    std::lock_guard guard(lock_);
    writeStatus_ = status;
}

void FakeFtdiDevice::setReadStatus(FT_STATUS status)
{
    std::lock_guard guard(lock_);
    readStatus_ = status;
}

FakeFtdiDevice::Settings FakeFtdiDevice::settings() const
{
    std::lock_guard guard(lock_);
    return settings_;
}

// Returns a copy, so a test can examine it while another thread goes on switching lines.
FakeFtdiDevice::Lines FakeFtdiDevice::lines() const
{
    std::lock_guard guard(lock_);
    return lines_;
}

void FakeFtdiDevice::setBaudRateStatus(FT_STATUS status)
{
    std::lock_guard guard(lock_);
    baudRateStatus_ = status;
}

void FakeFtdiDevice::setLineStatus(FT_STATUS status)
{
    std::lock_guard guard(lock_);
    lineStatus_ = status;
}

void FakeFtdiDevice::setModemStatus(uint32_t bits, FT_STATUS status)
{
    std::lock_guard guard(lock_);
    modemBits_ = bits;
    modemCallStatus_ = status;
}

void FakeFtdiDevice::setDeviceStatus(FT_STATUS status)
{
    std::lock_guard guard(lock_);
    deviceStatus_ = status;
}

// The caller passes a reference into lines_, which is written only here, under the lock. A refused
// call changes neither the line nor the log, so the log holds successful calls only.
FT_STATUS FakeFtdiDevice::lineCall(const char* name, bool& line, bool on)
{
    std::lock_guard guard(lock_);
    if (lineStatus_ != FT_OK)
        return lineStatus_;
    line = on;
    lines_.calls.push_back(std::string(name) + (on ? "+" : "-"));
    return FT_OK;
}

FT_STATUS FakeFtdiDevice::setDtr(bool on)
{
    return lineCall("dtr", lines_.dtr, on);
}

FT_STATUS FakeFtdiDevice::setRts(bool on)
{
    return lineCall("rts", lines_.rts, on);
}

FT_STATUS FakeFtdiDevice::setBreak(bool on)
{
    return lineCall("break", lines_.breakOn, on);
}

// A refused call reports 0 and not the configured bits, so a caller that ignores the status sees
// no line set.
FT_STATUS FakeFtdiDevice::modemStatus(uint32_t& bits)
{
    std::lock_guard guard(lock_);
    bits = modemCallStatus_ == FT_OK ? modemBits_ : 0;
    return modemCallStatus_;
}

FT_STATUS FakeFtdiDevice::setLatencyTimer(uint8_t ms)
{
    std::lock_guard guard(lock_);
    settings_.latencyMs = ms;
    return FT_OK;
}

// The output size is accepted but not recorded.
FT_STATUS FakeFtdiDevice::setUsbParameters(uint32_t inSize, uint32_t)
{
    std::lock_guard guard(lock_);
    settings_.usbInSize = inSize;
    return FT_OK;
}

// Resets the settings and lines, but keeps fed bytes, recorded writes and configured statuses. A
// test can therefore prepare the device before the program opens it.
FT_STATUS FakeFtdiDevice::open()
{
    std::lock_guard guard(lock_);
    if (openStatus_ != FT_OK)
        return openStatus_;
    // One opener at a time: a second open fails until the first handle is destroyed.
    if (settings_.open)
        return FT_DEVICE_NOT_OPENED;
    settings_ = Settings{};
    settings_.open = true;
    lines_ = Lines{};
    return FT_OK;
}

// The other settings stay readable after closing; the next successful open resets them.
void FakeFtdiDevice::close()
{
    std::lock_guard guard(lock_);
    settings_.open = false;
}

FT_STATUS FakeFtdiDevice::setBaudRate(uint32_t rate)
{
    std::lock_guard guard(lock_);
    if (baudRateStatus_ != FT_OK)
        return baudRateStatus_;
    settings_.baudRate = rate;
    return FT_OK;
}

FT_STATUS FakeFtdiDevice::setDataCharacteristics(uint8_t wordLength, uint8_t stopBits, uint8_t parity)
{
    std::lock_guard guard(lock_);
    settings_.wordLength = wordLength;
    settings_.stopBits = stopBits;
    settings_.parity = parity;
    return FT_OK;
}

FT_STATUS FakeFtdiDevice::setFlowControl(uint16_t flow)
{
    std::lock_guard guard(lock_);
    settings_.flowControl = flow;
    return FT_OK;
}

FT_STATUS FakeFtdiDevice::setTimeouts(uint32_t readMs, uint32_t writeMs)
{
    std::lock_guard guard(lock_);
    settings_.readTimeoutMs = readMs;
    settings_.writeTimeoutMs = writeMs;
    return FT_OK;
}

// Takes bytes up to count, the end of the queue or a gap, whichever comes first. With 1, 2, gap, 3
// queued, a read of 10 returns two bytes and uses up the gap, and the next returns one. A read of
// exactly 2 stops before the gap, so the read after it returns nothing.
FT_STATUS FakeFtdiDevice::read(uint8_t* buffer, uint32_t count, uint32_t& received)
{
    std::lock_guard guard(lock_);
    // Counted before the status check, so refused reads show up in lookups() as well.
    ++lookups_;
    received = 0;
    if (readStatus_ != FT_OK)
        return readStatus_;
    // No waiting: what is not fed yet counts as not arrived within the time-out.
    lastReadHitGap_ = false;
    while (received < count && !incoming_.empty()) {
        int b = incoming_.front();
        incoming_.pop_front();
        if (b == kGap) {
            lastReadHitGap_ = true;
            break;
        }
        buffer[received++] = static_cast<uint8_t>(b);
    }
    return FT_OK;
}

FT_STATUS FakeFtdiDevice::write(const uint8_t* bytes, uint32_t count, uint32_t& written)
{
    // The handler is copied under the lock and called after its release, so it can call feed() on
    // this device without a deadlock. It runs before write returns, so a reply it feeds is queued
    // by the time the writer reads.
    WriteHandler handler;
    std::vector<uint8_t> data(bytes, bytes + count);
    {
        std::lock_guard guard(lock_);
        written = 0;
        // A refused write is not recorded and does not reach the handler.
        if (writeStatus_ != FT_OK)
            return writeStatus_;
        writes_.push_back(data);
        written = count;
        handler = handler_;
    }
    if (handler)
        handler(*this, data);
    return FT_OK;
}

FT_STATUS FakeFtdiDevice::queueStatus(uint32_t& waiting)
{
    {
        std::lock_guard guard(lock_);
        ++lookups_;
        if (deviceStatus_ != FT_OK)
            return deviceStatus_;
    }
    waiting = static_cast<uint32_t>(pendingBytes());
    return FT_OK;
}

// With 1, 2, gap, 3 queued and no gap just hit, a receive purge drops 1 and 2 and leaves the gap
// in front, so the next read returns nothing. After a read that ended at the gap, the same purge
// keeps 3.
FT_STATUS FakeFtdiDevice::purge(uint32_t mask)
{
    std::lock_guard guard(lock_);
    if (mask & FT_PURGE_RX) {
        // Only what has arrived goes: after a read that ran out of time the
        // bytes queued behind its gap come later; otherwise up to the next gap.
        if (!lastReadHitGap_) {
            while (!incoming_.empty() && incoming_.front() != kGap)
                incoming_.pop_front();
        }
        // The protection lasts for one purge: a second one with no read between drops the bytes up
        // to the next gap.
        lastReadHitGap_ = false;
    }
    return FT_OK;
}

namespace {

// Stands for one open session. It shares ownership of the fake, so the device outlives the test's
// own pointer if the port is still open.
class FakeDeviceHandle : public Device {
public:
    explicit FakeDeviceHandle(std::shared_ptr<FakeFtdiDevice> device) : device_(std::move(device)) {}
    // Closing happens through destruction, once FT_Close has removed the entry and no running call
    // still holds it.
    ~FakeDeviceHandle() override { device_->close(); }

    FT_STATUS setBaudRate(uint32_t rate) override { return device_->setBaudRate(rate); }
    FT_STATUS setDataCharacteristics(uint8_t w, uint8_t s, uint8_t p) override
    {
        return device_->setDataCharacteristics(w, s, p);
    }
    FT_STATUS setFlowControl(uint16_t flow) override { return device_->setFlowControl(flow); }
    FT_STATUS setTimeouts(uint32_t r, uint32_t w) override { return device_->setTimeouts(r, w); }
    FT_STATUS read(uint8_t* b, uint32_t n, uint32_t& got) override { return device_->read(b, n, got); }
    FT_STATUS write(const uint8_t* b, uint32_t n, uint32_t& put) override { return device_->write(b, n, put); }
    FT_STATUS queueStatus(uint32_t& waiting) override { return device_->queueStatus(waiting); }
    FT_STATUS purge(uint32_t mask) override { return device_->purge(mask); }
    FT_STATUS setDtr(bool on) override { return device_->setDtr(on); }
    FT_STATUS setRts(bool on) override { return device_->setRts(on); }
    FT_STATUS setBreak(bool on) override { return device_->setBreak(on); }
    FT_STATUS modemStatus(uint32_t& bits) override { return device_->modemStatus(bits); }
    FT_STATUS setLatencyTimer(uint8_t ms) override { return device_->setLatencyTimer(ms); }
    FT_STATUS setUsbParameters(uint32_t in, uint32_t out) override { return device_->setUsbParameters(in, out); }

private:
    std::shared_ptr<FakeFtdiDevice> device_;
};

class FakeBackend : public Backend {
public:
    explicit FakeBackend(std::vector<std::shared_ptr<FakeFtdiDevice>> devices) : devices_(std::move(devices)) {}

    bool present() override { return true; }

    FT_STATUS list(std::vector<DeviceInfo>& out) override
    {
        out.clear();
        // The position in the list is also the index open() accepts, so both must keep the order
        // of devices_.
        for (size_t i = 0; i < devices_.size(); ++i) {
            DeviceInfo info;
            info.type = 8;  // FT232R
            info.id = 0x04036001;
            info.locId = static_cast<uint32_t>(i + 1);
            info.serialNumber = devices_[i]->serialNumber();
            info.description = devices_[i]->description();
            out.push_back(std::move(info));
        }
        return FT_OK;
    }

    FT_STATUS open(int index, std::unique_ptr<Device>& out) override
    {
        // The sign is tested first, because a negative index cast to size_t would become a huge
        // number.
        if (index < 0 || static_cast<size_t>(index) >= devices_.size())
            return FT_DEVICE_NOT_FOUND;
        if (FT_STATUS s = devices_[index]->open(); s != FT_OK)
            return s;
        // The handle is made only after a successful open. Otherwise its destructor would mark as
        // closed a device that another handle has open.
        out = std::make_unique<FakeDeviceHandle>(devices_[index]);
        return FT_OK;
    }

private:
    std::vector<std::shared_ptr<FakeFtdiDevice>> devices_;
};

} // namespace

void useFakeFtdiDevices(std::vector<std::shared_ptr<FakeFtdiDevice>> devices)
{
    setBackend(std::make_shared<FakeBackend>(std::move(devices)));
}

// A null backend makes the next D2XX call that needs one create the libftdi backend.
void useSystemFtdiDevices()
{
    setBackend(nullptr);
}

} // namespace platform::ftdi
