// Real FTDI devices through libftdi1 (and libusb underneath it).

#include <ftdi.h>
#include <libusb.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "platform/ftdi/FtdiBackend.h"

namespace platform::ftdi {
namespace {

constexpr uint16_t kFtdiVendor = 0x0403;

struct Context {
    ftdi_context* ctx = ftdi_new();
    ~Context()
    {
        if (ctx)
            ftdi_free(ctx);
    }
    Context() = default;
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
};

// Every device of FTDI's vendor id, in the order libusb lists them.
std::vector<libusb_device*> ftdiDevices(ftdi_context* ctx, libusb_device**& all)
{
    std::vector<libusb_device*> found;
    all = nullptr;
    ssize_t n = libusb_get_device_list(ctx->usb_ctx, &all);
    for (ssize_t i = 0; i < n; ++i) {
        libusb_device_descriptor desc{};
        if (libusb_get_device_descriptor(all[i], &desc) == 0 && desc.idVendor == kFtdiVendor)
            found.push_back(all[i]);
    }
    return found;
}

class LibFtdiDevice : public Device {
public:
    explicit LibFtdiDevice(ftdi_context* ctx) : ctx_(ctx) {}
    ~LibFtdiDevice() override
    {
        ftdi_usb_close(ctx_);
        ftdi_free(ctx_);
    }

    FT_STATUS setBaudRate(uint32_t rate) override
    {
        return ftdi_set_baudrate(ctx_, static_cast<int>(rate)) < 0 ? FT_INVALID_BAUD_RATE : FT_OK;
    }

    FT_STATUS setDataCharacteristics(uint8_t wordLength, uint8_t stopBits, uint8_t parity) override
    {
        if ((wordLength != 7 && wordLength != 8) || stopBits > 2 || parity > 4)
            return FT_INVALID_PARAMETER;
        // D2XX and libftdi number these the same way.
        int r = ftdi_set_line_property(ctx_, static_cast<ftdi_bits_type>(wordLength),
                                       static_cast<ftdi_stopbits_type>(stopBits),
                                       static_cast<ftdi_parity_type>(parity));
        if (r < 0)
            return FT_IO_ERROR;
        bits_ = static_cast<ftdi_bits_type>(wordLength);
        stop_ = static_cast<ftdi_stopbits_type>(stopBits);
        parity_ = static_cast<ftdi_parity_type>(parity);
        return FT_OK;
    }

    FT_STATUS setFlowControl(uint16_t flow) override
    {
        return ftdi_setflowctrl(ctx_, flow) < 0 ? FT_IO_ERROR : FT_OK;
    }

    FT_STATUS setTimeouts(uint32_t readMs, uint32_t writeMs) override
    {
        readTimeoutMs_ = readMs;
        ctx_->usb_read_timeout = static_cast<int>(readMs ? readMs : 1);
        ctx_->usb_write_timeout = static_cast<int>(writeMs ? writeMs : 1);
        return FT_OK;
    }

    FT_STATUS read(uint8_t* buffer, uint32_t count, uint32_t& received) override
    {
        received = 0;
        size_t fromPending = std::min<size_t>(pending_.size(), count);
        std::memcpy(buffer, pending_.data(), fromPending);
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<ptrdiff_t>(fromPending));
        received = static_cast<uint32_t>(fromPending);
        // D2XX waits up to the read time-out for the whole count.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(readTimeoutMs_);
        while (received < count) {
            int n = ftdi_read_data(ctx_, buffer + received, static_cast<int>(count - received));
            if (n < 0)
                return FT_IO_ERROR;
            received += static_cast<uint32_t>(n);
            if (received < count && std::chrono::steady_clock::now() >= deadline)
                break;
        }
        return FT_OK;
    }

    FT_STATUS write(const uint8_t* bytes, uint32_t count, uint32_t& written) override
    {
        int n = ftdi_write_data(ctx_, bytes, static_cast<int>(count));
        if (n < 0) {
            written = 0;
            return FT_IO_ERROR;
        }
        written = static_cast<uint32_t>(n);
        return FT_OK;
    }

    FT_STATUS queueStatus(uint32_t& waiting) override
    {
        // libftdi has no queue query: take what the chip has into our own buffer.
        uint8_t chunk[4096];
        int n = ftdi_read_data(ctx_, chunk, sizeof chunk);
        if (n < 0)
            return FT_IO_ERROR;
        pending_.insert(pending_.end(), chunk, chunk + n);
        waiting = static_cast<uint32_t>(pending_.size());
        return FT_OK;
    }

