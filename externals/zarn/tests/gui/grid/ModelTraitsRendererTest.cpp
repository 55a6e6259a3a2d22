// A trait-driven model draws its cells in grids: column icons from the roles
// of its columns, the alternate icon first where the grid asks for it, the
// column's or the row's own drawing, a reserved icon width, and plain text
// once the model is gone or when a row cannot be read.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/settings.h>

#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/core/VariantWx.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/grid/ModelTraitsRenderer.h"
#include "zarn/gui/wx/icons/IconSourceFixed.h"
#include "zarn/gui/wx/icons/IconSourceRef.h"
#include "zarn/model/ModelProxySort.h"
#include "zarn/model/RandomAccessModelBase.h"
#include "zarn/model/VectorModel.h"
#include "zarn/testing/CellPictures.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/WxTestApp.h"
#include "zarn/thread/MessageDelegateServer.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

const wxColour kLampBackground(250, 250, 240);
const wxColour kLampText(10, 10, 10);
const wxColour kLampIcon(220, 0, 0);
const wxColour kLampOpenIcon(0, 0, 220);
const wxColour kLampBitmap(0, 170, 0);
const wxColour kLampOwnPaint(200, 0, 200);

Variant lampIcon(const wxColour& colour)
{
    return toVariant(Icon(std::make_shared<IconSourceFixed>(test::solidBitmap(10, 10, colour))));
}

// paint: 0 the column declines, 1 it paints and ends the cell, 2 it paints
// and leaves the cell to the default drawing.
struct Lamp {
    String name;
    bool lit = false;
    int paint = 0;
};

// Name: a 10-pixel icon, the alternate one for lit lamps. Picture: a 20 x 12
// bitmap. Plain: an icon role but no icon flag. Swatch: its own drawing.
struct LampTraits : ModelTraits<Lamp> {
    LampTraits()
    {
        Column name(u"Name");
        name.hasIcon = true;
        name.textFn = [](const Lamp& lamp) { return lamp.name; };
        name.roleValueFns[kIconRole] = [](const Lamp&) { return lampIcon(kLampIcon); };
        name.roleValueFns[kOpenIconRole] = [](const Lamp& lamp) {
            return lamp.lit ? lampIcon(kLampOpenIcon) : Variant();
        };
        columns.push_back(name);

        Column picture(u"Picture");
        picture.hasIcon = true;
        picture.textFn = [](const Lamp& lamp) { return lamp.name; };
        picture.roleValueFns[kIconRole] = [](const Lamp&) { return toVariant(test::solidBitmap(20, 12, kLampBitmap)); };
        columns.push_back(picture);

        Column plain(u"Plain");
        plain.textFn = [](const Lamp& lamp) { return lamp.name; };
        plain.roleValueFns[kIconRole] = [](const Lamp&) { return lampIcon(kLampIcon); };
        columns.push_back(plain);

        Column swatch(u"Swatch");
        swatch.textFn = [](const Lamp& lamp) { return lamp.name; };
        swatch.drawFn = [this](const Lamp& lamp, FieldTraitsDrawParams& params) {
            lastParams = params;
            if (lamp.paint == 0)
                return false;
            params.info->dc->SetPen(wxPen(kLampOwnPaint));
            params.info->dc->SetBrush(wxBrush(kLampOwnPaint));
            params.info->dc->DrawRectangle(params.info->cellRect);
            return lamp.paint == 1;
        };
        columns.push_back(swatch);
    }
    LampTraits(const LampTraits&) = delete;
    LampTraits& operator=(const LampTraits&) = delete;

    FieldTraitsDrawParams lastParams;
};

using LampModel = VectorModel<Lamp, LampTraits>;

