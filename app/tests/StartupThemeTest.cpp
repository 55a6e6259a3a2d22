#include <gtest/gtest.h>

#include <filesystem>

#include "startup/StartupTheme.h"
#include "zarn/testing/TestSupport.h"

namespace {

struct StartupThemeCase {
    const char* name;
    const char* content;  // null: no file
    bool dark;
    bool error;
};

} // namespace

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
