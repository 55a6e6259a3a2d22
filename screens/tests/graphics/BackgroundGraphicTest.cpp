/*
 * Checks how a gauge gets, shows, stores and gives up a background image that is a graphic item of
 * the same setup. The link is a reference from the gauge's item to the graphic's item, and a
 * resizable gauge takes the graphic's size when the link is set or loaded. Tests make a graphic
 * with storedGraphic, hand it to a needle gauge, and then compare the object, the item and the
 * undo history; reopened() puts a second gauge over the same item to see what was really stored.
 * The parts factory must be installed before the fixture builds its setup and removed after that
 * setup is gone.
 */
#include "PlainGaugeTestSupport.h"

#include <screens/gauges/BackgroundGraphic.h>
#include <screens/gauges/ItemValueAccessors.h>
#include <screens/gauges/NeedleGauge.h>
#include <screens/graphics/Graphic.h>
#include <screens/pages/ScreenPartsFactory.h>

#include "zarn/base/Exception.h"
#include "zarn/image/RgbaImage.h"

#include <memory>

using namespace gaugetest;
using namespace plaingauges;

namespace {

// The colour picture() shows where nothing has been drawn. A masked pixel counts as left out when
// this shows through.
constexpr zarn::Rgba kBackdrop{128, 128, 128, 255};
constexpr zarn::Rgba kMagenta{255, 0, 255, 255};
constexpr zarn::Rgba kDeepBlue{0, 0, 200, 255};

// Left half magenta, right half blue.
zarn::image::RgbaImage backgroundTestImage(int width, int height)
{
    zarn::image::RgbaImage image(width, height, false);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The halves are split by integer division: a width of 20 makes columns 0 to 9 magenta
            // and 10 to 19 blue. With an odd width the extra column is blue.
            const zarn::Rgba c = x < width / 2 ? kMagenta : kDeepBlue;
            image.setPixel(x, y, c.red, c.green, c.blue);
        }
    return image;
}

// A dial that may not be resized, as some kinds are.
class FixedSizeNeedle : public NeedleGauge {
public:
    // The flag is set in the constructor's body because a derived class cannot name an inherited
    // member in its initialiser list.
    FixedSizeNeedle(GaugeModel* model, zarn::RCPtr<SetupItem> item) : NeedleGauge(model, std::move(item), kNeedleCode)
    {
        resizable_ = false;
    }
};

class BackgroundGraphicTest : public PlainGaugeTest {
protected:
    // The image row looks names up in the setup's graphic model.
    void SetUp() override
    {
        // Has to come before the base SetUp, so that the factory is already in place when the
        // setup is prepared.
        setupparts::SetupPartsFactory::install(&factory_);
        PlainGaugeTest::SetUp();
    }
    void TearDown() override
    {
        // The reverse order of SetUp: the base fixture is taken down while the factory is still
        // installed. The installed pointer refers to a member of this fixture and is therefore
        // cleared before the fixture itself is destroyed.
        PlainGaugeTest::TearDown();
        setupparts::SetupPartsFactory::install(nullptr);
    }
    screens::ScreenPartsFactory factory_;

    std::shared_ptr<NeedleGauge> addNeedle(const GaugeRect& rect = {0, 0, 40, 40})
    {
        auto gauge = add<NeedleGauge>(NeedleGauge::kNeedleCode, rect);
        gauge->setAutoSize(false);
        return gauge;
    }
    // The caller owns the returned graphic and must keep it for as long as it is used. The
    // GuardedPtr that tests make from its raw pointer does not own it.
    std::unique_ptr<Graphic> storedGraphic(const char16_t* name, int width, int height)
    {
        return Graphic::newFromBitmap(*setup, zarn::String(name), backgroundTestImage(width, height));
    }
    GaugeSize storedSizeOf(const Gauge& gauge) const
    {
        // The item stores unsigned 16-bit sides and GaugeSize is compared in signed ones, so the
        // casts are explicit; without them the braces would reject the narrowing.
        return {int16_t(stored<uint16_t>(gauge, VID_SIZEX)), int16_t(stored<uint16_t>(gauge, VID_SIZEY))};
    }
    // Reference 69 written as an older setup or another editor leaves it.
    void referTo(const Gauge& gauge, const zarn::RCPtr<SetupItem>& target)
    {
        SetupUndoScope scope(*setup, zarn::String(u"Refer"));
        // ASSERT_TRUE leaves this helper only, not the test that called it, and it compiles here
        // because the helper returns void.
        ASSERT_TRUE(gauge.item()->setReference(Graphic::kGraphicReference, VID_FILE_NAME, target));
        scope.close();
    }
    // A second gauge over the item, as opening the setup again makes it.
    std::shared_ptr<NeedleGauge> reopened(const Gauge& gauge)
    {
        // The new gauge shares the item with the old one and gets nothing else from it, so what
        // load() finds is what was stored.
        auto again = std::make_shared<NeedleGauge>(page.get(), gauge.item(), NeedleGauge::kNeedleCode);
        again->load();
        return again;
    }
};

