// Edit Rule and the LED Pattern Editor over a page of the program as it
// shows it (GTK's variant of the theme under the program's colours), as the
// X server shows them without a window manager's frame: each dialog's edge
// stands out from the page at 3:1 on every side instead of merging into it.

#include "../model/LedSetups.h"
#include "HelpIndex.h"

#include <leds/view/LEDRuleDialog.h>
#include <leds/view/LEDStatesDialog.h>

#include <wx/frame.h>
#include <wx/weakref.h>

#include "platform/desktop/DesktopAppearance.h"
#include "zarn/gui/wx/core/Panel.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/ScrollBarCheck.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

#include <memory>
#include <string>
#include <vector>

namespace ledstest {
namespace {

class LEDRuleDialogEdgesTest : public zarn::test::WxAppTest<LedSetupTest> {
protected:
    void TearDown() override
    {
        if (dialog_)
            dialog_->Destroy();
        zarn::test::drainEvents();
        if (frame_ != nullptr)
            frame_->Destroy();
        zarn::test::drainEvents();
        LedSetupTest::TearDown();
    }

    zarn::test::UiInputLock lock_;
    wxFrame* frame_ = nullptr;
    wxWeakRef<leds::LEDRuleDialog> dialog_;
};

// Each dialog over a page of the theme stands out from it at 3:1 on every side.
struct EdgeCase {
    const char* name;
    bool patternEditor;
    bool dark;
};

class DialogEdgesOverAPageTest : public LEDRuleDialogEdgesTest, public ::testing::WithParamInterface<EdgeCase> {
protected:
    ~DialogEdgesOverAPageTest() override
    {
        if (patterns_)
            patterns_->Destroy();
    }
    wxWeakRef<leds::LEDStatesDialog> patterns_;
};

TEST_P(DialogEdgesOverAPageTest, TheDialogStandsOutFromThePage)
{
    const EdgeCase& c = GetParam();
    loadHelpIndex();
    const std::shared_ptr<zarn::DesktopAppearance> desktop = zarn::makeGtkDesktopAppearance({"none", 500});
    const zarn::test::ScopedToolkitTheme theme(c.dark, [desktop](bool dark) { return desktop->useDarkVariant(dark); });
    ASSERT_TRUE(theme.switched());
    make(24);
    const zarn::RCPtr<SetupItem> group = setup->rootItem()->insertItem(TID_LED_GROUP, -1);
    group->setUtf8(VID_NAME, "Shift");
    const zarn::RCPtr<SetupItem> rule = group->insertItem(TID_LED_RULE, -1);
    rule->setUtf8(VID_NAME, "Green");
    const zarn::RCPtr<SetupItem> condition = rule->insertItem(TID_CONDITION, -1);
    setup->flushNodeNotifications();
    frame_ = new wxFrame(nullptr, wxID_ANY, "rules", zarn::test::inputAreaFor(wxSize(1000, 700)), wxSize(1000, 700));
    auto* page = new zarn::gui::wx::Panel(frame_);
    page->SetBackgroundColour(zarn::gui::wx::systemColour(zarn::gui::wx::SystemColour::ButtonFace));
    frame_->Show();
    wxDialog* dialog = nullptr;
    if (c.patternEditor) {
        patterns_ = leds::makeLEDPatternEditor(frame_, condition);
        dialog = patterns_.get();
    } else {
        dialog_ = new leds::LEDRuleDialog(frame_, zarn::String(u"Edit Rule"), rule);
        dialog = dialog_.get();
    }
    ASSERT_NE(dialog, nullptr);
    // Smaller than it opens, so that the page shows around it on any screen.
    dialog->SetSize(dialog->FromDIP(wxSize(700, 500)));
    dialog->CentreOnParent();
    dialog->Show();
    ASSERT_TRUE(zarn::test::waitUntil([&] {
        zarn::test::drainEvents();
        return zarn::test::isPaintedOnScreen(*dialog) && frame_->GetScreenRect().Contains(dialog->GetScreenRect());
    })) << zarn::test::screenRectText(dialog->GetScreenRect()) << " over " << zarn::test::screenRectText(frame_->GetScreenRect());
    std::vector<std::string> merging;
    zarn::test::waitUntil([&] {
        zarn::test::drainEvents();
        merging = zarn::test::edgesThatMerge(dialog->GetScreenRect());
        return merging.empty();
    });
    EXPECT_EQ(merging, std::vector<std::string>{}) << c.name << " merges into the page";
    EXPECT_TRUE(zarn::test::saveControlPng(*dialog, wxString::FromUTF8(std::string(c.name) + "-on-a-" +
                                                                        (c.dark ? "dark" : "light") + "-page")));
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogEdgesOverAPageTest,
                         ::testing::Values(EdgeCase{"LEDStatesDialog", true, false},
                                           EdgeCase{"LEDStatesDialog", true, true},
                                           EdgeCase{"LEDRuleDialog", false, false},
                                           EdgeCase{"LEDRuleDialog", false, true}),
                         [](const ::testing::TestParamInfo<EdgeCase>& info) {
                             return std::string(info.param.name) + (info.param.dark ? "Dark" : "Light");
                         });

} // namespace
} // namespace ledstest