    FT_STATUS purge(uint32_t mask) override
    {
        if (mask & FT_PURGE_RX) {
            pending_.clear();
            if (ftdi_tciflush(ctx_) < 0)
                return FT_IO_ERROR;
        }
        if ((mask & FT_PURGE_TX) && ftdi_tcoflush(ctx_) < 0)
            return FT_IO_ERROR;
        return FT_OK;
    }

    FT_STATUS setDtr(bool on) override { return ftdi_setdtr(ctx_, on ? 1 : 0) < 0 ? FT_IO_ERROR : FT_OK; }
    FT_STATUS setRts(bool on) override { return ftdi_setrts(ctx_, on ? 1 : 0) < 0 ? FT_IO_ERROR : FT_OK; }

    FT_STATUS setBreak(bool on) override
    {
        // libftdi sets the break with the line properties, so it keeps the last ones.
        int r = ftdi_set_line_property2(ctx_, bits_, stop_, parity_,
                                        on ? BREAK_ON : BREAK_OFF);
        return r < 0 ? FT_IO_ERROR : FT_OK;
    }

    FT_STATUS modemStatus(uint32_t& status) override
    {
        unsigned short bits = 0;
        if (ftdi_poll_modem_status(ctx_, &bits) < 0)
            return FT_IO_ERROR;
        // The first byte carries CTS, DSR, RI and DCD in the bits D2XX uses.
        status = bits & 0xFFu;
        return FT_OK;
    }

    FT_STATUS setLatencyTimer(uint8_t ms) override
    {
        return ftdi_set_latency_timer(ctx_, ms) < 0 ? FT_IO_ERROR : FT_OK;
    }

    FT_STATUS setUsbParameters(uint32_t inSize, uint32_t) override
    {
        return ftdi_read_data_set_chunksize(ctx_, inSize) < 0 ? FT_IO_ERROR : FT_OK;
    }

private:
    ftdi_context* ctx_;
    ftdi_bits_type bits_ = BITS_8;
    ftdi_stopbits_type stop_ = STOP_BIT_1;
    ftdi_parity_type parity_ = NONE;
    uint32_t readTimeoutMs_ = 0;
    std::vector<uint8_t> pending_;
};

class LibFtdiBackend : public Backend {
public:
    bool present() override
    {
        Context c;
        return c.ctx != nullptr;
    }

    FT_STATUS list(std::vector<DeviceInfo>& out) override
    {
        out.clear();
        Context c;
        if (!c.ctx)
            return FT_INSUFFICIENT_RESOURCES;
        libusb_device** all = nullptr;
        for (libusb_device* dev : ftdiDevices(c.ctx, all)) {
            DeviceInfo info;
            libusb_device_descriptor desc{};
            libusb_get_device_descriptor(dev, &desc);
            info.id = (static_cast<uint32_t>(desc.idVendor) << 16) | desc.idProduct;
            info.locId = (static_cast<uint32_t>(libusb_get_bus_number(dev)) << 8) | libusb_get_device_address(dev);
            char description[64] = {};
            char serial[16] = {};
            // Reading the strings opens the device; without permission they stay empty.
            if (ftdi_usb_get_strings(c.ctx, dev, nullptr, 0, description, sizeof description, serial,
                                     sizeof serial) == 0) {
                info.description = description;
                info.serialNumber = serial;
            }
            out.push_back(std::move(info));
        }
        if (all)
            libusb_free_device_list(all, 1);
        return FT_OK;
    }

    FT_STATUS open(int index, std::unique_ptr<Device>& out) override
    {
        ftdi_context* ctx = ftdi_new();
        if (!ctx)
            return FT_INSUFFICIENT_RESOURCES;
        libusb_device** all = nullptr;
        auto devices = ftdiDevices(ctx, all);
        FT_STATUS status = FT_DEVICE_NOT_FOUND;
        if (index >= 0 && static_cast<size_t>(index) < devices.size())
            status = ftdi_usb_open_dev(ctx, devices[index]) < 0 ? FT_DEVICE_NOT_OPENED : FT_OK;
        if (all)
            libusb_free_device_list(all, 1);
        if (status != FT_OK) {
            ftdi_free(ctx);
            return status;
        }
        out = std::make_unique<LibFtdiDevice>(ctx);
        return FT_OK;
    }
};

} // namespace

std::shared_ptr<Backend> libFtdiBackend()
{
    return std::make_shared<LibFtdiBackend>();
}

} // namespace platform::ftdi
