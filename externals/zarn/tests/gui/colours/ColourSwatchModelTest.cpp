/*
 * Tests the path from a list of named colours to the swatch painted in a grid cell. The swatch
 * model lays the colours out in rows of 16, the cell colour callbacks look a cell's colour up
 * through the host's model, and the renderer reserves room for the swatch and paints it. A small
 * host class stands in for the grid, so the callbacks run without a grid window. The renderer test
 * draws into a bitmap and reads a pixel back.
 */
#include "zarn/gui/wx/colours/ColourSwatchModel.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/settings.h>

#include "zarn/gui/wx/colours/ColourCellColours.h"
#include "zarn/gui/wx/colours/ColourModelGroupModel.h"
#include "zarn/gui/wx/core/ColourGroup.h"
#include "zarn/gui/wx/core/ColourSource.h"
#include "zarn/model/ModelProxySort.h"
#include "zarn/gui/wx/grid/ColourGridCellRenderer.h"
#include "zarn/testing/WxTestApp.h"
#include "zarn/text/ColourHsv.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

// A cell host over a model, as a grid is to its renderers.
class SwatchTestHost : public IGridCellHost {
public:
    explicit SwatchTestHost(Model* model) : model_(model) {}
    String cellText(int, int) const override { return String(); }
    void cellColours(const GridCellRenderInfo&, wxColour&, wxColour&) const override {}
    int columnAlignment(int) const override { return 0; }
    int verticalAlignment() const override { return 0; }
    bool ellipsize() const override { return false; }
    Model* cellModel() const override { return model_; }
    ModelIndex cellIndex(int row, int column) const override
    {
        // Without a model the index is built from the bare row and column, so a host over null can
        // still be asked.
        return model_ != nullptr ? model_->index(row, column, ModelIndex::invalid()) : ModelIndex(row, column);
    }

private:
    // Not owned, and may be null; the model must outlive the host.
    Model* model_;
};

TEST(ColourSwatchModelTest, SixteenColumnsOfEveryNamedColourInSwatchOrder)
{
    ColourSwatchModel model;
    const ColourGroupStatic& named = ColourGroupStatic::named();
    EXPECT_EQ(model.columnCount(ModelIndex::invalid()), 16);
    EXPECT_EQ(model.swatchCount(), named.size());
    // Rounds up: 20 colours would give (20 + 15) / 16 = 2 rows, and 32 would also give 2.
    EXPECT_EQ(model.rowCount(), (named.size() + 15) / 16) << "the last, partly filled row is shown";

    // Starts at black, which nothing should sort before. Each colour is then compared with its
    // predecessor, and equal neighbours pass because neither is less than the other.
    Rgba previous{0, 0, 0, 255};
    for (int i = 0; i < model.swatchCount(); ++i) {
        const SmartColour colour = model.colourAt(i / 16, i % 16);
        ASSERT_TRUE(isColourSet(colour)) << i;
        EXPECT_FALSE(hsvLess(colour.rgba(), previous)) << i;
        previous = colour.rgba();
    }
    EXPECT_EQ(model.colourAt(0, 0).rgba(), (Rgba{0, 0, 0, 255})) << "black comes first";
}

TEST(ColourSwatchModelTest, CellsPastTheListAreUnsetAndEveryCellReportsItsBytes)
{
    ColourSwatchModel model;
    const int last = model.rowCount() - 1;
    // Number of colours in the last row, and so also the column of the first empty cell. With 20
    // colours, last is 1 and filled is 20 - 16 = 4.
    const int filled = model.swatchCount() - last * 16;
    EXPECT_FALSE(isColourSet(model.colourAt(last, filled)));
    EXPECT_FALSE(isColourSet(model.colourAt(last + 1, 0)));
    EXPECT_FALSE(isColourSet(model.colourAt(0, 16)));

    const SmartColour first = model.colourAt(0, 1);
    Variant data;
    EXPECT_TRUE(model.roleData(ModelIndex(0, 1), kBackgroundColourRole, &data));
    // Red sits in the lowest byte and alpha in the highest, so 10, 20, 30, 255 would give 10 from
    // the mask and 255 from the shift.
    const unsigned packed = data.toUInt();
    EXPECT_EQ(packed & 0xFF, first.rgba().red);
    EXPECT_EQ(packed >> 24, first.rgba().alpha);
    String name;
    first.name(name);
    EXPECT_EQ(model.text(ModelIndex(0, 1), kToolTipRole), name);
    // The cell shows its colour without text; the name is offered as the tooltip alone.
    EXPECT_EQ(model.text(ModelIndex(0, 1), kDisplayRole), u"");
    EXPECT_EQ(model.indexOfColour(first), ModelIndex(0, 1));
}

