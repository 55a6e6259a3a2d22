/*
 * Watches udev and the mount table on a service thread and passes each finding to the GUI thread.
 * start opens the descriptors, takes a first reading of the mounts and launches the thread, which
 * sleeps in poll until a source or the wake descriptor stirs. Findings travel as posted calls that
 * share a small target object; stop clears its notifier, so calls still queued do nothing. start
 * and stop belong to the GUI thread, which lets the target work without a lock.
 */
#include <fcntl.h>
#include <libudev.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/devicewatch/DeviceEventSource.h"
#include "platform/devicewatch/DeviceNotifier.h"
#include "platform/devicewatch/MountTable.h"
#include "platform/devicewatch/UdevUsbEvent.h"
#include "zarn/base/Logger.h"
#include "zarn/thread/MessageDelegateServer.h"

namespace zarn {

DeviceEventSource::~DeviceEventSource() = default;

namespace {

// The USB device interface class, the one the system's notification names
// for a whole USB device.
const Uuid& systemSourceUsbDeviceClass()
{
    // Built on first use; the language makes that initialisation thread-safe.
    static const Uuid cls = uuidFromString("a5dcbf10-6530-11d2-901f-00c04fb951ed");
    return cls;
}

// Shared with the posted calls; only the GUI thread reads or clears it.
struct SystemSourceTarget {
    DeviceNotifier* notifier = nullptr;
};

class SystemDeviceEventSource final : public DeviceEventSource {
public:
    // A std::thread destroyed while still joinable ends the program, so the thread is stopped here
    // at the latest.
    ~SystemDeviceEventSource() override { stop(); }

    void start(DeviceNotifier& notifier) override
    {
        stop();
        // A new target for each start: calls left over from an earlier run hold the old, cleared
        // one and cannot reach the new notifier.
        target_ = std::make_shared<SystemSourceTarget>();
        target_->notifier = &notifier;
        wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (wake_ < 0) {
            logging::error("DeviceEventSource::start: eventfd failed: ", fromUtf8(std::strerror(errno)));
            return;
        }
        openUdev();
        // This descriptor serves only for polling; the contents are read through a fresh one each
        // time.
        mountFd_ = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
        if (mountFd_ < 0)
            logging::warning("DeviceEventSource::start: the mount table cannot be watched: ",
                             fromUtf8(std::strerror(errno)));
        // Read after the descriptor is open. A mount made between the two steps wakes the thread
        // for an empty difference, while the reverse order could miss it.
        mounts_ = readMountTable();
        // Started last, because the thread uses the members set above without a lock.
        thread_ = std::thread([this] { run(); });
    }

    void stop() override
    {
        // Calls already posted find no notifier; the pointer itself is reset
        // only once the thread that copies it into each call has ended.
        if (target_)
            target_->notifier = nullptr;
        if (thread_.joinable()) {
            const uint64_t one = 1;
            // Ends the poll, which has no timeout. The counter is not read back, so the descriptor
            // stays readable and the wake-up cannot be missed.
            [[maybe_unused]] const ssize_t written = ::write(wake_, &one, sizeof one);
            thread_.join();
        }
        target_.reset();
        // Only after the join, since the thread reads from the monitor and polls the descriptors.
        if (monitor_ != nullptr)
            udev_monitor_unref(monitor_);
        if (udev_ != nullptr)
            udev_unref(udev_);
        monitor_ = nullptr;
        udev_ = nullptr;
        for (int* fd : {&wake_, &mountFd_})
            if (*fd >= 0) {
                ::close(*fd);
                *fd = -1;
            }
    }

private:
    void openUdev()
    {
        udev_ = udev_new();
        // The "udev" source sends events after the udev daemon has handled them, so they carry the
        // properties its rules added.
        if (udev_ != nullptr)
            monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
        // The filter goes in before receiving is enabled, so events of other subsystems do not
        // queue up first.
        if (monitor_ == nullptr || udev_monitor_filter_add_match_subsystem_devtype(monitor_, "usb", "usb_device") < 0 ||
            udev_monitor_enable_receiving(monitor_) < 0) {
            logging::warning("DeviceEventSource::start: no udev monitor; USB displays are found on refresh only");
            if (monitor_ != nullptr)
                udev_monitor_unref(monitor_);
            monitor_ = nullptr;
        }
    }

