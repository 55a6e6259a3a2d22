/*
 * Checks a chart panel by painting it into 24-bit bitmaps and counting pixels of exact colours.
 * The fixture puts one view in a 480 by 320 frame; a helper adds a quadratic curve whose data set
 * the test and the view then share, so a test can alter the curve after it was added. Painting
 * goes either straight into a bitmap or through the view's canvas, and both ways must end with no
 * graphics context left open. Tests read the plot rectangle after a paint and derive their sample
 * areas from it. Theme colours, the mouse readout and a failing curve are checked on the same
 * setup.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/sizer.h>

#include "zarn/gui/wx/chart/Chart2DView.h"
#include "zarn/gui/wx/menu/MainStatusText.h"

#include "zarn/testing/LoggerTestSupport.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn::gui::wx;
using zarn::String;

namespace {

class Chart2DViewTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "chart");
        view = new Chart2DView(frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(view, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->SetClientSize(480, 320);
        // Gives the view its size at once through the sizer. The bitmaps are made from the view's
        // client size, and some tests paint without ever showing the frame.
        frame->Layout();
    }
    // Destroying the frame also deletes the view and the sizer, so the fixture deletes neither
    // itself.
    void TearDown() override { frame->Destroy(); }

    // A calibration-like curve: output = input squared over 10.
    std::shared_ptr<ChartLayer2DLine> addCurve()
    {
        auto x = std::make_shared<ChartAxis>();
        x->horizontal = true;
        x->range = {0.0, 10.0};
        x->title = u"Input";
        auto y = std::make_shared<ChartAxis>();
        y->range = {0.0, 10.0};
        y->title = u"Output";
        y->verticalTitle = true;
        auto data = std::make_shared<ChartDataSet>();
        data->columns.push_back(ChartDataColumn{[](double t) { return t; }, [](double v) { return v; }, x});
        // At t = 5 the output is 25 / 10 = 2.5, and at t = 10 it is 10, so the curve ends exactly
        // in the top right corner of the two 0 to 10 ranges.
        data->columns.push_back(ChartDataColumn{[](double t) { return t * t / 10.0; }, {}, y});
        data->tEnd = 10.0;
        data->tStep = 0.1;
        auto layer = std::make_shared<ChartLayer2DLine>();
        layer->dataSet = data;
        view->addLayer(layer);
        // The caller gets the same layer the view holds: a change to its data set shows in the
        // next paint without adding the layer again.
        return layer;
    }

    wxBitmap paint()
    {
        wxBitmap bitmap(view->GetClientSize(), 24);
        view->paintChart(bitmap);
        return bitmap;
    }

    wxFrame* frame = nullptr;
    Chart2DView* view = nullptr;
};

// Just exact matches count. Blended pixels at the edge of an antialiased line are left out, so
// callers test for a lower bound or for zero, not for a precise number of curve pixels.
int countColour(const wxImage& image, const wxRect& rect, unsigned char r, unsigned char g, unsigned char b)
{
    int count = 0;
    for (int y = rect.y; y < rect.GetBottom(); ++y)
        for (int x = rect.x; x < rect.GetRight(); ++x)
            if (image.GetRed(x, y) == r && image.GetGreen(x, y) == g && image.GetBlue(x, y) == b)
                ++count;
    return count;
}

} // namespace

TEST_F(Chart2DViewTest, DrawsTheCurveOverThePlotInBothThemes)
{
    addCurve();
    frame->Show();
    const wxBitmap light = paint();
    EXPECT_TRUE(zarn::test::saveBitmapPng(light, wxS("Chart2DView-light")));
    const wxImage image = light.ConvertToImage();
    const wxRect plot = view->chart().plot;
    ASSERT_GT(plot.width, 100);
    ASSERT_GT(plot.height, 100);
    EXPECT_EQ(view->renderer().graphicsContext(), nullptr) << "the drawing was ended";

    // White plot, grey surround, a red curve inside the plot.
    EXPECT_GT(countColour(image, plot, 255, 255, 255), plot.width * plot.height / 4);
    EXPECT_EQ(image.GetRed(2, 2), 0xee);
    EXPECT_GT(countColour(image, plot, 255, 0, 0), 50);
    EXPECT_EQ(countColour(image, wxRect(0, 0, plot.x - 2, plot.y - 2), 255, 0, 0), 0) << "clipped to the plot";
    // The curve is open: nothing joins its ends across the plot's middle.
    EXPECT_EQ(countColour(image, wxRect(plot.x + plot.width / 2 - 3, plot.y + plot.height / 2 - 3, 7, 7), 255, 0, 0), 0);
    // The curve starts at the plot's bottom left and ends at its top right.
    EXPECT_GT(countColour(image, wxRect(plot.GetRight() - 3, plot.y, 4, 4), 255, 0, 0), 0);

    view->chart().colours = ChartColours::dark();
    view->chart().layers[0]->dataSet->colour = zarn::Rgba{0xee, 0x33, 0x33, 0xff};
    const wxBitmap dark = paint();
    EXPECT_TRUE(zarn::test::saveBitmapPng(dark, wxS("Chart2DView-dark")));
    const wxImage darkImage = dark.ConvertToImage();
    EXPECT_EQ(darkImage.GetRed(2, 2), 0x22);
    // The plot rectangle of the light picture is used again, so this also relies on the colours
    // not moving the layout.
    EXPECT_GT(countColour(darkImage, plot, 0xee, 0x33, 0x33), 50);
}

TEST_F(Chart2DViewTest, PaintsThroughItsCanvas)
{
    addCurve();
    EXPECT_TRUE(view->canvas().backgroundDirty()) << "a new layer asks for a new picture";
    wxBitmap window(view->GetClientSize(), 24);
    {
        // The inner scope ends the memory DC before the bitmap is converted: a bitmap should not
        // be read while it is still selected into a DC.
        wxMemoryDC dc(window);
        view->canvas().paint(dc);
    }
    EXPECT_FALSE(view->canvas().backgroundDirty());
    EXPECT_EQ(view->renderer().graphicsContext(), nullptr);
    const wxImage image = window.ConvertToImage();
    EXPECT_GT(countColour(image, view->chart().plot, 255, 0, 0), 50) << "the curve reached the window";
    EXPECT_GT(countColour(view->canvas().sceneBuffer().ConvertToImage(), view->chart().plot, 255, 0, 0), 50);

    view->applyThemeColours();
    EXPECT_TRUE(view->canvas().backgroundDirty());
}

TEST_F(Chart2DViewTest, ReadoutFollowsTheMouseAndClearsOutsideThePlot)
{
    addCurve();
    paint();
    std::vector<String> shown;
    // The handler outlives this call and refers to the local vector, so it is reset below before
    // the vector goes. That reset stands ahead of the ASSERT, which could leave the test early.
    setMainStatusTextHandler([&](const String& text) { shown.push_back(text); });
    const wxRect plot = view->chart().plot;

    // Middle of the x range: input 5, output 2.5.
    const int x = plot.x + plot.width / 2;
    // The point is near the top of the plot, far from the curve's 2.5: the readout follows x
    // alone, and the mouse need not be on the line.
    const String readout = view->readoutAt(wxPoint(x, plot.y + 5));
    EXPECT_EQ(readout.rfind(u"X = ", 0), 0u) << zarn::toUtf8(readout);
    const auto [vx, vy] = static_cast<ChartLayer2DLine&>(*view->chart().layers[0]).valueAt(x);
    EXPECT_NEAR(vx, 5.0, 0.05);
    EXPECT_DOUBLE_EQ(vy, vx * vx / 10.0);
    EXPECT_EQ(readout, zarn::format(u"X = %0, Y = %1").argNumber(vx, 'g', -1).argNumber(vy, 'g', -1).str());
    // The plot's right edge still reads; one more pixel does not.
    EXPECT_FALSE(view->readoutAt(wxPoint(plot.GetRight() + 1, plot.y + 5)).empty());
    EXPECT_TRUE(view->readoutAt(wxPoint(plot.GetRight() + 2, plot.y + 5)).empty());
    EXPECT_TRUE(view->readoutAt(wxPoint(plot.x - 1, plot.y + 5)).empty());

    wxMouseEvent motion(wxEVT_MOTION);
    motion.SetPosition(wxPoint(x, plot.y + 5));
    view->GetEventHandler()->ProcessEvent(motion);
    wxMouseEvent leave(wxEVT_LEAVE_WINDOW);
    // ProcessEvent runs the handlers before it returns, so both texts have arrived by the size
    // check: the readout from the motion, then an empty one from leaving.
    view->GetEventHandler()->ProcessEvent(leave);
    setMainStatusTextHandler({});
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], readout);
    EXPECT_TRUE(shown[1].empty());

    view->chart().clearLayers();
    EXPECT_TRUE(view->readoutAt(wxPoint(x, plot.y + 5)).empty()) << "no layer, no readout";
}

// A curve without a value function used to throw out of the paint.
TEST_F(Chart2DViewTest, AFailingCurveIsLoggedAndTheDrawingStillEnds)
{
    zarn::test::ScopedMemoryLogger logger;
    auto layer = addCurve();
    layer->dataSet->columns[1].value = {};
    wxBitmap bitmap;
    EXPECT_NO_THROW(bitmap = paint());
    EXPECT_EQ(view->renderer().graphicsContext(), nullptr);
    const auto lines = logger.lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find("value function") != std::string::npos; }));

    layer->dataSet->columns[1].value = [](double t) { return t; };
    // A step of zero never advances t towards tEnd, so a plain loop over the curve would not
    // finish. The paint has to come back and close its context here too.
    layer->dataSet->tStep = 0.0;
    EXPECT_NO_THROW(paint());
    EXPECT_EQ(view->renderer().graphicsContext(), nullptr);
}

TEST_F(Chart2DViewTest, ThemeColoursTakeThePanelsColours)
{
    addCurve();
    paint();
    // Makes sure the paint cleared the flag; otherwise the check for dirty below would pass
    // without the colours having done anything.
    ASSERT_FALSE(view->chart().dirty);
    view->SetBackgroundColour(wxColour(10, 20, 30));
    view->SetForegroundColour(wxColour(200, 210, 220));
    view->applyThemeColours();
    EXPECT_TRUE(view->chart().dirty);
    EXPECT_EQ(view->chart().colours.background, (zarn::Rgba{10, 20, 30, 255}));
    EXPECT_EQ(view->chart().colours.text, (zarn::Rgba{200, 210, 220, 255}));
    EXPECT_EQ(view->chart().colours.plotBackground, ChartColours::light().plotBackground);
    const wxImage image = paint().ConvertToImage();
    EXPECT_EQ(image.GetRed(1, 1), 10);
    EXPECT_EQ(image.GetBlue(1, 1), 30);
}
