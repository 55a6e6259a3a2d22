#include "devices/base/BinarySize.h"

#include "zarn/base/Format.h"

zarn::String formatBinarySize(uint64_t bytes)
{
    constexpr uint64_t kKiB = 1024;
    constexpr uint64_t kMiB = kKiB * 1024;
    constexpr uint64_t kGiB = kMiB * 1024;
    constexpr uint64_t kTiB = kGiB * 1024;
    if (bytes < kKiB)
        return zarn::translate(u"%0 B").arg(bytes).str();
    const auto scaled = [bytes](const char16_t* format, uint64_t unit) {
        return zarn::translate(format)
            .arg(zarn::doubleArg(static_cast<double>(bytes) / static_cast<double>(unit), 'f', 2))
            .str();
    };
    if (bytes < kMiB)
        return scaled(u"%0 KiB", kKiB);
    if (bytes < kGiB)
        return scaled(u"%0 MiB", kMiB);
    if (bytes < kTiB)
        return scaled(u"%0 GiB", kGiB);
    return scaled(u"%0 TiB", kTiB);
}
