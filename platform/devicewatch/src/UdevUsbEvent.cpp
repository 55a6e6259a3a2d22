#include "platform/devicewatch/UdevUsbEvent.h"

#include <algorithm>
#include <charconv>

namespace zarn {

namespace {

std::string_view udevProperty(const UdevProperties& properties, std::string_view key)
{
    for (const auto& [name, value] : properties)
        if (name == key)
            return value;
    return {};
}

bool udevHex16(std::string_view text, uint16_t& out)
{
    if (text.empty() || text.size() > 4)
        return false;
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (error != std::errc() || end != text.data() + text.size())
        return false;
    out = static_cast<uint16_t>(value);
    return true;
}

} // namespace

std::optional<UdevUsbEvent> readUdevUsbEvent(const UdevProperties& properties)
{
    const std::string_view action = udevProperty(properties, "ACTION");
    if ((action != "add" && action != "remove") || udevProperty(properties, "SUBSYSTEM") != "usb" ||
        udevProperty(properties, "DEVTYPE") != "usb_device")
        return std::nullopt;
    UdevUsbEvent event;
    event.added = action == "add";
    const std::string_view product = udevProperty(properties, "PRODUCT");
    bool parsed = false;
    if (const std::size_t slash = product.find('/'); slash != std::string_view::npos) {
        const std::string_view rest = product.substr(slash + 1);
        parsed = udevHex16(product.substr(0, slash), event.vendorId) &&
                 udevHex16(rest.substr(0, rest.find('/')), event.productId);
    }
    if (!parsed && !(udevHex16(udevProperty(properties, "ID_VENDOR_ID"), event.vendorId) &&
                     udevHex16(udevProperty(properties, "ID_MODEL_ID"), event.productId)))
        return std::nullopt;
    std::string_view path = udevProperty(properties, "DEVNAME");
    if (path.empty())
        path = udevProperty(properties, "DEVPATH");
    event.devicePath = path;
    event.serial = udevProperty(properties, "ID_SERIAL_SHORT");
    return event;
}

UdevProperties parseUdevProperties(std::string_view text)
{
    UdevProperties properties;
    std::size_t start = 0;
    while (start < text.size() && properties.size() < kUdevMaxProperties) {
        std::size_t end = text.find_first_of(std::string_view("\n\0", 2), start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        const std::size_t equals = line.find('=');
        if (equals == 0 || equals == std::string_view::npos)
            continue;
        properties.emplace_back(line.substr(0, equals),
                                line.substr(equals + 1, std::min(line.size() - equals - 1, kUdevMaxValueLength)));
    }
    return properties;
}

} // namespace zarn