TEST_F(BackgroundGraphicTest, TheGaugeTakesTheGraphicSizeOnLoadWhateverItStored)
{
    const auto graphic = storedGraphic(u"dial.png", 240, 240);
    // The stored sizes are smaller than the image, of another shape, as small as possible, and
    // already right. All of them must end at 240 x 240.
    for (const GaugeSize stored : {GaugeSize{40, 40}, GaugeSize{300, 100}, GaugeSize{1, 1}, GaugeSize{240, 240}}) {
        SCOPED_TRACE(testing::Message() << stored.width << " x " << stored.height);
        // A needle item as an older setup holds it, where no page follows it.
        SetupUndoScope scope(*setup, zarn::String(u"Older"));
        const zarn::RCPtr<SetupItem> holder = setup->rootItem()->insertItem(TID_GROUP, -1);
        const zarn::RCPtr<SetupItem> item = holder->insertItem(TID_GAUGE, -1);
        item->insertValueT<uint16_t>(VID_GAUGE, NeedleGauge::kNeedleCode);
        item->insertValueT<uint16_t>(VID_SIZE, 20);
        item->insertValueT<uint16_t>(VID_SIZEX, uint16_t(stored.width));
        item->insertValueT<uint16_t>(VID_SIZEY, uint16_t(stored.height));
        // The reference is written straight to the item, so no gauge has had a chance to adapt the
        // size before load().
        ASSERT_TRUE(graphic->attachTo(item));
        scope.close();
        auto gauge = std::make_shared<NeedleGauge>(page.get(), item, NeedleGauge::kNeedleCode);
        // Constructing the gauge has not touched the item yet. The new stored size found below is
        // therefore the work of load().
        ASSERT_EQ(storedSizeOf(*gauge), stored);
        gauge->load();
        EXPECT_EQ(gauge->size(), (GaugeSize{240, 240}));
        // Written, so that the display shows it at that size too.
        EXPECT_EQ(storedSizeOf(*gauge), (GaugeSize{240, 240}));
        EXPECT_EQ(u8(gauge->background().imageName()), "dial.png");
        ASSERT_NE(gauge->background().graphic().get(), nullptr);
        EXPECT_EQ(gauge->background().graphic()->item(), graphic->item());
        EXPECT_EQ(gauge->background().bitmap().width(), 240);
    }
}

TEST_F(BackgroundGraphicTest, AGaugeThatCannotBeResizedKeepsItsSize)
{
    const auto graphic = storedGraphic(u"dial.png", 240, 240);
    // Drawings on their own, so that no gauge of the page reads the item.
    NeedleGauge resizable(nullptr, nullptr, NeedleGauge::kNeedleCode);
    FixedSizeNeedle fixed(nullptr, nullptr);
    ASSERT_FALSE(fixed.isResizable());
    // The size is noted before the image is set, because the image itself must still be accepted
    // by the fixed gauge; only the resize is left out.
    const GaugeSize before = fixed.size();
    // The cast gives both list elements the same pointer type. Without it the type of the braced
    // list could not be deduced.
    for (NeedleGauge* gauge : {&resizable, static_cast<NeedleGauge*>(&fixed)}) {
        gauge->background().setGraphic(zarn::GuardedPtr<Graphic>(graphic.get()));
        EXPECT_FALSE(gauge->background().bitmap().isEmpty());
        EXPECT_EQ(u8(gauge->background().imageName()), "dial.png");
    }
    EXPECT_EQ(resizable.size(), (GaugeSize{240, 240}));
    EXPECT_EQ(fixed.size(), before);
}

