/*
 * Checks the placeholder gauge of a setup item whose type code has no kind of its own: it draws as
 * a red frame, can be renamed, and is refused as a new gauge. Most tests load page 1 into a page
 * model and act on a gauge there. They then look at the setup item underneath, because the gauge
 * must not lose or alter stored values it does not understand. For this, itemDump turns an item
 * with all its children into one string, taken before and after the action and compared.
 */
#include "GaugeTestSetup.h"

#include <screens/fonts/FontManagerWx.h>
#include <screens/gauges/GaugeRenderer.h>
#include <screens/gauges/UnknownGauge.h>

#include <opalite5/Identifiers.h>

#include <stdexcept>

using namespace gaugetest;

namespace {

class UnknownGaugeTest : public GaugeSetupTest {
protected:
    // Every value of the item and of its children, as bytes, by VID.
    static std::string itemDump(SetupItem& item)
    {
        // Values come first, then the children by type id and index, so a changed order shows up
        // as well as a changed value. An item whose value 5 holds the byte "A", with one child of
        // type 7 that has no values, gives "5=A;[7:]".
        std::string dump;
        std::vector<uint16_t> vids;
        item.valueList(vids);
        for (uint16_t vid : vids) {
            std::vector<uint8_t> bytes(item.valueSize(vid));
            item.getValue(vid, bytes.data(), static_cast<uint32_t>(bytes.size()));
            dump += std::to_string(vid) + "=" + std::string(bytes.begin(), bytes.end()) + ";";
        }
        for (uint16_t tid : item.typeIds())
            for (int index = 0; index < item.itemCount(tid); ++index)
                dump += "[" + std::to_string(tid) + ":" + itemDump(*item.item(tid, index)) + "]";
        return dump;
    }
};

} // namespace

TEST_F(UnknownGaugeTest, LoadsAsARedFrameOfItsStoredSize)
{
    auto page = loadPage(1);
    Gauge& tacho = gaugeNamed(*page, "Tacho");
    EXPECT_EQ(tacho.rect(), GaugeRect(20, 30, 60, 40));
    FontManagerWx fonts(nullptr, FontManagerWx::kPurposeScreen);
    GaugeRenderer renderer(fonts);
    zarn::raster::AggCanvas picture(320, 240, zarn::Rgba{0, 0, 0, 255}, zarn::raster::AggCanvas::Format::Bgr24);
    renderer.attachBitmap(picture);
    renderer.setOrigin(tacho.origin());
    tacho.render(renderer);
    const zarn::Rgba red{255, 0, 0, 255};
    // The rectangle starts at 20, 30 and measures 60 by 40, so its last pixel is 20 + 60 - 1 = 79,
    // 30 + 40 - 1 = 69. Black at 21, 31 shows that the frame is one pixel thick there and not
    // filled; 80, 70 is the first pixel outside.
    EXPECT_EQ(picture.pixel(20, 30), red);
    EXPECT_EQ(picture.pixel(79, 69), red);
    EXPECT_EQ(picture.pixel(50, 30), red);
    EXPECT_EQ(picture.pixel(21, 31), (zarn::Rgba{0, 0, 0, 255}));
    EXPECT_EQ(picture.pixel(80, 70), (zarn::Rgba{0, 0, 0, 255}));
}

TEST_F(UnknownGaugeTest, NameIsEditableOnAnyPage)
{
    auto page = loadPage(1);
    Gauge& tacho = gaugeNamed(*page, "Tacho");
    EXPECT_TRUE(tacho.nameEditable());
    // The stored name stays: it is not generated from the input.
    EXPECT_EQ(u8(tacho.name()), "Tacho");
}

TEST_F(UnknownGaugeTest, RenamingWritesTheNameAndKeepsEveryOtherValue)
{
    auto page = loadPage(1);
    Gauge& tacho = gaugeNamed(*page, "Tacho");
    std::string before = itemDump(*tacho.item());
    tacho.setName(zarn::String(u"Renamed"));
    std::string after = itemDump(*tacho.item());
    std::string name;
    tacho.item()->getUtf8(VID_NAME, name);
    EXPECT_EQ(name, "Renamed");
    const std::string oldName = "Tacho";
    // The dump holds no lengths, so swapping the text is enough to get the expected result. If the
    // old name were not in the dump, replace would throw std::out_of_range.
    before.replace(before.find(oldName), oldName.size(), "Renamed");
    EXPECT_EQ(after, before);
}