// Traits without column drawing that draw whole rows: lit lamps end the cell.
struct LampRowTraits : ModelTraits<Lamp> {
    LampRowTraits()
    {
        Column name(u"Name");
        name.textFn = [](const Lamp& lamp) { return lamp.name; };
        columns.push_back(name);
    }
    bool drawRow(const Lamp& lamp, FieldTraitsDrawParams& params) const
    {
        params.info->dc->SetPen(wxPen(kLampOwnPaint));
        params.info->dc->SetBrush(wxBrush(kLampOwnPaint));
        params.info->dc->DrawRectangle(params.info->cellRect);
        return lamp.lit;
    }
};

// A row function without an answer always ends the cell.
struct LampVoidRowTraits : LampRowTraits {
    void drawRow(const Lamp& lamp, FieldTraitsDrawParams& params) const
    {
        [[maybe_unused]] const bool lit = LampRowTraits::drawRow(lamp, params);
    }
};

// A row function given the cell's render record alone.
struct LampInfoRowTraits : ModelTraits<Lamp> {
    LampInfoRowTraits()
    {
        Column name(u"Name");
        name.textFn = [](const Lamp& lamp) { return lamp.name; };
        columns.push_back(name);
    }
    bool drawRow(const Lamp& lamp, GridCellRenderInfo& info) const
    {
        info.dc->SetPen(wxPen(kLampOwnPaint));
        info.dc->SetBrush(wxBrush(kLampOwnPaint));
        info.dc->DrawRectangle(info.cellRect);
        return lamp.lit;
    }
};

// An icon in every cell, given by the row.
struct LampRowIconTraits : ModelTraits<Lamp> {
    LampRowIconTraits()
    {
        Column name(u"Name");
        name.textFn = [](const Lamp& lamp) { return lamp.name; };
        columns.push_back(name);
    }
    Variant rowIcon(const Lamp& lamp) const { return lamp.lit ? lampIcon(kLampOpenIcon) : Variant(); }
};

// A list whose row lookup fails for one row although the row count has it,
// as a proxy's does while its source shrinks.
struct FlakyLampBase : RandomAccessModelBase<Lamp, std::vector<Lamp>> {
    bool insertRow(int, const ModelIndex&) override { return false; }
    const Lamp& item(int row) const
    {
        if (row == failingRow)
            throwVirtualItemNotSupported();
        return RandomAccessModelBase::item(row);
    }
    Lamp& item(int row)
    {
        if (row == failingRow)
            throwVirtualItemNotSupported();
        return RandomAccessModelBase::item(row);
    }
    int failingRow = -1;
};
using FlakyLampModel = ModelAddTraits<FlakyLampBase, LampTraits>;

// Texts "gone" while no model is shown.
struct LampHost : test::CellHost {
    LampHost() : CellHost(kLampBackground, kLampText) { fixedText = String(u"gone"); }
};

struct LampCell {
    wxImage image;
    String text;
};

// The left edge of the dark text ink, if any.
std::optional<int> lampInkLeft(const wxImage& image)
{
    for (int x = 0; x < image.GetWidth(); ++x)
        for (int y = 0; y < image.GetHeight(); ++y)
            if (image.GetRed(x, y) < 100 && image.GetGreen(x, y) < 100 && image.GetBlue(x, y) < 100)
                return x;
    return std::nullopt;
}

class ModelTraitsRendererTest : public test::WxAppTest<> {
protected:
    void SetUp() override
    {
        MessageDelegateServer::instance().setDispatcher(nullptr);
        model_.rows().push_back(Lamp{u"Oil", true, 1});
        model_.rows().push_back(Lamp{u"Fuel", false, 2});
        model_.rows().push_back(Lamp{u"Water", false, 0});
        host_.shown = &model_;
    }

    // One cell drawn on a white picture 200 x 30, the cell at (2, 2, 190, 24).
    static LampCell drawLamp(IGridCellRenderer& renderer, const IGridCellHost& host, int row, int column,
                             unsigned state = 0)
    {
        test::CellCanvas canvas(&host, wxRect(2, 2, 190, 24), wxSize(200, 30));
        canvas.info.row = row;
        canvas.info.column = column;
        canvas.info.state = state;
        renderer.draw(canvas.info);
        return LampCell{canvas.image(), canvas.info.cellText};
    }

