/*
 * Checks how the recent setup list orders, caps and reloads its entries, and which folder is kept
 * for the last setup. A fixture first points the process-wide folder overrides and the default
 * settings path into a temporary folder, so the lists and settings built in the test bodies work
 * on files there, and afterwards puts the overrides back.
 */
#include <gtest/gtest.h>

#include "files/RecentFilesList.h"
#include "settings/RecentFiles.h"
#include "settings/UserSettings.h"
#include "zarn/os/Folders.h"
#include "zarn/os/Path.h"
#include "zarn/settings/Settings.h"
#include "zarn/testing/TestSupport.h"

using vantic::settings::RecentFiles;
using zarn::String;

namespace {

// The user's folders and settings file inside a temporary folder.
class RecentFilesListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The overrides are global references shared with other tests in the process, so their old
        // values are kept for TearDown.
        previousRoaming_ = zarn::roamingOverride();
        previousDocuments_ = zarn::documentsOverride();
        zarn::roamingOverride() = folder.at("roaming");
        zarn::documentsOverride() = folder.at("documents");
        zarn::Settings::setDefaultPath(folder.at("user_settings.xml"));
    }
    void TearDown() override
    {
        zarn::Settings::setDefaultPath(String());
        zarn::roamingOverride() = previousRoaming_;
        zarn::documentsOverride() = previousDocuments_;
    }

    zarn::test::TempDir folder{"vantic-recent-list"};
    String previousRoaming_;
    String previousDocuments_;
};

TEST_F(RecentFilesListTest, EntriesAndOrder)
{
    RecentFiles recent(folder.at("recent_files.xml"));
    for (int i = 0; i < 10; ++i)
        recent.add(String(u"/s") + String::number(static_cast<long long>(i)) + u".zvs");
    // Each add goes to the front, so the first one, /s0.zvs, has moved to index 9.
    EXPECT_EQ(vantic::files::recentFileEntry(recent, 9), u"/s0.zvs");
    recent.add(u"/s10.zvs");
    EXPECT_EQ(recent.files().size(), 10u);
    EXPECT_EQ(vantic::files::recentFileEntry(recent, 9), u"/s1.zvs") << "the eleventh drops the oldest";
    EXPECT_EQ(vantic::files::recentFileEntry(recent, 10), String()) << "past the end";

    // The list runs s10, s9, s8 down to s1. Adding s8 again moves it from index 2 to 0 and shifts
    // s10 and s9 down by one, so the size stays 10.
    recent.add(u"/s8.zvs");  // third
    EXPECT_EQ(recent.files().size(), 10u);
    EXPECT_EQ(vantic::files::recentFileEntry(recent, 0), u"/s8.zvs");
    EXPECT_EQ(vantic::files::recentFileEntry(recent, 1), u"/s10.zvs");
    EXPECT_EQ(vantic::files::recentFileEntry(recent, 2), u"/s9.zvs");

    recent.add(u"/S8.zvs");
    EXPECT_EQ(vantic::files::recentFileEntry(recent, 0), u"/S8.zvs");
    EXPECT_EQ(vantic::files::recentFileEntry(recent, 1), u"/s8.zvs") << "letter case makes another entry";
}

TEST_F(RecentFilesListTest, LoadTellsTheListenersAlsoWithoutTheRootElement)
{
    vantic::settings::UserSettings settings;
    RecentFiles& recent = settings.recentFiles();
    ASSERT_EQ(recent.path(), folder.at("recent_files.xml"));
    recent.add(u"/kept.zvs");
    // The file is replaced behind the list's back, with another root element. The load takes
    // nothing from it and keeps the entry in memory, yet still signals once.
    folder.put("recent_files.xml", "<other last_file=\"/x.zvs\"/>");
    int listChanges = 0;
    int settingsChanges = 0;
    // Connected after the add above, so that its own change is not counted.
    recent.changed.connect([&] { ++listChanges; });
    settings.changed.connect([&] { ++settingsChanges; });
    vantic::files::loadRecentFiles(settings);
    EXPECT_EQ(listChanges, 1);
    EXPECT_EQ(settingsChanges, 1);
    EXPECT_EQ(recent.files(), std::vector<String>{u"/kept.zvs"});
}

TEST_F(RecentFilesListTest, LastSetupIsItsFolder)
{
    vantic::settings::UserSettings settings;
    const String file = folder.put("cars/a.vx32.zvs");
    vantic::files::setLastSetup(settings, file);
    EXPECT_EQ(settings.lastSetupFolder(), zarn::parentPath(file));
    // A folder is kept as it is, while a file gives its parent.
    vantic::files::setLastSetup(settings, folder.root());
    EXPECT_EQ(settings.lastSetupFolder(), folder.root());
    vantic::files::setLastSetup(settings, String());
    EXPECT_EQ(settings.lastSetupFolder(), folder.root());
}

} // namespace
