// Wrapping labels and their layout requests, dark and disabled drawing, the
// divider rule and the render cache.
#include <gtest/gtest.h>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/generic/stattextg.h>

#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/LabelDivider.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

constexpr char16_t kLongText[] = u"one two three four five six seven eight nine ten eleven twelve";

class CountingPanel : public wxPanel {
public:
    explicit CountingPanel(wxWindow* parent) : wxPanel(parent) {}
    bool Layout() override
    {
        ++layouts;
        return wxPanel::Layout();
    }
    int layouts = 0;
};

class LabelTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override { frame_ = new wxFrame(nullptr, wxID_ANY, "labels"); }
    void TearDown() override
    {
        App::instance()->setDarkTheme(0);
        setSystemColourOverride(SystemColour::GreyText, Rgba{0, 0, 0, 0});
        frame_->Destroy();
        wxTheApp->ProcessPendingEvents();
    }

    // outer (no sizer of its own parent) > inner > label, both with sizers.
    Label* nestedLabel()
    {
        outer_ = new CountingPanel(frame_);
        inner_ = new CountingPanel(outer_);
        auto* outerSizer = new wxBoxSizer(wxVERTICAL);
        outerSizer->Add(inner_, 1, wxEXPAND);
        outer_->SetSizer(outerSizer);
        auto* label = new Label(inner_, kLongText);
        auto* innerSizer = new wxBoxSizer(wxVERTICAL);
        innerSizer->Add(label, 0, wxEXPAND);
        inner_->SetSizer(innerSizer);
        label->setWrap(true);
        wxTheApp->ProcessPendingEvents();
        return label;
    }
    static int lineHeight(Label* label)
    {
        wxClientDC dc(label);
        dc.SetFont(label->GetFont());
        return dc.GetMultiLineTextExtent("M").y;
    }
    // Colours of all pixels of the label drawn onto white.
    static std::vector<wxColour> pixels(Label& label)
    {
        const wxSize size = label.GetClientSize();
        wxBitmap bitmap(size);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            label.paintTo(dc);
        }
        const wxImage image = bitmap.ConvertToImage();
        std::vector<wxColour> out;
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x)
                out.emplace_back(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
        return out;
    }
    // The middle row (or one dy below it) of a 200 x 20 label.
    static std::vector<wxColour> pixelRow(Label& label, int dy = 0)
    {
        label.SetSize(label.FromDIP(wxSize(200, 20)));
        const std::vector<wxColour> all = pixels(label);
        const wxSize size = label.GetClientSize();
        const auto row = all.begin() + (size.y / 2 + dy) * size.x;
        return std::vector<wxColour>(row, row + size.x);
    }
    static wxColour shadow()
    {
        const wxColour c = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
        return wxColour(c.Red(), c.Green(), c.Blue());
    }
    static bool contains(const std::vector<wxColour>& pixels, const wxColour& colour)
    {
        return std::find(pixels.begin(), pixels.end(), colour) != pixels.end();
    }
    static wxFont bigFont() { return wxFontInfo(28).Bold(); }

    wxFrame* frame_ = nullptr;
    CountingPanel* outer_ = nullptr;
    CountingPanel* inner_ = nullptr;
};

} // namespace

TEST_F(LabelTest, IsAStaticTextNamedStaticText)
{
    Label label(frame_, u"&Name");
    EXPECT_EQ(label.GetName(), "staticText");
    EXPECT_EQ(label.unwrappedText(), String(u"&Name"));
    EXPECT_EQ(label.GetLabelText(), "Name");
    EXPECT_FALSE(label.drawsItself());
    EXPECT_FALSE(label.AcceptsFocus());
}

TEST_F(LabelTest, NarrowerWrapLabelRewrapsAndAsksForLayoutOnlyWhenItNoLongerFits)
{
    struct Case {
        int width;
        int lines; // height given, in lines
        bool asks;
    };
    for (const Case& c : {Case{2000, 1, false}, Case{80, 1, true}, Case{80, 40, false}}) {
        SCOPED_TRACE(c.width * 100 + c.lines);
        Label* label = nestedLabel();
        const int outerBefore = outer_->layouts;
        const int innerBefore = inner_->layouts;
        label->SetSize(0, 0, c.width, c.lines * lineHeight(label));

        EXPECT_EQ(label->unwrappedText(), String(kLongText));
        EXPECT_EQ(label->GetLabel().Contains("\n"), c.width < 2000);
        EXPECT_EQ(label->layoutUpdatePending(), c.asks);
        wxTheApp->ProcessPendingEvents();
        EXPECT_FALSE(label->layoutUpdatePending());
        // The outermost window of the sizer chain is laid out, not the
        // label's own parent.
        EXPECT_EQ(outer_->layouts - outerBefore, c.asks ? 1 : 0);
        EXPECT_EQ(inner_->layouts - innerBefore, c.asks ? 1 : 0); // through outer's sizer
        outer_->Destroy();
    }
}

TEST_F(LabelTest, AContainerTooSmallForTheWrappedTextIsNotAskedAgainAndAgain)
{
    auto* panel = new CountingPanel(frame_);
    auto* label = new Label(panel, kLongText);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(label, 1, wxEXPAND);
    panel->SetSizer(sizer);
    label->setWrap(true);
    panel->SetSize(80, lineHeight(label)); // one line of a many-line text
    panel->Layout();
    EXPECT_TRUE(label->layoutUpdatePending());
    wxTheApp->ProcessPendingEvents();
    EXPECT_FALSE(label->layoutUpdatePending());
    // The panel cannot grow; a second request would repeat forever.
    const int layouts = panel->layouts;
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(panel->layouts, layouts);
    EXPECT_FALSE(label->layoutUpdatePending());
}