TEST(ColourSwatchModelTest, CellColoursComeFromTheModelBehindTheGridsProxy)
{
    ColourModelGroupModel named(ColourModelGroupPtr(new ColourModelGroupGeneric(ColourGroupStatic::named())));
    ModelProxySort sort;
    sort.setSource(&named);
    // The descending order sets proxy rows apart from source rows, so a callback that used the
    // proxy's row directly on the source would fetch a different colour.
    sort.setSort(0, ModelSortMode::Descending);
    SwatchTestHost host(&sort);
    GridCellRenderInfo info;
    info.grid = &host;
    info.row = 0;
    info.column = 0;
    // Colour and flag start out different from the expected result, so the callback must set both.
    // The later checks start with show true for the same reason.
    Rgba colour{1, 2, 3, 4};
    bool show = false;
    colourGroupCellColour(info, colour, show);
    EXPECT_TRUE(show);
    EXPECT_EQ(colour, named.colourAt(sort.mapToSource(sort.index(0, 0, ModelIndex::invalid()))).rgba());

    // A grid without a model shows no swatch and keeps the colour it was given.
    SwatchTestHost empty(nullptr);
    info.grid = &empty;
    colour = Rgba{1, 2, 3, 4};
    show = true;
    colourGroupCellColour(info, colour, show);
    EXPECT_FALSE(show);
    EXPECT_EQ(colour, (Rgba{1, 2, 3, 4}));

    // Another kind of model: no swatch either.
    ColourSwatchModel swatches;
    SwatchTestHost other(&swatches);
    info.grid = &other;
    show = true;
    colourGroupCellColour(info, colour, show);
    EXPECT_FALSE(show);
    show = false;
    // The same cell and model with the callback meant for swatches: the model's type decides
    // whether a callback answers.
    colourSwatchCellColour(info, colour, show);
    EXPECT_TRUE(show);

    // An unset row draws no swatch.
    info.row = swatches.rowCount() - 1;
    // The last column of the last row is empty as long as the number of colours is not a multiple
    // of 16, which this check relies on.
    info.column = 15;
    show = true;
    colourSwatchCellColour(info, colour, show);
    EXPECT_FALSE(show);
}

} // namespace

namespace {

class ColourCellRendererTest : public zarn::test::WxAppTest<> {};

TEST_F(ColourCellRendererTest, ACallbackSetLaterDecidesTheSwatchAndItsRoom)
{
    wxBitmap bitmap(120, 24, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    ColourGridCellRenderer renderer;
    // There is no grid here, so measuring and drawing have to manage with the DC, the text and the
    // font alone.
    GridCellRenderInfo info(nullptr, &dc);
    info.cellText = u"Gold";
    info.font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    const int swatch = ColourGridCellRenderPolicy::swatchWidth(dc);
    const int withSwatch = renderer.contentSize(info).x;

    // Replaces the callback after a first measurement, so a width remembered from before would be
    // caught.
    renderer.setCallback([](const GridCellRenderInfo&, Rgba&, bool& show) { show = false; });
    const int without = renderer.contentSize(info).x;
    EXPECT_EQ(withSwatch - without, swatch + renderer.policy().hMargin) << "no swatch, no extra width";

    // Leaves show untouched, which keeps the swatch on by default and changes just its colour.
    renderer.setCallback([](const GridCellRenderInfo&, Rgba& colour, bool&) { colour = Rgba{0, 0, 255, 255}; });
    info.cellRect = info.rect = wxRect(0, 0, 120, 24);
    renderer.drawParts(info, kPartDecoration);
    // The bitmap has to be released from the DC before it is converted to an image.
    dc.SelectObject(wxNullBitmap);
    const wxImage image = bitmap.ConvertToImage();
    // Samples the middle of the swatch, half its width across and 12 down in a cell 24 high, well
    // away from any border.
    EXPECT_EQ(wxColour(image.GetRed(swatch / 2, 12), image.GetGreen(swatch / 2, 12), image.GetBlue(swatch / 2, 12)),
              wxColour(0, 0, 255));
    EXPECT_EQ(info.rect.x, swatch + renderer.policy().hMargin) << "the text starts after the swatch";
}

} // namespace
