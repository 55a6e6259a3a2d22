// Rows of a real page's gauge tree drawn on a memory DC (saved as a PNG
// beside the build): each gauge's icon, then its name.
#include "GaugeTestSetup.h"

#include <screens/gauges/GaugeModelCellRenderer.h>
#include <screens/gauges/GaugeFactory.h>
#include <screens/gauges/GaugeRoot.h>

#include "zarn/model/ModelProxyTree.h"

#include "vantic/resources/FileResources.h"
#include "vantic/resources/iconResources.h"

#include <wx/dcmemory.h>

#include "zarn/testing/CellPictures.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/WxTestApp.h"

#include <vector>

using namespace gaugetest;

namespace {

class GaugeModelCellRendererTest : public zarn::test::WxAppTest<GaugeGroupSetupTest> {
protected:
    void SetUp() override
    {
        zarn::test::WxAppTest<GaugeGroupSetupTest>::SetUp();
        ASSERT_GT(vantic::resources::fileResources(icons, {vantic::resources::iconResources()}), 0u);
        page = loadPage(2);
    }

    // Pixels of the icon's place that are not the cell's background.
    static int inkIn(const wxImage& image, const wxRect& area)
    {
        int ink = 0;
        for (int y = area.y; y <= area.GetBottom(); ++y)
            for (int x = area.x; x <= area.GetRight(); ++x)
                if (image.GetRed(x, y) != 255 || image.GetGreen(x, y) != 255 || image.GetBlue(x, y) != 255)
                    ++ink;
        return ink;
    }

    zarn::ResourceIndex icons;
    std::unique_ptr<GaugeModel> page;
};

} // namespace

TEST_F(GaugeModelCellRendererTest, RowsShowTheGaugeIconThenTheName)
{
    EXPECT_EQ(GaugeModelCellRenderer::iconResourceName(*page->gauge(1)), "gauge-group.png");
    EXPECT_EQ(GaugeModelCellRenderer::iconResourceName(*page->gauge(0)), "gauge-unknown.png");

    GaugeModelCellRenderer renderer(*page, icons);
    zarn::test::CellHost host(*wxWHITE, *wxBLACK);
    host.shown = page.get();
    const int width = 160, height = 22;
    // The three top-level rows, then a row past the end that has no gauge.
    const int rows = 4;
    wxBitmap sheet(width, height * rows, 24);
    std::vector<int> iconInk, textInk;
    {
        wxMemoryDC out(sheet);
        for (int row = 0; row < rows; ++row) {
            zarn::test::CellCanvas canvas(&host, wxRect(0, 0, width, height), wxSize(width, height));
            canvas.info.row = row;
            renderer.draw(canvas.info);
            const wxImage image = canvas.image();
            iconInk.push_back(inkIn(image, wxRect(0, 2, 20, 18)));
            textInk.push_back(inkIn(image, wxRect(22, 0, width - 22, height)));
            out.DrawBitmap(wxBitmap(image), 0, row * height);
        }
    }
    EXPECT_TRUE(zarn::test::saveBitmapPng(sheet, "gauges-view"));
    for (int row = 0; row < 3; ++row) {
        EXPECT_GT(iconInk[static_cast<size_t>(row)], 20) << row;
        EXPECT_GT(textInk[static_cast<size_t>(row)], 5) << row;
    }
    EXPECT_EQ(iconInk[3], 0);
    EXPECT_EQ(renderer.gaugeBitmap(nullptr, nullptr).IsOk(), false);
    EXPECT_TRUE(renderer.gaugeBitmap(page->gauge(1), nullptr).IsOk());
}

// A tree grid shows the gauges through its flattening proxy: each row,
// members of an opened group too, still draws its own gauge's icon.
TEST_F(GaugeModelCellRendererTest, RowsOfATreeProxyDrawTheirGaugesIcons)
{
    zarn::ModelProxyTree tree;
    tree.setSource(page.get());
    tree.expandAll(true);
    const int rows = tree.rowCount(zarn::ModelIndex::invalid());
    ASSERT_GT(rows, static_cast<int>(page->gauges().size())) << "the group shows no members";
    GaugeModelCellRenderer renderer(*page, icons);
    zarn::test::CellHost host(*wxWHITE, *wxBLACK);
    host.shown = &tree;
    for (int row = 0; row < rows; ++row) {
        zarn::test::CellCanvas canvas(&host, wxRect(0, 0, 160, 22), wxSize(160, 22));
        canvas.info.row = row;
        renderer.draw(canvas.info);
        EXPECT_GT(inkIn(canvas.image(), wxRect(0, 2, 20, 18)), 20) << "row " << row << " has no icon";
    }
}

// The graph, cross-hair, menu and file explorer rows find their icons.
TEST_F(GaugeModelCellRendererTest, ChartAndMenuKindsHaveTheirIcons)
{
    GaugeModelCellRenderer renderer(*page, icons);
    for (uint16_t code : {uint16_t{15}, uint16_t{23}, uint16_t{31}, uint16_t{40}}) {
        SCOPED_TRACE(code);
        const zarn::RCPtr<SetupItem> item = pageItem(2)->insertItem(TID_GAUGE, -1);
        item->insertValueT<uint16_t>(VID_GAUGE, code);
        const std::shared_ptr<Gauge> gauge = GaugeFactory::makeGauge(page.get(), item);
        ASSERT_TRUE(gauge);
        EXPECT_NE(GaugeModelCellRenderer::iconResourceName(*gauge), "gauge-unknown.png");
        const wxBitmap bitmap = renderer.gaugeBitmap(gauge.get(), nullptr);
        ASSERT_TRUE(bitmap.IsOk()) << GaugeModelCellRenderer::iconResourceName(*gauge);
    }
}