    // The width the renderer asks for a cell showing text.
    static int widthOf(IGridCellRenderer& renderer, const IGridCellHost& host, int row, int column, const String& text)
    {
        wxBitmap bitmap(10, 10, 24);
        wxMemoryDC dc(bitmap);
        dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
        GridCellRenderInfo info(nullptr, &dc);
        info.grid = &host;
        info.row = row;
        info.column = column;
        info.cellText = text;
        info.font = dc.GetFont();
        return renderer.bestWidth(info);
    }
    static int textWidth(const String& text)
    {
        wxBitmap bitmap(10, 10, 24);
        wxMemoryDC dc(bitmap);
        dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
        return dc.GetTextExtent(toWx(text)).x + 2 * standardSpacing() + 2 * 2;
    }

    ModelTraitsRenderer<LampModel>& typed() { return static_cast<ModelTraitsRenderer<LampModel>&>(*renderer_); }

    LampModel model_;
    LampHost host_;
    GridCellRendererPtr renderer_ = createModelTraitsRenderer(model_);
};

TEST_F(ModelTraitsRendererTest, IconsComeFromTheColumnsRoles)
{
    const struct {
        const char* what;
        int row;
        int column;
        unsigned state;
        wxColour colour;
        int pixels;
    } cases[] = {
        {"an icon reference", 0, 0, 0u, kLampIcon, 100},
        {"the alternate icon asked first", 0, 0, kCellAlternateIcon, kLampOpenIcon, 100},
        {"no alternate icon: the normal one", 1, 0, kCellAlternateIcon, kLampIcon, 100},
        {"selection alone asks no alternate icon", 0, 0, kCellSelected, kLampIcon, 100},
        {"a bitmap", 0, 1, 0u, kLampBitmap, 240},
        {"a role without the icon flag", 0, 2, 0u, kLampIcon, 0},
        {"a column beyond the declared ones", 0, 7, 0u, kLampIcon, 0},
        {"a row the model does not have", 5, 0, 0u, kLampIcon, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const LampCell cell = drawLamp(*renderer_, host_, c.row, c.column, c.state);
        EXPECT_EQ(test::countPixels(cell.image, c.colour), c.pixels);
        if (c.colour == kLampIcon && c.pixels == 100) {
            EXPECT_EQ(test::countPixels(cell.image, kLampOpenIcon), 0);
        }
        if (c.row < 3 && c.column < 4) {
            EXPECT_TRUE(lampInkLeft(cell.image)) << "the text is drawn beside it";
        }
    }
}

TEST_F(ModelTraitsRendererTest, IconIsCentredAfterThePadding)
{
    const LampCell cell = drawLamp(*renderer_, host_, 0, 0);
    // Content (4, 4, 186, 20): a 10-pixel icon at x 4, y 4 + (20 - 10) / 2.
    EXPECT_EQ(wxColour(cell.image.GetRed(4, 9), cell.image.GetGreen(4, 9), cell.image.GetBlue(4, 9)), kLampIcon);
    EXPECT_EQ(wxColour(cell.image.GetRed(4, 8), cell.image.GetGreen(4, 8), cell.image.GetBlue(4, 8)),
              kLampBackground);
    EXPECT_EQ(wxColour(cell.image.GetRed(13, 18), cell.image.GetGreen(13, 18), cell.image.GetBlue(13, 18)),
              kLampIcon);
    EXPECT_GE(*lampInkLeft(cell.image), 4 + 10 + 2);
}

TEST_F(ModelTraitsRendererTest, ColumnDrawingEndsTheCellOrLeavesItToTheDefault)
{
    const struct {
        const char* what;
        int row;
        bool ownPaint;
        bool text;
    } cases[] = {
        {"true: only what the function painted", 0, true, false},
        {"false after painting: the default cell over it", 1, false, true},
        {"false at once: the default cell", 2, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const LampCell cell = drawLamp(*renderer_, host_, c.row, 3);
        EXPECT_EQ(test::countPixels(cell.image, kLampOwnPaint) > 0, c.ownPaint);
        EXPECT_EQ(lampInkLeft(cell.image).has_value(), c.text);
        EXPECT_EQ(test::countPixels(cell.image, kLampBackground) > 0, !c.ownPaint);
    }
}

TEST_F(ModelTraitsRendererTest, DrawingFunctionsGetTheModelsIndexThroughTheGridsProxy)
{
    ModelProxySort sorted;
    sorted.setSorter(&model_);
    sorted.setSource(&model_);
    sorted.setSort(0, ModelSortMode::Ascending); // Fuel, Oil, Water
    host_.shown = &sorted;
    const LampCell cell = drawLamp(*renderer_, host_, 0, 3);
    const FieldTraitsDrawParams& params = model_.traits().lastParams;
    EXPECT_EQ(params.model, &model_);
    EXPECT_EQ(params.index.row(), 1) << "Fuel is the model's second row";
    EXPECT_EQ(params.index.column(), 3);
    EXPECT_EQ(params.renderer, renderer_.get());
    EXPECT_EQ(cell.text, String(u"Fuel"));
    EXPECT_EQ(test::countPixels(drawLamp(*renderer_, host_, 1, 0).image, kLampIcon), 100);
}

TEST_F(ModelTraitsRendererTest, RowDrawingOfTheTraits)
{
    using RowModel = VectorModel<Lamp, LampRowTraits>;
    using VoidRowModel = VectorModel<Lamp, LampVoidRowTraits>;
    using InfoRowModel = VectorModel<Lamp, LampInfoRowTraits>;
    RowModel rows;
    VoidRowModel voidRows;
    InfoRowModel infoRows;
    for (const Lamp& lamp : {Lamp{u"Oil", true, 0}, Lamp{u"Fuel", false, 0}}) {
        rows.rows().push_back(lamp);
        voidRows.rows().push_back(lamp);
        infoRows.rows().push_back(lamp);
    }
    GridCellRendererPtr rowRenderer = rows.createRenderer();
    GridCellRendererPtr voidRenderer = voidRows.createRenderer();
    GridCellRendererPtr infoRenderer = infoRows.createRenderer();
    LampHost rowHost;
    rowHost.shown = &rows;
    LampHost voidHost;
    voidHost.shown = &voidRows;
    LampHost infoHost;
    infoHost.shown = &infoRows;
    const struct {
        const char* what;
        IGridCellRenderer* renderer;
        const LampHost* host;
        int row;
        bool ownPaint;
    } cases[] = {
        {"true ends the cell", rowRenderer.get(), &rowHost, 0, true},
        {"false: the default cell over it", rowRenderer.get(), &rowHost, 1, false},
        {"no answer ends the cell", voidRenderer.get(), &voidHost, 1, true},
        {"given the render record: true ends the cell", infoRenderer.get(), &infoHost, 0, true},
        {"given the render record: false, the default cell", infoRenderer.get(), &infoHost, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const LampCell cell = drawLamp(*c.renderer, *c.host, c.row, 0);
        EXPECT_EQ(test::countPixels(cell.image, kLampOwnPaint) > 0, c.ownPaint);
        EXPECT_EQ(lampInkLeft(cell.image).has_value(), !c.ownPaint);
    }
}

TEST_F(ModelTraitsRendererTest, TraitsMayGiveAnIconForEveryCell)
{
    VectorModel<Lamp, LampRowIconTraits> lamps;
    lamps.rows().push_back(Lamp{u"Oil", true, 0});
    lamps.rows().push_back(Lamp{u"Fuel", false, 0});
    GridCellRendererPtr renderer = lamps.createRenderer();
    LampHost host;
    host.shown = &lamps;
    EXPECT_EQ(test::countPixels(drawLamp(*renderer, host, 0, 0).image, kLampOpenIcon), 100);
    EXPECT_EQ(test::countPixels(drawLamp(*renderer, host, 1, 0).image, kLampOpenIcon), 0);
    EXPECT_EQ(widthOf(*renderer, host, 0, 0, u"Oil"), textWidth(u"Oil") + 10);
    EXPECT_EQ(widthOf(*renderer, host, 1, 0, u"Oil"), textWidth(u"Oil"));
}

TEST_F(ModelTraitsRendererTest, WidthIsTextAndTheWiderOfIconAndReservedWidth)
{
    const struct {
        const char* what;
        int reserved;
        int row;
        int column;
        int extra;
    } cases[] = {
        {"a 10-pixel icon", 0, 0, 0, 10},
        {"a 10-pixel icon in 16 reserved", 16, 0, 0, 16},
        {"a 20-pixel bitmap in 16 reserved", 16, 0, 1, 20},
        {"no icon flag", 0, 0, 2, 0},
        {"no icon flag, 16 reserved", 16, 0, 2, 16},
        {"a missing column", 0, 0, 7, 0},
        {"a missing column, 16 reserved", 16, 0, 7, 16},
        {"a row the model does not have", 0, 9, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        typed().setReservedBitmapWidth(c.reserved);
        EXPECT_EQ(widthOf(*renderer_, host_, c.row, c.column, u"Oil"), textWidth(u"Oil") + c.extra);
    }
}

TEST_F(ModelTraitsRendererTest, ReservedWidthLinesTextsUpWithAndWithoutIcons)
{
    const int bare = *lampInkLeft(drawLamp(*renderer_, host_, 0, 2).image);
    typed().setReservedBitmapWidth(16);
    const int reserved = *lampInkLeft(drawLamp(*renderer_, host_, 0, 2).image);
    const int withIcon = *lampInkLeft(drawLamp(*renderer_, host_, 0, 0).image);
    EXPECT_EQ(reserved, bare + 16 + 2) << "the reserved room and its padding";
    EXPECT_EQ(withIcon, reserved) << "a 10-pixel icon takes the same room";
    const int wider = *lampInkLeft(drawLamp(*renderer_, host_, 0, 1).image);
    EXPECT_EQ(wider, bare + 20 + 2) << "a wider bitmap takes its own width";
}

TEST_F(ModelTraitsRendererTest, ADeadModelsCellsAreTextWithoutTheLastIcon)
{
    auto doomed = std::make_unique<LampModel>();
    doomed->rows().push_back(Lamp{u"Oil", true, 1});
    GridCellRendererPtr renderer = createModelTraitsRenderer(*doomed);
    auto& typedRenderer = static_cast<ModelTraitsRenderer<LampModel>&>(*renderer);
    typedRenderer.setReservedBitmapWidth(16);
    LampHost host;
    host.shown = doomed.get();
    ASSERT_EQ(test::countPixels(drawLamp(*renderer, host, 0, 0).image, kLampIcon), 100);
    ASSERT_TRUE(typedRenderer.bitmap().IsOk());

    doomed.reset();
    host.shown = nullptr;
    EXPECT_FALSE(typedRenderer.model.isValid());
    for (const int column : {0, 3}) {
        SCOPED_TRACE(column);
        const LampCell cell = drawLamp(*renderer, host, 0, column);
        EXPECT_EQ(cell.text, String(u"gone"));
        EXPECT_EQ(test::countPixels(cell.image, kLampIcon), 0) << "the last icon is not drawn again";
        EXPECT_EQ(test::countPixels(cell.image, kLampOwnPaint), 0);
        EXPECT_TRUE(lampInkLeft(cell.image));
    }
    GridCellRenderInfo info;
    info.row = 0;
    info.column = 0;
    info.grid = &host;
    typedRenderer.drawDefault(info);
    EXPECT_FALSE(typedRenderer.bitmap().IsOk());
    EXPECT_EQ(widthOf(*renderer, host, 0, 0, u"Oil"), textWidth(u"Oil") + 16);
}

TEST_F(ModelTraitsRendererTest, ARowThatCannotBeReadIsDrawnEmpty)
{
    FlakyLampModel flaky;
    flaky.rows().push_back(Lamp{u"Oil", true, 1});
    flaky.rows().push_back(Lamp{u"Fuel", false, 1});
    GridCellRendererPtr renderer = createModelTraitsRenderer(flaky);
    auto& typedRenderer = static_cast<ModelTraitsRenderer<FlakyLampModel>&>(*renderer);
    typedRenderer.setReservedBitmapWidth(16);
    LampHost host;
    host.shown = &flaky;
    ASSERT_EQ(test::countPixels(drawLamp(*renderer, host, 0, 0).image, kLampIcon), 100);
    flaky.failingRow = 1;
    for (const int column : {0, 1, 3}) {
        SCOPED_TRACE(column);
        LampCell cell;
        ASSERT_NO_THROW(cell = drawLamp(*renderer, host, 1, column));
        EXPECT_EQ(cell.text, String());
        EXPECT_EQ(test::countPixels(cell.image, kLampBackground), 190 * 24) << "the cell's background alone";
        EXPECT_FALSE(typedRenderer.bitmap().IsOk()) << "no icon of an earlier cell";
    }
    int width = 0;
    EXPECT_NO_THROW(width = widthOf(*renderer, host, 1, 0, u"Oil"));
    EXPECT_EQ(width, textWidth(u"Oil") + 16);
}

// A grid that paints into a picture of its own.
class LampGrid : public ModelGridAuto {
public:
    using ModelGridAuto::ModelGridAuto;
    using ModelGridAuto::drawAllCells;
};

TEST_F(ModelTraitsRendererTest, AGridPaintsPastARowThatCannotBeRead)
{
    FlakyLampModel flaky;
    flaky.rows().push_back(Lamp{u"Oil", true, 0});
    flaky.rows().push_back(Lamp{u"Fuel", false, 0});
    flaky.rows().push_back(Lamp{u"Water", false, 0});
    auto* frame = new wxFrame(nullptr, wxID_ANY, "lamps", wxDefaultPosition, wxSize(420, 200));
    auto* grid = new LampGrid(frame);
    grid->SetSize(0, 0, 400, 180);
    grid->setModel(&flaky);
    grid->setCellRenderer(createModelTraitsRenderer(flaky));
    flaky.failingRow = 1;
    wxBitmap bitmap(400, 180, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
        EXPECT_NO_THROW(grid->drawAllCells(dc, wxRect(0, 0, 400, 180)));
    }
    EXPECT_GT(test::countPixels(bitmap.ConvertToImage(), kLampIcon), 0) << "the rows around it are drawn";
    EXPECT_TRUE(test::saveBitmapPng(bitmap, "model-traits-renderer-unreadable-row"));
    frame->Destroy();
    wxYield();
    MessageDelegateServer::instance().manualDispatcher().pump();
}

// Every column in both looks, saved for a person to look at.
TEST_F(ModelTraitsRendererTest, SavesAPictureOfItsCells)
{
    typed().setReservedBitmapWidth(16);
    wxBitmap bitmap(4 * 110, 6 * 26, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    for (int look = 0; look < 2; ++look) {
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 4; ++column) {
                GridCellRenderInfo info(nullptr, &dc);
                info.grid = &host_;
                info.cellRect = info.rect = wxRect(column * 110, (look * 3 + row) * 26, 109, 25);
                info.row = row;
                info.column = column;
                info.state = look == 1 ? kCellSelected | kCellAlternateIcon : 0u;
                info.font = dc.GetFont();
                renderer_->draw(info);
            }
        }
    }
    dc.SelectObject(wxNullBitmap);
    EXPECT_TRUE(test::saveBitmapPng(bitmap, "model-traits-renderer"));
}

} // namespace
