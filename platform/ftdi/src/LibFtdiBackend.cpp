// Real FTDI devices through libftdi1 (and libusb underneath it), loaded with
// dlopen when first used: a system without them loses only the FTDI adapters,
// and the program still starts.

#include <ftdi.h>
#include <libusb.h>

#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ftdi/FtdiBackend.h"
#include "zarn/os/DllHandler.h"

namespace platform::ftdi {
namespace {

// The filter for enumeration: a device that reports another vendor id is neither listed nor
// counted in an open index.
constexpr uint16_t kFtdiVendor = 0x0403;

// The entry points in use, by name. The libusb ones come through libftdi's
// own handle: dlsym searches the libraries it brought in.
struct FtdiCalls {
    // The pointers below are valid only while this library stays loaded.
    zarn::DllHandler library;
    // decltype takes just the type from the header, so naming the function here makes no link-time
    // reference to the library.
    decltype(&ftdi_new) ftdiNew = nullptr;
    decltype(&ftdi_free) ftdiFree = nullptr;
    decltype(&ftdi_usb_close) usbClose = nullptr;
    decltype(&ftdi_usb_open_dev) usbOpenDev = nullptr;
    decltype(&ftdi_usb_get_strings) usbGetStrings = nullptr;
    decltype(&ftdi_set_baudrate) setBaudrate = nullptr;
    decltype(&ftdi_set_line_property) setLineProperty = nullptr;
    decltype(&ftdi_set_line_property2) setLineProperty2 = nullptr;
    decltype(&ftdi_setflowctrl) setFlowCtrl = nullptr;
    decltype(&ftdi_read_data) readData = nullptr;
    decltype(&ftdi_write_data) writeData = nullptr;
    decltype(&ftdi_tciflush) tciflush = nullptr;
    decltype(&ftdi_tcoflush) tcoflush = nullptr;
    decltype(&ftdi_setdtr) setDtr = nullptr;
    decltype(&ftdi_setrts) setRts = nullptr;
    decltype(&ftdi_poll_modem_status) pollModemStatus = nullptr;
    decltype(&ftdi_set_latency_timer) setLatencyTimer = nullptr;
    decltype(&ftdi_read_data_set_chunksize) readDataSetChunksize = nullptr;
    decltype(&libusb_get_device_list) getDeviceList = nullptr;
    decltype(&libusb_free_device_list) freeDeviceList = nullptr;
    decltype(&libusb_get_device_descriptor) getDeviceDescriptor = nullptr;
    decltype(&libusb_get_bus_number) getBusNumber = nullptr;
    decltype(&libusb_get_device_address) getDeviceAddress = nullptr;
};

// F is deduced from the field that is passed in, so the cast gives the pointer exactly the
// signature the header declares. False means the library lacks the name.
template <typename F>
bool ftdiBind(const zarn::DllHandler& library, const char* name, F& out)
{
    out = reinterpret_cast<F>(library.procAddress(name));
    return out != nullptr;
}

// All or nothing: the chain stops at the first name that cannot be found, and the half-filled
// table is deleted. Callers therefore need to test only the returned pointer, never single
// entries.
FtdiCalls* ftdiLoad(const std::string& library)
{
    auto* c = new FtdiCalls;
    const zarn::DllHandler& handle = c->library;
    const bool ok = c->library.load(zarn::fromUtf8(library)) && ftdiBind(handle, "ftdi_new", c->ftdiNew) &&
                    ftdiBind(handle, "ftdi_free", c->ftdiFree) &&
                    ftdiBind(handle, "ftdi_usb_close", c->usbClose) &&
                    ftdiBind(handle, "ftdi_usb_open_dev", c->usbOpenDev) &&
                    ftdiBind(handle, "ftdi_usb_get_strings", c->usbGetStrings) &&
                    ftdiBind(handle, "ftdi_set_baudrate", c->setBaudrate) &&
                    ftdiBind(handle, "ftdi_set_line_property", c->setLineProperty) &&
                    ftdiBind(handle, "ftdi_set_line_property2", c->setLineProperty2) &&
                    ftdiBind(handle, "ftdi_setflowctrl", c->setFlowCtrl) &&
                    ftdiBind(handle, "ftdi_read_data", c->readData) &&
                    ftdiBind(handle, "ftdi_write_data", c->writeData) &&
                    ftdiBind(handle, "ftdi_tciflush", c->tciflush) &&
                    ftdiBind(handle, "ftdi_tcoflush", c->tcoflush) && ftdiBind(handle, "ftdi_setdtr", c->setDtr) &&
                    ftdiBind(handle, "ftdi_setrts", c->setRts) &&
                    ftdiBind(handle, "ftdi_poll_modem_status", c->pollModemStatus) &&
                    ftdiBind(handle, "ftdi_set_latency_timer", c->setLatencyTimer) &&
                    ftdiBind(handle, "ftdi_read_data_set_chunksize", c->readDataSetChunksize) &&
                    ftdiBind(handle, "libusb_get_device_list", c->getDeviceList) &&
                    ftdiBind(handle, "libusb_free_device_list", c->freeDeviceList) &&
                    ftdiBind(handle, "libusb_get_device_descriptor", c->getDeviceDescriptor) &&
                    ftdiBind(handle, "libusb_get_bus_number", c->getBusNumber) &&
                    ftdiBind(handle, "libusb_get_device_address", c->getDeviceAddress);
    if (!ok) {
        delete c;
        return nullptr;
    }
    return c;
}

// Loaded once per library name and kept for the life of the process: open
// devices call into it until they close, possibly during static destruction.
FtdiCalls* ftdiCalls(const std::string& library)
{
    static std::mutex lock;
    // The map is made with new and never deleted, so no static destructor can take the tables away
    // from a device that closes late.
    static auto* loaded = new std::map<std::string, FtdiCalls*>;
    // Held during the load too, so two threads that ask first at the same time cannot both load
    // the library. The returned table is used after the lock is released, which works because
    // entries are never removed or replaced.
    std::lock_guard guard(lock);
    auto found = loaded->find(library);
    // A failed load is stored as null like any other result, so a library that was missing at the
    // first call is not tried again in this process.
    if (found == loaded->end())
        found = loaded->emplace(library, ftdiLoad(library)).first;
    return found->second;
}

// Owns an ftdi_context for the length of one call, so every return path frees it. ctx is null if
// ftdi_new failed, and users must test it. Copying is deleted because two owners would free the
// same context twice.
struct Context {
    Context(const FtdiCalls& calls) : calls(calls), ctx(calls.ftdiNew()) {}
    ~Context()
    {
        if (ctx)
            calls.ftdiFree(ctx);
    }
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
    const FtdiCalls& calls;
    ftdi_context* ctx;
};

// Every device of FTDI's vendor id, in the order libusb lists them.
std::vector<libusb_device*> ftdiDevices(const FtdiCalls& calls, ftdi_context* ctx, libusb_device**& all)
{
    std::vector<libusb_device*> found;
    // Callers free the list only if this is non-null, so it must be cleared before a call that may
    // fail.
    all = nullptr;
    // On failure n is a negative error code; the loop then doesn't run and the result is empty.
    ssize_t n = calls.getDeviceList(ctx->usb_ctx, &all);
    for (ssize_t i = 0; i < n; ++i) {
        libusb_device_descriptor desc{};
        if (calls.getDeviceDescriptor(all[i], &desc) == 0 && desc.idVendor == kFtdiVendor)
            found.push_back(all[i]);
    }
    // These pointers belong to the list in all, so the caller must finish with them before freeing
    // it.
    return found;
}

// An open device. It owns the context and keeps some state that libftdi does not hand back: the
// last line properties, the read time-out, and bytes already fetched but not yet read. It has no
// lock of its own.
class LibFtdiDevice : public Device {
public:
    LibFtdiDevice(const FtdiCalls& calls, ftdi_context* ctx) : calls_(calls), ctx_(ctx) {}
    ~LibFtdiDevice() override
    {
        // Closing works through the context, so it has to come before the free.
        calls_.usbClose(ctx_);
        calls_.ftdiFree(ctx_);
    }

