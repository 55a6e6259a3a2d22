#include <gtest/gtest.h>

#include <algorithm>

#include "frame/MainMenus.h"

namespace vantic::frame {
namespace {

std::vector<zarn::String> mainMenuTitles(const std::vector<MenuLayout>& menus)
{
    std::vector<zarn::String> titles;
    for (const MenuLayout& menu : menus)
        titles.push_back(menu.title);
    return titles;
}

bool menuHolds(const MenuLayout& menu, const std::string& entry)
{
    return std::find(menu.entries.begin(), menu.entries.end(), entry) != menu.entries.end();
}

TEST(MainMenusTest, SevenMenusInBarOrder)
{
    const auto menus = mainMenuLayout(false, false);
    EXPECT_EQ(mainMenuTitles(menus), (std::vector<zarn::String>{u"&File", u"&Edit", u"&Screen", u"&View", u"&Tools",
                                                               u"&Configure", u"&Help"}));
    EXPECT_EQ(menus[4].entries, (std::vector<std::string>{"actions/programClock", "actions/uploadFirmware",
                                                          "actions/uniqueFonts", "actions/trackDB"}));
    EXPECT_EQ(menus[6].entries, (std::vector<std::string>{"actions/help", "actions/about", kMenuSeparator,
                                                          "actions/checkForUpdate", "actions/updateUseBetaChannel"}));
    EXPECT_EQ(exportRawEntries(), (std::vector<std::string>{"actions/exportRawSetup", "actions/exportSetupBinary"}));
}

TEST(MainMenusTest, FileMenuOrder)
{
    const auto file = mainMenuLayout(false, false).front().entries;
    const std::vector<std::string> expected{
        "actions/fileNew",           "actions/fileOpen",          kMenuSeparator,
        kRecentFilesSubmenu,         kMenuSeparator,              "actions/fileSave",
        "actions/fileSaveAs",        "actions/fileSaveNewVersion", kMenuSeparator,
        "actions/fileConvertSetup",  kMenuSeparator,              "actions/uploadToDisplay",
        "actions/downloadFromDisplay", "actions/exportLockedSetup", "actions/exportLoggerSetup",
        kExportRawSubmenu,           kMenuSeparator,              "actions/exportXml",
        "actions/importXml",         kMenuSeparator,              "actions/lockLayout",
        kMenuSeparator,              "actions/audit",             "actions/editOpalite",
        kMenuSeparator,              "actions/exit"};
    EXPECT_EQ(file, expected);
}

TEST(MainMenusTest, HelpGenerationLeavesOutTheStoreEditorOnly)
{
    const auto normal = mainMenuLayout(false, false).front();
    const auto helpGeneration = mainMenuLayout(true, false).front();
    EXPECT_FALSE(menuHolds(helpGeneration, "actions/editOpalite"));
    auto expected = normal.entries;
    std::erase(expected, std::string("actions/editOpalite"));
    EXPECT_EQ(helpGeneration.entries, expected);
}

TEST(MainMenusTest, TheTestUpdateCheckNeedsItsAddress)
{
    EXPECT_FALSE(menuHolds(mainMenuLayout(false, false).back(), "actions/checkForUpdateTest"));
    EXPECT_EQ(mainMenuLayout(false, true).back().entries.back(), "actions/checkForUpdateTest");
}

} // namespace
} // namespace vantic::frame