TEST_F(BackgroundGraphicTest, SettingAndClearingTheGraphicAreSingleSteps)
{
    const auto graphic = storedGraphic(u"dial.png", 120, 80);
    const auto gauge = addNeedle({10, 10, 40, 40});
    BackgroundGraphic& background = gauge->background();
    const std::size_t steps = history.entryCount();

    background.setGraphic(zarn::GuardedPtr<Graphic>(graphic.get()));
    // The call changes the reference and both stored sides, yet it counts as one step.
    EXPECT_EQ(history.entryCount(), steps + 1);
    EXPECT_EQ(gauge->item()->getReference(Graphic::kGraphicReference), graphic->item());
    EXPECT_EQ(u8(background.imageName()), "dial.png");
    EXPECT_EQ(gauge->size(), (GaugeSize{120, 80}));
    EXPECT_EQ(storedSizeOf(*gauge), (GaugeSize{120, 80}));

    // The same graphic, and another object over the same item: nothing.
    background.setGraphic(background.graphic());
    // A different Graphic object over the same item. Since nothing may be recorded for it, the
    // comparison has to go by item and not by object address.
    const auto sameItem = Graphic::fromItem(graphic->item());
    background.setGraphic(zarn::GuardedPtr<Graphic>(sameItem.get()));
    EXPECT_EQ(history.entryCount(), steps + 1);

    // A graphic the setup does not hold cannot be referred to.
    const auto temporary = Graphic::temporaryFromBitmap(zarn::String(u"loose.png"), backgroundTestImage(4, 4));
    background.setGraphic(zarn::GuardedPtr<Graphic>(temporary.get()));
    // The refusal is silent: no exception, no step, and the earlier image stays in place.
    EXPECT_EQ(history.entryCount(), steps + 1);
    EXPECT_EQ(u8(background.imageName()), "dial.png");

    // Clearing removes the reference and leaves the gauge at its last size.
    background.setGraphic(zarn::GuardedPtr<Graphic>());
    EXPECT_EQ(history.entryCount(), steps + 2);
    EXPECT_FALSE(gauge->item()->hasReference(Graphic::kGraphicReference));
    EXPECT_TRUE(background.imageName().empty());
    EXPECT_EQ(background.graphic().get(), nullptr);
    EXPECT_TRUE(background.bitmap().isEmpty());
    EXPECT_EQ(gauge->size(), (GaugeSize{120, 80}));
    // The size also holds after loading again, so it was stored with the image and does not depend
    // on the reference.
    EXPECT_EQ(reopened(*gauge)->size(), (GaugeSize{120, 80}));
    background.setGraphic(zarn::GuardedPtr<Graphic>());
    // Clearing a gauge that has no image left is no change and adds no step.
    EXPECT_EQ(history.entryCount(), steps + 2);

    // Undo brings the image back, a second undo the first size.
    history.undo();
    EXPECT_EQ(gauge->item()->getReference(Graphic::kGraphicReference), graphic->item());
    EXPECT_EQ(u8(gauge->background().imageName()), "dial.png");
    // Two steps were recorded, setting and clearing. The first undo took back the clearing; this
    // one takes back the setting, and with it the resize, so 40 x 40 returns.
    history.undo();
    EXPECT_FALSE(gauge->item()->hasReference(Graphic::kGraphicReference));
    EXPECT_EQ(gauge->size(), (GaugeSize{40, 40}));
    EXPECT_TRUE(gauge->background().imageName().empty());
    // Repeats the setting step only. The clearing is still undone, so the image is there again at
    // 120 x 80.
    history.redo();
    EXPECT_EQ(gauge->size(), (GaugeSize{120, 80}));
    EXPECT_FALSE(gauge->background().bitmap().isEmpty());
}

