/*
 * Checks that a ButtonEdit sizes its field and button from the font and passes text, font and
 * tooltip on to its parts. Each test builds the control in the fixture's frame and reads the inner
 * field and button back. The teardown also fails a test in which wxWidgets raised an assert.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <wx/dcscreen.h>
#include <wx/frame.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/tooltip.h>

#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/text/ButtonEdit.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/ToolkitPlacement.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxAssertCounter.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

class ButtonEditTest : public test::WxAppTest<> {
protected:
    void SetUp() override { frame_ = new wxFrame(nullptr, wxID_ANY, "button edit", wxDefaultPosition, wxSize(320, 80)); }
    void TearDown() override
    {
        // The frame goes before the count is read, so an assert raised by this call fails the test
        // as well.
        frame_->Destroy();
        EXPECT_EQ(asserts_.count(), 0);
    }
    // Measures with the default GUI font on a screen DC. The height is the font's character
    // height, so it is the same for both labels.
    static wxSize metrics(const String& label)
    {
        wxScreenDC dc;
        dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
        return {dc.GetTextExtent(toWx(label)).x, dc.GetCharHeight()};
    }

    test::WxAssertCounter asserts_;
    wxFrame* frame_ = nullptr;
};

TEST_F(ButtonEditTest, ButtonIsSquareOrAsWideAsItsLabel)
{
    for (const String& label : {String(u"..."), String(u"A much longer caption")}) {
        auto* edit = new ButtonEdit(frame_, u"text", label);
        const wxSize m = metrics(label);
        const int h = m.y;
        // With a character height of 16, for instance, a label 12 wide gives a square of 24 by 24,
        // while one 130 wide gives 138 by 24.
        EXPECT_EQ(edit->button().GetMinSize(), wxSize(std::max(h, m.x) + 8, h + 8)) << toUtf8(label);
        EXPECT_EQ(edit->edit().GetMinSize(), wxSize(edit->edit().leastWidth(), h + 8));
        EXPECT_EQ(edit->text(), String(u"text"));
        EXPECT_EQ(edit->edit().insetLeft(), 2);
        EXPECT_EQ(edit->edit().insetTop(), 2);
        // A child window is deleted at once, so the second label starts with an empty frame.
        edit->Destroy();
    }
}

// A row gives the edit no more than its least width, as a narrow form does:
// the field keeps the room GTK draws its frame in, and GTK has nothing to
// warn of.
TEST_F(ButtonEditTest, AtItsLeastWidthTheFieldKeepsTheRoomGtkDrawsItIn)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* edit = new ButtonEdit(frame_, u"km/h [Kilometres per hour]", u"...");
    row->Add(edit, 0, wxEXPAND);
    // The spacer takes all the spare width, which holds the edit at its minimum.
    row->AddStretchSpacer(1);
    frame_->SetSizer(row);
    frame_->Show();
    frame_->Layout();
    // The sizes below mean something only once the window is on screen and the toolkit has laid it
    // out.
    ASSERT_TRUE(test::waitUntil([edit] { return edit->IsShownOnScreen(); }));
    ASSERT_TRUE(test::waitForToolkitLayout(edit->edit()));
    EXPECT_EQ(edit->GetSize().x, edit->GetMinSize().x);
    EXPECT_GE(edit->edit().GetSize().x, edit->edit().leastWidth());
    // With a least width of 0 the comparison above would pass for any size.
    EXPECT_GT(edit->edit().leastWidth(), 2);
}

TEST_F(ButtonEditTest, ToolTipAndFontReachTheEdit)
{
    auto* edit = new ButtonEdit(frame_, u"", u"...");
    edit->SetToolTip(wxS("tip"));
    // Stops the test here if there is no tooltip, since the next line dereferences it.
    ASSERT_NE(edit->edit().GetToolTip(), nullptr);
    EXPECT_EQ(edit->edit().GetToolTip()->GetTip(), wxS("tip"));
    edit->UnsetToolTip();
    EXPECT_EQ(edit->edit().GetToolTip(), nullptr);

    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    // Four points larger than the default, so the comparisons below cannot pass with the font the
    // parts started with.
    font.SetPointSize(font.GetPointSize() + 4);
    ASSERT_TRUE(edit->SetFont(font));
    EXPECT_EQ(edit->edit().GetFont(), font);
    EXPECT_EQ(edit->button().GetFont(), font);

    edit->setText(wxS("value"));
    EXPECT_EQ(edit->edit().GetValue(), wxS("value"));
    edit->Destroy();
}

TEST_F(ButtonEditTest, Picture)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* edit = new ButtonEdit(frame_, u"km/h [Kilometres per hour]", u"...");
    sizer->Add(edit, 0, wxEXPAND | wxALL, 6);
    frame_->SetSizer(sizer);
    frame_->Show();
    frame_->Layout();
    // Lets the pending size and paint events run before the control is captured.
    wxYield();
    EXPECT_TRUE(test::saveControlPng(*edit, wxS("ButtonEdit")));
}

} // namespace