    FT_STATUS setBaudRate(uint32_t rate) override
    {
        // Any negative result becomes FT_INVALID_BAUD_RATE, whatever its cause.
        return calls_.setBaudrate(ctx_, static_cast<int>(rate)) < 0 ? FT_INVALID_BAUD_RATE : FT_OK;
    }

    FT_STATUS setDataCharacteristics(uint8_t wordLength, uint8_t stopBits, uint8_t parity) override
    {
        // Checked before the casts, so only values that the libftdi enums define get through: 7 or
        // 8 bits, stop bits 0 to 2, parity 0 to 4.
        if ((wordLength != 7 && wordLength != 8) || stopBits > 2 || parity > 4)
            return FT_INVALID_PARAMETER;
        // D2XX and libftdi number these the same way.
        int r = calls_.setLineProperty(ctx_, static_cast<ftdi_bits_type>(wordLength),
                                       static_cast<ftdi_stopbits_type>(stopBits),
                                       static_cast<ftdi_parity_type>(parity));
        if (r < 0)
            return FT_IO_ERROR;
        // Stored only after the device took them, so that setBreak repeats settings that are
        // really in force.
        bits_ = static_cast<ftdi_bits_type>(wordLength);
        stop_ = static_cast<ftdi_stopbits_type>(stopBits);
        parity_ = static_cast<ftdi_parity_type>(parity);
        return FT_OK;
    }