TEST_F(BackgroundGraphicTest, TheImageRowChoosesAmongTheSetupGraphicsByName)
{
    const auto first = storedGraphic(u"first.png", 30, 20);
    const auto second = storedGraphic(u"second.png", 50, 60);
    const auto gauge = addNeedle();
    const zarn::StringMapPolicy<zarn::String> choices = gauge->background().graphicChoices();
    // Two graphics give three entries, because the first one has an empty key and means no image.
    ASSERT_EQ(choices.entries.size(), 3u);
    EXPECT_TRUE(choices.entries[0].key.empty());
    EXPECT_EQ(u8(choices.entries[1].key), "first.png");
    EXPECT_EQ(u8(choices.entries[2].key), "second.png");

    gauge->refreshProperties();
    const zarn::PropertyPtr row = property(*gauge, "gauge/backgroundImage");
    const std::size_t steps = history.entryCount();
    row->setValueText(zarn::String(u"second.png"));
    EXPECT_EQ(history.entryCount(), steps + 1);
    EXPECT_EQ(gauge->item()->getReference(Graphic::kGraphicReference), second->item());
    EXPECT_EQ(gauge->size(), (GaugeSize{50, 60}));
    row->setValueText(zarn::String(u"second.png"));
    // Choosing the name already in use adds no step.
    EXPECT_EQ(history.entryCount(), steps + 1);
    EXPECT_EQ(row->valueText(), zarn::String(u"second.png"));
    // Setting a name no graphic has is refused and changes nothing; typed
    // into the row it names no graphic, as an empty text does.
    EXPECT_THROW(gauge->background().setGraphicName(zarn::String(u"third.png")), zarn::Exception);
    // The exception comes before anything is written, so neither the step count nor the reference
    // has moved.
    EXPECT_EQ(history.entryCount(), steps + 1);
    EXPECT_EQ(gauge->item()->getReference(Graphic::kGraphicReference), second->item());
    row->setValueText(zarn::String(u"third.png"));
    EXPECT_EQ(history.entryCount(), steps + 2);
    EXPECT_FALSE(gauge->item()->hasReference(Graphic::kGraphicReference));
    EXPECT_EQ(gauge->size(), (GaugeSize{50, 60})) << "without an image the gauge keeps its size";
    row->setValueText(zarn::String(u"first.png"));
    EXPECT_EQ(gauge->size(), (GaugeSize{30, 20}));
    row->setValueText(zarn::String());
    // Counting from steps: "second.png" is 1, the unknown "third.png" clears the image and is 2,
    // "first.png" is 3, and the empty text is 4.
    EXPECT_EQ(history.entryCount(), steps + 4);
    EXPECT_FALSE(gauge->item()->hasReference(Graphic::kGraphicReference));
}

TEST_F(BackgroundGraphicTest, TransparentMagentaLeavesTheMagentaPixelsOut)
{
    const auto graphic = storedGraphic(u"halves.png", 20, 10);
    const auto gauge = addNeedle();
    BackgroundGraphic& background = gauge->background();
    background.setGraphic(zarn::GuardedPtr<Graphic>(graphic.get()));
    // Keep the needle out of the probed pixels.
    gauge->setColour(zarn::Rgba{0, 0, 0, 0});
    gauge->setDrawCentre(false);
    gauge->setBaseWidth(1);
    gauge->setLength(2);
    // The needle sits at (10, 0) and is 2 long, while the probes lie at (2, 5) and (15, 5) within
    // the gauge, so it stays clear of both.
    gauge->setCentreX(10);
    gauge->setCentreY(0);
    // The rest of the test relies on magenta being the mask colour without having been set.
    ASSERT_EQ(background.transparentColour(), kMagenta);
    struct Probe {
        int x, y;
    };
    // 5 is the offset of the gauge in the picture. Column 2 lies in the magenta half of the 20
    // wide image and column 15 in the blue half.
    const Probe left{5 + 2, 5 + 5};
    const Probe right{5 + 15, 5 + 5};
    // Only the left pixel depends on the mask. Blue on the right has to stay in every state, which
    // shows that masking takes out one colour and not the whole image.
    const auto expectPixels = [&](zarn::Rgba leftColour) {
        const zarn::raster::AggCanvas drawn = picture(*gauge);
        EXPECT_EQ(drawn.pixel(left.x, left.y), leftColour);
        EXPECT_EQ(drawn.pixel(right.x, right.y), kDeepBlue);
        // Outside the gauge nothing is drawn.
        EXPECT_EQ(drawn.pixel(2, 2), kBackdrop);
    };
    {
        SCOPED_TRACE("off");
        expectPixels(kMagenta);
    }
    const std::size_t steps = history.entryCount();
    background.setTransparent(true);
    EXPECT_EQ(history.entryCount(), steps + 1);
    background.setTransparent(true);
    // Switching on what is already on is not a step.
    EXPECT_EQ(history.entryCount(), steps + 1);
    {
        SCOPED_TRACE("on");
        expectPixels(kBackdrop);
        savePng(picture(*gauge), "background-graphic-transparent");
    }
    // Another mask colour lets magenta through again.
    background.setTransparentColour(zarn::Rgba{0, 255, 0, 255});
    EXPECT_EQ(history.entryCount(), steps + 2);
    {
        SCOPED_TRACE("green mask");
        expectPixels(kMagenta);
    }
    background.setTransparentColour(kMagenta);
    background.setTransparent(false);
    // Switching on was step 1, the green mask 2, magenta again 3 and switching off 4.
    EXPECT_EQ(history.entryCount(), steps + 4);
    {
        SCOPED_TRACE("off again");
        expectPixels(kMagenta);
    }
    // The switch survives reopening.
    history.undo();
    // The undo took back the last step, so the item says transparent again. The gauge made here
    // lives until the end of the statement, long enough to be asked.
    EXPECT_TRUE(reopened(*gauge)->background().isTransparent());
    const auto again = reopened(*gauge);
    const zarn::raster::AggCanvas drawn = picture(*again);
    EXPECT_EQ(drawn.pixel(left.x, left.y), kBackdrop);
}

