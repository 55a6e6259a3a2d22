// The toggle look: two items, the plain icon off, the pressed field on, the
// hover field under the pointer in both, no tool tip.

#include <gtest/gtest.h>

#include <wx/frame.h>

#include "vantic/resources/FileResources.h"
#include "vantic/resources/iconResources.h"
#include "zarn/gui/wx/button/BitmapToggleButton.h"
#include "zarn/gui/wx/button/ToggleButtonColours.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/icons/IconSourceBackground.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/WxTestApp.h"

namespace {

class ToggleButtonColoursTest : public zarn::test::WxAppTest<> {
protected:
    static void SetUpTestSuite()
    {
        WxAppTest::SetUpTestSuite();
        if (wxTheApp == nullptr)
            return;
        // Again after each start: a new application has no icons filed.
        static int registeredAt = 0;
        // The count tells one toolkit start from another. At the first start 0 differs from 1 and
        // the icons are filed; a repeat of the suite under the same start finds 1 equal to 1 and
        // returns.
        if (registeredAt == zarn::test::toolkitStarts())
            return;
        registeredAt = zarn::test::toolkitStarts();
        vantic::resources::fileResources(zarn::gui::wx::App::instance()->resourceProvider(),
                                         {vantic::resources::iconResources()});
    }
    // A fatal failure here keeps gtest from running the test body, so the bodies create frames
    // without a check of their own.
    void SetUp() override { ASSERT_NE(wxTheApp, nullptr) << "the toolkit did not start"; }
};

TEST_F(ToggleButtonColoursTest, TwoItemsWithHoverAndPressedFields)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "toggle");
    auto* button = new zarn::gui::wx::BitmapToggleButton(frame);
    // Set beforehand, so that the null tool tip below shows a removal and not merely that none was
    // ever there.
    button->SetToolTip("old");
    zarn::gui::wx::applyToggleButtonColours(*button, u"units.png");
    // Fatal, because items 0 and 1 are read by index further down.
    ASSERT_EQ(button->itemCount(), 2u);
    EXPECT_EQ(button->getValue(), 0);
    EXPECT_EQ(button->GetToolTip(), nullptr);

    const zarn::gui::wx::Icon plain(zarn::findThemedResource(u"units.png").source());
    ASSERT_FALSE(plain.isEmpty());
    using Field = zarn::gui::wx::IconSourceBackground;
    const auto& off = button->item(0);
    const auto& on = button->item(1);
    EXPECT_EQ(off->value(), 0);
    EXPECT_EQ(on->value(), 1);
    EXPECT_TRUE(zarn::gui::wx::sameSource(off->normalIcon().source(), plain.source()));
    // The cast gives nullptr for a null source too, so this fails for a missing icon as well as
    // for one of another kind.
    EXPECT_NE(dynamic_cast<const Field*>(on->normalIcon().source().get()), nullptr);
    EXPECT_NE(dynamic_cast<const Field*>(off->hoverIcon().source().get()), nullptr);
    EXPECT_EQ(off->hoverIcon().source(), on->hoverIcon().source());
    // The button is a child of the frame and goes with it, so it needs no delete.
    frame->Destroy();
}

TEST_F(ToggleButtonColoursTest, ItemsCarryTheFields)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "toggle");
    auto* button = new zarn::gui::wx::BitmapToggleButton(frame);
    zarn::gui::wx::applyToggleButtonColours(*button, u"units.png");
    frame->Show();
    zarn::test::saveBitmapPng(zarn::test::controlBitmap(*button), "ToggleButtonColours");
    frame->Destroy();
}

// Shown by the program: the item changes, no one hears of a click.
TEST_F(ToggleButtonColoursTest, SetValueShowsTheItemSilently)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "toggle");
    auto* button = new zarn::gui::wx::BitmapToggleButton(frame);
    zarn::gui::wx::applyToggleButtonColours(*button, u"units.png");
    int reported = 0;
    // Connected before the first setValue, so a report from any of the three calls below would be
    // counted.
    button->valueChanged().connect([&](int) { ++reported; });
    button->setValue(1);
    EXPECT_EQ(button->getValue(), 1);
    EXPECT_EQ(button->selectedIndex(), 1);
    // The two items hold 0 and 1, so 7 matches neither: the call is ignored and the value stays 1.
    button->setValue(7);
    EXPECT_EQ(button->getValue(), 1);
    button->setValue(0);
    EXPECT_EQ(button->getValue(), 0);
    EXPECT_EQ(reported, 0);
    frame->Destroy();
}

} // namespace
