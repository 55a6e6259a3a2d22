/*
 * Implements the D2XX calls on top of a replaceable backend. One process-wide registry holds the
 * backend, the last device list and the map from handles to open devices, with one mutex over
 * them. FT_CreateDeviceInfoList fills the list that FT_GetDeviceInfoList copies out, so it has to
 * run first; opening does not need that list. FT_Open registers a device under a new handle, the
 * per-device calls look the handle up and forward to the device, and FT_Close takes it out again.
 * Device calls run with the mutex released, so a slow read on one port does not hold up the
 * others.
 */
#include "platform/vendor/ftd2xx.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ftdi/FtdiBackend.h"

namespace ftdi = platform::ftdi;

namespace {

// The address of this object is the FT_HANDLE the caller gets. Shared ownership lets a call that
// has already looked it up finish even if another thread closes the handle meanwhile.
struct OpenDevice {
    std::unique_ptr<ftdi::Device> device;
};

struct Registry {
    std::mutex lock;
    std::shared_ptr<ftdi::Backend> backend;
    std::vector<ftdi::DeviceInfo> snapshot;
    // A handle counts as open while its key is here. Lookups compare the pointer and do not
    // dereference it, so a null or unknown handle is simply not found.
    std::map<void*, std::shared_ptr<OpenDevice>> open;
};

// Never destroyed: ports may be closed during static destruction.
Registry& registry()
{
    static Registry* instance = new Registry;
    return *instance;
}

// Creates the libftdi backend on first use, and again after setBackend(nullptr). The returned copy
// keeps the backend alive if it is swapped during the call. The mutex is not recursive, so this
// must not be called with the registry lock held.
std::shared_ptr<ftdi::Backend> backend()
{
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    if (!r.backend)
        r.backend = ftdi::libFtdiBackend();
    return r.backend;
}

std::shared_ptr<OpenDevice> find(FT_HANDLE handle)
{
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    auto it = r.open.find(handle);
    return it == r.open.end() ? nullptr : it->second;
}

// Zeroing first guarantees a terminating NUL: 20 characters into a 16-byte field keep the first
// 15. The size must be at least 1, or size - 1 wraps around.
void copyField(char* target, size_t size, const std::string& text)
{
    std::memset(target, 0, size);
    std::memcpy(target, text.data(), std::min(text.size(), size - 1));
}

} // namespace

namespace platform::ftdi {

// Devices already open stay in the map and go on using their own Device objects. The snapshot is
// dropped because it describes the former backend's devices.
void setBackend(std::shared_ptr<Backend> b)
{
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    r.backend = std::move(b);
    r.snapshot.clear();
}

} // namespace platform::ftdi

FT_STATUS FT_CreateDeviceInfoList(uint32_t* numDevs)
{
    if (numDevs == nullptr)
        return FT_INVALID_PARAMETER;
    // Listing into a local leaves the old snapshot and *numDevs untouched on failure, and keeps
    // the registry lock free while the backend searches.
    std::vector<ftdi::DeviceInfo> list;
    if (FT_STATUS s = backend()->list(list); s != FT_OK)
        return s;
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    r.snapshot = std::move(list);
    *numDevs = static_cast<uint32_t>(r.snapshot.size());
    return FT_OK;
}

FT_STATUS FT_GetDeviceInfoList(FT_DEVICE_LIST_INFO_NODE* list, uint32_t* numDevs)
{
    if (list == nullptr || numDevs == nullptr)
        return FT_INVALID_PARAMETER;
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    // The count in is the room in the list: no more records than that are written.
    size_t count = std::min<size_t>(*numDevs, r.snapshot.size());
    // With room for 2 and 5 devices in the snapshot, two records are written and *numDevs becomes
    // 2. An empty snapshot gives 0 and still FT_OK.
    for (size_t i = 0; i < count; ++i) {
        const ftdi::DeviceInfo& info = r.snapshot[i];
        FT_DEVICE_LIST_INFO_NODE& node = list[i];
        node.Flags = info.flags;
        node.Type = info.type;
        node.ID = info.id;
        node.LocId = info.locId;
        copyField(node.SerialNumber, sizeof node.SerialNumber, info.serialNumber);
        copyField(node.Description, sizeof node.Description, info.description);
        // The snapshot does not track open devices, so this is null even for one that is open.
        node.ftHandle = nullptr;
    }
    *numDevs = static_cast<uint32_t>(count);
    return FT_OK;
}

