#pragma once
// What a udev event of a USB device says, read from its properties (the
// uevent's KEY=value pairs). Events of anything but a whole USB device, and
// ids that do not parse, give nothing.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zarn {

using UdevProperties = std::vector<std::pair<std::string, std::string>>;

struct UdevUsbEvent {
    bool added = false;
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    // The device node, or the kernel's device path when there is none.
    std::string devicePath;
    std::string serial;
};

inline constexpr std::size_t kUdevMaxProperties = 512;
inline constexpr std::size_t kUdevMaxValueLength = 4096;

// "add" and "remove" of a "usb_device" in the "usb" subsystem. The ids come
// from PRODUCT ("vvvv/pppp/bcd", hexadecimal), which the kernel sends on
// removal too, else from ID_VENDOR_ID and ID_MODEL_ID.
std::optional<UdevUsbEvent> readUdevUsbEvent(const UdevProperties& properties);
// KEY=value lines (NUL or line feed separated), as a uevent or `udevadm
// monitor --property` prints them; bounded by the limits above.
UdevProperties parseUdevProperties(std::string_view text);

} // namespace zarn
