// Pages rendered off screen: the display's size, the page colour, gauges at
// their places and the dirty area.
#include "ScreenTestDocument.h"

#include <screens/gauges/GaugeModel.h>
#include <screens/pages/ScreenGraphics.h>
#include <screens/pages/ScreenImage.h>

#include <opalite5/Identifiers.h>

using namespace screentest;

namespace {

class ScreenImageTest : public ScreenDocumentTest {
protected:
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
        page(id).load();
    }
};

TEST_F(ScreenImageTest, APageFillsTheDisplaySizeWithItsColour)
{
    open(2);
    auto picture = image();
    ASSERT_TRUE(picture->isOk());
    EXPECT_EQ(picture->bitmapRect(), GaugeRect(0, 0, 320, 240));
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
        SetupUndoSuspension quiet(*model);
        addGauge(5, 10, 20, 30, 40);
    }
    auto picture = image();
    picture->render(page(5));
    EXPECT_EQ(picture->bitmap().pixel(10, 20), (zarn::Rgba{255, 0, 0, 255}));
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
    picture->markDirty(GaugeRect(300, 230, 50, 50));
    picture->markDirty(GaugeRect(-5, -5, 10, 10));
    EXPECT_EQ(picture->dirtyArea(), GaugeRect(0, 0, 320, 240));
    picture->render(page(3));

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

TEST_F(ScreenImageTest, ClearingAPageIsOneUndoStep)
{
    open(2);
    {
        SetupUndoSuspension quiet(*model);
        addGauge(6, 1, 1, 5, 5);
    }
    ASSERT_EQ(page(6).gaugeModel().size(), 2u);
    page(6).clear();
    EXPECT_EQ(lastStep(), "Clear Screen 6");
    EXPECT_TRUE(page(6).isEmpty());
    EXPECT_EQ(page(6).item()->itemCount(TID_GAUGE), 0);
    history.undo();
    EXPECT_EQ(page(6).item()->itemCount(TID_GAUGE), 2);
}

} // namespace