FT_STATUS FT_Open(int deviceNumber, FT_HANDLE* handle)
{
    if (handle == nullptr)
        return FT_INVALID_PARAMETER;
    *handle = nullptr;
    auto entry = std::make_shared<OpenDevice>();
    if (FT_STATUS s = backend()->open(deviceNumber, entry->device); s != FT_OK)
        return s;
    // Later calls use entry->device without a check, so an entry without a device must not get
    // into the map.
    if (!entry->device)
        return FT_DEVICE_NOT_OPENED;
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    *handle = entry.get();
    // The key is still right here: std::move is only a cast, and entry is emptied by the
    // assignment, after the key has been worked out.
    r.open[entry.get()] = std::move(entry);
    return FT_OK;
}

FT_STATUS FT_Close(FT_HANDLE handle)
{
    // Declared before the guard and so destroyed after it: the device is closed with the registry
    // unlocked. If another thread is still inside a call, the device goes when that call ends.
    std::shared_ptr<OpenDevice> closing;
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    auto it = r.open.find(handle);
    if (it == r.open.end())
        return FT_INVALID_HANDLE;
    closing = std::move(it->second);
    r.open.erase(it);
    return FT_OK;
}

FT_STATUS FT_SetBaudRate(FT_HANDLE handle, uint32_t baudRate)
{
    auto d = find(handle);
    return d ? d->device->setBaudRate(baudRate) : FT_INVALID_HANDLE;
}

FT_STATUS FT_SetDataCharacteristics(FT_HANDLE handle, uint8_t wordLength, uint8_t stopBits, uint8_t parity)
{
    auto d = find(handle);
    return d ? d->device->setDataCharacteristics(wordLength, stopBits, parity) : FT_INVALID_HANDLE;
}

FT_STATUS FT_SetFlowControl(FT_HANDLE handle, uint16_t flowControl, uint8_t, uint8_t)
{
    auto d = find(handle);
    return d ? d->device->setFlowControl(flowControl) : FT_INVALID_HANDLE;
}

FT_STATUS FT_SetTimeouts(FT_HANDLE handle, uint32_t readTimeout, uint32_t writeTimeout)
{
    auto d = find(handle);
    return d ? d->device->setTimeouts(readTimeout, writeTimeout) : FT_INVALID_HANDLE;
}

FT_STATUS FT_Read(FT_HANDLE handle, void* buffer, uint32_t bytesToRead, uint32_t* bytesReturned)
{
    // A null buffer is accepted only for a zero-length read.
    if (bytesReturned == nullptr || (buffer == nullptr && bytesToRead > 0))
        return FT_INVALID_PARAMETER;
    *bytesReturned = 0;
    auto d = find(handle);
    return d ? d->device->read(static_cast<uint8_t*>(buffer), bytesToRead, *bytesReturned) : FT_INVALID_HANDLE;
}

FT_STATUS FT_Write(FT_HANDLE handle, const void* buffer, uint32_t bytesToWrite, uint32_t* bytesWritten)
{
    if (bytesWritten == nullptr || (buffer == nullptr && bytesToWrite > 0))
        return FT_INVALID_PARAMETER;
    *bytesWritten = 0;
    auto d = find(handle);
    return d ? d->device->write(static_cast<const uint8_t*>(buffer), bytesToWrite, *bytesWritten)
             : FT_INVALID_HANDLE;
}

