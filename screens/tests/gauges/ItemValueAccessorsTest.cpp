/*
 * Exercises the free functions that read and write colours, texts, bytes, UUIDs and fonts on a
 * setup item. Each test writes to the first gauge item of page 1, then reads back through the
 * matching getter or straight from the item. Missing values and null items are covered along with
 * the round trips, since the getters differ in what they leave in the caller's variable.
 */
#include "GaugeTestSetup.h"

#include <screens/gauges/ItemValueAccessors.h>

#include <setup/document/GaugeFontItem.h>

#include <opalite5/Identifiers.h>

using namespace gaugetest;

namespace {

class ItemValueAccessorsTest : public GaugeSetupTest {
protected:
    void SetUp() override
    {
        GaugeSetupTest::SetUp();
        // The first gauge item of page 1 is "Wide", which has a name and a place but none of the
        // other values used here.
        item = pageItem(1)->item(TID_GAUGE, 0);
    }

    zarn::RCPtr<SetupItem> item;
};

} // namespace

TEST_F(ItemValueAccessorsTest, ColoursKeepTwentyFourBits)
{
    // The top byte 0x7F is masked off, leaving 0x112233. Red is the lowest byte, so reading gives
    // red 0x33, green 0x22, blue 0x11 and full alpha.
    setColour(item.get(), VID_TEXT_RGB, static_cast<int32_t>(0x7F112233));
    uint32_t stored = 0;
    ASSERT_TRUE(item->getValueTP<uint32_t>(VID_TEXT_RGB, &stored));
    EXPECT_EQ(stored, 0x112233u);
    EXPECT_EQ(getColour(item.get(), VID_TEXT_RGB, {}), (zarn::Rgba{0x33, 0x22, 0x11, 255}));
    const zarn::Rgba fallback{1, 2, 3, 4};
    // A fallback comes back untouched, its alpha of 4 included, both for a missing value and for a
    // null item.
    EXPECT_EQ(getColour(item.get(), VID_BK_RGB, fallback), fallback);
    EXPECT_EQ(getColour(nullptr, VID_TEXT_RGB, fallback), fallback);
}

TEST_F(ItemValueAccessorsTest, Texts)
{
    EXPECT_EQ(u8(getString(item.get(), VID_NAME)), "Wide");
    EXPECT_TRUE(getString(item.get(), VID_VARSTR).empty());
    // When the text is missing, the output variable keeps what it held; the byte getter empties
    // its output instead.
    zarn::String out(u"kept");
    EXPECT_FALSE(getString(item.get(), VID_VARSTR, out));
    EXPECT_EQ(u8(out), "kept");
    EXPECT_TRUE(setString(item.get(), VID_VARSTR, zarn::String(u"Gänge")));
    EXPECT_TRUE(getString(item.get(), VID_VARSTR, out));
    EXPECT_EQ(u8(out), "Gänge");
    EXPECT_FALSE(setString(nullptr, VID_VARSTR, out));
}

TEST_F(ItemValueAccessorsTest, BytesAndTheirRemoval)
{
    const std::vector<uint8_t> bytes{1, 0, 2, 255};
    EXPECT_TRUE(setBytes(item.get(), VID_DATA, bytes));
    EXPECT_EQ(getBytes(item.get(), VID_DATA), bytes);
    // Storing an empty vector removes the value and still counts as success.
    EXPECT_TRUE(setBytes(item.get(), VID_DATA, {}));
    EXPECT_FALSE(item->hasValue(VID_DATA));
    std::vector<uint8_t> out{9};
    EXPECT_FALSE(getBytes(item.get(), VID_DATA, out));
    EXPECT_TRUE(out.empty());
}

TEST_F(ItemValueAccessorsTest, DataBlockOfTheDeclaredSize)
{
    std::vector<uint8_t> out;
    EXPECT_FALSE(getData(item.get(), out));
    const std::vector<uint8_t> block{5, 6, 7, 8, 9};
    ASSERT_TRUE(setBytes(item.get(), VID_DATA, block));
    // The block's length is declared in a value of its own, which setBytes does not write for the
    // caller.
    item->setValueT<uint32_t>(VID_DATA_SIZE, 5);
    ASSERT_TRUE(getData(item.get(), out));
    EXPECT_EQ(out, block);
    // A declared size beyond the block is not read past it.
    item->setValueT<uint32_t>(VID_DATA_SIZE, 1000);
    EXPECT_FALSE(getData(item.get(), out));
}

TEST_F(ItemValueAccessorsTest, UuidsInBothForms)
{
    EXPECT_EQ(getUuid(item.get()), zarn::Uuid{});
    zarn::Uuid uuid{};
    for (size_t i = 0; i < uuid.bytes.size(); ++i)
        uuid.bytes[i] = static_cast<uint8_t>(0x10 + i);
    ASSERT_TRUE(setUuid(item.get(), uuid));
    // 32 hexadecimal characters plus the terminating zero.
    EXPECT_EQ(item->valueSize(VID_UUID_STR), 33u);
    EXPECT_EQ(getUuid(item.get()), uuid);

    item->setText(VID_UUID_STR, zarn::uuidToStdString(uuid).c_str());
    EXPECT_EQ(getUuid(item.get()), uuid);

    // An unreadable text gives the null UUID, the same answer as an item without one.
    item->setText(VID_UUID_STR, "not a uuid");
    EXPECT_EQ(getUuid(item.get()), zarn::Uuid{});
    // 32 characters take the packed reader, whatever they hold.
    item->setText(VID_UUID_STR, "101112131415161718191A1B1C1D1E1F");
    EXPECT_EQ(getUuid(item.get()), uuid);
}

TEST_F(ItemValueAccessorsTest, FontsReadWhatTheWriterStores)
{
    const zarn::GaugeFont defaults = readGaugeFont(item.get());
    EXPECT_EQ(defaults.size, 18);
    EXPECT_TRUE(defaults.faceName.empty());
    EXPECT_TRUE(defaults.useLogfont);

    zarn::GaugeFont font(zarn::String(u"Sans"), 24);
    font.style = zarn::GaugeFont::kBold;
    font.offsetX = -2;
    font.cropY = 3;
    font.grayThreshold = 7;
    // A read without stored values gives true here, so false proves that the flag was written.
    font.useLogfont = false;
    font.embedded = true;
    font.embeddedDisplayName = zarn::String(u"Sans-abc123");
    font.embeddedRefIndex = 4;
    font.freetypeFaceIndex = 1;
    font.useCleartype = true;
    writeGaugeFont(font, *item);
    const zarn::GaugeFont read = readGaugeFont(item.get());
    EXPECT_EQ(read, font);
    EXPECT_TRUE(read.useCleartype);

    const zarn::GaugeFont plain(zarn::String(u"Mono"), 12);
    // Written over the embedded font above: anything left from it, such as the embedded name or
    // the offsets, would break the equality.
    writeGaugeFont(plain, *item);
    EXPECT_EQ(readGaugeFont(item.get()), plain);
}
