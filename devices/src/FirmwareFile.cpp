#include "devices/FirmwareFile.h"

#include <cctype>

#include "zarn/os/Path.h"

FirmwareFileName FirmwareFileName::parse(const zarn::String& path)
{
    FirmwareFileName result;
    const std::string full = zarn::toUtf8(path);
    if (full.size() <= 8)
        return result;
    const std::string name = zarn::toUtf8(zarn::fileName(path));
    constexpr std::string_view kExtension = ".bin";
    if (name.size() <= 9 || name.compare(name.size() - kExtension.size(), kExtension.size(), kExtension) != 0)
        return result;
    const std::string version = name.substr(name.size() - 9, 5);
    if (NumberPair(version).isValid() && std::isdigit(static_cast<unsigned char>(version[0])) &&
        std::isdigit(static_cast<unsigned char>(version[4])))
        result.version = version;
    std::string model = name.substr(0, name.size() - 9);
    while (!model.empty() && !std::isalnum(static_cast<unsigned char>(model.back())))
        model.pop_back();
    result.model = std::move(model);
    return result;
}