TEST_F(UnknownGaugeTest, OpeningAndSavingKeepsEveryItemUnchanged)
{
    const std::string original = itemDump(*pageItem(1));
    auto page = loadPage(1);
    auto all = loadPage(0);
    // Compared before saving too, so that a change made by merely loading the pages is told apart
    // from one made by saveAs.
    EXPECT_EQ(itemDump(*pageItem(1)), original);
    const zarn::String copy = at("copy.vx25.zvs");
    ASSERT_TRUE(setup->saveAs(copy));
    // Both page models go and the undo handler is detached before the assignment below lets go of
    // the setup they belong to.
    page.reset();
    all.reset();
    setup->setUndoHandler(nullptr);
    setup = SetupModel::create(copy);
    EXPECT_EQ(itemDump(*pageItem(1)), original);
}

TEST_F(UnknownGaugeTest, IsNeverAddedAsANewGauge)
{
    auto page = loadPage(1);
    auto item = pageItem(1)->insertItem(TID_GAUGE, -1);
    // createGauge is handed only the item, so the type code has to be in it beforehand.
    item->setValueT<uint16_t>(VID_GAUGE, kUnknownCode);
    auto gauge = page->createGauge(item);
    ASSERT_NE(gauge, nullptr);
    try {
        gauge->create({0, 0, 30, 30});
        FAIL() << "no error";
    } catch (const std::domain_error& e) {
        EXPECT_STREQ(e.what(), "Should not be able to add an UnknownGauge");
    }
    // The exception must not leave the gauge marked as loading.
    EXPECT_FALSE(gauge->isLoading());
}

TEST_F(UnknownGaugeTest, KindNamesAndIcons)
{
    auto page = loadPage(1);
    Gauge& gauge = *page->gauge(0);
    EXPECT_EQ(gauge.classKey(), "gaugeClass/Unknown");
    EXPECT_EQ(u8(gauge.classTitle()), "Unknown");
    EXPECT_EQ(u8(gauge.classTip()), "Unknown gauge (placeholder)");
    EXPECT_EQ(gauge.iconName(zarn::String(u"-16")), "gauge-unknown-16.png");
    EXPECT_EQ(gauge.svgIcon(), "gauge-unknown.svg");
    EXPECT_EQ(gauge.defaultSize(), (GaugeSize{30, 30}));
    // Differs from the default size of 30 by 30, so the check shows that initNew takes the given
    // rectangle.
    GaugeRect placed(3, 4, 50, 60);
    gauge.initNew(placed);
    EXPECT_EQ(gauge.rect(), placed);
}

TEST_F(UnknownGaugeTest, UndoOfARemovalBringsTheItemBack)
{
    auto page = loadPage(1);
    const std::string original = itemDump(*pageItem(1));
    {
        // The scope ends before the undo, which makes the removal a finished step. Gauge 3 has
        // neighbours on both sides, so the dump also proves that it returns to its old place.
        SetupUndoScope scope(*setup, zarn::String(u"Delete"));
        page->gauge(3)->removeFromSetup();
    }
    EXPECT_EQ(pageItem(1)->itemCount(TID_GAUGE), 5);
    history.undo();
    EXPECT_EQ(itemDump(*pageItem(1)), original);
}

TEST_F(UnknownGaugeTest, AnItemWithoutANameLoadsUnchanged)
{
    pageItem(1)->item(TID_GAUGE, 2)->deleteValue(VID_NAME);
    // The deletion above is preparation: the history is emptied and the change count read after
    // it, so that whatever appears later comes from loading. The name "Unknown" is therefore only
    // shown, never written to the item.
    history.clear();
    const uint64_t changes = setup->changeCount();
    const std::string original = itemDump(*pageItem(1));
    auto page = loadPage(1);
    EXPECT_EQ(u8(page->gauge(2)->name()), "Unknown");
    EXPECT_EQ(itemDump(*pageItem(1)), original);
    EXPECT_EQ(setup->changeCount(), changes);
    EXPECT_EQ(history.entryCount(), 0u);
}
