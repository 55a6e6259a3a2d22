/*
 * Checks the pictures and type names the desktop gives for paths, and the pair of bitmaps built
 * from a file extension alone. The first test works on a temporary folder and on paths that do not
 * exist; the second needs no files.
 */
#include "zarn/gui/wx/icons/ShellIcons.h"

#include <gtest/gtest.h>

#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/icons/IconSourceBitmaps.h"
#include "zarn/os/ShellPath.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

class ShellIconsTest : public test::WxAppTest<> {};

// The pictures come from the machine's theme and MIME data: only their
// presence and size are this code's.
TEST_F(ShellIconsTest, ItemsGetAnIconOfTheAskedSizeAndAType)
{
    test::TempDir dir;
    const String folder = dir.root();
    const String file = dir.put("notes.txt");
    const String bare = dir.put("README");

    // The root and a path that does not exist must get a picture too.
    for (const String& path : {folder, file, bare, String(u"/"), String(u"/no/such/thing.qqq")}) {
        SCOPED_TRACE(toUtf8(path));
        const wxBitmap small = shellIcon(path, shellicon::kSmall);
        // Without kSmall the flags ask for the large picture, 32 pixels wide instead of 16.
        const wxBitmap large = shellIcon(path, 0);
        ASSERT_TRUE(small.IsOk());
        ASSERT_TRUE(large.IsOk());
        EXPECT_EQ(small.GetWidth(), 16);
        EXPECT_EQ(large.GetWidth(), 32);
    }
    EXPECT_TRUE(shellIcon(folder, shellicon::kSmall | shellicon::kOpen).IsOk());
    EXPECT_TRUE(shellIcon(ShellPath::desktop(), shellicon::kSmall).IsOk());

    EXPECT_EQ(shellTypeName(folder), u"Folder");
    EXPECT_EQ(shellTypeName(ShellPath::desktop()), u"Folder");
    // The name for .txt depends on the machine, so it must only not be empty.
    EXPECT_FALSE(shellTypeName(file).empty());
    // Without an extension there is nothing to name the type by, so the plain word remains.
    EXPECT_EQ(shellTypeName(bare), u"File");
    EXPECT_EQ(shellTypeName(u"/x/y.qqqzz"), u"QQQZZ File") << "an unknown type is named by its extension";
}

TEST_F(ShellIconsTest, AnExtensionGivesASmallAndALargePicture)
{
    const Icon icon = IconSourceBitmaps::create(u"kml");
    ASSERT_FALSE(icon.isEmpty());
    const auto* source = dynamic_cast<const IconSourceBitmaps*>(icon.source().get());
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(source->entries().size(), 2u);
    // The order counts: scale 100 comes first.
    EXPECT_EQ(source->entries()[0].scale, 100);
    EXPECT_EQ(source->entries()[1].scale, 200);
    EXPECT_EQ(shellExtensionBitmap(u".kml", true).GetWidth(), shellExtensionBitmap(u"kml", true).GetWidth());
}

} // namespace
