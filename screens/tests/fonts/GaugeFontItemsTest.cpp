// Gauge fonts read from setup items: the font item constructor and the
// gauges' reader differ only in the size an item without one stands for; a
// vector font takes its face from an embedded face item.
#include "GaugeTestSetup.h"

#include <screens/fonts/GaugeFontItems.h>

#include <setup/document/GaugeFontItem.h>

#include <opalite5/Identifiers.h>

using namespace gaugetest;

namespace {

// Passes a gauge item through both readers, the GaugeFont constructor and readGaugeFont(), first
// without stored values, then after writeGaugeFont() has filled it. A second path builds a vector
// font from a face item, whose parent supplies the face name. The fixture gives each test a new
// gauge item on the page, so nothing is stored until the test stores it.
class GaugeFontItemsTest : public GaugeSetupTest {
protected:
    void SetUp() override
    {
        GaugeSetupTest::SetUp();
        item = pageItem(1)->insertItem(TID_GAUGE, -1);
        ASSERT_TRUE(item);
    }

    zarn::RCPtr<SetupItem> item;
};

} // namespace

TEST_F(GaugeFontItemsTest, BothReadersTakeTheStoredValuesWithTheirOwnSizeDefault)
{
    const zarn::GaugeFont fromItem(*item);
    EXPECT_EQ(fromItem.size, 14);
    EXPECT_EQ(readGaugeFont(item.get()).size, 18);
    // Apart from the size, an item without values must read as a default font.
    zarn::GaugeFont expected;
    expected.size = 14;
    EXPECT_EQ(fromItem, expected);
    EXPECT_TRUE(fromItem.useLogfont);

    zarn::GaugeFont font(zarn::String(u"Sans"), 24);
    font.style = zarn::GaugeFont::kBold | zarn::GaugeFont::kItalic;
    font.offsetX = -2;
    font.cropY = 3;
    font.grayThreshold = 90;
    font.useLogfont = false;
    font.useCleartype = true;
    font.embedded = true;
    font.embeddedDisplayName = zarn::String(u"Sans Light");
    font.embeddedRefIndex = 2;
    font.freetypeFaceIndex = 0x00010001u;
    writeGaugeFont(font, *item);
    const zarn::GaugeFont read(*item);
    EXPECT_EQ(read, font);
    // Checked on its own because font equality ignores useCleartype; the comparison above would
    // pass even if the flag were lost.
    EXPECT_TRUE(read.useCleartype);
    EXPECT_EQ(readGaugeFont(item.get()), read);

    // Only an absent size differs.
    ASSERT_TRUE(item->deleteValue(VID_FONT_POINT_SIZE));
    EXPECT_EQ(zarn::GaugeFont(*item).size, 14);
    EXPECT_EQ(readGaugeFont(item.get()).size, 18);
    // The text uses the display name, not the face name Sans, and the 14 is the constructor's
    // default after the stored 24 was deleted.
    EXPECT_EQ(zarn::GaugeFont(*item).description(), zarn::String(u"Sans Light, 14pt Bold Italic (Cropped) (Vector)"));
}

TEST_F(GaugeFontItemsTest, VectorFontTakesItsFaceFromAFaceItem)
{
    // A font file item with two faces.
    ASSERT_TRUE(setString(item.get(), VID_FONT, zarn::String(u"Roboto-a1b2c3")));
    // Items inserted at -1 go to the end, so regular is child 0 and light is child 1. That
    // position is the embeddedRefIndex expected below.
    const zarn::RCPtr<SetupItem> regular = item->insertItem(TID_GROUP, -1);
    const zarn::RCPtr<SetupItem> light = item->insertItem(TID_GROUP, -1);
    ASSERT_TRUE(regular && light);
    ASSERT_TRUE(setString(light.get(), VID_NAME, zarn::String(u"Roboto Light")));
    ASSERT_TRUE(light->setValueT<uint32_t>(VID_FONT_FREETYPE_FACE_INDEX, 0x00030000u));
    ASSERT_TRUE(light->setValueT<uint32_t>(VID_FONT_STYLE, zarn::GaugeFont::kItalic));

    zarn::GaugeFont font(zarn::String(u"Arial"), 20);
    font.style = zarn::GaugeFont::kBold;
    // No crop is set in this test; the offset of -2 is enough for the description to say Cropped.
    font.offsetX = -2;
    font.fromEmbeddedFace(*light);
    EXPECT_TRUE(font.embedded);
    EXPECT_EQ(font.faceName, zarn::String(u"Roboto-a1b2c3"));
    EXPECT_EQ(font.embeddedDisplayName, zarn::String(u"Roboto Light"));
    EXPECT_EQ(font.embeddedRefIndex, 1);
    EXPECT_EQ(font.freetypeFaceIndex, 0x00030000u);
    // The style of the face replaces the one the font had: bold is gone, not combined with italic.
    // The size stays at 20.
    EXPECT_EQ(font.style, zarn::GaugeFont::kItalic);
    EXPECT_EQ(font.size, 20);
    EXPECT_EQ(font.description(), zarn::String(u"Roboto Light, 20pt Italic (Cropped) (Vector)"));

    // A face without its optional values: index 0, style 0.
    font.fromEmbeddedFace(*regular);
    // The same font object is used again, so the index, style and name left by the light face must
    // be reset, not kept where the new face has no value.
    EXPECT_EQ(font.embeddedRefIndex, 0);
    EXPECT_EQ(font.freetypeFaceIndex, 0u);
    EXPECT_EQ(font.style, 0u);
    EXPECT_TRUE(font.embeddedDisplayName.empty());
}
