#include "zarn/os/VersionNumber.h"

#include "zarn/base/Format.h"

namespace zarn {

String VersionNumber::toString() const
{
    return format(u"%0.%1.%2.%3").arg(major).arg(minor).arg(release).arg(build).str();
}

} // namespace zarn
