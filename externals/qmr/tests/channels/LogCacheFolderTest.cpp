// The per-user folders of the channels' cache files, in a home of the test's own.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "qmr/channels/LogChannel.h"
#include "qmr/testing/MemoryChannel.h"
#include "zarn/crypto/GostHash.h"
#include "zarn/os/Path.h"
#include "zarn/testing/TestSupport.h"

namespace qmr {
namespace {

using qmr::testing::MemoryChannel;
using qmr::testing::MemoryChannelSource;

class LogCacheFolderTest : public ::testing::Test {
protected:
    LogCacheFolderTest() : home_("HOME", folder.dir().c_str()), cache_("XDG_CACHE_HOME", nullptr) {}
    ~LogCacheFolderTest() override { setLogCachePathService({}); }

    // The digest text of the path's code units, as the folder's name begins.
    static zarn::String digestOf(const zarn::String& path)
    {
        std::vector<uint8_t> bytes;
        for (const char16_t unit : path) {
            bytes.push_back(uint8_t(unit));
            bytes.push_back(uint8_t(unit >> 8));
        }
        zarn::GostHash hash;
        hash.update(bytes.data(), bytes.size());
        uint8_t digest[zarn::GostHash::kDigestSize];
        hash.finish(digest);
        return zarn::GostHash::digestText(digest);
    }

    zarn::test::TempDir folder{"qmr-cache-folder"};
    zarn::test::ScopedEnv home_;
    zarn::test::ScopedEnv cache_;
};

TEST_F(LogCacheFolderTest, EachLogGetsAFolderOfItsOwn)
{
    EXPECT_EQ(cacheFolder(), folder.at(".cache/ZARN/VanticStudio"));
    const zarn::String log = u"/logs/day one/run 1.stf";
    const zarn::String made = logCacheFolder(log);
    EXPECT_EQ(made, zarn::joinPath(cacheFolder(), digestOf(log) + u"-run 1.stf"));
    EXPECT_TRUE(std::filesystem::is_directory(zarn::toUtf8(made)));
    // Logs of one name in other folders keep apart.
    EXPECT_NE(logCacheFolder(u"/logs/day two/run 1.stf"), made);
    EXPECT_TRUE(logCacheFolder(u"").empty());
}

TEST_F(LogCacheFolderTest, ChannelNamesNeverLeaveTheFolder)
{
    setLogCachePathService(logCacheFolder);
    MemoryChannelSource source;
    const zarn::String log = folder.at("run.stf");
    source.setFileName(log);
    const zarn::String logFolder = logCacheFolder(log);
    const struct {
        const char16_t* name;
        const char16_t* file;  // null: no cache file
    } rows[] = {
        {u"Speed", u"Speed"},
        {u"a/b:c", u"a_b_c"},
        {u"../../x", u".._.._x"},
        {u"", nullptr},
        {u".", nullptr},
        {u"..", nullptr},
    };
    for (const auto& row : rows) {
        const MemoryChannel::Ptr channel(
            new MemoryChannel(MemoryChannel::typedDefinition(row.name, SampleRate::fromMilliseconds(10)), &source));
        EXPECT_EQ(LogChannel::cacheFolder(*channel), logFolder);
        const zarn::String expected = row.file != nullptr ? zarn::joinPath(logFolder, row.file) : zarn::String();
        EXPECT_EQ(LogChannel::cacheFilePath(*channel), expected) << zarn::toUtf8(zarn::String(row.name));
    }
    // A NUL would end the path at "..": it becomes an underscore.
    zarn::String nul(u"..");
    nul.push_back(u'\0');
    nul += u"x";
    const MemoryChannel::Ptr hidden(
        new MemoryChannel(MemoryChannel::typedDefinition(nul, SampleRate::fromMilliseconds(10)), &source));
    EXPECT_EQ(LogChannel::cacheFilePath(*hidden), zarn::joinPath(logFolder, u".._x"));

    // A channel without a data source, or a source without a file, has none.
    const MemoryChannel::Ptr alone = MemoryChannel::fixedRate({1.0}, 1000);
    EXPECT_TRUE(LogChannel::cacheFolder(*alone).empty());
    EXPECT_TRUE(LogChannel::cacheFilePath(*alone).empty());
    source.setFileName(u"");
    const MemoryChannel::Ptr unnamed(
        new MemoryChannel(MemoryChannel::typedDefinition(u"Speed", SampleRate::fromMilliseconds(10)), &source));
    EXPECT_TRUE(LogChannel::cacheFilePath(*unnamed).empty());
}

} // namespace
} // namespace qmr
