// The multiplex field's drop menu opened for real, in both themes: a click on
// its drop button shows "Off", "Multiplexor" and "m=0" to "m=15", with no
// complaint of the toolkit.

#include <can/view/CanMultiplexSpinBox.h>

#include "PopupMenusInThemes.h"
#include "ProgramIcons.h"

#include <wx/frame.h>
#include <wx/sizer.h>

#include "zarn/gui/wx/button/Button.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Named: the unity build puts this file beside others with helpers of their own.
namespace multiplexdropmenutest {

class CanMultiplexDropMenuTest : public zarn::test::WxAppTest<::testing::Test>,
                                 public zarn::test::PopupMenusInThemes {
public:
    static void SetUpTestSuite()
    {
        WxAppTest::SetUpTestSuite();
        channeltest::useProgramIcons();
    }

protected:
    zarn::test::UiInputLock inputLock_;
};

TEST_P(CanMultiplexDropMenuTest, TheDropButtonShowsTheCommonRoles)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "multiplex", zarn::test::inputAreaFor(wxSize(200, 80)));
    auto* box = new can::CanMultiplexSpinBox(frame, wxBORDER_THEME);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(box, 0, wxEXPAND | wxALL, 8);
    frame->SetSizerAndFit(sizer);
    frame->Show();
    ASSERT_TRUE(zarn::test::activate(*frame));

    const std::vector<zarn::test::PopupMenuEntry> shown = clickMenu("CanMultiplexDropMenu", *box->dropButton());
    std::vector<std::string> expected{"Off", "Multiplexor"};
    for (int index = 0; index < 16; ++index)
        expected.push_back("m=" + std::to_string(index));
    EXPECT_EQ(zarn::test::popupMenuLabels(shown), expected);
    frame->Destroy();
    zarn::test::drainEvents();
}

INSTANTIATE_TEST_SUITE_P(Themes, CanMultiplexDropMenuTest, ::testing::Bool(), zarn::test::themeName);

} // namespace multiplexdropmenutest
