// The image gauge on a real display (320 x 240) with the screens' parts:
// stored graphics and a selector channel made as the user makes them.

#include "PlainGaugeTestSupport.h"
#include "ScreenTestDocument.h"

#include <screens/gauges/GaugeFactory.h>
#include <screens/gauges/GaugeModel.h>
#include <screens/gauges/GaugeRenderer.h>
#include <screens/fonts/FontManagerWx.h>
#include <screens/graphics/Graphic.h>
#include <screens/graphics/GraphicModel.h>
#include <screens/graphics/GraphicSource.h>
#include <screens/pictures/BitmapGauge.h>

#include <setup/checks/SetupCheckItem.h>
#include <setup/checks/SetupCheckModel.h>
#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include "zarn/image/ImageReaders.h"
#include "zarn/image/RgbaImage.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <stdexcept>

namespace {

std::string utf8Of(const zarn::String& text)
{
    return zarn::toUtf8(text);
}

// Each pixel's colour says where it is; `shade` tells images apart.
zarn::image::RgbaImage bitmapGaugeImage(int width, int height, uint8_t shade)
{
    // Pixel (3, 2) becomes (21, 10, shade). The products wrap at 256, so column 37 has red 3;
    // tests that name exact colours stay near the top left corner, where nothing wraps.
    zarn::image::RgbaImage image(width, height, false);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, uint8_t(x * 7), uint8_t(y * 5), shade, 255);
    return image;
}

// Works on a whole open document, so graphics, selector channels, gauges and undo steps all go
// through one model. addGraphic and addSelector make the sources that a gauge from addGauge shows.
// These helpers return values, where the ASSERT macros cannot be used, so they throw to end a test
// whose setup failed.
class BitmapGaugeTest : public screentest::ScreenDocumentTest {
protected:
    void SetUp() override
    {
        // The base fixture has to be ready before open, and open has to run before model is used.
        ScreenDocumentTest::SetUp();
        open(2);
        // The document hands out a more general type, while addFromFile is called on GraphicModel;
        // the assertion stops the test if the cast fails.
        graphics = dynamic_cast<GraphicModel*>(&model->graphicModel());
        ASSERT_NE(graphics, nullptr);
        // The size checks further down rest on these two numbers: 320 x 240 just fits, and one
        // pixel more in either direction does not.
        ASSERT_EQ(model->screenWidth(), 320);
        ASSERT_EQ(model->screenHeight(), 240);
    }

    GaugeModel& gauges() const { return page(1).gaugeModel(); }

