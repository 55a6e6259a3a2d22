// Pages rendered off screen: the display's size, the page colour, gauges at
// their places and the dirty area.
#include "ScreenTestDocument.h"

#include <screens/gauges/GaugeFactory.h>
#include <screens/gauges/GaugeGroup.h>
#include <screens/gauges/GaugeModel.h>
#include <screens/gauges/TextGauge.h>
#include <screens/pages/ScreenGraphics.h>
#include <screens/pages/ScreenImage.h>

#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <functional>
#include <vector>

using namespace screentest;

namespace {

// Looks the shape's type code up by class key, so the tests hold no fixed number for it. Returns 0
// if no row matches, a code the search itself does not try.
uint16_t screenImageShapeKind()
{
    for (uint16_t code = 1; code < 256; ++code)
        if (const GaugeFactory::Row* row = GaugeFactory::findRow(code); row && row->classKey == "gaugeClass/Shape")
            return code;
    return 0;
}

class ScreenImageTest : public ScreenDocumentTest {
protected:
    // Makes a new picture of the open screen's size, with nothing rendered yet. Call open() first.
    // The pictures of one test share the model's graphics but keep their own pixels and dirty
    // area, so one can serve as the reference for another.
    std::unique_ptr<ScreenImage> image()
    {
        auto graphics = std::dynamic_pointer_cast<ScreenGraphics>(model->screenGraphics());
        EXPECT_TRUE(graphics);
        auto made = std::make_unique<ScreenImage>(graphics);
        made->resize(*screen);
        return made;
    }
    // A gauge of a kind not drawn yet: its outline shows where it is.
    void addGauge(uint16_t id, int16_t x, int16_t y, int16_t width, int16_t height)
    {
        const zarn::RCPtr<SetupItem> gauge = page(id).item()->insertItem(TID_GAUGE, -1);
        gauge->insertValueT<uint16_t>(VID_GAUGE, 99);
        gauge->insertValueT<int16_t>(VID_POSX, x);
        gauge->insertValueT<int16_t>(VID_POSY, y);
        gauge->insertValueT<int16_t>(VID_SIZEX, width);
        gauge->insertValueT<int16_t>(VID_SIZEY, height);
        // The items were written straight into the document, so the page has to read its gauges
        // from them again.
        page(id).load();
    }
};

TEST_F(ScreenImageTest, APageFillsTheDisplaySizeWithItsColour)
{
    open(2);
    auto picture = image();
    ASSERT_TRUE(picture->isOk());
    EXPECT_EQ(picture->bitmapRect(), GaugeRect(0, 0, 320, 240));
    // A resized picture starts out dirty all over, and rendering it clears the dirty area.
    EXPECT_EQ(picture->dirtyArea(), GaugeRect(0, 0, 320, 240));
    EXPECT_EQ(picture->bitmap().format(), zarn::raster::AggCanvas::Format::Bgr24);
    page(4).setScreenColour(zarn::Rgba{0, 40, 80, 255});
    picture->render(page(4));
    EXPECT_TRUE(picture->dirtyArea().isEmpty());
    EXPECT_EQ(picture->bitmap().pixel(0, 0), (zarn::Rgba{0, 40, 80, 255}));
    EXPECT_EQ(picture->bitmap().pixel(319, 239), (zarn::Rgba{0, 40, 80, 255}));
}

TEST_F(ScreenImageTest, GaugesDrawAtTheirPlaces)
{
    open(2);
    {
        // Keeps the added gauge out of the undo history; recording resumes when the block ends.
        SetupUndoSuspension quiet(*model);
        addGauge(5, 10, 20, 30, 40);
    }
    auto picture = image();
    picture->render(page(5));
    EXPECT_EQ(picture->bitmap().pixel(10, 20), (zarn::Rgba{255, 0, 0, 255}));
    // The box starts at (10, 20) and is 30 by 40, so its last pixel is (39, 59). The outline is
    // red there, the inside shows the page colour, and x = 9 is just outside.
    EXPECT_EQ(picture->bitmap().pixel(39, 59), (zarn::Rgba{255, 0, 0, 255}));
    EXPECT_EQ(picture->bitmap().pixel(20, 30), page(5).screenColour());
    EXPECT_EQ(picture->bitmap().pixel(9, 20), page(5).screenColour());
}

TEST_F(ScreenImageTest, OnlyTheDirtyAreaIsRenderedAgain)
{
    open(2);
    auto picture = image();
    picture->render(page(3));
    page(3).setScreenColour(zarn::Rgba{200, 0, 0, 255});
    // Both areas reach past the display, one at the bottom right and one at the top left. The
    // dirty area is the one rectangle around both, cut to the display, so two small corners make
    // all 320 by 240 dirty.
    picture->markDirty(GaugeRect(300, 230, 50, 50));
    picture->markDirty(GaugeRect(-5, -5, 10, 10));
    EXPECT_EQ(picture->dirtyArea(), GaugeRect(0, 0, 320, 240));
    picture->render(page(3));

    // Covers x and y from 10 to 14. The page colour changes as a whole, but 15 and 9 lie outside
    // and keep the red of the rendering before.
    picture->markDirty(GaugeRect(10, 10, 5, 5));
    page(3).setScreenColour(zarn::Rgba{0, 0, 200, 255});
    picture->render(page(3));
    EXPECT_EQ(picture->bitmap().pixel(10, 10), (zarn::Rgba{0, 0, 200, 255}));
    EXPECT_EQ(picture->bitmap().pixel(14, 14), (zarn::Rgba{0, 0, 200, 255}));
    EXPECT_EQ(picture->bitmap().pixel(15, 15), (zarn::Rgba{200, 0, 0, 255}));
    EXPECT_EQ(picture->bitmap().pixel(9, 10), (zarn::Rgba{200, 0, 0, 255}));
    // Nothing dirty is nothing partial: the next rendering covers everything.
    page(3).setScreenColour(zarn::Rgba{0, 99, 0, 255});
    picture->render(page(3));
    EXPECT_EQ(picture->bitmap().pixel(100, 100), (zarn::Rgba{0, 99, 0, 255}));
}

// Every kind of the palette on a grid of overlapping cells, a text flipped
// above its own box, and a group of the last two kinds.
std::vector<std::shared_ptr<Gauge>> screenImageFillPage(ScreenPage& page, const GaugeRect& display)
{
    std::vector<uint16_t> kinds;
    // Collects each code the factory knows except the group's; a group is made from existing
    // gauges further down.
    for (uint16_t code = 1; code < 256; ++code)
        if (code != GaugeFactory::kGroupCode && GaugeFactory::findRow(code) != nullptr)
            kinds.push_back(code);
    std::vector<std::shared_ptr<Gauge>> made;
    // On a 320 by 240 display a cell is 64 by 60. A gauge is asked for at 4, 6 inside its cell
    // with 76 by 68, so it reaches 16 pixels into the next column and 14 into the next row.
    const int columns = 5, width = display.width / columns, height = display.height / 4;
    for (size_t i = 0; i < kinds.size(); ++i) {
        const int column = int(i) % columns, row = int(i) / columns;
        made.push_back(page.createGauge(kinds[i], {column * width + 4, row * height + 6, width + 12, height + 8}));
    }
    const std::shared_ptr<Gauge> flipped = page.createGauge(TextGauge::kTypeCode, {40, 3 * height, 60, 20});
    dynamic_cast<TextGauge&>(*flipped).setDirection(zarn::GaugeDirection::FlipY);
    // Turning the text may shift its box, so it is moved by whatever distance remains to the
    // intended corner.
    flipped->moveBy({40 - flipped->rect().x, 3 * height - flipped->rect().y});
    made.push_back(flipped);
    // The flipped text is the last entry at this point, so these two are the last two kinds of the
    // palette.
    GaugeModel::GaugeList members{made[made.size() - 3], made[made.size() - 2]};
    // The group has to stay last and the flipped text just before it: the test below finds both by
    // these positions.
    made.push_back(page.gaugeModel().group(members));
    return made;
}

// Compares partial rendering with full rendering: one picture is kept and updated through
// markGaugeDirty(), another is made new for each step, and their pixels have to be the same.
TEST_F(ScreenImageTest, ChangedGaugesRenderWhatTheWholePageRenders)
{
    // The gauges made: the first of a class, the flipped text, the group or its first member.
    const auto pick = [](const std::vector<std::shared_ptr<Gauge>>& made, const std::string& which) -> Gauge& {
        if (which == "group")
            return *made.back();
        if (which == "member")
            return *made.back()->child(0);
        if (which == "flipped")
            return *made[made.size() - 2];
        for (const std::shared_ptr<Gauge>& gauge : made)
            if (gauge->classKey() == which)
                return *gauge;
        // A misspelt or absent class ends the test instead of letting the case pass untested.
        throw std::runtime_error("no gauge " + which);
    };
    const auto grow = [](Gauge& g) { g.setRect({g.rect().x, g.rect().y, g.rect().width + 11, g.rect().height + 7}); };
    // Each edit runs three times on the same gauge, so moves add up: {17, 9} ends 51 right and 27
    // down. The display number selects the document that is opened, and the gauges overlap, so
    // neighbours have to be redrawn as well.
    const struct {
        const char* what;
        uint16_t display;
        std::string gauge;
        std::function<void(Gauge&)> edit;
    } cases[] = {
        {"bar moved over its neighbours", 2, "gaugeClass/VTBar", [](Gauge& g) { g.moveBy({17, 9}); }},
        {"bar moved, anti-aliased", 3, "gaugeClass/VTBar", [](Gauge& g) { g.moveBy({17, 9}); }},
        {"square bar moved, anti-aliased", 3, "gaugeClass/HSBar", [](Gauge& g) { g.moveBy({-3, 31}); }},
        {"value moved", 2, "gaugeClass/Value", [](Gauge& g) { g.moveBy({-30, 12}); }},
        {"message moved, anti-aliased", 3, "gaugeClass/TextMessage", [](Gauge& g) { g.moveBy({20, 15}); }},
        {"shape resized", 2, "gaugeClass/Shape", grow},
        {"shape resized, anti-aliased", 3, "gaugeClass/Shape", grow},
        {"warning resized, anti-aliased", 3, "gaugeClass/Warning", grow},
        {"flipped text moved", 2, "flipped", [](Gauge& g) { g.moveBy({25, -14}); }},
        {"member moved", 3, "member", [](Gauge& g) { g.moveBy({12, 40}); }},
        {"group moved", 3, "group", [](Gauge& g) { g.moveBy({15, 10}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open(c.display);
        const uint16_t id = screen->pageIds().front();
        std::vector<std::shared_ptr<Gauge>> gauges;
        {
            SetupUndoScope made(*model, zarn::String(u"Gauges"));
            // The temporary picture is made only to learn the display's size.
            gauges = screenImageFillPage(page(id), image()->bitmapRect());
            made.close();
        }
        history.clear();
        ASSERT_GT(gauges.size(), 12u);
        auto picture = image();
        const GaugeRect whole = picture->bitmapRect();
        // This full rendering has to come first: it records where each gauge was drawn, and
        // without it the marks below would lead to full renderings.
        EXPECT_EQ(picture->render(page(id)), whole);
        // As in a drag, the page hears of the steps only when it ends.
        SetupUndoScope steps(*model, zarn::String(u"Steps"));
        for (int step = 0; step < 3; ++step) {
            Gauge& changed = pick(gauges, c.gauge);
            const GaugeRect before = changed.rect();
            c.edit(changed);
            // An edit without effect would make the comparison meaningless.
            ASSERT_FALSE(changed.rect() == before);
            // Marked after the edit, when the gauge only knows its new box; the old place comes
            // from the last rendering.
            picture->markGaugeDirty(changed);
            const GaugeRect area = picture->render(page(id));
            // The area has to be smaller than the display, otherwise the step would only compare
            // two full renderings.
            EXPECT_LT(int64_t(area.width) * area.height, int64_t(whole.width) * whole.height) << step;
            auto fresh = image();
            EXPECT_EQ(fresh->render(page(id)), whole);
            const auto& a = picture->bitmap();
            const auto& b = fresh->bitmap();
            int differing = 0;
            // Compares three bytes per pixel, as the format is Bgr24, and leaves out any padding
            // at the row's end. The rows that differ are counted, so a failure tells how far it
            // spreads.
            for (int y = 0; y < whole.height; ++y)
                differing += std::memcmp(a.row(y), b.row(y), size_t(whole.width) * 3) != 0;
            EXPECT_EQ(differing, 0) << "rows, step " << step;
        }
        steps.close();
        history.clear();
    }
}

// The flipped text draws above its box: its old place is drawn again too.
TEST_F(ScreenImageTest, AGaugeDrawingOutsideItsBoxIsCoveredWhereItDraws)
{
    open(2);
    const uint16_t id = screen->pageIds().front();
    std::shared_ptr<Gauge> text;
    {
        SetupUndoSuspension quiet(*model);
        text = page(id).createGauge(TextGauge::kTypeCode, {60, 100, 60, 20});
        dynamic_cast<TextGauge&>(*text).setDirection(zarn::GaugeDirection::FlipY);
        text->moveBy({60 - text->rect().x, 100 - text->rect().y});
    }
    auto picture = image();
    picture->render(page(id));
    const GaugeRect box = text->rect();
    // Looks above the box, in its own columns, for a pixel that is not the page colour. Without
    // one the test would prove nothing about drawing outside the box.
    bool above = false;
    for (int y = 0; y < box.y; ++y)
        for (int x = box.x; x < box.right(); ++x)
            above = above || !(picture->bitmap().pixel(x, y) == page(id).screenColour());
    ASSERT_TRUE(above) << "the text draws above its box";
    // The scope stays open over the rendering, so the page has not heard of the move and a partial
    // rendering is still possible.
    SetupUndoScope step(*model, zarn::String(u"Step"));
    text->moveBy({0, 60});
    picture->markGaugeDirty(*text);
    const GaugeRect area = picture->render(page(id));
    // The box starts at y = 100 and moves down to 160, but the redrawn area has to begin above
    // 100, where the old text stood.
    EXPECT_LT(area.y, box.y);
    // Everything above the old box has to be plain again over the full width; a leftover of the
    // old text would show here.
    for (int y = 0; y < box.y; ++y)
        for (int x = 0; x < picture->bitmapRect().width; ++x)
            ASSERT_EQ(picture->bitmap().pixel(x, y), page(id).screenColour()) << x << ", " << y;
    step.close();
}

// Anything but the marked gauges, or a gauge the last rendering did not
// draw, renders the whole page.
TEST_F(ScreenImageTest, UnknownChangesRenderTheWholePage)
{
    open(2);
    const uint16_t id = screen->pageIds().front();
    std::shared_ptr<Gauge> shape;
    {
        SetupUndoSuspension quiet(*model);
        shape = page(id).createGauge(screenImageShapeKind(), {10, 10, 40, 30});
    }
    auto picture = image();
    const GaugeRect whole = picture->bitmapRect();
    picture->markGaugeDirty(*shape);
    // The mark alone is not enough: no earlier rendering says where the shape was, so the whole
    // page is drawn.
    EXPECT_EQ(picture->render(page(id)), whole) << "nothing rendered yet";
    SetupUndoScope step(*model, zarn::String(u"Step"));
    shape->moveBy({5, 5});
    picture->markGaugeDirty(*shape);
    // The one partial rendering here. It shows that the full ones around it come from their extra
    // condition and not from the shape.
    EXPECT_FALSE(picture->render(page(id)) == whole);
    shape->moveBy({5, 5});
    picture->markGaugeDirty(*shape);
    // Marking everything wins over the gauge mark made just before.
    picture->markAllDirty();
    EXPECT_EQ(picture->render(page(id)), whole) << "all dirty";
    shape->moveBy({5, 5});
    picture->markGaugeDirty(*shape);
    // A small area apart from the shape is enough to give up the partial rendering; the two kinds
    // of marks are not combined.
    picture->markDirty({200, 200, 4, 4});
    EXPECT_EQ(picture->render(page(id)), whole) << "a dirty area besides";
    step.close();
    // The step's end reached the page: what was drawn before is not known to be current.
    shape->moveBy({5, 5});
    picture->markGaugeDirty(*shape);
    EXPECT_EQ(picture->render(page(id)), whole) << "the page changed since";
}

TEST_F(ScreenImageTest, ClearingAPageIsOneUndoStep)
{
    open(2);
    {
        SetupUndoSuspension quiet(*model);
        addGauge(6, 1, 1, 5, 5);
    }
    // One gauge was added, so the page already had one of its own. Clearing has to remove both.
    ASSERT_EQ(page(6).gaugeModel().size(), 2u);
    page(6).clear();
    EXPECT_EQ(lastStep(), "Clear Screen 6");
    EXPECT_TRUE(page(6).isEmpty());
    EXPECT_EQ(page(6).item()->itemCount(TID_GAUGE), 0);
    // A single undo brings back both gauges, so clear() records its removals as one step. The
    // added gauge itself was kept out of the history and cannot be the step undone.
    history.undo();
    EXPECT_EQ(page(6).item()->itemCount(TID_GAUGE), 2);
}

} // namespace