    FT_STATUS setFlowControl(uint16_t flow) override
    {
        return calls_.setFlowCtrl(ctx_, flow) < 0 ? FT_IO_ERROR : FT_OK;
    }

    FT_STATUS setTimeouts(uint32_t readMs, uint32_t writeMs) override
    {
        // The unchanged value is kept for the deadline in read(), where 0 means a single attempt.
        // libusb takes a time-out of 0 as no limit, so the context gets 1 instead.
        readTimeoutMs_ = readMs;
        ctx_->usb_read_timeout = static_cast<int>(readMs ? readMs : 1);
        ctx_->usb_write_timeout = static_cast<int>(writeMs ? writeMs : 1);
        return FT_OK;
    }

    FT_STATUS read(uint8_t* buffer, uint32_t count, uint32_t& received) override
    {
        received = 0;
        // Bytes that queueStatus() fetched are older than anything still in the device, so they go
        // out first. With 4 bytes pending and a count of 10, 4 are copied here and the loop asks
        // for the other 6. If pending bytes cover the count, the device is not touched.
        size_t fromPending = std::min<size_t>(pending_.size(), count);
        std::memcpy(buffer, pending_.data(), fromPending);
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<ptrdiff_t>(fromPending));
        received = static_cast<uint32_t>(fromPending);
        // D2XX waits up to the read time-out for the whole count.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(readTimeoutMs_);
        while (received < count) {
            int n = calls_.readData(ctx_, buffer + received, static_cast<int>(count - received));
            // received still tells how many bytes were put into the buffer before the error.
            if (n < 0)
                return FT_IO_ERROR;
            received += static_cast<uint32_t>(n);
            // Tested after the read, so even a time-out of 0 makes one attempt. A read that
            // returns 0 bytes is no error; the loop asks again until the deadline, and then the
            // short count goes back with FT_OK.
            if (received < count && std::chrono::steady_clock::now() >= deadline)
                break;
        }
        return FT_OK;
    }

    FT_STATUS write(const uint8_t* bytes, uint32_t count, uint32_t& written) override
    {
        int n = calls_.writeData(ctx_, bytes, static_cast<int>(count));
        if (n < 0) {
            written = 0;
            return FT_IO_ERROR;
        }
        // May be less than count; the caller has to compare the two.
        written = static_cast<uint32_t>(n);
        return FT_OK;
    }

    FT_STATUS queueStatus(uint32_t& waiting) override
    {
        // libftdi has no queue query: take what the chip has into our own buffer.
        uint8_t chunk[4096];
        int n = calls_.readData(ctx_, chunk, sizeof chunk);
        if (n < 0)
            return FT_IO_ERROR;
        // Appended behind earlier bytes to keep the order of arrival. With 3 bytes pending and 5
        // new ones, waiting becomes 8, and the next read() gets the 3 first. One call fetches at
        // most 4096 bytes, so waiting can be lower than the real total.
        pending_.insert(pending_.end(), chunk, chunk + n);
        waiting = static_cast<uint32_t>(pending_.size());
        return FT_OK;
    }

    FT_STATUS purge(uint32_t mask) override
    {
        if (mask & FT_PURGE_RX) {
            // Our own buffer is part of the receive queue as callers see it; without this, read()
            // would still return bytes from before the purge.
            pending_.clear();
            if (calls_.tciflush(ctx_) < 0)
                return FT_IO_ERROR;
        }
        // Reached only if the receive side, when asked for, was flushed without error.
        if ((mask & FT_PURGE_TX) && calls_.tcoflush(ctx_) < 0)
            return FT_IO_ERROR;
        return FT_OK;
    }

    FT_STATUS setDtr(bool on) override { return calls_.setDtr(ctx_, on ? 1 : 0) < 0 ? FT_IO_ERROR : FT_OK; }
    FT_STATUS setRts(bool on) override { return calls_.setRts(ctx_, on ? 1 : 0) < 0 ? FT_IO_ERROR : FT_OK; }

    FT_STATUS setBreak(bool on) override
    {
        // libftdi sets the break with the line properties, so it keeps the last ones.
        int r = calls_.setLineProperty2(ctx_, bits_, stop_, parity_,
                                        on ? BREAK_ON : BREAK_OFF);
        return r < 0 ? FT_IO_ERROR : FT_OK;
    }

    FT_STATUS modemStatus(uint32_t& status) override
    {
        unsigned short bits = 0;
        if (calls_.pollModemStatus(ctx_, &bits) < 0)
            return FT_IO_ERROR;
        // The first byte carries CTS, DSR, RI and DCD in the bits D2XX uses.
        status = bits & 0xFFu;
        return FT_OK;
    }

    FT_STATUS setLatencyTimer(uint8_t ms) override
    {
        return calls_.setLatencyTimer(ctx_, ms) < 0 ? FT_IO_ERROR : FT_OK;
    }

