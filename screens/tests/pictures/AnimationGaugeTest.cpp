/*
 * Exercises the GIF gauge from file to picture: a generated GIF is written to disk, its path
 * handed to a gauge from addAnimation, and the outcome read back through the gauge, the raw values
 * of its item, or a second gauge loaded from the same item. Preview tests need that second gauge,
 * because onClock ties it to the fixture's fake clock, and setting clock.ms then picks the frame.
 * History counts taken before a change show how many undo steps it made. Pictures have a margin of
 * 5 pixels round the gauge, so pixel positions are written as 5 plus the position inside the
 * gauge.
 */
#include "GoldenPicture.h"
#include "PlainGaugeTestSupport.h"

#include <screens/pictures/AnimationGauge.h>
#include <screens/gauges/ItemValueAccessors.h>

#include "zarn/base/Exception.h"
#include "zarn/testing/FakeTimerClock.h"
#include "zarn/testing/TestGif.h"

#include <string_view>

using namespace gaugetest;
using namespace plaingauges;
using zarn::test::TestGifFrame;
using zarn::test::testGif;
using zarn::test::testGifFill;

namespace {

class AnimationGaugeTest : public PlainGaugeTest {
protected:
    std::shared_ptr<AnimationGauge> addAnimation(const GaugeRect& rect = {10, 10, 50, 40})
    {
        // Until a file is set the gauge keeps this rectangle, so the default 50 x 40 is also the
        // size that undoing a file brings back.
        auto gauge = add<AnimationGauge>(AnimationGauge::kTypeCode, rect);
        gauge->initNew(rect);
        return gauge;
    }
    // The same item through a gauge on the test's clock.
    std::shared_ptr<AnimationGauge> onClock(const Gauge& gauge)
    {
        // Built over an existing item, the gauge knows nothing of the stored animation until
        // load() has read it. The preview flag is not stored in the item, so it has to be switched
        // on at this gauge and not at the one it was made from.
        auto again = std::make_shared<AnimationGauge>(page.get(), gauge.item(), clock);
        again->load();
        return again;
    }
    zarn::String writeGif(const char* name, const std::vector<uint8_t>& bytes)
    {
        // The length is passed along because GIF data contains zero bytes, at which a plain C
        // string would end.
        return put(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    // 12 x 9: red 100 ms, green 50 ms, blue 200 ms.
    std::vector<uint8_t> threeFrames() const
    {
        // Delays are in GIF's hundredths of a second, so 10, 5 and 20 make frames that end at 100,
        // 150 and 350 ms. The argument before the delay is a palette index: 0 red, 1 green, 2
        // blue.
        return testGif(12, 9, {testGifFill(12, 9, 0, 10), testGifFill(12, 9, 1, 5), testGifFill(12, 9, 2, 20)});
    }
    std::vector<uint8_t> storedData(const Gauge& gauge) const
    {
        // Stays empty when the item holds no data, which is how the undo test sees that the file
        // is gone again.
        std::vector<uint8_t> bytes;
        ::getData(static_cast<const ValueInterface*>(gauge.item().get()), bytes);
        return bytes;
    }

    // Gauges from onClock follow this object while they live: tests change clock.ms after making
    // the gauge and expect another frame.
    zarn::test::FakeTimerClock clock;
};

// Turns the outcome of a call into text for comparison. Only zarn::Exception is caught, so any
// other exception escapes and fails the test; a call that throws nothing yields "no error", which
// matches none of the expected messages.
std::string animationGaugeMessage(const std::function<void()>& call)
{
    try {
        call();
    } catch (const zarn::Exception& e) {
        return u8(e.message());
    }
    return "no error";
}

TEST_F(AnimationGaugeTest, FactoryMakesTheKindForCode35)
{
    const GaugeFactory::Row* row = GaugeFactory::findRow(35);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->classKey, "gaugeClass/Animation");
    EXPECT_EQ(row->iconBase, "gauge-animation");
    const auto gauge = addAnimation();
    EXPECT_EQ(stored<uint16_t>(*gauge, VID_GAUGE), 35);
    EXPECT_EQ(u8(gauge->classTitle()), "Animation");
    EXPECT_EQ(gauge->svgIcon(), "gauge-animation.svg");
    EXPECT_EQ(gauge->iconName(zarn::String(u"-24")), "gauge-animation-24.png");
    EXPECT_EQ(gauge->defaultSize(), (GaugeSize{80, 70}));
    // Without an animation the drop rectangle stays.
    EXPECT_EQ(gauge->rect(), GaugeRect(10, 10, 50, 40));
    EXPECT_EQ(gauge->frameCount(), 0);
}

TEST_F(AnimationGaugeTest, FileIsCopiedInOneStepAndSizesTheGauge)
{
    const auto gauge = addAnimation();
    const auto bytes = threeFrames();
    const zarn::String path = writeGif("art/flag.gif", bytes);
    const std::size_t steps = history.entryCount();
    property(*gauge, "gauge/animationFile")->setValueText(path);
    // The bytes, their length, the name and the new size together make one step, so the single
    // undo below has to take back both data and size.
    EXPECT_EQ(history.entryCount(), steps + 1);
    EXPECT_EQ(gauge->frameCount(), 3);
    EXPECT_EQ(gauge->size(), (GaugeSize{12, 9}));
    EXPECT_EQ(u8(gauge->animationFile()), u8(path));
    EXPECT_EQ(u8(gauge->inputName()), "flag.gif");
    EXPECT_EQ(u8(gauge->name()), "Animation: flag.gif");
    std::string storedName;
    gauge->item()->getUtf8(VID_NAME, storedName);
    EXPECT_EQ(storedName, "Animation: flag.gif");
    EXPECT_EQ(storedData(*gauge), bytes);
    EXPECT_EQ(stored<uint32_t>(*gauge, VID_DATA_SIZE), bytes.size());
    EXPECT_EQ(stored<uint16_t>(*gauge, VID_SIZEX), 12);
    history.undo();
    EXPECT_TRUE(storedData(*gauge).empty());
    EXPECT_EQ(gauge->frameCount(), 0);
    EXPECT_EQ(gauge->size(), (GaugeSize{50, 40}));
    history.redo();
    EXPECT_EQ(gauge->frameCount(), 3);
    EXPECT_EQ(gauge->size(), (GaugeSize{12, 9}));
}

TEST_F(AnimationGaugeTest, BadFileSaysSoAndChangesNothing)
{
    const auto gauge = addAnimation();
    const zarn::String good = writeGif("good.gif", threeFrames());
    // A good file is loaded first, so that a failed load has something it could damage; the cases
    // compare against this state.
    gauge->setAnimationFile(good);
    const auto before = storedData(*gauge);
    const std::size_t steps = history.entryCount();
    // A GIF without frames gets past loading and fails on the frame count, hence its different
    // message.
    std::vector<uint8_t> noFrames = testGif(4, 4, {});
    struct Case {
        const char* name;
        zarn::String path;
        std::string message;
    };
    const zarn::String text = put("text.gif", "not an animation");
    const zarn::String empty = put("empty.gif", "");
    const zarn::String missing = at("missing.gif");
    const zarn::String frameless = writeGif("frameless.gif", noFrames);
    const std::vector<Case> cases = {
        {"text", text, "Could not load animation from file " + u8(text)},
        {"empty", empty, "Could not load animation from file " + u8(empty)},
        {"missing", missing, "Could not load animation from file " + u8(missing)},
        {"no frames", frameless, "Animation does not contain any frames (" + u8(frameless) + ")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(animationGaugeMessage([&] { gauge->setAnimationFile(c.path); }), c.message);
        // The state is compared after each case and not once at the end, so a path that leaves
        // half a change behind is named by its trace.
        EXPECT_EQ(history.entryCount(), steps);
        EXPECT_EQ(u8(gauge->animationFile()), u8(good));
        EXPECT_EQ(storedData(*gauge), before);
        EXPECT_EQ(gauge->frameCount(), 3);
        EXPECT_EQ(gauge->size(), (GaugeSize{12, 9}));
    }
}

TEST_F(AnimationGaugeTest, LoadAddAndStoreRoundTrip)
{
    const auto gauge = addAnimation({30, 20, 50, 40});
    gauge->setAnimationFile(writeGif("a.gif", threeFrames()));
    const auto again = reloaded<AnimationGauge>(*gauge);
    EXPECT_EQ(again->frameCount(), 3);
    // The position comes from the drop rectangle, the size from the frames.
    EXPECT_EQ(again->rect(), GaugeRect(30, 20, 12, 9));
    // End times add up the delays: 100, 100 + 50, 150 + 200.
    EXPECT_EQ(again->animation()->frameEndTimes(), (std::vector<uint32_t>{100, 150, 350}));
    EXPECT_EQ(u8(again->animationFile()), u8(gauge->animationFile()));
    // A stored size other than the frames' follows the frames on load.
    gauge->item()->insertValueT<uint16_t>(VID_SIZEX, 70);
    EXPECT_EQ(reloaded<AnimationGauge>(*gauge)->size(), (GaugeSize{12, 9}));
}

TEST_F(AnimationGaugeTest, ChecksNameUnsetAndUndecodableAnimations)
{
    const auto gauge = addAnimation();
    {
        SetupCheckModel checks(setup.get());
        const auto items = runCheck(*gauge, checks);
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0]->level(), Gauge::kCheckError);
        EXPECT_NE(u8(items[0]->text()).find("Animation file has not been set"), std::string::npos);
    }
    gauge->setAnimationFile(writeGif("a.gif", threeFrames()));
    {
        SetupCheckModel checks(setup.get());
        EXPECT_TRUE(runCheck(*gauge, checks).empty());
    }
    const std::string junk = "GIF89a but nothing after";
    // Written straight into the item, past the checks of setAnimationFile, to stand for a damaged
    // setup. Loading it must not throw: the gauge ends up with a null animation, and the check
    // reports it.
    gauge->item()->insertData(uint32_t(junk.size()), junk.data());
    const auto damaged = reloaded<AnimationGauge>(*gauge);
    EXPECT_EQ(damaged->animation(), nullptr);
    SetupCheckModel checks(setup.get());
    const auto items = runCheck(*damaged, checks);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_NE(u8(items[0]->text()).find("Could not load animation from setup"), std::string::npos);
}

TEST_F(AnimationGaugeTest, PreviewPlaysAtTheFilesFrameTimes)
{
    const auto added = addAnimation();
    added->setAnimationFile(writeGif("a.gif", threeFrames()));
    const auto gauge = onClock(*added);
    const std::size_t steps = history.entryCount();
    struct Case {
        uint32_t ms;
        int frame;
    };
    // A frame's end time already belongs to the next frame, so 99 gives 0 and 100 gives 1. The
    // loop is 350 ms long, so 350 starts again at 0, and 350120 leaves 120 after 1000 rounds,
    // which falls in frame 1.
    const Case cases[] = {{0, 0}, {99, 0}, {100, 1}, {149, 1}, {150, 2}, {349, 2}, {350, 0}, {1000 * 350 + 120, 1}};
    // Off: always frame 0.
    for (const Case& c : cases) {
        clock.ms = c.ms;
        EXPECT_EQ(gauge->currentFrame(), 0);
    }
    EXPECT_FALSE(gauge->isAnimated());
    property(*gauge, "gauge/AnimationGauge/enablePreview")->setValueText(zarn::String(u"true"));
    EXPECT_TRUE(gauge->isPreviewEnabled());
    EXPECT_TRUE(gauge->isAnimated());
    // Not stored: no undo step.
    EXPECT_EQ(history.entryCount(), steps);
    const std::array<zarn::Rgba, 3> colours{zarn::Rgba{255, 0, 0, 255}, zarn::Rgba{0, 255, 0, 255},
                                            zarn::Rgba{0, 0, 255, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        clock.ms = c.ms;
        EXPECT_EQ(gauge->currentFrame(), c.frame);
        const auto canvas = picture(*gauge);
        EXPECT_EQ(gauge->frameIndex(), c.frame);
        // Reads near the middle of the 12 x 9 frame, where the fill colour alone identifies it.
        EXPECT_EQ(canvas.pixel(5 + 6, 5 + 4), colours[size_t(c.frame)]);
    }
    EXPECT_TRUE(savePng(picture(*gauge), "animation-frame"));
}

// Delays of 0 leave no time to loop over: the preview shows frame 0 instead of dividing by 0.
TEST_F(AnimationGaugeTest, AllZeroDelaysShowFrameZero)
{
    const auto added = addAnimation();
    added->setAnimationFile(writeGif("z.gif", testGif(3, 3, {testGifFill(3, 3, 1), testGifFill(3, 3, 2)})));
    const auto gauge = onClock(*added);
    gauge->setPreviewEnabled(true);
    // Two frames and an enabled preview are enough to count as animated, even though no time ever
    // passes between them.
    EXPECT_TRUE(gauge->isAnimated());
    for (uint32_t ms : {0u, 1u, 777u, 0xFFFFFFFFu}) {
        clock.ms = ms;
        EXPECT_EQ(gauge->currentFrame(), 0);
        EXPECT_EQ(picture(*gauge).pixel(6, 6), (zarn::Rgba{0, 255, 0, 255}));
    }
}

TEST_F(AnimationGaugeTest, OneFrameIsNeverAnimated)
{
    const auto added = addAnimation();
    added->setAnimationFile(writeGif("one.gif", testGif(3, 3, {testGifFill(3, 3, 2, 50)})));
    const auto gauge = onClock(*added);
    gauge->setPreviewEnabled(true);
    // The preview is on, so the single frame is what keeps it from counting as animated.
    EXPECT_FALSE(gauge->isAnimated());
    clock.ms = 12345;
    EXPECT_EQ(gauge->currentFrame(), 0);
}

TEST_F(AnimationGaugeTest, PlaceholderWithoutAnimation)
{
    const auto gauge = addAnimation({10, 10, 80, 70});
    const auto canvas = picture(*gauge);
    // The front frame is white, the frame behind it light grey.
    EXPECT_EQ(canvas.pixel(5 + 3, 5 + 68), (zarn::Rgba{255, 255, 255, 255}));
    // The samples lie near opposite corners, bottom left and top right, where only one of the two
    // overlapping frames reaches.
    EXPECT_EQ(canvas.pixel(5 + 78, 5 + 3), (zarn::Rgba{208, 208, 208, 255}));
    EXPECT_TRUE(savePng(canvas, "animation-placeholder"));
}

TEST_F(AnimationGaugeTest, PropertyRows)
{
    const auto gauge = addAnimation();
    const std::vector<Row> all = rows(*gauge);
    // Guards the fixed index below and the call to back().
    ASSERT_GE(all.size(), 3u);
    EXPECT_EQ(all[1], (Row{"gauge/animationFile", "Animation File", "appearance"}));
    EXPECT_EQ(all.back(), (Row{"gauge/AnimationGauge/enablePreview", "Enable Preview", "preview"}));
    // The fixture's display keeps no repeat count.
    EXPECT_FALSE(setup->displayTypeInfo().hasGifRepeatCount);
    for (const Row& row : all)
        EXPECT_NE(row.key, "gauge/AnimationGauge/repeatCount");
}

// The placeholder, and the frames of an animation whose second frame covers
// part of the first (kept as it was drawn) and whose third clears its area
// to the background before the fourth.
TEST_F(AnimationGaugeTest, FramesAndPlaceholderMatchTheirGoldenPictures)
{
    goldenpicture::expectGolden(picture(*addAnimation({10, 10, 80, 70})), "AnimationGauge-placeholder");

    std::vector<uint8_t> stripes(16 * 12);
    // Four upright stripes of 4 pixels, one for each palette index: column 5 gives 5 / 4 = 1,
    // column 15 gives 3.
    for (size_t i = 0; i < stripes.size(); ++i)
        stripes[i] = uint8_t((i % 16) / 4);
    TestGifFrame first{0, 0, 16, 12, stripes, 10};
    // Covers columns 4 to 11 and rows 3 to 8, leaving the stripes visible around it.
    TestGifFrame patch = testGifFill(8, 6, 1, 10);
    patch.left = 4;
    patch.top = 3;
    patch.disposal = DISPOSE_DO_NOT;
    // Covers columns 10 to 15 and rows 8 to 11, up to the picture's corner, and overlaps the patch
    // at columns 10 and 11 of row 8, so clearing it also removes a piece of the kept patch.
    TestGifFrame cleared = testGifFill(6, 4, 3, 10);
    cleared.left = 10;
    cleared.top = 8;
    // Disposal takes effect only when the next frame is due, so the cleared area first shows in
    // frame 3.
    cleared.disposal = DISPOSE_BACKGROUND;
    TestGifFrame last = testGifFill(4, 4, 2, 10);
    const auto added = addAnimation();
    added->setAnimationFile(writeGif("layers.gif", testGif(16, 12, {first, patch, cleared, last}, 3)));
    const auto gauge = onClock(*added);
    ASSERT_EQ(gauge->frameCount(), 4);
    gauge->setPreviewEnabled(true);
    for (int frame = 0; frame < 4; ++frame) {
        SCOPED_TRACE(frame);
        // Each frame lasts 100 ms; 50, 150, 250 and 350 hit the middle of each, away from the
        // borders.
        clock.ms = uint32_t(frame * 100 + 50);
        const auto drawn = picture(*gauge);
        EXPECT_EQ(gauge->frameIndex(), frame);
        goldenpicture::expectGolden(drawn, "AnimationGauge-frame-" + std::to_string(frame));
    }
}

} // namespace