    // As the palette adds one: one step, placed in the drop rectangle.
    std::shared_ptr<BitmapGauge> addGauge(const GaugeRect& rect = {10, 10, 80, 70})
    {
        // The page returns the general gauge type. The cast gives null both when nothing was added
        // and when another kind was made, so one test covers both.
        auto gauge = std::dynamic_pointer_cast<BitmapGauge>(gauges().addGauge(BitmapGauge::kTypeCode, rect));
        if (!gauge)
            throw std::runtime_error("the page made no image gauge");
        return gauge;
    }
    // A stored graphic from a fresh PNG file.
    zarn::GuardedPtr<GraphicSource> addGraphic(const std::string& name, int width, int height, uint8_t shade = 100)
    {
        const std::vector<uint8_t> png = zarn::image::writePng(bitmapGaugeImage(width, height, shade));
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete on disk before addFromFile reads it.
        std::ofstream(file(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        zarn::GuardedPtr<GraphicSource> source = graphics->addFromFile(at(name), zarn::fromUtf8(name.c_str()));
        if (!source)
            throw std::runtime_error("no graphic made of " + name);
        return source;
    }
    // A selector channel whose entry n shows the graphic of graphicsByEntry[n].
    zarn::GuardedPtr<GraphicSource> addSelector(const char16_t* name,
                                                const std::vector<zarn::GuardedPtr<GraphicSource>>& graphicsByEntry)
    {
        // The model hands out a weak reference; the channel is held here for as long as its item
        // is being used.
        const std::shared_ptr<setupparts::Channel> channel = model->addChannel(10, zarn::String(name)).lock();
        if (!channel || !channel->item())
            throw std::runtime_error("no selector channel");
        zarn::GuardedPtr<GraphicSource> source = graphicSourceForChannelItem(channel->item());
        // Null when there is no source as well as when the source takes no entries, so the test
        // below catches either.
        GraphicSourceInput* input = source ? source->asInput().get() : nullptr;
        if (!input)
            throw std::runtime_error("the channel is no graphic input");
        // The count comes first, so that every entry filled by the loop exists. One graphic may
        // stand at several entries.
        input->setEntryCount(int(graphicsByEntry.size()));
        for (size_t n = 0; n < graphicsByEntry.size(); ++n)
            input->setGraphicAt(int(n), graphicsByEntry[n]->graphicAt(0));
        return source;
    }

    // The caller supplies the model and keeps it alive while it reads the returned raw pointers.
    std::vector<const SetupCheckItem*> runCheck(Gauge& gauge, SetupCheckModel& checks)
    {
        return plaingauges::runGaugeCheck(gauge, checks);
    }
    // The gauge alone on a grey picture with a margin of 5 pixels.
    zarn::raster::AggCanvas picture(Gauge& gauge) { return plaingauges::gaugePicture(gauge, *model); }
    static zarn::PropertyPtr property(Gauge& gauge, const std::string& key)
    {
        // Rows without a property are skipped. An unknown key throws instead of returning null, so
        // callers can use the result directly.
        for (const auto& row : gauge.properties().flatList().rows())
            if (row->property && utf8Of(row->property->key()) == key)
                return row->property;
        throw std::runtime_error("no property " + key);
    }
    // Reads the item and not the gauge, to show what was really written. A value the item lacks
    // comes back as 0.
    uint16_t storedSize(const Gauge& gauge, uint16_t vid) const
    {
        uint16_t value = 0;
        gauge.item()->getValueTP<uint16_t>(vid, &value);
        return value;
    }

    // Borrowed from the open document's model, not owned; set anew in SetUp for each test.
    GraphicModel* graphics = nullptr;
};

TEST_F(BitmapGaugeTest, FactoryMakesTheImageKindForCode9)
{
    const GaugeFactory::Row* row = GaugeFactory::findRow(9);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->classKey, "gaugeClass/Image");
    EXPECT_EQ(row->iconBase, "gauge-image");
    const std::size_t steps = history.entryCount();
    const auto gauge = addGauge();
    EXPECT_EQ(history.entryCount(), steps + 1);
    EXPECT_EQ(lastStep(), "Add Image Gauge");
    EXPECT_EQ(storedSize(*gauge, VID_GAUGE), 9);
    EXPECT_EQ(utf8Of(gauge->classTitle()), "Image");
    EXPECT_EQ(gauge->svgIcon(), "gauge-image.svg");
    EXPECT_EQ(gauge->iconName(zarn::String(u".16x16")), "gauge-image.16x16.png");
    EXPECT_EQ(gauge->defaultSize(), (GaugeSize{80, 70}));
    // No graphic: the drop rectangle as it is, the empty source, no name.
    EXPECT_EQ(gauge->rect(), GaugeRect(10, 10, 80, 70));
    // Having no graphic is expressed by this shared instance and not by an empty pointer, so
    // callers can always ask the source something.
    EXPECT_EQ(gauge->graphicSource(), GraphicSourceNull::instance());
    EXPECT_TRUE(gauge->graphicBitmap().isEmpty());
    EXPECT_EQ(utf8Of(gauge->inputName()), "");
}

TEST_F(BitmapGaugeTest, RowsOfTheForm)
{
    const auto gauge = addGauge();
    std::vector<std::string> keys;
    for (const auto& row : gauge->properties().flatList().rows())
        if (row->property)
            keys.push_back(utf8Of(row->property->key()));
    // Positions are compared and not just presence: the preview value has to stand directly before
    // the graphic's row. The assertion on preview + 1 keeps the comparison from reading past the
    // end.
    const auto preview = std::find(keys.begin(), keys.end(), "gauge/inputPreviewValue");
    ASSERT_NE(preview, keys.end());
    ASSERT_NE(preview + 1, keys.end());
    EXPECT_EQ(*(preview + 1), "gauge/graphicInput");
    EXPECT_EQ(keys.front(), "gauge/name");
    EXPECT_EQ(utf8Of(property(*gauge, "gauge/graphicInput")->label()), "Graphic/Input");
    EXPECT_EQ(utf8Of(property(*gauge, "gauge/inputPreviewValue")->label()), "Input Value");
}

// The gauge takes its graphic's size whichever way it gets it, and keeps
// the drop rectangle's size without one.
TEST_F(BitmapGaugeTest, TakesTheSizeOfItsGraphic)
{
    // Both sizes differ from the 80 x 70 drop rectangle and from each other, so the resulting size
    // tells where it came from.
    const zarn::GuardedPtr<GraphicSource> wide = addGraphic("wide.png", 100, 50);
    const zarn::GuardedPtr<GraphicSource> tall = addGraphic("tall.png", 20, 90);
    struct Case {
        const char* how;
        std::function<void(BitmapGauge&)> give;
        GaugeSize size;
    };
    // The cases differ only in how the source arrives. The last one writes just the reference into
    // the item, so the size can only come from load().
    const Case cases[] = {
        {"set", [&](BitmapGauge& g) { g.setGraphicSource(wide); }, {100, 50}},
        {"set through the row", [&](BitmapGauge& g) { property(g, "gauge/graphicInput")->setValueText(u"tall.png"); },
         {20, 90}},
        {"cleared", [&](BitmapGauge& g) { g.setGraphicSource(GraphicSourceNull::instance()); }, {80, 70}},
        {"a reference in the item, then loaded",
         [&](BitmapGauge& g) {
             wide->storeIn(g.item());
             g.load();
         },
         {100, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // A fresh gauge for each case, so none starts with the graphic or size of the one before.
        const auto gauge = addGauge({10, 10, 80, 70});
        c.give(*gauge);
        EXPECT_EQ(gauge->size(), c.size);
        // The size must reach the item too, and not only the gauge's own state.
        EXPECT_EQ(storedSize(*gauge, VID_SIZEX), c.size.width);
        EXPECT_EQ(storedSize(*gauge, VID_SIZEY), c.size.height);
        // A fresh gauge over the same item agrees.
        auto again = std::make_shared<BitmapGauge>(&gauges(), gauge->item());
        again->load();
        EXPECT_EQ(again->size(), c.size);
        // Compares the source objects themselves: both gauges have to resolve the item's reference
        // to the same one.
        EXPECT_EQ(again->graphicSource(), gauge->graphicSource());
    }
    // Dropped when a graphic is already named by the item: its size at once.
    const auto gauge = addGauge({30, 40, 80, 70});
    gauge->setGraphicSource(tall);
    EXPECT_EQ(utf8Of(gauge->inputName()), "tall.png");
    // The corner stays at (30, 40); only width and height follow the graphic.
    EXPECT_EQ(gauge->rect(), GaugeRect(30, 40, 20, 90));
}

TEST_F(BitmapGaugeTest, SettingASourceIsOneStepAndTheSameSourceNone)
{
    const zarn::GuardedPtr<GraphicSource> logo = addGraphic("logo.png", 40, 30);
    const auto gauge = addGauge();
    std::size_t steps = history.entryCount();
    gauge->setGraphicSource(logo);
    EXPECT_EQ(history.entryCount(), steps + 1);
    EXPECT_EQ(lastStep(), "Gauge Property Change");
    // The same source again, by either way: no step, nothing written.
    steps = history.entryCount();
    gauge->setGraphicSource(logo);
    // The row takes the graphic by name, which leads to the source already set and therefore
    // counts as no change.
    property(*gauge, "gauge/graphicInput")->setValueText(u"logo.png");
    EXPECT_EQ(history.entryCount(), steps);
    gauge->setGraphicSource(GraphicSourceNull::instance());
    EXPECT_EQ(history.entryCount(), steps + 1);
    steps = history.entryCount();
    // The rule holds for having no graphic as well: clearing twice makes one step.
    gauge->setGraphicSource(GraphicSourceNull::instance());
    EXPECT_EQ(history.entryCount(), steps);
    // Undo goes back to the logo and its size, redo to none.
    history.undo();
    EXPECT_EQ(gauge->graphicSource(), logo);
    EXPECT_EQ(gauge->size(), (GaugeSize{40, 30}));
    // The second undo takes back the setting of the logo itself, so the 80 x 70 of the drop
    // rectangle returns along with the empty source.
    history.undo();
    EXPECT_EQ(gauge->graphicSource(), GraphicSourceNull::instance());
    EXPECT_EQ(gauge->size(), (GaugeSize{80, 70}));
    history.redo();
    EXPECT_EQ(gauge->graphicSource(), logo);
}

TEST_F(BitmapGaugeTest, AnEmptySourceIsRefused)
{
    const auto gauge = addGauge();
    const std::size_t steps = history.entryCount();
    try {
        gauge->setGraphicSource(zarn::GuardedPtr<GraphicSource>());
        // FAIL leaves the test at once, so the checks after the catch run only when the exception
        // came. An exception of another type is not caught and fails the test too.
        FAIL() << "an empty source was taken";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Graphic source may not be null, use GraphicSourceNull");
    }
    // The refusal comes before anything is recorded: no step and no changed source.
    EXPECT_EQ(history.entryCount(), steps);
    EXPECT_EQ(gauge->graphicSource(), GraphicSourceNull::instance());
}

// A selector shows the graphic its preview value picks, truncated toward
// zero; a value no entry has shows entry 0's; NaN matches nothing.
TEST_F(BitmapGaugeTest, PreviewValueSwapsTheSelectorsGraphic)
{
    // Every graphic has its own size and shade, so either one identifies the entry shown.
    const zarn::GuardedPtr<GraphicSource> a = addGraphic("a.png", 10, 10, 10);
    const zarn::GuardedPtr<GraphicSource> b = addGraphic("b.png", 20, 15, 20);
    const zarn::GuardedPtr<GraphicSource> c = addGraphic("c.png", 30, 25, 30);
    const zarn::GuardedPtr<GraphicSource> d = addGraphic("d.png", 40, 35, 40);
    // Graphic a stands at entries 0 and 2, so the same source may repeat within a selector.
    const zarn::GuardedPtr<GraphicSource> gear = addSelector(u"Gear", {a, b, a, c, d});
    ASSERT_EQ(gear->graphicCount(), 5);
    // The cases below rely on entry n having the value n.
    for (int n = 0; n < 5; ++n)
        ASSERT_EQ(gear->valueAt(n), double(n)) << n;
    const auto gauge = addGauge();
    gauge->setGraphicSource(gear);
    EXPECT_EQ(utf8Of(gauge->inputName()), "Gear");
    // Without a preview value being set, entry 0 is shown.
    EXPECT_EQ(gauge->size(), (GaugeSize{10, 10}));
    struct Case {
        double value;
        GaugeSize size;
    };
    // 3.7 must give entry 3 (30 x 25) and not the rounded 4 (40 x 35), and -0.5 becomes 0. The two
    // huge values lie far outside the range of int, where a plain conversion would be undefined,
    // so they have to be caught before converting; like 99 they end at entry 0.
    const Case cases[] = {
        {3, {30, 25}},   {4, {40, 35}},   {3.7, {30, 25}}, {1.2, {20, 15}},
        {-0.5, {10, 10}}, {99, {10, 10}}, {std::nan(""), {10, 10}},
        {1e300, {10, 10}}, {-std::numeric_limits<double>::max(), {10, 10}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.value);
        gauge->setInputPreviewValue(k.value);
        EXPECT_EQ(gauge->size(), k.size);
        // The bitmap has to change together with the size, or the gauge would draw the old graphic
        // in the new frame.
        EXPECT_EQ(gauge->graphicBitmap().width(), k.size.width);
        EXPECT_EQ(gauge->graphicBitmap().height(), k.size.height);
    }
    // Typed into its row as well; the value itself is never stored.
    property(*gauge, "gauge/inputPreviewValue")->setValueText(u"1");
    EXPECT_EQ(gauge->inputPreviewValue(), 1.0);
    EXPECT_EQ(gauge->size(), (GaugeSize{20, 15}));
    // The preview value belongs to the editor and stays out of the item.
    EXPECT_FALSE(gauge->item()->hasValue(VID_DOUBLE));
    // Shown as drawn: the picture of entry 3 at 3.
    gauge->setInputPreviewValue(3);
    const zarn::raster::AggCanvas shown = picture(*gauge);
    // Pixel (2, 3) of the graphic: red 2 * 7 = 14, green 3 * 5 = 15, and blue 30 is the shade of
    // graphic c at entry 3.
    const zarn::Rgba at = shown.pixel(5 + 2, 5 + 3);
    EXPECT_EQ(at.red, 14);
    EXPECT_EQ(at.green, 15);
    EXPECT_EQ(at.blue, 30);
}

// Without a graphic the placeholder fills the gauge, rebuilt at each new size.
TEST_F(BitmapGaugeTest, DrawsThePlaceholderAtItsOwnSize)
{
    const auto gauge = addGauge({10, 10, 60, 40});
    // Each size after the first makes one side longer and the other shorter, so a placeholder kept
    // from the previous round would fail in both directions.
    const struct {
        int16_t width, height;
    } sizes[] = {{60, 40}, {100, 30}, {12, 80}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.height));
        gauge->setSize({s.width, s.height});
        const zarn::raster::AggCanvas shown = picture(*gauge);
        EXPECT_EQ(gauge->placeholderBitmap().width(), s.width);
        EXPECT_EQ(gauge->placeholderBitmap().height(), s.height);
        EXPECT_EQ(gauge->placeholderBitmap().format(), zarn::raster::AggCanvas::Format::Rgba32);
        // Something other than the grey behind it inside, nothing outside.
        bool drawn = false;
        // Stops at the first pixel that is not background; what the placeholder looks like is left
        // open here.
        for (int y = 5; y < 5 + s.height && !drawn; ++y)
            for (int x = 5; x < 5 + s.width && !drawn; ++x)
                drawn = shown.pixel(x, y) != zarn::Rgba{128, 128, 128, 255};
        EXPECT_TRUE(drawn);
        EXPECT_EQ(shown.pixel(2, 2), (zarn::Rgba{128, 128, 128, 255}));
        // Just beyond the far corner: for 60 x 40 this is (67, 47), inside the margin that begins
        // at (65, 45).
        EXPECT_EQ(shown.pixel(5 + s.width + 2, 5 + s.height + 2), (zarn::Rgba{128, 128, 128, 255}));
    }
    // With a graphic the graphic is drawn, pixel for pixel.
    gauge->setGraphicSource(addGraphic("logo.png", 16, 12, 77));
    const zarn::raster::AggCanvas shown = picture(*gauge);
    // Pixel (3, 2) of the graphic is (21, 10) plus the shade 77, so it is drawn unscaled and
    // without an offset.
    EXPECT_EQ(shown.pixel(5 + 3, 5 + 2), (zarn::Rgba{21, 10, 77, 255}));
    // The first pixel past the 16 x 12 graphic is background again, so the gauge has given up its
    // former 12 x 80.
    EXPECT_EQ(shown.pixel(5 + 16, 5 + 12), (zarn::Rgba{128, 128, 128, 255}));
}

TEST_F(BitmapGaugeTest, CheckReportsAMissingOrTooLargeGraphic)
{
    struct Case {
        const char* what;
        int width, height;  // 0: no graphic
        // Empty when no error is expected.
        std::string message;
    };
    // The limit itself passes: 320 x 240 gives no error, while 321 columns or 241 rows do, each
    // tested with the other side still fitting.
    const Case cases[] = {
        {"no graphic", 0, 0, "Graphic missing"},
        {"the display's size", 320, 240, ""},
        {"one column too wide", 321, 240,
         "Graphic will not display because its size (321x240) is larger than the screen (320x240)."},
        {"one row too high", 320, 241,
         "Graphic will not display because its size (320x241) is larger than the screen (320x240)."},
        {"small", 8, 6, ""},
    };
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto gauge = addGauge({0, 0, 80, 70});
        // The counter keeps gauge names and graphic files apart, since the gauges of earlier cases
        // stay on the page.
        gauge->setName(zarn::fromUtf8(std::string("Logo") + std::to_string(made)));
        if (c.width > 0)
            gauge->setGraphicSource(addGraphic("g" + std::to_string(made) + ".png", c.width, c.height));
        ++made;
        SetupCheckModel checks(model.get());
        const auto items = runCheck(*gauge, checks);
        std::vector<const SetupCheckItem*> errors;
        for (const SetupCheckItem* item : items)
            if (item->level() == Gauge::kCheckError)
                errors.push_back(item);
        if (c.message.empty()) {
            // The streamed text is evaluated only when the expectation fails, so front() is never
            // called on an empty list.
            EXPECT_TRUE(errors.empty()) << utf8Of(errors.front()->text());
            continue;
        }
        ASSERT_EQ(errors.size(), 1u);
        const std::string text = utf8Of(errors[0]->text());
        // Prefixed with where the gauge is and its name.
        const std::string suffix = utf8Of(gauge->name()) + ": " + c.message;
        // Without this the subtraction below would wrap round for a text shorter than the suffix.
        ASSERT_GE(text.size(), suffix.size()) << text;
        EXPECT_EQ(text.substr(text.size() - suffix.size()), suffix) << text;
    }
}

