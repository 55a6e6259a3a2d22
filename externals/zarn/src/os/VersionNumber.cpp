#include "zarn/os/VersionNumber.h"

#include <cstdio>
#include <string>

#include "zarn/base/Format.h"

namespace zarn {

String VersionNumber::toString() const
{
    return format(u"%0.%1.%2.%3").arg(major).arg(minor).arg(release).arg(build).str();
}

VersionNumber parseVersionNumber(const String& text)
{
    int parts[4] = {0, 0, 0, 0};
    const std::string narrow = toUtf8(text);
    std::sscanf(narrow.c_str(), "%d.%d.%d.%d", &parts[0], &parts[1], &parts[2], &parts[3]);
    const auto part = [](int value) { return static_cast<uint32_t>(value); };
    return VersionNumber{part(parts[0]), part(parts[1]), part(parts[2]), part(parts[3])};
}

} // namespace zarn
