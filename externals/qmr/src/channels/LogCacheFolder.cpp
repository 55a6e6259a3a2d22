// The per-user folders of the channels' cache files.
#include <cstdint>
#include <vector>

#include "qmr/channels/LogChannel.h"
#include "zarn/crypto/GostHash.h"
#include "zarn/os/Files.h"
#include "zarn/os/Folders.h"
#include "zarn/os/Path.h"

namespace qmr {

zarn::String cacheFolder()
{
    return zarn::commonFolder();
}

zarn::String logCacheFolder(const zarn::String& logFile)
{
    // An empty path gives an empty name and creates no folder.
    if (logFile.empty())
        return {};
    std::vector<uint8_t> bytes;
    bytes.reserve(logFile.size() * 2);
    // Units go in low byte first whatever the machine's byte order: 0x0041 is hashed as 41 00.
    for (const char16_t unit : logFile) {
        bytes.push_back(uint8_t(unit & 0xFF));
        bytes.push_back(uint8_t(unit >> 8));
    }
    zarn::GostHash hash;
    hash.update(bytes.data(), bytes.size());
    uint8_t digest[zarn::GostHash::kDigestSize];
    hash.finish(digest);
    // The digest covers the whole path, so logs of the same file name in different folders get
    // separate cache folders.
    zarn::String name = zarn::GostHash::digestText(digest);
    name += u"-";
    name += zarn::fileName(logFile);
    const zarn::String folder = zarn::joinPath(cacheFolder(), name);
    zarn::createDirectories(folder);
    return folder;
}

} // namespace qmr