    template <typename F>
    void deliver(F call)
    {
        // Runs on the service thread and copies the shared pointer, so the target outlives a stop
        // that comes before the call. The notifier is tested only when the call runs.
        MessageDelegateServer::instance().postCall([target = target_, call = std::move(call)]() mutable {
            if (target->notifier != nullptr)
                call(*target->notifier);
        });
    }

    void run()
    {
        for (;;) {
            // poll ignores a negative descriptor, so a half that could not be set up simply stays
            // silent. The mount table is always readable and reports changes as POLLPRI, so
            // waiting for POLLIN would make the loop spin.
            pollfd fds[3] = {{wake_, POLLIN, 0},
                             {monitor_ != nullptr ? udev_monitor_get_fd(monitor_) : -1, POLLIN, 0},
                             {mountFd_, POLLPRI, 0}};
            if (::poll(fds, 3, -1) < 0) {
                if (errno == EINTR)
                    continue;
                logging::error("DeviceEventSource: poll failed: ", fromUtf8(std::strerror(errno)));
                return;
            }
            // Tested first, so a stop wins over events waiting at the same time.
            if (fds[0].revents != 0)
                return;
            if (fds[1].revents & POLLIN)
                readUdev();
            if (fds[2].revents & (POLLPRI | POLLERR))
                readMounts();
        }
    }

    void readUdev()
    {
        udev_device* device = udev_monitor_receive_device(monitor_);
        if (device == nullptr)
            return;
        UdevProperties properties;
        for (udev_list_entry* entry = udev_device_get_properties_list_entry(device);
             entry != nullptr && properties.size() < kUdevMaxProperties; entry = udev_list_entry_get_next(entry)) {
            const char* value = udev_list_entry_get_value(entry);
            properties.emplace_back(udev_list_entry_get_name(entry), value != nullptr ? value : "");
        }
        // The names and values belong to the device, so it is released only after they have been
        // copied.
        udev_device_unref(device);
        const std::optional<UdevUsbEvent> usb = readUdevUsbEvent(properties);
        if (!usb)
            return;
        DeviceNotifier::InterfaceEvent event;
        event.devicePath = fromUtf8(usb->devicePath);
        event.interfaceClass = systemSourceUsbDeviceClass();
        // readUdevUsbEvent gives nothing when the ids do not parse, so they are present here.
        event.hasUsbIds = true;
        event.vendorId = usb->vendorId;
        event.productId = usb->productId;
        // The event is captured by value, as the call runs after this function has returned.
        if (usb->added)
            deliver([event](DeviceNotifier& n) { n.handleInterfaceArrival(event); });
        else
            deliver([event](DeviceNotifier& n) { n.handleInterfaceRemoval(event); });
    }

    void readMounts()
    {
        std::vector<MountEntry> now = readMountTable();
        // Only the two readings are compared, so a medium mounted and unmounted between them goes
        // unnoticed.
        for (MountChange& change : diffMountTables(mounts_, now)) {
            String point = fromUtf8(change.mountPoint);
            if (change.mounted)
                deliver([point](DeviceNotifier& n) { n.handleMountArrival(point); });
            else
                deliver([point](DeviceNotifier& n) { n.handleMountRemoval(point); });
        }
        // Becomes the baseline for the next wake-up, once the comparison with the old one is done.
        mounts_ = std::move(now);
    }

    std::shared_ptr<SystemSourceTarget> target_;
    std::thread thread_;
    int wake_ = -1;
    int mountFd_ = -1;
    udev* udev_ = nullptr;
    udev_monitor* monitor_ = nullptr;
    // The service thread's last reading.
    std::vector<MountEntry> mounts_;
};

} // namespace

std::unique_ptr<DeviceEventSource> makeSystemDeviceEventSource()
{
    return std::make_unique<SystemDeviceEventSource>();
}

} // namespace zarn
