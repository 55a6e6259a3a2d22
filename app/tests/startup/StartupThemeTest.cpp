#include <gtest/gtest.h>

#include <filesystem>

#include "startup/StartupTheme.h"
#include "zarn/base/Exception.h"
#include "zarn/settings/ThemeSettings.h"
#include "zarn/testing/TestSupport.h"

namespace {

struct StartupThemeCase {
    const char* name;
    const char* content;  // null: no file
    bool dark;
    bool error;
};

} // namespace

// Start-up reads the theme twice (before any window, then for the settings):
// a damaged file is kept aside once.
TEST(StartupThemeTest, ADamagedFileLeavesOneCopy)
{
    zarn::test::TempDir folder{"startup-theme"};
    const std::string damaged = "<settings><kvp>{&quot;theme/dark&quot;:false}";
    const zarn::String path = folder.put("theme.xml", damaged);
    EXPECT_FALSE(readStartupTheme(path).error.empty());
    EXPECT_THROW(zarn::ThemeSettings{path}, zarn::Exception);
    EXPECT_FALSE(readStartupTheme(path).error.empty());
    EXPECT_EQ(folder.get("theme.xml.unreadable"), damaged);
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.dir()))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 2u) << "theme.xml and one copy";
}

// The theme store is read softly: whatever is wrong with it, the program starts, dark.
TEST(StartupThemeTest, ThemeFromTheStore)
{
    const StartupThemeCase cases[] = {
        {"missing", nullptr, true, false},
        {"light", "<?xml version=\"1.0\"?><settings><kvp>{&quot;theme/dark&quot;:false}</kvp></settings>", false,
         false},
        {"dark", "<?xml version=\"1.0\"?><settings><kvp>{&quot;theme/dark&quot;:true}</kvp></settings>", true, false},
        {"no flag", "<?xml version=\"1.0\"?><settings><kvp>{}</kvp></settings>", true, false},
        {"damaged", "<settings><kvp>{&quot;theme/dark&quot;:false}", true, true},
        {"binary", "\x01\x02\xff", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zarn::test::TempDir folder{"startup-theme"};
        const zarn::String path = c.content ? folder.put("theme.xml", c.content) : folder.at("theme.xml");
        const StartupTheme theme = readStartupTheme(path);
        EXPECT_EQ(theme.dark, c.dark);
        EXPECT_EQ(!theme.error.empty(), c.error) << zarn::toUtf8(theme.error);
        if (c.error) {
            // What could not be read is kept aside, and the file itself is left alone.
            EXPECT_EQ(folder.get("theme.xml.unreadable"), c.content);
            EXPECT_EQ(folder.get("theme.xml"), c.content);
        } else {
            EXPECT_FALSE(std::filesystem::exists(folder.file("theme.xml.unreadable")));
        }
    }
}
