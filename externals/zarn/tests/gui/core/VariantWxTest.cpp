#include <gtest/gtest.h>

#include "zarn/gui/wx/core/VariantWx.h"

#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

class VariantWxTest : public zarn::test::WxAppTest<> {};

} // namespace

TEST_F(VariantWxTest, BitmapTravelsSharedAndIsNeverEqual)
{
    const wxBitmap bitmap(16, 8);
    const Variant v = toVariant(bitmap);
    EXPECT_EQ(v.type(), Variant::TypeBitmap);
    EXPECT_TRUE(toBitmap(v).IsSameAs(bitmap));

    const Variant copy = v;
    EXPECT_TRUE(toBitmap(copy).IsSameAs(bitmap));
    EXPECT_FALSE(copy == v);
    EXPECT_THROW(Variant::compare(copy, v), ComparisonException);
    bool ok = true;
    EXPECT_EQ(v.toString(&ok), u"");
    EXPECT_FALSE(ok);

    wxBitmap out(2, 2);
    EXPECT_TRUE(getBitmap(v, out));
    EXPECT_EQ(out.GetWidth(), 16);
    wxBitmap untouched(3, 3);
    EXPECT_FALSE(getBitmap(Variant(1), untouched));
    EXPECT_EQ(untouched.GetWidth(), 3);
    EXPECT_FALSE(toBitmap(Variant(u"x")).IsOk());
}

TEST_F(VariantWxTest, FontsCompareByFontEquality)
{
    const wxFont a(wxFontInfo(10).Family(wxFONTFAMILY_SWISS));
    const wxFont b(wxFontInfo(10).Family(wxFONTFAMILY_SWISS));
    const wxFont bold(wxFontInfo(10).Family(wxFONTFAMILY_SWISS).Bold());
    EXPECT_EQ(toVariant(a).type(), Variant::TypeFont);
    EXPECT_TRUE(toVariant(a) == toVariant(b));
    EXPECT_FALSE(toVariant(a) == toVariant(bold));
    EXPECT_FALSE(toVariant(a) == Variant(10));
    EXPECT_EQ(toFont(toVariant(bold)).GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_FALSE(toFont(Variant(10)).IsOk());
    EXPECT_THROW(Variant::compare(toVariant(a), toVariant(b)), ComparisonException);
}

TEST_F(VariantWxTest, ColoursSwapToTheStoredOrder)
{
    const Variant red = toVariant(wxColour(255, 0, 0, 255));
    EXPECT_EQ(red.toString(), u"#FFFF0000");
    const wxColour back = toColour(red);
    EXPECT_EQ(back.Red(), 255);
    EXPECT_EQ(back.Green(), 0);
    EXPECT_EQ(back.Blue(), 0);
    EXPECT_EQ(back.Alpha(), 255);
    const wxColour fromText = toColour(Variant(u"#80102030"));
    EXPECT_EQ(fromText, wxColour(0x10, 0x20, 0x30, 0x80));
}
