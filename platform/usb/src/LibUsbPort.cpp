/*
 * Finds the maker's displays on the USB bus and moves bytes to and from one of them through the
 * installed backend. listDevices opens each candidate briefly to read its strings and hands out
 * records whose device can be passed to open. open then claims interface 0 and stores the handle,
 * which read, write and close use until it is reset. Transfers use the endpoints and time-out set
 * on the port at the time of the call. A port keeps the backend that was installed when it was
 * constructed, while the static calls ask for the current one.
 */
#include "platform/usb/LibUsbPort.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <optional>
#include <thread>

#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"

#ifndef VANTIC_MAKER_USB_VENDOR_ID
#error "VANTIC_MAKER_USB_VENDOR_ID is set by the build"
#endif

namespace zarn {

const uint16_t kLibUsbMakerVendorId = VANTIC_MAKER_USB_VENDOR_ID;

namespace {

constexpr char16_t kLibUsbMakerName[] = u"ZARN Ltd.";
constexpr int kLibUsbStringBufferSize = 255;
// libusb's LIBUSB_ERROR_TIMEOUT: the device took nothing within the time-out.
constexpr int kLibUsbErrorTimeout = -7;

// A string descriptor in the given language; false when it is not a valid one.
bool libUsbReadString(platform::usb::DeviceHandle& handle, uint8_t index, uint16_t language, String& text)
{
    // The length comes in the first byte and the type in the second. A descriptor that claims more
    // bytes than arrived is refused; one that claims fewer is read up to the count received.
    uint8_t buffer[kLibUsbStringBufferSize] = {};
    int count = handle.stringDescriptor(index, language, buffer, sizeof buffer);
    if (count < 3 || buffer[1] != 3 || buffer[0] > count)
        return false;
    // Drops an odd last byte and the two header bytes: 8 received bytes give 3 characters, and 3
    // received bytes give an empty but valid string.
    int units = (count & ~1) / 2 - 1;
    text.clear();
    // The text is little-endian, so it is put together byte by byte, whatever the order of the
    // host.
    for (int i = 0; i < units; ++i)
        text.push_back(static_cast<char16_t>(buffer[2 + 2 * i] | (buffer[3 + 2 * i] << 8)));
    return true;
}

} // namespace

LibUsbPort::LibUsbPort() : backend_(platform::usb::backend()) {}

LibUsbPort::~LibUsbPort()
{
    close();
}

bool LibUsbPort::isLibraryInstalled()
{
    return platform::usb::backend()->present();
}

// Throws only for the library itself. A device that cannot be opened or read is left out, so one
// bad device does not hide the others.
std::vector<LibUsbDevice> LibUsbPort::listDevices()
{
    auto backend = platform::usb::backend();
    if (!backend->present())
        throw LibUsbEnumException(translate(u"Libusb driver is not installed"));
    if (!backend->start())
        throw LibUsbEnumException(translate(u"Libusb driver did not initialize"));
    std::vector<std::shared_ptr<platform::usb::Device>> devices;
    backend->scan(devices);
    std::vector<LibUsbDevice> listed;
    for (const auto& device : devices) {
        // Index 0 means that the device has no such string. Checking it first avoids opening
        // devices that could not be listed anyway.
        if (device->manufacturerIndex() == 0 || device->productIndex() == 0)
            continue;
        // The handle closes as this step ends, whichever way it ends.
        std::unique_ptr<platform::usb::DeviceHandle> handle;
        if (device->open(handle) != 0 || !handle)
            continue;
        uint8_t languages[kLibUsbStringBufferSize] = {};
        // The list of languages has a 2-byte header and 2 bytes for each language, so fewer than 4
        // bytes name none. The first language serves for all strings.
        if (handle->stringDescriptor(0, 0, languages, sizeof languages) < 4)
            continue;
        const uint16_t language = static_cast<uint16_t>(languages[2] | (languages[3] << 8));
        String manufacturer;
        if (!libUsbReadString(*handle, device->manufacturerIndex(), language, manufacturer))
            continue;
        // Either the vendor id or the exact manufacturer text is enough; the comparison includes
        // case and the final full stop.
        if (device->vendorId() != kLibUsbMakerVendorId && manufacturer != kLibUsbMakerName)
            continue;
        LibUsbDevice record;
        if (!libUsbReadString(*handle, device->productIndex(), language, record.product))
            continue;
        // A serial number is optional: a missing or broken one becomes empty, and clear() removes
        // whatever a failed read may have left.
        if (device->serialIndex() == 0 || !libUsbReadString(*handle, device->serialIndex(), language, record.serial))
            record.serial.clear();
        record.device = device;
        record.deviceFile = fromUtf8(device->fileName());
        record.vendorId = device->vendorId();
        record.productId = device->productId();
        listed.push_back(std::move(record));
    }
    return listed;
}

// Closes the previous device first, also when the new one then fails to open, so a failed open
// leaves the port closed.
CommsStatus LibUsbPort::open(const std::shared_ptr<platform::usb::Device>& device)
{
    std::lock_guard guard(portLock_);
    // close() takes portLock_ again on this thread, so the mutex has to allow nested locking.
    close();
    std::unique_ptr<platform::usb::DeviceHandle> handle;
    if (!device || device->open(handle) != 0 || !handle)
        return CommsError::OpenFailed;
    // Setting the configuration that is already active resets the device on
    // Linux: set it only when another one is active.
    int active = 0;
    // An unreadable configuration is treated like a wrong one. The result of setting it is not
    // looked at; claiming the interface decides whether the port opens.
    if (handle->configuration(active) != 0 || active != 1)
        handle->setConfiguration(1);
    // The handle is still local here, so returning closes the device and handle_ stays empty.
    if (handle->claimInterface(0) != 0)
        return CommsError::IoFailure;
    // Stored only after the claim worked, so a set handle_ stands for a port ready for transfers.
    handle_ = std::move(handle);
    purgeInput();
    return 0;
}

void LibUsbPort::close()
{
    std::lock_guard guard(portLock_);
    if (handle_) {
        // Needs the handle, so it comes before the reset that closes the device.
        handle_->clearHalt(readEndpoint_);
        handle_.reset();
    }
}

void LibUsbPort::setReadEndpoint(uint8_t endpoint)
{
    std::lock_guard guard(portLock_);
    readEndpoint_ = endpoint;
}

void LibUsbPort::setWriteEndpoint(uint8_t endpoint)
{
    std::lock_guard guard(portLock_);
    writeEndpoint_ = endpoint;
}

bool LibUsbPort::isOpen() const
{
    return handle_ != nullptr;
}

CommsStatus LibUsbPort::status()
{
    size_t available = 0;
    return pollStatus(available);
}

// The device is not asked how much is waiting, so available is 0 for an open port too; only the
// status carries information.
CommsStatus LibUsbPort::pollStatus(size_t& available)
{
    available = 0;
    return handle_ ? 0 : CommsError::NotOpen;
}

CommsStatus LibUsbPort::setTimeout(uint32_t ms)
{
    timeoutMs_ = ms;
    return 0;
}

// Gathers transfers until count bytes are in, the checker refuses, a transfer fails or empty
// packets last too long. received stays 0 after a failed transfer, even if the status has Partial;
// after a refusal or idle time-out it gives the bytes that came.
CommsStatus LibUsbPort::read(uint8_t* buffer, size_t count, size_t& received, PortCanRunChecker& checker)
{
    received = 0;
    if (!handle_)
        return CommsError::NotOpen;
    CommsStatus status = this->status();
    if (status != 0) {
        purgeInput();
        logTraffic(1, nullptr, 0, status);
        return status;
    }
    size_t got = 0;
    // A device may answer empty packets while it has nothing to send; they
    // count against the time-out like a transfer that waits for data.
    std::optional<std::chrono::steady_clock::time_point> idleSince;
    while (got < count && checker.canRun()) {
        // A transfer takes its length as an int, so larger requests are split.
        const int ask = static_cast<int>(std::min<size_t>(count - got, INT_MAX));
        int moved = 0;
        int result = handle_->bulkTransfer(readEndpoint_, buffer + got, ask, timeoutMs_, moved);
        moved = std::clamp(moved, 0, ask);
        got += static_cast<size_t>(moved);
        // Each negative result is reported as a time-out, with Partial added if bytes came before
        // it.
        if (result < 0) {
            handle_->clearHalt(readEndpoint_);
            status = CommsError::Timeout | (got > 0 ? CommsError::Partial : 0);
            break;
        }
        if (moved > 0) {
            // Data restarts the idle time, so the limit applies to each gap and not to the whole
            // read.
            idleSince.reset();
            continue;
        }
        // The first empty packet only starts the clock. With a time-out of 20 ms, the read ends at
        // the first empty packet that comes 20 ms or more later.
        const auto now = std::chrono::steady_clock::now();
        if (!idleSince)
            idleSince = now;
        else if (now - *idleSince >= std::chrono::milliseconds(timeoutMs_))
            break;
        // Empty packets can come back at once; the pause keeps this loop from spinning.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (status != 0) {
        purgeInput();
        logTraffic(1, nullptr, 0, status);
        return status;
    }
    if (got < count) {
        status = CommsError::Timeout | (got > 0 ? CommsError::Partial : 0);
        logTraffic(1, nullptr, 0, status);
        received = got;
        return status;
    }
    logTraffic(1, buffer, got, 0);
    received = got;
    return 0;
}

// A return of 0 does not mean that all bytes went out: the caller has to compare written with
// count.
CommsStatus LibUsbPort::write(const uint8_t* bytes, size_t count, size_t& written)
{
    written = 0;
    if (!handle_)
        return CommsError::NotOpen;
    lastFailure_.clear();
    int result = 0;
    while (written < count) {
        const int size = static_cast<int>(std::min<size_t>(count - written, INT_MAX));
        int moved = 0;
        // libusb takes a writable buffer for both directions; it does not write to an OUT one.
        result = handle_->bulkTransfer(writeEndpoint_, const_cast<uint8_t*>(bytes + written), size, timeoutMs_,
                                       moved);
        if (moved <= 0)
            break;
        logTraffic(0, bytes + written, static_cast<size_t>(moved), 0);
        written += static_cast<size_t>(moved);
        // The short count tells the caller; the reason is kept for the user.
        if (result != 0) {
            // Some bytes moved before the error: with 2 of 4 sent and a time-out, written is 2,
            // the status is 0 and lastFailure_ holds the reason.
            lastFailure_ = libUsbWriteFailure(result);
            return 0;
        }
    }
    // Past this point either nothing was sent or the last transfer failed without moving a byte.
    if (written == count || (written > 0 && result == 0))
        return 0;
    logTraffic(0, nullptr, 0, CommsError::IoFailure);
    handle_->clearHalt(writeEndpoint_);
    // The device took nothing but gave no error, so there is no reason to store and the caller
    // sees only the zero count.
    if (result == 0)
        return 0;
    logging::error("usb_bulk_write failed: ", result, ": ", backend_->errorText(result));
    lastFailure_ = libUsbWriteFailure(result);
    return CommsError::IoFailure;
}

String LibUsbPort::libUsbWriteFailure(int result) const
{
    return result == kLibUsbErrorTimeout ? timedOutFailure(timeoutMs_)
                                         : closedFailure(fromUtf8(backend_->errorText(result)));
}

} // namespace zarn
