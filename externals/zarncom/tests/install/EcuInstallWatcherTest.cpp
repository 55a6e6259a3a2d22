#include <filesystem>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "InstallFixture.h"
#include "zarn/os/Path.h"
#include "zarncom/install/EcuInstallWatcher.h"

namespace zarncom {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

class EcuInstallWatcherTest : public test::InstallTest {
protected:
    ~EcuInstallWatcherTest() override
    {
        if (handler_)
            handler_->stopWatcher();
    }

    zarn::String watched(const std::string& name) const { return dir.at("watched/" + name); }
    // A ZIN file put into the watched folder whole, as a finished copy lands.
    zarn::String drop(const std::string& file, const std::string& name, const std::string& version,
                      const std::string& note = {})
    {
        const zarn::String scratch = dir.put("scratch/" + file, "");
        test::writeTestZin(scratch, name, version, note);
        std::filesystem::rename(zarn::toUtf8(scratch), dir.dir() / "watched" / file);
        return watched(file);
    }
    bool posted(const std::string& text)
    {
        for (const auto& [message, level] : messages)
            if (message == text)
                return true;
        return false;
    }
    bool waitFor(const std::string& text)
    {
        return pumpUntil([&] { return posted(text); });
    }
    const EcuInstallEntry* entryFrom(const EcuInstallManifest& manifest, const zarn::String& path)
    {
        for (const auto& [name, versions] : manifest.byName)
            for (const auto& [version, entry] : versions)
                if (entry.identity.getString("OriginalPath") == zarn::toUtf8(path))
                    return &entry;
        return nullptr;
    }
};

TEST_F(EcuInstallWatcherTest, FilesPutInAreInstalledChangedOnesAgainDeletedOnesUninstalled)
{
    std::filesystem::create_directories(dir.dir() / "watched");
    const zarn::String first = drop("ECU1.ZIN", "ECU1", "1.00a");
    handler().startWatcher(dir.at("watched"));
    const std::string firstName = "ECU1-" + test::sha1Of(first) + ".zin";
    ASSERT_TRUE(waitFor("Installing ECU Definition for ECU1-1.00a: " + firstName));
    EXPECT_TRUE(logged("Auto install checking: " + zarn::toUtf8(first)));

    // Added.
    const zarn::String second = drop("ECU2.ZIN", "ECU2", "2.00a");
    const std::string secondName = "ECU2-" + test::sha1Of(second) + ".zin";
    ASSERT_TRUE(waitFor("Installing ECU Definition for ECU2-2.00a: " + secondName));
    EXPECT_EQ(handler().manifest().entryCount(), 2u);

    // Changed: installed again under its new SHA-1, in the same entry.
    drop("ECU1.ZIN", "ECU1", "1.00a", "changed");
    const std::string changedName = "ECU1-" + test::sha1Of(first) + ".zin";
    ASSERT_NE(changedName, firstName);
    ASSERT_TRUE(waitFor("Installing ECU Definition for ECU1-1.00a: " + changedName));
    EXPECT_TRUE(posted("ECU definition file modified: " + zarn::toUtf8(first)));
    {
        const EcuInstallManifest manifest = handler().manifest();
        EXPECT_EQ(manifest.entryCount(), 2u);
        const EcuInstallEntry* entry = entryFrom(manifest, first);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(zarn::toUtf8(entry->fileName), changedName);
    }

    // Deleted.
    std::filesystem::remove(dir.dir() / "watched/ECU2.ZIN");
    ASSERT_TRUE(waitFor("Uninstalling deleted ECU definition: " + zarn::toUtf8(second)));
    ASSERT_TRUE(waitFor("Un-installing ECU Definition for ECU2-2.00a: " + secondName));
    {
        const EcuInstallManifest manifest = handler().manifest();
        EXPECT_EQ(manifest.entryCount(), 1u);
        EXPECT_EQ(entryFrom(manifest, second), nullptr);
        EXPECT_NE(entryFrom(manifest, first), nullptr);
    }
    // The installed copy stays.
    EXPECT_TRUE(zarn::pathExists(definition(secondName)));

    // Stopped.
    EcuInstallWatcher* watcher = handler().watcher();
    ASSERT_NE(watcher, nullptr);
    watcher->stop();
    ASSERT_TRUE(pumpUntil([&] { return watcher->hasEnded(); }));
    EXPECT_TRUE(logged("Auto install exited normally"));
}

TEST_F(EcuInstallWatcherTest, ARenamedFileKeepsItsInstallation)
{
    std::filesystem::create_directories(dir.dir() / "watched");
    handler().startWatcher(dir.at("watched"));
    for (int i = 0; i < 100; ++i)
        drop("W" + std::to_string(i) + ".ZIN", "W" + std::to_string(i), "1.00a");
    ASSERT_TRUE(pumpUntil([&] { return handler().manifest().entryCount() == 100; }));

    std::filesystem::rename(dir.dir() / "watched/W8.ZIN", dir.dir() / "watched/W8-renamed.ZIN");
    const zarn::String renamed = watched("W8-renamed.ZIN");
    ASSERT_TRUE(pumpUntil([&] { return entryFrom(handler().manifest(), renamed) != nullptr; }));
    {
        const EcuInstallManifest manifest = handler().manifest();
        EXPECT_EQ(manifest.entryCount(), 100u);
        EXPECT_EQ(entryFrom(manifest, watched("W8.ZIN")), nullptr);
        EXPECT_EQ(entryFrom(manifest, renamed)->identity.nameRaw(), "W8");
    }
    EXPECT_FALSE(posted("Uninstalling deleted ECU definition: " + zarn::toUtf8(watched("W8.ZIN"))));

    // The installation now belongs to the new name: deleting it uninstalls.
    std::filesystem::remove(dir.dir() / "watched/W8-renamed.ZIN");
    ASSERT_TRUE(waitFor("Uninstalling deleted ECU definition: " + zarn::toUtf8(renamed)));
    ASSERT_TRUE(pumpUntil([&] { return handler().manifest().entryCount() == 99; }));
    EXPECT_EQ(entryFrom(handler().manifest(), renamed), nullptr);
}

TEST_F(EcuInstallWatcherTest, AChangedFileWithoutIdentityLeavesNoStaleEntry)
{
    std::filesystem::create_directories(dir.dir() / "watched");
    dir.put("scratch/ENGINE.a2l", "one");
    std::filesystem::rename(dir.dir() / "scratch/ENGINE.a2l", dir.dir() / "watched/ENGINE.a2l");
    handler().startWatcher(dir.at("watched"));
    ASSERT_TRUE(pumpUntil([&] { return handler().manifest().entryCount() == 1; }));

    dir.put("scratch/ENGINE.a2l", "two");
    std::filesystem::rename(dir.dir() / "scratch/ENGINE.a2l", dir.dir() / "watched/ENGINE.a2l");
    ASSERT_TRUE(waitFor("ECU definition file modified: " + zarn::toUtf8(watched("ENGINE.a2l"))));
    ASSERT_TRUE(pumpUntil([&] {
        const EcuInstallManifest manifest = handler().manifest();
        const EcuInstallEntry* entry = entryFrom(manifest, watched("ENGINE.a2l"));
        return manifest.entryCount() == 1 && entry &&
               entry->identity.getString("FileSha1") == test::sha1Of(watched("ENGINE.a2l"));
    }));
}

TEST_F(EcuInstallWatcherTest, TheFirstRunDropsInstallationsWhoseFileWent)
{
    const EcuInstallEntry gone = install(zinSource("GONE.ZIN", "GONE", "1.00a"));
    zarn::deleteFile(definition(zarn::toUtf8(gone.fileName)));
    std::filesystem::create_directories(dir.dir() / "watched");
    handler().startWatcher(dir.at("watched"));
    ASSERT_TRUE(pumpUntil([&] { return handler().manifest().entryCount() == 0; }));
    EXPECT_TRUE(waitFor("Removing missing ECU Definition installation for GONE-1.00a, " +
                        zarn::toUtf8(definition(zarn::toUtf8(gone.fileName)))));
}

TEST_F(EcuInstallWatcherTest, AFolderThatCannotBeWatchedEndsTheThreadWithItsReason)
{
    handler().startWatcher(dir.at("missing"));
    ASSERT_TRUE(waitFor("ECU definition installer exited due to exception: Invalid find handle"));
    ASSERT_TRUE(pumpUntil([&] { return handler().watcher()->hasEnded(); }));
}

TEST_F(EcuInstallWatcherTest, DestroyingTheHandlerStopsItsWatcher)
{
    std::filesystem::create_directories(dir.dir() / "watched");
    handler().startWatcher(dir.at("watched"));
    EcuInstallWatcher* watcher = handler().watcher();
    ASSERT_TRUE(pumpUntil([&] { return watcher->isRunning(); }));
    handler_.reset();
    pump();
    EXPECT_TRUE(pumpUntil([&] { return logged("Auto install exited normally"); }));
}

} // namespace
} // namespace zarncom