FT_STATUS FT_GetQueueStatus(FT_HANDLE handle, uint32_t* rxBytes)
{
    if (rxBytes == nullptr)
        return FT_INVALID_PARAMETER;
    *rxBytes = 0;
    auto d = find(handle);
    return d ? d->device->queueStatus(*rxBytes) : FT_INVALID_HANDLE;
}

FT_STATUS FT_Purge(FT_HANDLE handle, uint32_t mask)
{
    auto d = find(handle);
    return d ? d->device->purge(mask) : FT_INVALID_HANDLE;
}

// Searches a fresh list, so no earlier FT_CreateDeviceInfoList is needed. arg must be a
// NUL-terminated string; the position of the first exact match becomes the device number for
// FT_Open.
FT_STATUS FT_OpenEx(const void* arg, uint32_t flags, FT_HANDLE* handle)
{
    if (handle == nullptr || arg == nullptr)
        return FT_INVALID_PARAMETER;
    *handle = nullptr;
    if (flags != FT_OPEN_BY_SERIAL_NUMBER)
        return FT_NOT_SUPPORTED;
    std::vector<ftdi::DeviceInfo> list;
    if (FT_STATUS s = backend()->list(list); s != FT_OK)
        return s;
    const std::string serial(static_cast<const char*>(arg));
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].serialNumber == serial)
            return FT_Open(static_cast<int>(i), handle);
    }
    return FT_DEVICE_NOT_FOUND;
}

FT_STATUS FT_GetStatus(FT_HANDLE handle, uint32_t* rxBytes, uint32_t* txBytes, uint32_t* eventStatus)
{
    if (rxBytes == nullptr || txBytes == nullptr || eventStatus == nullptr)
        return FT_INVALID_PARAMETER;
    *rxBytes = *txBytes = *eventStatus = 0;
    auto d = find(handle);
    // Writes complete before they return here, so nothing waits to go out.
    return d ? d->device->queueStatus(*rxBytes) : FT_INVALID_HANDLE;
}

FT_STATUS FT_SetDtr(FT_HANDLE handle)
{
    auto d = find(handle);
    return d ? d->device->setDtr(true) : FT_INVALID_HANDLE;
}

FT_STATUS FT_ClrDtr(FT_HANDLE handle)
{
    auto d = find(handle);
    return d ? d->device->setDtr(false) : FT_INVALID_HANDLE;
}

FT_STATUS FT_SetRts(FT_HANDLE handle)
{
    auto d = find(handle);
    return d ? d->device->setRts(true) : FT_INVALID_HANDLE;
}

FT_STATUS FT_ClrRts(FT_HANDLE handle)
{
    auto d = find(handle);
    return d ? d->device->setRts(false) : FT_INVALID_HANDLE;
}

FT_STATUS FT_GetModemStatus(FT_HANDLE handle, uint32_t* modemStatus)
{
    if (modemStatus == nullptr)
        return FT_INVALID_PARAMETER;
    *modemStatus = 0;
    auto d = find(handle);
    return d ? d->device->modemStatus(*modemStatus) : FT_INVALID_HANDLE;
}

FT_STATUS FT_SetBreakOn(FT_HANDLE handle)
{
    auto d = find(handle);
    return d ? d->device->setBreak(true) : FT_INVALID_HANDLE;
}

FT_STATUS FT_SetBreakOff(FT_HANDLE handle)
{
    auto d = find(handle);
    return d ? d->device->setBreak(false) : FT_INVALID_HANDLE;
}

FT_STATUS FT_SetLatencyTimer(FT_HANDLE handle, uint8_t timerMs)
{
    auto d = find(handle);
    return d ? d->device->setLatencyTimer(timerMs) : FT_INVALID_HANDLE;
}

FT_STATUS FT_SetUSBParameters(FT_HANDLE handle, uint32_t inTransferSize, uint32_t outTransferSize)
{
    auto d = find(handle);
    return d ? d->device->setUsbParameters(inTransferSize, outTransferSize) : FT_INVALID_HANDLE;
}

bool ftd2xxLibraryPresent()
{
    return backend()->present();
}
