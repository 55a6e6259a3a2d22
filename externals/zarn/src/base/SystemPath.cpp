#include "zarn/base/SystemPath.h"

#include <cerrno>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"

namespace zarn {

bool isSystemPath(std::string_view utf8Path)
{
    if (utf8Path.find('\0') == std::string_view::npos)
        return true;
    errno = EINVAL;
    return false;
}

std::optional<std::string> systemPath(const String& path)
{
    std::string utf8 = toUtf8(path);
    if (!isSystemPath(utf8))
        return std::nullopt;
    return utf8;
}

std::string checkedSystemPath(const String& path)
{
    std::optional<std::string> utf8 = systemPath(path);
    if (utf8)
        return std::move(*utf8);
    String shown;
    for (const char16_t c : path)
        shown += c == u'\0' ? String(u"\\0") : String(1, c);
    throw WinApiException(translate(u"The path '%0' holds a NUL character").arg(shown), winerror::kInvalidName);
}

} // namespace zarn