// Deleting the graphic on the Images page leaves the gauge with none; the
// gauge notices although its own item did not change.
TEST_F(BitmapGaugeTest, FollowsItsGraphicItem)
{
    const zarn::GuardedPtr<GraphicSource> logo = addGraphic("logo.png", 40, 30);
    const auto gauge = addGauge();
    gauge->setGraphicSource(logo);
    zarn::RCPtr<SetupItem> graphicItem = logo->item();
    ASSERT_TRUE(graphicItem);
    {
        // Gathers the removal into one step that close() completes, so the single undo below
        // brings the graphic back whole.
        SetupUndoScope scope(*model, zarn::String(u"Delete graphics"));
        // The cast holds because addGraphic makes its sources from files.
        static_cast<GraphicSourceFile*>(logo.get())->graphic()->removeFromSetup();
        scope.close();
    }
    // Nothing was called on the gauge since the removal; it has to find out for itself when asked.
    EXPECT_EQ(gauge->graphicSource(), GraphicSourceNull::instance());
    EXPECT_TRUE(gauge->graphicBitmap().isEmpty());
    SetupCheckModel checks(model.get());
    bool missing = false;
    for (const SetupCheckItem* item : runCheck(*gauge, checks))
        missing = missing || utf8Of(item->text()).find("Graphic missing") != std::string::npos;
    EXPECT_TRUE(missing);
    history.undo();
    // The gauge still knows which graphic it showed: once that is back, name and size return
    // without setting the source again.
    EXPECT_EQ(utf8Of(gauge->inputName()), "logo.png");
    EXPECT_EQ(gauge->size(), (GaugeSize{40, 30}));
}

} // namespace

