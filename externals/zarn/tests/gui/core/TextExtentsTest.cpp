// Text extents kept per font and text: a kept extent is the DC's own, another
// font is measured anew, and a theme change forgets what was kept.

#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>

#include "zarn/gui/wx/core/SystemColoursChanged.h"
#include "zarn/gui/wx/core/TextExtents.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn::gui::wx;

namespace {

class TextExtentsTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override
    {
        bitmap_.Create(16, 16, 32);
        dc_.SelectObject(bitmap_);
        small_ = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
        big_ = small_;
        big_.SetPointSize(small_.GetPointSize() * 2);
    }
    void TearDown() override { dc_.SelectObject(wxNullBitmap); }

    wxBitmap bitmap_;
    wxMemoryDC dc_;
    wxFont small_;
    wxFont big_;
};

} // namespace

TEST_F(TextExtentsTest, AKeptExtentIsTheDcsOwnUntilTheFontChanges)
{
    TextExtents extents;
    dc_.SetFont(small_);
    const wxSize small = dc_.GetTextExtent("Limit 12.5");
    EXPECT_EQ(extents.single(dc_, "Limit 12.5"), small);
    EXPECT_EQ(extents.single(dc_, "Limit 12.5"), small);
    EXPECT_EQ(extents.measured(), 1);

    dc_.SetFont(big_);
    const wxSize big = dc_.GetTextExtent("Limit 12.5");
    ASSERT_NE(big, small);
    EXPECT_EQ(extents.single(dc_, "Limit 12.5"), big);
    EXPECT_EQ(extents.measured(), 2);

    // A copy of a font with the same look shares what was kept.
    dc_.SetFont(wxFont(small_.GetNativeFontInfoDesc()));
    EXPECT_EQ(extents.single(dc_, "Limit 12.5"), small);
    EXPECT_EQ(extents.measured(), 2);

    // Lines are measured as the DC measures lines, without a DC too.
    dc_.SetFont(small_);
    EXPECT_EQ(extents.multiLine(dc_, "two\nlines"), dc_.GetMultiLineTextExtent("two\nlines"));
    EXPECT_EQ(extents.multiLine(small_, "two\nlines"), dc_.GetMultiLineTextExtent("two\nlines"));
    EXPECT_EQ(extents.measured(), 3);
}

TEST_F(TextExtentsTest, AThemeChangeForgetsWhatWasKept)
{
    TextExtents extents;
    dc_.SetFont(small_);
    extents.single(dc_, "Oil");
    extents.single(dc_, "Oil");
    ASSERT_EQ(extents.measured(), 1);
    const unsigned before = themeGeneration();
    systemColoursChanged().emit();
    EXPECT_NE(themeGeneration(), before);
    EXPECT_EQ(extents.single(dc_, "Oil"), dc_.GetTextExtent("Oil"));
    EXPECT_EQ(extents.measured(), 2);
}
