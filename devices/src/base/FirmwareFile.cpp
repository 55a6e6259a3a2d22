#include "devices/base/FirmwareFile.h"

#include <cctype>
#include <string_view>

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

FirmwareFile FirmwareFile::fromPath(const zarn::String& path)
{
    FirmwareFile file;
    file.path = path;
    const std::string full = zarn::toUtf8(path);
    constexpr std::string_view kExtension = ".bin";
    if (full.size() <= 8 || full.size() < kExtension.size() ||
        full.compare(full.size() - kExtension.size(), kExtension.size(), kExtension) != 0)
        return file;
    std::string name = zarn::toUtf8(zarn::fileName(path));
    if (name.size() > 9) {
        file.version = NumberPair(std::string_view(name).substr(name.size() - 9, 5));
        name.resize(name.size() - 9);
        while (!name.empty() && !std::isalnum(static_cast<unsigned char>(name.back())))
            name.pop_back();
    }
    file.name = std::move(name);
    return file;
}

bool isOlderFirmware(const NumberPair& a, const NumberPair& b) noexcept
{
    if (a.first() != b.first())
        return a.first() < b.first();
    if (a.second() != b.second())
        return a.second() < b.second();
    const auto isX = [](char c) { return c == 'X' || c == 'x'; };
    return isX(b.separator()) && !isX(a.separator());
}
