// Real devices through libusb-1.0, loaded with dlopen when first used so that
// a system without it loses only the USB displays.

#include <dlfcn.h>
#include <libusb.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <string>

#include "platform/usb/UsbBackend.h"

namespace platform::usb {
namespace {

// Milliseconds that a device may leave a string request unanswered before the control transfer
// gives up.
constexpr unsigned kLibUsbStringTimeoutMs = 1000;

// The library's entry points, by name.
struct LibUsbCalls {
    // Stays open while this table exists, because the pointers below point into the loaded
    // library.
    void* library = nullptr;
    // decltype takes each prototype from libusb.h without using the function itself, so nothing
    // here has to be linked against libusb.
    decltype(&libusb_init) init = nullptr;
    decltype(&libusb_get_device_list) getDeviceList = nullptr;
    decltype(&libusb_free_device_list) freeDeviceList = nullptr;
    decltype(&libusb_ref_device) refDevice = nullptr;
    decltype(&libusb_unref_device) unrefDevice = nullptr;
    decltype(&libusb_get_device_descriptor) getDeviceDescriptor = nullptr;
    decltype(&libusb_get_bus_number) getBusNumber = nullptr;
    decltype(&libusb_get_device_address) getDeviceAddress = nullptr;
    decltype(&libusb_open) open = nullptr;
    decltype(&libusb_close) close = nullptr;
    decltype(&libusb_control_transfer) controlTransfer = nullptr;
    decltype(&libusb_get_configuration) getConfiguration = nullptr;
    decltype(&libusb_set_configuration) setConfiguration = nullptr;
    decltype(&libusb_set_auto_detach_kernel_driver) setAutoDetach = nullptr;
    decltype(&libusb_claim_interface) claimInterface = nullptr;
    decltype(&libusb_bulk_transfer) bulkTransfer = nullptr;
    decltype(&libusb_clear_halt) clearHalt = nullptr;
    decltype(&libusb_strerror) strError = nullptr;
    // Stays null when init fails. libusb reads a null context as its default one, so scan checks
    // started before it passes this on.
    libusb_context* context = nullptr;
    // False in a table that exists means that the library was found but did not initialize:
    // present() is then true and start() false.
    bool started = false;
};

// F is deduced from the field passed in, so the untyped address from dlsym gets the prototype that
// the field was declared with.
template <typename F>
bool libUsbBind(void* library, const char* name, F& out)
{
    out = reinterpret_cast<F>(::dlsym(library, name));
    return out != nullptr;
}

// Returns a table with every pointer bound, or null; callers need to test only the table, not the
// single entries.
LibUsbCalls* libUsbLoad(const std::string& libraryName)
{
    // RTLD_NOW makes unresolved symbols fail here and not at a later call; RTLD_LOCAL keeps the
    // library's names out of the lookup for other loaded objects.
    void* library = ::dlopen(libraryName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return nullptr;
    auto* c = new LibUsbCalls;
    c->library = library;
    // The chain ends at the first name that is not found, so a library that lacks one entry point
    // counts as not installed.
    bool ok = libUsbBind(library, "libusb_init", c->init) &&
              libUsbBind(library, "libusb_get_device_list", c->getDeviceList) &&
              libUsbBind(library, "libusb_free_device_list", c->freeDeviceList) &&
              libUsbBind(library, "libusb_ref_device", c->refDevice) &&
              libUsbBind(library, "libusb_unref_device", c->unrefDevice) &&
              libUsbBind(library, "libusb_get_device_descriptor", c->getDeviceDescriptor) &&
              libUsbBind(library, "libusb_get_bus_number", c->getBusNumber) &&
              libUsbBind(library, "libusb_get_device_address", c->getDeviceAddress) &&
              libUsbBind(library, "libusb_open", c->open) && libUsbBind(library, "libusb_close", c->close) &&
              libUsbBind(library, "libusb_control_transfer", c->controlTransfer) &&
              libUsbBind(library, "libusb_get_configuration", c->getConfiguration) &&
              libUsbBind(library, "libusb_set_configuration", c->setConfiguration) &&
              libUsbBind(library, "libusb_set_auto_detach_kernel_driver", c->setAutoDetach) &&
              libUsbBind(library, "libusb_claim_interface", c->claimInterface) &&
              libUsbBind(library, "libusb_bulk_transfer", c->bulkTransfer) &&
              libUsbBind(library, "libusb_clear_halt", c->clearHalt) &&
              libUsbBind(library, "libusb_strerror", c->strError);
    // Nothing in the library has been called yet, so it can be unloaded before the table goes.
    if (!ok) {
        ::dlclose(library);
        delete c;
        return nullptr;
    }
    // A failed init still returns the table: the caller can tell a library that does not start
    // from one that is absent, and strError stays usable.
    c->started = c->init(&c->context) == LIBUSB_SUCCESS;
    return c;
}

// Loaded once per library name; kept for the life of the process.
LibUsbCalls* libUsbCalls(const std::string& libraryName)
{
    static std::mutex lock;
    // Allocated and never deleted, so handles and devices that close during static destruction
    // still find their table.
    static auto* loaded = new std::map<std::string, LibUsbCalls*>;
    // Held through the load as well, so two threads that ask for the same name first load it once.
    std::lock_guard guard(lock);
    auto found = loaded->find(libraryName);
    if (found == loaded->end())
        found = loaded->emplace(libraryName, libUsbLoad(libraryName)).first;
    // A failed load is stored as null too, so the same name is not tried again in this process.
    // Entries are never erased, which keeps the pointer valid after the lock is released.
    return found->second;
}

// Owns one open libusb handle and closes it on destruction. It refers to the table alone, so it
// does not depend on the backend object that led to it.
class LibUsbDeviceHandle : public DeviceHandle {
public:
    LibUsbDeviceHandle(LibUsbCalls& calls, libusb_device_handle* handle) : calls_(calls), handle_(handle)
    {
        // A kernel driver bound to the interface is set aside while we hold it.
        calls_.setAutoDetach(handle_, 1);
    }
    ~LibUsbDeviceHandle() override { calls_.close(handle_); }

    // The request value holds the descriptor type in the high byte and the index in the low one:
    // index 2 gives 0x0302. Index 0 with language 0 asks for the list of languages. The size goes
    // out as 16 bits.
    int stringDescriptor(uint8_t index, uint16_t language, uint8_t* buffer, int size) override
    {
        // libusb's own string call is inline in its header: the same request here.
        return calls_.controlTransfer(handle_, LIBUSB_ENDPOINT_IN, LIBUSB_REQUEST_GET_DESCRIPTOR,
                                      static_cast<uint16_t>((LIBUSB_DT_STRING << 8) | index), language, buffer,
                                      static_cast<uint16_t>(size), kLibUsbStringTimeoutMs);
    }
    int configuration(int& value) override { return calls_.getConfiguration(handle_, &value); }
    int setConfiguration(int value) override { return calls_.setConfiguration(handle_, value); }
    int claimInterface(int number) override { return calls_.claimInterface(handle_, number); }
    int bulkTransfer(uint8_t endpoint, uint8_t* buffer, int size, unsigned timeoutMs, int& moved) override
    {
        // Gives the caller a defined count even when the call returns before it stores one.
        moved = 0;
        return calls_.bulkTransfer(handle_, endpoint, buffer, size, &moved, timeoutMs);
    }
    int clearHalt(uint8_t endpoint) override { return calls_.clearHalt(handle_, endpoint); }

private:
    LibUsbCalls& calls_;
    libusb_device_handle* handle_;
};

// Holds its own reference to the libusb device, so it stays valid after scan has freed the list it
// came from.
class LibUsbDevice : public Device {
public:
    LibUsbDevice(LibUsbCalls& calls, libusb_device* device) : calls_(calls), device_(calls.refDevice(device))
    {
        calls_.getDeviceDescriptor(device_, &descriptor_);
        char name[32];
        // Bus 1 and address 12 give /dev/bus/usb/001/012. Both numbers are 8 bits wide, so the
        // name is 20 characters long and fits the buffer.
        std::snprintf(name, sizeof name, "/dev/bus/usb/%03u/%03u", unsigned(calls_.getBusNumber(device_)),
                      unsigned(calls_.getDeviceAddress(device_)));
        fileName_ = name;
    }
    ~LibUsbDevice() override { calls_.unrefDevice(device_); }

    uint16_t vendorId() const override { return descriptor_.idVendor; }
    uint16_t productId() const override { return descriptor_.idProduct; }
    uint8_t manufacturerIndex() const override { return descriptor_.iManufacturer; }
    uint8_t productIndex() const override { return descriptor_.iProduct; }
    uint8_t serialIndex() const override { return descriptor_.iSerialNumber; }
    std::string fileName() const override { return fileName_; }

    // Sets out only on success; on an error the caller's pointer is left as it was.
    int open(std::unique_ptr<DeviceHandle>& out) override
    {
        libusb_device_handle* handle = nullptr;
        int result = calls_.open(device_, &handle);
        if (result == LIBUSB_SUCCESS)
            out = std::make_unique<LibUsbDeviceHandle>(calls_, handle);
        return result;
    }

private:
    LibUsbCalls& calls_;
    libusb_device* device_;
    // Starts zeroed, so a descriptor that was not filled in shows manufacturer and product index
    // 0, which LibUsbPort::listDevices skips.
    libusb_device_descriptor descriptor_{};
    std::string fileName_;
};

// Keeps only the library's name. Each call looks the table up again, so all backends with the same
// name share one library and one context.
class LibUsbSystemBackend : public Backend {
public:
    explicit LibUsbSystemBackend(std::string library) : library_(std::move(library)) {}

    bool present() override { return libUsbCalls(library_) != nullptr; }

    bool start() override
    {
        LibUsbCalls* calls = libUsbCalls(library_);
        return calls != nullptr && calls->started;
    }

    int scan(std::vector<std::shared_ptr<Device>>& out) override
    {
        out.clear();
        LibUsbCalls* calls = libUsbCalls(library_);
        if (calls == nullptr || !calls->started)
            return LIBUSB_ERROR_NOT_SUPPORTED;
        libusb_device** list = nullptr;
        ssize_t count = calls->getDeviceList(calls->context, &list);
        // A negative count is a libusb error code, and there is no list to free then.
        if (count < 0)
            return static_cast<int>(count);
        for (ssize_t i = 0; i < count; ++i)
            out.push_back(std::make_shared<LibUsbDevice>(*calls, list[i]));
        // The 1 drops the list's own reference to each device. This has to follow the loop, where
        // each LibUsbDevice takes its reference; in the other order the devices could be gone
        // before they are wrapped.
        calls->freeDeviceList(list, 1);
        return LIBUSB_SUCCESS;
    }

    std::string errorText(int code) override
    {
        LibUsbCalls* calls = libUsbCalls(library_);
        // The table can exist without a started context, and the error text needs no context.
        return calls != nullptr ? calls->strError(code) : "libusb-1.0 is not available";
    }

private:
    std::string library_;
};

} // namespace

// Loads nothing yet: the first call on the returned backend does.
std::shared_ptr<Backend> libUsbBackend(const std::string& library)
{
    return std::make_shared<LibUsbSystemBackend>(library);
}

} // namespace platform::usb
