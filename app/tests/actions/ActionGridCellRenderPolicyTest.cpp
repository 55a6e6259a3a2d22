/*
 * Draws single cells of an action grid into a bitmap and checks the result in two ways: by the
 * colour of chosen pixels, and by the rectangle the renderer leaves for the text. The fixture
 * supplies two actions, one with a red icon and one without, and a small host that answers the
 * renderer's questions from the row model. The renderer needs a window for its DPI scale, hence
 * the frame.
 */
#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>

#include <memory>

#include "actions/ActionGridCellRenderPolicy.h"
#include "actions/ActionGroupModel.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/gui/wx/icons/IconSourceScaled.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn::gui::wx;
using zarn::String;

namespace {

// A grid showing a group's actions, as the renderer asks it.
class ActionGrid : public IGridCellHost {
public:
    // Keeps only a reference, so the row model must outlive the grid.
    explicit ActionGrid(ActionInfoModel& rows) : rows_(rows) {}
    String cellText(int row, int column) const override
    {
        return rows_.text(zarn::ModelIndex(row, column), zarn::kDisplayRole);
    }
    void cellColours(const GridCellRenderInfo&, wxColour& background, wxColour& text) const override
    {
        // A white background keeps the red of the icon the only red in the picture.
        background = *wxWHITE;
        text = *wxBLACK;
    }
    int columnAlignment(int) const override { return kAlignStart; }
    int verticalAlignment() const override { return kAlignStart; }
    bool ellipsize() const override { return false; }
    zarn::Model* cellModel() const override { return &rows_; }

private:
    ActionInfoModel& rows_;
};

class ActionGridCellRenderPolicyTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "grid");
        wxBitmap red(16, 16, 24);
        {
            // The inner block ends the DC before the bitmap is used for the icon; a bitmap should
            // not be read while it is still selected into a wxMemoryDC.
            wxMemoryDC dc(red);
            dc.SetBackground(*wxRED_BRUSH);
            dc.Clear();
        }
        withIcon_.set(nullptr, String("&Save\tCtrl+S"), {}, Icon(std::make_shared<IconSourceScaled>(red)));
        rows_.rows().push_back(ActionInfo{&withIcon_, withIcon_.accelerator()});
        rows_.rows().push_back(ActionInfo{&plain_, plain_.accelerator()});
    }
    // A wxFrame is a top-level window and is ended with Destroy, not delete.
    void TearDown() override { frame_->Destroy(); }

    // Draws one cell at (10, 4) and gives the picture; content is where the text went.
    wxImage draw(int row, int column, wxRect* content)
    {
        wxBitmap bitmap(200, 40, 24);
        wxMemoryDC dc(bitmap);
        GridCellRenderInfo info;
        info.window = frame_;
        info.grid = &grid_;
        info.dc = &dc;
        info.row = row;
        info.column = column;
        // Both rectangles start out as the whole cell. The renderer moves rect to where the text
        // goes, and draw hands that back through content.
        info.cellRect = info.rect = wxRect(10, 4, 180, 30);
        renderer_.draw(info);
        *content = info.rect;
        // Takes the bitmap out of the DC so that its pixels are complete before they are
        // converted.
        dc.SelectObject(wxNullBitmap);
        return bitmap.ConvertToImage();
    }
    static bool isRed(const wxImage& image, int x, int y)
    {
        return image.GetRed(x, y) == 255 && image.GetGreen(x, y) == 0 && image.GetBlue(x, y) == 0;
    }

    wxFrame* frame_ = nullptr;
    Action withIcon_;
    Action plain_{-1, String("&Open")};
    ActionInfoModel rows_;
    // Declared after rows_, because members are built in that order and the grid binds to it.
    ActionGrid grid_{rows_};
    ActionGridCellRenderer renderer_;
};

TEST_F(ActionGridCellRenderPolicyTest, TheFirstColumnShowsTheIconAndIndentsTheLabel)
{
    const int margin = renderer_.policy().hMargin;
    const int indent = scaleByDpi(frame_, ActionGridCellRenderPolicy::kIconSide);
    wxRect content;

    const wxImage first = draw(0, 0, &content);
    EXPECT_TRUE(isRed(first, 10, 4)) << "the icon sits at the cell's top-left corner";
    // The far corner of the 16 by 16 icon drawn at (10, 4): 10 + 15 = 25 and 4 + 15 = 19.
    EXPECT_TRUE(isRed(first, 25, 19));
    EXPECT_EQ(content.x, 10 + margin + indent);

    // Without an icon: the same indent, no picture.
    const wxImage second = draw(1, 0, &content);
    EXPECT_FALSE(isRed(second, 10, 4));
    EXPECT_EQ(content.x, 10 + margin + indent);

    // The shortcut column and rows beyond the group are plain.
    const wxImage shortcut = draw(0, 1, &content);
    EXPECT_FALSE(isRed(shortcut, 10, 4));
    EXPECT_EQ(content.x, 10 + margin);
    // The model has rows 0 and 1 only, so row 5 must be drawn without looking up an action.
    draw(5, 0, &content);
    EXPECT_EQ(content.x, 10 + margin);
}

} // namespace