namespace {

// The graphic pointed at another file, as the Images page's Replace does:
// the gauge shows the new picture at its size, and undo brings the old back.
TEST_F(BitmapGaugeTest, AReplacedGraphicIsShownAtItsNewSize)
{
    // The shades 10 and 200 tell the two pictures apart, as the position part of the colours is
    // the same in both.
    const zarn::GuardedPtr<GraphicSource> logo = addGraphic("logo.png", 40, 30, 10);
    const auto gauge = addGauge();
    gauge->setGraphicSource(logo);
    ASSERT_EQ(gauge->size(), (GaugeSize{40, 30}));
    const std::vector<uint8_t> png = zarn::image::writePng(bitmapGaugeImage(24, 18, 200));
    // Only written to disk and not added to the document; the existing graphic is pointed at it
    // below.
    std::ofstream(file("other.png"), std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    // The position moves down with undo and up with redo, so it can follow the whole sequence
    // here.
    const std::size_t before = history.position();
    {
        SetupUndoScope scope(*model, zarn::String(u"Replace graphic"));
        Graphic* graphic = static_cast<GraphicSourceFile*>(logo.get())->graphic();
        ASSERT_NE(graphic, nullptr);
        graphic->setFileName(at("other.png"));
        // The new name has to be set first, since reload reads the file the graphic names at that
        // moment. Both happen inside the scope and so form one step.
        graphic->reload();
        scope.close();
    }
    EXPECT_EQ(gauge->size(), (GaugeSize{24, 18}));
    // Pixel (1, 1) is (7, 5) plus the shade, so blue 200 proves that the new pixels are shown and
    // not just the new size.
    EXPECT_EQ(gauge->graphicBitmap().pixel(1, 1), (zarn::Rgba{7, 5, 200, 255}));
    EXPECT_EQ(history.position(), before + 1);
    EXPECT_EQ(lastStep(), "Replace graphic");
    history.undo();
    EXPECT_EQ(history.position(), before);
    // Asking for size and bitmap makes the gauge catch up with the restored graphic. That must not
    // write to the item, or the redo below would have nothing left to bring back.
    EXPECT_EQ(gauge->size(), (GaugeSize{40, 30}));
    EXPECT_EQ(gauge->graphicBitmap().pixel(1, 1), (zarn::Rgba{7, 5, 10, 255}));
    // Nothing was written on the way: redo brings the replacement back.
    history.redo();
    EXPECT_EQ(history.position(), before + 1);
    EXPECT_EQ(gauge->size(), (GaugeSize{24, 18}));
    EXPECT_EQ(gauge->graphicBitmap().pixel(1, 1), (zarn::Rgba{7, 5, 200, 255}));
}

} // namespace