    FT_STATUS setUsbParameters(uint32_t inSize, uint32_t) override
    {
        // Only the incoming size has an effect here; the outgoing one is not used.
        return calls_.readDataSetChunksize(ctx_, inSize) < 0 ? FT_IO_ERROR : FT_OK;
    }

private:
    // A reference into the table that ftdiCalls() keeps for good, so it outlives the device.
    const FtdiCalls& calls_;
    ftdi_context* ctx_;
    ftdi_bits_type bits_ = BITS_8;
    ftdi_stopbits_type stop_ = STOP_BIT_1;
    ftdi_parity_type parity_ = NONE;
    uint32_t readTimeoutMs_ = 0;
    // Filled by queueStatus(), drained by read(), emptied by a receive purge.
    std::vector<uint8_t> pending_;
};

// Holds only the library's name; the load happens in the first present(), list() or open(). No
// context is shared between calls: each makes its own, and open() hands its context to the device.
class LibFtdiBackend : public Backend {
public:
    explicit LibFtdiBackend(std::string library) : library_(std::move(library)) {}

    bool present() override
    {
        const FtdiCalls* calls = ftdiCalls(library_);
        if (calls == nullptr)
            return false;
        // A loaded library is not enough: ftdi_new also sets up libusb, and it returns null if
        // that fails.
        Context c(*calls);
        return c.ctx != nullptr;
    }

    FT_STATUS list(std::vector<DeviceInfo>& out) override
    {
        out.clear();
        const FtdiCalls* calls = ftdiCalls(library_);
        if (calls == nullptr)
            return FT_INSUFFICIENT_RESOURCES;
        Context c(*calls);
        if (!c.ctx)
            return FT_INSUFFICIENT_RESOURCES;
        libusb_device** all = nullptr;
        for (libusb_device* dev : ftdiDevices(*calls, c.ctx, all)) {
            DeviceInfo info;
            libusb_device_descriptor desc{};
            calls->getDeviceDescriptor(dev, &desc);
            // Vendor in the high half, product in the low half: 0x0403 and 0x6001 give 0x04036001.
            info.id = (static_cast<uint32_t>(desc.idVendor) << 16) | desc.idProduct;
            // Bus number above device address: bus 1, address 5 gives 0x0105. The address is given
            // out on connection, so the value can change when the device is plugged in again.
            info.locId = (static_cast<uint32_t>(calls->getBusNumber(dev)) << 8) | calls->getDeviceAddress(dev);
            char description[64] = {};
            char serial[16] = {};
            // Reading the strings opens the device; without permission they stay empty.
            if (calls->usbGetStrings(c.ctx, dev, nullptr, 0, description, sizeof description, serial,
                                     sizeof serial) == 0) {
                info.description = description;
                info.serialNumber = serial;
            }
            // Added even if its strings could not be read, so positions in out match the indexes
            // that open() counts.
            out.push_back(std::move(info));
        }
        // The 1 also drops the list's reference to each device, so this must wait until the loop
        // is done with them.
        if (all)
            calls->freeDeviceList(all, 1);
        return FT_OK;
    }

    FT_STATUS open(int index, std::unique_ptr<Device>& out) override
    {
        const FtdiCalls* calls = ftdiCalls(library_);
        if (calls == nullptr)
            return FT_INSUFFICIENT_RESOURCES;
        // Not held in a Context, because on success it has to outlive this call inside the device.
        ftdi_context* ctx = calls->ftdiNew();
        if (!ctx)
            return FT_INSUFFICIENT_RESOURCES;
        libusb_device** all = nullptr;
        auto devices = ftdiDevices(*calls, ctx, all);
        FT_STATUS status = FT_DEVICE_NOT_FOUND;
        // index counts FTDI devices only, through the same filter as list(). The bus is enumerated
        // afresh, so an index from an earlier list() can mean another device if one was plugged in
        // or removed since.
        if (index >= 0 && static_cast<size_t>(index) < devices.size())
            status = calls->usbOpenDev(ctx, devices[index]) < 0 ? FT_DEVICE_NOT_OPENED : FT_OK;
        // Can be freed even after a successful open, as the open libusb handle keeps its own
        // reference to the device.
        if (all)
            calls->freeDeviceList(all, 1);
        // No device object has taken the context yet, so it is freed here; out stays as the caller
        // passed it.
        if (status != FT_OK) {
            calls->ftdiFree(ctx);
            return status;
        }
        // From here the device owns the context, and its destructor closes and frees it.
        out = std::make_unique<LibFtdiDevice>(*calls, ctx);
        return FT_OK;
    }

private:
    std::string library_;
};

} // namespace

// Succeeds whether or not the library exists; a missing one shows only when the backend is used.
std::shared_ptr<Backend> libFtdiBackend(const std::string& library)
{
    return std::make_shared<LibFtdiBackend>(library);
}

} // namespace platform::ftdi
