#include <gtest/gtest.h>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/settings.h>

#include "zarn/testing/WxTestApp.h"
#include "zarn/gui/wx/core/LabelDivider.h"

namespace zarn {
namespace {

namespace gw = gui::wx;

class LabelDividerTest : public test::WxAppTest<> {
protected:
    void SetUp() override { frame_ = new wxFrame(nullptr, wxID_ANY, "labels"); }
    void TearDown() override { frame_->Destroy(); }

    // The label drawn onto white, and the colour of each pixel of its middle
    // row (or of a row dy below it).
    std::vector<wxColour> pixelRow(gw::Label& label, int dy = 0)
    {
        label.SetSize(label.FromDIP(wxSize(200, 20)));
        const wxSize size = label.GetClientSize();
        wxBitmap bitmap(size);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            label.paintTo(dc);
        }
        const wxImage image = bitmap.ConvertToImage();
        std::vector<wxColour> row;
        for (int x = 0; x < size.x; ++x)
            row.emplace_back(image.GetRed(x, size.y / 2 + dy), image.GetGreen(x, size.y / 2 + dy), image.GetBlue(x, size.y / 2 + dy));
        return row;
    }
    static wxColour shadow()
    {
        const wxColour c = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
        return wxColour(c.Red(), c.Green(), c.Blue());
    }

    wxFrame* frame_ = nullptr;
};

TEST_F(LabelDividerTest, IsALabelWithTheDividerFlag)
{
    gw::Label plain(frame_, u"Plain");
    gw::LabelDivider divider(frame_, u"Section");
    EXPECT_EQ(plain.GetName(), "staticText");
    EXPECT_FALSE(plain.isDivider());
    EXPECT_TRUE(divider.isDivider());
    EXPECT_EQ(divider.GetLabel(), "Section");
    EXPECT_FALSE(plain.AcceptsFocus());
}

TEST_F(LabelDividerTest, RuleStartsOneCharacterAfterTheText)
{
    ASSERT_NE(shadow(), *wxWHITE);
    gw::LabelDivider divider(frame_, u"Section");
    const std::vector<wxColour> row = pixelRow(divider);
    wxClientDC dc(&divider);
    dc.SetFont(divider.GetFont());
    const int start = dc.GetTextExtent("Section").x + dc.GetCharWidth();
    ASSERT_LT(start, int(row.size()));
    EXPECT_NE(row[start - 1], shadow());
    EXPECT_EQ(row[start], shadow());
    EXPECT_EQ(row.back(), shadow());
}

TEST_F(LabelDividerTest, EmptyTextDrawsTheRuleAcrossTheWholeWidth)
{
    gw::LabelDivider divider(frame_, u"");
    for (const wxColour& c : pixelRow(divider))
        EXPECT_EQ(c, shadow());
    // one pixel high
    for (int dy : {-1, 1})
        EXPECT_EQ(pixelRow(divider, dy)[100], *wxWHITE);
}

TEST_F(LabelDividerTest, PlainLabelsDrawNoRule)
{
    gw::Label plain(frame_, u"");
    for (const wxColour& c : pixelRow(plain))
        EXPECT_EQ(c, *wxWHITE);
}

} // namespace
} // namespace zarn