TEST_F(LabelTest, ALayoutRequestForADestroyedLabelDoesNothing)
{
    Label* label = nestedLabel();
    label->requestLayoutUpdate();
    const int before = outer_->layouts;
    delete label;
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(outer_->layouts, before);
}

TEST_F(LabelTest, DisabledLabelInTheDarkThemeDrawsInGreyText)
{
    const wxColour grey(0, 0, 255);
    const wxColour text(255, 0, 0);
    setSystemColourOverride(SystemColour::GreyText, Rgba{0, 0, 255, 255});
    App::instance()->setDarkTheme(1);
    Label label(frame_, u"MMMM");
    label.SetFont(bigFont());
    label.SetForegroundColour(text);
    label.SetSize(label.GetBestSize());
    EXPECT_TRUE(label.drawsItself());

    std::vector<wxColour> enabled = pixels(label);
    EXPECT_TRUE(contains(enabled, text));
    EXPECT_FALSE(contains(enabled, grey));

    label.Disable();
    std::vector<wxColour> disabled = pixels(label);
    EXPECT_TRUE(contains(disabled, grey));
    EXPECT_FALSE(contains(disabled, text));
}

TEST_F(LabelTest, RenderCacheIsRedrawnWhenTheTextOrStateChanges)
{
    const wxColour background(0, 128, 0);
    const wxColour text(255, 0, 0);
    setSystemColourOverride(SystemColour::GreyText, Rgba{0, 0, 255, 255});
    frame_->SetBackgroundColour(background);
    Label label(frame_, u"MMMM", wxST_NO_AUTORESIZE);
    label.SetFont(bigFont());
    label.SetForegroundColour(text);
    label.SetSize(label.GetBestSize());
    label.enableRenderCache();
    EXPECT_TRUE(label.drawsItself());
    EXPECT_EQ(label.GetBackgroundStyle(), wxBG_STYLE_PAINT);

    std::vector<wxColour> drawn = pixels(label);
    EXPECT_TRUE(contains(drawn, text));
    EXPECT_TRUE(contains(drawn, background));
    EXPECT_FALSE(contains(drawn, *wxWHITE)); // the cache covers the whole label

    label.Disable();
    drawn = pixels(label);
    EXPECT_TRUE(contains(drawn, wxColour(0, 0, 255)));
    EXPECT_FALSE(contains(drawn, text));

    label.SetLabel("");
    for (const wxColour& c : pixels(label))
        ASSERT_EQ(c, background);
}

TEST_F(LabelTest, IsALabelWithTheDividerFlag)
{
    Label plain(frame_, u"Plain");
    LabelDivider divider(frame_, u"Section");
    EXPECT_EQ(plain.GetName(), "staticText");
    EXPECT_FALSE(plain.isDivider());
    EXPECT_TRUE(divider.isDivider());
    EXPECT_EQ(divider.GetLabel(), "Section");
    EXPECT_FALSE(plain.AcceptsFocus());
}

TEST_F(LabelTest, RuleStartsOneCharacterAfterTheText)
{
    ASSERT_NE(shadow(), *wxWHITE);
    LabelDivider divider(frame_, u"Section");
    const std::vector<wxColour> row = pixelRow(divider);
    wxClientDC dc(&divider);
    dc.SetFont(divider.GetFont());
    const int start = dc.GetTextExtent("Section").x + dc.GetCharWidth();
    ASSERT_LT(start, int(row.size()));
    EXPECT_NE(row[start - 1], shadow());
    EXPECT_EQ(row[start], shadow());
    EXPECT_EQ(row.back(), shadow());
}

TEST_F(LabelTest, EmptyTextDrawsTheRuleAcrossTheWholeWidth)
{
    LabelDivider divider(frame_, u"");
    for (const wxColour& c : pixelRow(divider))
        EXPECT_EQ(c, shadow());
    // one pixel high
    for (int dy : {-1, 1})
        EXPECT_EQ(pixelRow(divider, dy)[100], *wxWHITE);
}

TEST_F(LabelTest, PlainLabelsDrawNoRule)
{
    Label plain(frame_, u"");
    for (const wxColour& c : pixelRow(plain))
        EXPECT_EQ(c, *wxWHITE);
}

TEST_F(LabelTest, BestSizeIsTheGenericStaticTextsInEveryFont)
{
    // Measured without a DC of its own, a label takes the room the generic
    // static text would, mnemonics and lines included.
    for (const wxString& text : {wxString("Name"), wxString("A && B"), wxString("&File"), wxString("two\nlines")}) {
        auto* label = new Label(frame_, fromWx(text));
        auto* plain = new wxGenericStaticText(frame_, wxID_ANY, text);
        EXPECT_EQ(label->GetBestSize(), plain->GetBestSize()) << text;
        label->SetFont(bigFont());
        plain->SetFont(bigFont());
        EXPECT_EQ(label->GetBestSize(), plain->GetBestSize()) << "in a big font: " << text;
        label->SetLabel(text + " more");
        plain->SetLabel(text + " more");
        EXPECT_EQ(label->GetBestSize(), plain->GetBestSize()) << "relabelled: " << text;
    }
}
