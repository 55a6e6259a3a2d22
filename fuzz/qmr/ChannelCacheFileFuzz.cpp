// Loads a channel cache file made of arbitrary bytes. The first byte picks
// the form: even, a good header (the log file's time, the version, the
// channel's own settings digest) followed by the remaining bytes, so the
// statistics and envelope are read; odd, the remaining bytes alone. A load
// must not crash, throw or allocate by the file's numbers; a load that
// succeeds leaves an envelope no longer than the largest the file may give.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "qmr/channels/LogChannel.h"
#include "qmr/testing/MemoryChannel.h"
#include "zarn/base/String.h"
#include "zarn/os/Files.h"
#include "zarn/os/Path.h"

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

struct CacheFixture {
    CacheFixture()
    {
        std::string pattern = zarn::toUtf8(zarn::getTempPath()) + "channel-cache-fuzz-XXXXXX";
        require(::mkdtemp(pattern.data()) != nullptr);
        folder = zarn::fromUtf8(pattern);
        logPath = zarn::joinPath(folder, u"run.stf");
        const char log[] = "log";
        require(zarn::writeFileBytes(logPath, log, sizeof log));
        cacheFolder = zarn::joinPath(folder, u"cache");
        require(zarn::createDirectories(cacheFolder));
        cachePath = zarn::joinPath(cacheFolder, u"Speed");
        const zarn::String served = cacheFolder;
        qmr::setLogCachePathService([served](const zarn::String&) { return served; });
        source.setFileName(logPath);
        definition = qmr::testing::MemoryChannel::typedDefinition(u"Speed", qmr::SampleRate::fromMilliseconds(10));
        definition->setFlag(qmr::ChannelSettings::kOwnData, false);
        stamp = zarn::fileTimeOrZero(logPath);
        require(stamp != 0);
        digest = zarn::toAnsi(definition->settingsDigest());
    }

    zarn::String folder;
    zarn::String logPath;
    zarn::String cacheFolder;
    zarn::String cachePath;
    qmr::testing::MemoryChannelSource source;
    qmr::LogChannelInfo::Ptr definition;
    uint64_t stamp = 0;
    std::string digest;
};

CacheFixture& fixture()
{
    // Left to the end of the process, which takes its folder with it.
    static CacheFixture* instance = [] {
        auto* made = new CacheFixture;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(zarn::toUtf8(fixture().folder), ignored);
        });
        return made;
    }();
    return *instance;
}

void appendLe(std::vector<uint8_t>& out, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    CacheFixture& f = fixture();
    std::vector<uint8_t> file;
    if ((data[0] & 1) == 0) {
        appendLe(file, f.stamp, 8);
        appendLe(file, 8, 4);
        appendLe(file, f.digest.size(), 4);
        file.insert(file.end(), f.digest.begin(), f.digest.end());
    }
    file.insert(file.end(), data + 1, data + size);
    require(zarn::writeFileBytes(f.cachePath, file.data(), file.size()));

    // A fresh channel each time, with a definition of the same digest.
    const qmr::testing::MemoryChannel::Ptr channel(new qmr::testing::MemoryChannel(f.definition->clone(), &f.source));
    const uint32_t versionBefore = channel->envelopeVersion();
    const int32_t dataChanges = f.source.dataChanges.load();
    const bool loaded = channel->loadCachedLimits();
    require(channel->envelopeVersion() == versionBefore);
    require(f.source.dataChanges.load() == dataChanges);
    if (loaded) {
        require(channel->getInfo()->viewRange.low <= channel->getInfo()->viewRange.high ||
                channel->getInfo()->viewRange.low != channel->getInfo()->viewRange.low ||
                channel->getInfo()->viewRange.high != channel->getInfo()->viewRange.high);
        const uint64_t room = file.size() / 8;
        std::vector<qmr::EnvelopeEntry> out(size_t(room) + 1);
        require(channel->readEnvelope(0, out.data(), out.size()) <= room);
    }
    return 0;
}