TEST_F(BackgroundGraphicTest, AReferenceToNoReadableGraphicLoadsWithoutAnImage)
{
    struct Case {
        const char* name;
        bool graphicItem;  // a TID_BITMAP item of the setup, else a gauge item of page 1
        const char16_t* fileName;
        bool junkData;
    };
    // Three ways for a reference to lead nowhere: an item of another type, data that is no image,
    // and a graphic with neither data nor a file to read.
    const Case cases[] = {
        {"another gauge's item", false, u"not-a-graphic.png", false},
        {"a graphic whose data does not decode", true, u"missing-broken.png", true},
        {"a graphic without data or file", true, u"nowhere/missing.png", false},
    };
    const auto makeTarget = [this](const Case& c) {
        SetupUndoScope scope(*setup, zarn::String(u"Target"));
        const zarn::RCPtr<SetupItem> target = c.graphicItem ? setup->rootItem()->insertItem(TID_BITMAP, -1)
                                                            : pageItem(1)->insertItem(TID_GAUGE, -1);
        // The target has a file name in all three cases, but the gauge must still report an empty
        // image name, because no graphic could be loaded.
        setString(target.get(), VID_FILE_NAME, zarn::String(c.fileName));
        const uint8_t junk[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
        if (c.junkData)
            target->insertData(sizeof junk, junk);
        scope.close();
        return target;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto gauge = addNeedle({10, 10, 40, 40});
        referTo(*gauge, makeTarget(c));
        // Declared before the assertion because ASSERT_NO_THROW encloses its statement in a block
        // of its own, and a variable declared there would be gone afterwards.
        std::shared_ptr<NeedleGauge> again;
        ASSERT_NO_THROW(again = reopened(*gauge));
        EXPECT_TRUE(again->background().imageName().empty());
        EXPECT_EQ(again->background().graphic().get(), nullptr);
        EXPECT_TRUE(again->background().bitmap().isEmpty());
        EXPECT_EQ(again->size(), (GaugeSize{40, 40}));
        // It draws the dial alone, and a change of its item does not reload it for nothing.
        EXPECT_NO_THROW(picture(*again));
        // Holds although the item has a reference and the gauge shows no graphic. If it were
        // false, the gauge would look out of date on every change of its item.
        EXPECT_TRUE(again->background().showsStoredValues(*again->item()));
        // Clearing it removes the reference all the same.
        const std::size_t steps = history.entryCount();
        again->background().setGraphic(zarn::GuardedPtr<Graphic>());
        // No graphic is shown, yet clearing counts as a step. The test for "nothing to do"
        // therefore has to look at the stored reference and not just at the graphic in use.
        EXPECT_EQ(history.entryCount(), steps + 1);
        EXPECT_FALSE(again->item()->hasReference(Graphic::kGraphicReference));
    }
}

TEST_F(BackgroundGraphicTest, AnImageOfItsOwnWithoutASetupItem)
{
    // A drawing on its own keeps the values in memory.
    NeedleGauge loose(nullptr, nullptr, NeedleGauge::kNeedleCode);
    loose.background().setTransparent(true);
    // With no item and no model there is nowhere to store the switch, so it has to be held by the
    // object, and clearing an absent image must cope with both being null.
    EXPECT_TRUE(loose.background().isTransparent());
    EXPECT_EQ(loose.background().graphic().get(), nullptr);
    EXPECT_NO_THROW(loose.background().setGraphic(zarn::GuardedPtr<Graphic>()));
}

} // namespace
