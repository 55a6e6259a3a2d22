/*
 * Puts a simulated display behind the program's USB layer by installing a backend that lists one
 * device. Opening the device gives a handle whose OUT transfers go through SimDisplay::exchange()
 * and whose IN transfers drain the queued answers. Backend, device and handles reach the same
 * SimUsbState through shared pointers, so a handle still open after the backend is replaced keeps
 * its state alive.
 */
#include "devices/simdisplay/SimDisplayUsb.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/usb/UsbBackend.h"

namespace Display::simdisplay {

namespace {

constexpr int kSimUsbTimeout = -7;   // LIBUSB_ERROR_TIMEOUT
constexpr int kSimUsbNoDevice = -4;  // LIBUSB_ERROR_NO_DEVICE

// The display's side of the pipe, shared by the device entry and its handles.
struct SimUsbState {
    std::shared_ptr<SimDisplay> display;
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    std::mutex lock;
    std::deque<uint8_t> answers;
    uint64_t taken = 0;
};

class SimUsbHandle final : public platform::usb::DeviceHandle {
public:
    explicit SimUsbHandle(std::shared_ptr<SimUsbState> state) : state_(std::move(state)) {}

    // Builds a standard string descriptor: length, type 3, then UTF-16 in little-endian order.
    // Index 0 lists the language, 0x0409 for US English. "SIM-1" takes 2 + 10 = 12 bytes; a
    // smaller buffer gets a cut copy whose first byte still says 12.
    int stringDescriptor(uint8_t index, uint16_t, uint8_t* buffer, int size) override
    {
        std::vector<uint8_t> descriptor = {0, 3};
        if (index == 0) {
            descriptor.insert(descriptor.end(), {0x09, 0x04});
        } else {
            const std::u16string text = index == 1 ? u"ZARN Ltd." : index == 2 ? u"Simulated display" : u"SIM-1";
            for (char16_t c : text)
                descriptor.insert(descriptor.end(), {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8)});
        }
        descriptor[0] = static_cast<uint8_t>(descriptor.size());
        const int n = std::min<int>(size, static_cast<int>(descriptor.size()));
        std::copy_n(descriptor.begin(), n, buffer);
        return n;
    }
    int configuration(int& value) override
    {
        value = 1;
        return 0;
    }
    int setConfiguration(int) override { return 0; }
    int claimInterface(int) override { return 0; }
    int clearHalt(uint8_t) override { return 0; }

    int bulkTransfer(uint8_t endpoint, uint8_t* buffer, int size, unsigned, int& moved) override
    {
        moved = 0;
        // The top bit of an endpoint address marks the direction towards the host.
        if ((endpoint & 0x80) != 0) {
            std::lock_guard guard(state_->lock);
            // An empty queue reports a time-out at once, without waiting for the time the caller
            // allowed.
            if (state_->answers.empty())
                return kSimUsbTimeout;
            const int n = std::min<int>(size, static_cast<int>(state_->answers.size()));
            std::copy_n(state_->answers.begin(), n, buffer);
            state_->answers.erase(state_->answers.begin(), state_->answers.begin() + n);
            moved = n;
            return 0;
        }
        const SimFaults faults = state_->display->faults();
        uint64_t room = 0;
        {
            std::lock_guard guard(state_->lock);
            // Checked before the stall, so once both limits are reached the device counts as gone.
            // Answers already queued can still be read.
            if (state_->taken >= faults.closeAfterInput)
                return kSimUsbNoDevice;
            if (state_->taken >= faults.stallAfterInput)
                return kSimUsbTimeout;
            // A transfer across a limit is cut short yet succeeds: with closeAfterInput 100 and 60
            // bytes taken, a 64-byte write moves 40, and the next one finds no device.
            room = std::min(faults.closeAfterInput, faults.stallAfterInput) - state_->taken;
            moved = static_cast<int>(std::min<uint64_t>(static_cast<uint64_t>(size), room));
            state_->taken += static_cast<uint64_t>(moved);
        }
        // Done without the state lock, since exchange() runs the test's callback, which may take
        // its time or use the device itself.
        const std::vector<uint8_t> answer = state_->display->exchange(buffer, static_cast<size_t>(moved));
        std::lock_guard guard(state_->lock);
        state_->answers.insert(state_->answers.end(), answer.begin(), answer.end());
        return 0;
    }

private:
    std::shared_ptr<SimUsbState> state_;
};

class SimUsbDevice final : public platform::usb::Device {
public:
    explicit SimUsbDevice(std::shared_ptr<SimUsbState> state) : state_(std::move(state)) {}
    uint16_t vendorId() const override { return state_->vendorId; }
    uint16_t productId() const override { return state_->productId; }
    // The three indices match the texts in SimUsbHandle::stringDescriptor(), where a number other
    // than 0, 1 or 2 gives the serial text.
    uint8_t manufacturerIndex() const override { return 1; }
    uint8_t productIndex() const override { return 2; }
    uint8_t serialIndex() const override { return 3; }
    std::string fileName() const override { return "/dev/bus/usb/001/099"; }
    int open(std::unique_ptr<platform::usb::DeviceHandle>& out) override
    {
        out = std::make_unique<SimUsbHandle>(state_);
        return 0;
    }

private:
    std::shared_ptr<SimUsbState> state_;
};

class SimUsbBackend final : public platform::usb::Backend {
public:
    explicit SimUsbBackend(std::shared_ptr<SimUsbState> state) : device_(std::make_shared<SimUsbDevice>(std::move(state))) {}
    bool present() override { return true; }
    bool start() override { return true; }
    int scan(std::vector<std::shared_ptr<platform::usb::Device>>& out) override
    {
        // Replaces what the list held. Each scan hands out the same device object, so its state
        // outlasts a rescan.
        out = {device_};
        return 1;
    }
    std::string errorText(int code) override { return "simulated USB error " + std::to_string(code); }

private:
    std::shared_ptr<platform::usb::Device> device_;
};

} // namespace

SimDisplayUsb::SimDisplayUsb(std::shared_ptr<SimDisplay> display, uint16_t vendorId, uint16_t productId)
    : display_(std::move(display))
{
    auto state = std::make_shared<SimUsbState>();
    state->display = display_;
    state->vendorId = vendorId;
    state->productId = productId;
    // The backend is global to the process, so one SimDisplayUsb should live at a time: a second
    // would replace the first, and the destructor of either resets the setting.
    platform::usb::setBackend(std::make_shared<SimUsbBackend>(std::move(state)));
}

SimDisplayUsb::~SimDisplayUsb()
{
    platform::usb::setBackend(nullptr);
}

} // namespace Display::simdisplay
