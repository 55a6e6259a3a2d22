#include "devices/base/FirmwareFile.h"

#include <cctype>
#include <string_view>

#include "zarn/os/Path.h"

namespace {

bool isAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

bool isAsciiAlnum(char16_t c)
{
    return isAsciiDigit(c) || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

} // namespace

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

namespace Display {

FirmwareFile FirmwareFile::fromPath(const zarn::String& path)
{
    FirmwareFile file;
    file.path = path;
    file.version = NumberPair(std::string_view{});
    if (path.size() <= 8 || zarn::extensionNoDot(path) != u"bin")
        return file;
    // Cut by characters, not by the bytes of the narrow form.
    zarn::String name = zarn::fileName(path);
    if (name.size() > 9) {
        const std::string version = zarn::toUtf8(name.mid(name.size() - 9, 5));
        name.resize(name.size() - 9);
        while (!name.empty() && !isAsciiAlnum(name.back()))
            name.pop_back();
        // NumberPair skips text before the first digit; a version must start with one.
        if (!version.empty() && isAsciiDigit(version.front()))
            file.version = NumberPair(version);
    }
    file.name = zarn::wideToMultiByte(zarn::kAnsiCodePage, name.data(), name.size());
    return file;
}

} // namespace Display

bool isOlderFirmware(const NumberPair& a, const NumberPair& b) noexcept
{
    if (a.first() != b.first())
        return a.first() < b.first();
    if (a.second() != b.second())
        return a.second() < b.second();
    const auto isX = [](char c) { return c == 'X' || c == 'x'; };
    return isX(b.separator()) && !isX(a.separator());
}
