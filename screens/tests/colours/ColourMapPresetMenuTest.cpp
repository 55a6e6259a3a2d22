// "Configure Colour Map"'s preset menu opened for real, in both themes: a
// click on the preset button shows New, Delete and Rename Preset (the last
// two only for a shared preset) with no complaint of the toolkit.

#include <screens/colours/ColourMapPickerDialog.h>

#include <setup/document/SetupModel.h>

#include <wx/frame.h>

#include "PopupMenusInThemes.h"
#include "vantic/resources/FileResources.h"
#include "vantic/resources/iconResources.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Named: the unity build puts this file beside others with helpers of their own.
namespace colourmappresetmenutest {

namespace test = zarn::test;

class ColourMapPresetMenuTest : public test::WxAppTest<::testing::Test>, public test::PopupMenusInThemes {
protected:
    // The preset button's picture, as start-up hands it to the resource index.
    static void SetUpTestSuite()
    {
        WxAppTest::SetUpTestSuite();
        if (wxTheApp != nullptr && zarn::gui::wx::App::instance()->resourceProvider().find("png", "tick.png", 100) == nullptr)
            vantic::resources::fileResources(zarn::gui::wx::App::instance()->resourceProvider(),
                                             {vantic::resources::iconResources()});
    }

    test::UiInputLock inputLock_;
};

TEST_P(ColourMapPresetMenuTest, ThePresetButtonOffersThePresetCommands)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("colour maps"), test::inputAreaFor(wxSize(300, 200)),
                              wxSize(300, 200));
    frame->Show();
    const std::shared_ptr<SetupModel> setup = SetupModel::createNew(1);
    auto dialog = std::make_unique<ColourMapPickerDialog>(frame, setup);
    dialog->Show();
    ASSERT_TRUE(test::activate(*dialog));
    dialog->Layout();
    test::drainEvents();

    const std::vector<test::PopupMenuEntry> shown = clickMenu("ColourMapPresetMenu", *dialog->presetMenuButton());
    EXPECT_EQ(test::popupMenuLabels(shown),
              (std::vector<std::string>{"New Preset", "Delete Preset", "Rename Preset"}));
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_TRUE(shown[0].enabled);
    EXPECT_FALSE(shown[1].enabled) << "the map is no shared preset";
    EXPECT_FALSE(shown[2].enabled);
    dialog.reset();
    frame->Destroy();
    test::drainEvents();
}

INSTANTIATE_TEST_SUITE_P(Themes, ColourMapPresetMenuTest, ::testing::Bool(), test::themeName);

} // namespace colourmappresetmenutest
