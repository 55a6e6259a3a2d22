#include "ConfigureTestSupport.h"

#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>

#include "configure/ConfigureItemRenderer.h"
#include "zarn/gui/wx/icons/IconSourceFixed.h"

namespace configuretest {
namespace {

using Layout = ConfigureItemRenderer::CellLayout;

// The cell and the icon's size go in; the icon's square, the text area and the icon's corner are
// expected out.
struct LayoutCase {
    wxRect cell;
    wxSize bitmap;
    wxRect square;
    wxRect text;
    wxPoint icon;
};

TEST(ConfigureItemRendererLayout, IconIsCentredInASquareAsHighAsTheCell)
{
    // In the second case the square is 30 by 30 at the cell's corner (10, 20). A 16-pixel icon
    // leaves (30 - 16) / 2 = 7 on each side, so it starts at (17, 27), and the text takes the
    // remaining 70 pixels from x = 40. An empty bitmap is placed at the square's middle: 35 / 2 =
    // 17.
    const LayoutCase cases[] = {
        {{0, 0, 200, 40}, {32, 32}, {0, 0, 40, 40}, {40, 0, 160, 40}, {4, 4}},
        {{10, 20, 100, 30}, {16, 16}, {10, 20, 30, 30}, {40, 20, 70, 30}, {17, 27}},
        // Integer division: an odd remainder leaves the extra pixel right and below.
        {{0, 0, 50, 35}, {24, 24}, {0, 0, 35, 35}, {35, 0, 15, 35}, {5, 5}},
        {{0, 0, 50, 35}, {0, 0}, {0, 0, 35, 35}, {35, 0, 15, 35}, {17, 17}},
    };
    for (const LayoutCase& c : cases) {
        const Layout layout = ConfigureItemRenderer::layoutCell(c.cell, c.bitmap);
        EXPECT_EQ(layout.square, c.square);
        EXPECT_EQ(layout.text, c.text);
        EXPECT_EQ(layout.icon, c.icon);
    }
}

// The grid as the renderer sees it: one model, its cells one to one.
class RendererTestHost : public gw::IGridCellHost {
public:
    // Keeps a reference, so the model must outlive the host.
    explicit RendererTestHost(ConfigureItemModel& model) : model_(model) {}
    zarn::String cellText(int row, int) const override { return model_.item(row).label; }
    void cellColours(const gw::GridCellRenderInfo&, wxColour& background, wxColour& text) const override
    {
        background = *wxWHITE;
        text = *wxBLACK;
    }
    int columnAlignment(int) const override { return gw::kAlignStart; }
    int verticalAlignment() const override { return gw::kAlignCentre; }
    bool ellipsize() const override { return false; }
    zarn::Model* cellModel() const override { return &model_; }
    zarn::ModelIndex cellIndex(int row, int column) const override
    {
        return model_.index(row, column, zarn::ModelIndex::invalid());
    }

private:
    ConfigureItemModel& model_;
};

class ConfigureItemRendererTest : public ConfigureTestBase {
protected:
    // One 40-pixel row with a red 32-pixel icon, drawn into a picture.
    wxImage drawRow(bool warning, const wxString& png)
    {
        ConfigureItemModel model;
        ConfigureItem item;
        wxBitmap red(32, 32, 24);
        {
            // The inner block ends the DC's hold on the bitmap before the bitmap is used as an
            // icon.
            wxMemoryDC dc(red);
            dc.SetBackground(*wxRED_BRUSH);
            dc.Clear();
        }
        item.icon = gw::Icon(gw::IconSourceFixed::create(red));
        item.label = u"Channels";
        item.warning = warning;
        model.append(item);

        auto* renderer = new ConfigureItemRenderer(&model);
        // The holder owns the reference-counted renderer and releases it at the end; the raw
        // pointer is just for the calls.
        zarn::RCPtr<gw::GridCellRenderer> holder(renderer);
        EXPECT_FALSE(renderer->overlay().isEmpty());
        RendererTestHost host(model);
        wxBitmap picture(200, 40, 24);
        wxMemoryDC dc(picture);
        gw::GridCellRenderInfo info(frame_, &dc);
        info.grid = &host;
        info.row = 0;
        info.column = 0;
        info.cellRect = info.rect = wxRect(0, 0, 200, 40);
        renderer->draw(info);
        // The bitmap has to leave the DC before it is saved and converted.
        dc.SelectObject(wxNullBitmap);
        EXPECT_TRUE(zarn::test::saveBitmapPng(picture, png));
        return picture.ConvertToImage();
    }

    static wxColour pixel(const wxImage& image, int x, int y)
    {
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    }
};

TEST_F(ConfigureItemRendererTest, RowHeightIsTwiceTheTextHeight)
{
    ConfigureItemModel model;
    ConfigureItemRenderer renderer(&model);
    wxScreenDC dc;
    // The expected height is measured with the same frame's font that the renderer is given.
    dc.SetFont(frame_->GetFont());
    EXPECT_EQ(renderer.bestHeight(frame_, 0, 0), 2 * dc.GetCharHeight());
}

TEST_F(ConfigureItemRendererTest, OverlayLiesAtTheIconsPlaceNotCentredBySize)
{
    // The two rows differ in the warning flag alone, so a differing pixel comes from the overlay.
    const wxImage plain = drawRow(false, "configure-row-plain");
    const wxImage warned = drawRow(true, "configure-row-warning");
    // (17, 17): inside the overlay's triangle when it starts at the icon's
    // corner (4, 4); a 16-pixel overlay centred by its own size would leave
    // the icon there.
    EXPECT_EQ(pixel(plain, 17, 17), *wxRED);
    const wxColour over = pixel(warned, 17, 17);
    // Much red and green with little blue is the yellow of the warning. Bounds are used because
    // the exact shade is the overlay's own.
    EXPECT_GT(over.Red(), 200);
    EXPECT_GT(over.Green(), 150);
    EXPECT_LT(over.Blue(), 60);
    // The icon's square: the icon from 4 to 35, the background around it.
    EXPECT_EQ(pixel(plain, 4, 4), *wxRED);
    EXPECT_EQ(pixel(plain, 35, 35), *wxRED);
    EXPECT_EQ(pixel(plain, 3, 3), *wxWHITE);
    EXPECT_EQ(pixel(plain, 36, 36), *wxWHITE);
}

} // namespace
} // namespace configuretest
