#include "devices/base/DeviceInfoFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "zarn/base/Unicode.h"
#include "zarn/os/UniqueFd.h"
#include "zarn/text/NumberText.h"

namespace Display {

namespace {

// Leading digits count; text that starts with no number, or one too large
// for 32 bits, reads as 0.
uint32_t readUnsigned(const zarn::String& value)
{
    bool ok = false;
    const uint32_t number = value.toUInt(&ok);
    return ok ? number : 0;
}

double readDouble(const zarn::String& value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? number : 0.0;
}

bool readBool(const zarn::String& value)
{
    bool ok = false;
    const bool flag = zarn::stringToBool(value, &ok);
    return ok && flag;
}

void applyLine(DeviceInfoFile& info, const zarn::String& line)
{
    const size_t colon = line.find(u':');
    if (colon == zarn::String::npos)
        return;
    // The key keeps any blanks around it: "odometer :" is no odometer line.
    const zarn::String key = zarn::toLower(line.mid(0, colon));
    const zarn::String value = zarn::trim(line.mid(colon + 1));
    if (key == u"version")
        info.version = value;
    else if (key == u"serial")
        info.serial = value;
    else if (key == u"boot")
        info.boot = value;
    else if (key == u"logging_version")
        info.loggingVersion = readUnsigned(value);
    else if (key == u"page_size")
        info.pageSize = readUnsigned(value);
    else if (key == u"ecc_size")
        info.eccSize = readUnsigned(value);
    else if (key == u"life_timer")
        info.lifeTimer = readUnsigned(value);
    else if (key == u"odometer")
        info.odometer = readDouble(value);
    else if (key == u"vectorfont") {
        info.vectorFont = readBool(value);
        info.vectorFontKnown = true;
    } else if (key == u"oem_serial")
        info.oemSerial = value;
}

} // namespace

DeviceInfoFile parseDeviceInfoFile(std::string_view bytes)
{
    DeviceInfoFile info;
    bool first = true;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        const size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
        if (end == std::string_view::npos)
            end = bytes.size();
        // Files written on Windows end their lines with CR LF.
        if (end > start && bytes[end - 1] == '\r')
            --end;
        zarn::String line;
        zarn::utf8::appendUtf16(line, bytes.substr(start, end - start), zarn::utf8::OnInvalid::Replace);
        if (first) {
            info.name = std::move(line);
            first = false;
        } else {
            applyLine(info, line);
        }
        start = next;
    }
    return info;
}

DeviceInfoFile readDeviceInfoFile(const zarn::String& path)
{
    // Non-blocking, so that a pipe or device put in the file's place cannot
    // hold the caller; only a regular file is read.
    const zarn::UniqueFd fd(::open(zarn::toUtf8(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!fd)
        return {};
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return {};

    // One byte more than the limit tells whether the file goes on past it.
    std::string bytes(kDeviceInfoFileMaxSize + 1, '\0');
    size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = ::read(fd.get(), bytes.data() + filled, bytes.size() - filled);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return {};
        }
        if (got == 0)
            break;
        filled += static_cast<size_t>(got);
    }
    bytes.resize(filled);
    if (filled > kDeviceInfoFileMaxSize) {
        // A line cut at the limit could read as a different value: keep whole lines only.
        const size_t lastNewline = bytes.rfind('\n', kDeviceInfoFileMaxSize - 1);
        bytes.resize(lastNewline == std::string::npos ? 0 : lastNewline + 1);
    }
    return parseDeviceInfoFile(bytes);
}

} // namespace Display
