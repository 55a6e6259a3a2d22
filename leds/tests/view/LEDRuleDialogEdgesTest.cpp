// Edit Rule over a page of the dark theme as the program shows it (GTK's
// dark variant under the program's dark colours), as the X server shows it
// without a window manager's frame: the dialog's edge stands out from the
// page at 3:1 on every side instead of merging into it.

#include "../model/LedSetups.h"

#include <leds/view/LEDRuleDialog.h>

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

TEST_F(LEDRuleDialogEdgesTest, EditRuleStandsOutFromADarkPage)
{
    const std::shared_ptr<zarn::DesktopAppearance> desktop = zarn::makeGtkDesktopAppearance({"none", 500});
    const zarn::test::ScopedToolkitTheme theme(true, [desktop](bool dark) { return desktop->useDarkVariant(dark); });
    ASSERT_TRUE(theme.switched());
    // The display with 21 rule LEDs, and a rule of its own.
    make(24);
    const zarn::RCPtr<SetupItem> group = setup->rootItem()->insertItem(TID_LED_GROUP, -1);
    group->setUtf8(VID_NAME, "Shift");
    const zarn::RCPtr<SetupItem> rule = group->insertItem(TID_LED_RULE, -1);
    rule->setUtf8(VID_NAME, "Green");
    setup->flushNodeNotifications();
    // The main window behind: a page wider and taller than the dialog.
    frame_ = new wxFrame(nullptr, wxID_ANY, "rules", zarn::test::inputAreaFor(wxSize(1000, 700)), wxSize(1000, 700));
    auto* page = new zarn::gui::wx::Panel(frame_);
    page->SetBackgroundColour(zarn::gui::wx::systemColour(zarn::gui::wx::SystemColour::ButtonFace));
    frame_->Show();
    dialog_ = new leds::LEDRuleDialog(frame_, zarn::String(u"Edit Rule"), rule);
    // Smaller than it opens, so that the page shows around it on any screen.
    dialog_->SetSize(dialog_->FromDIP(wxSize(700, 500)));
    dialog_->CentreOnParent();
    dialog_->Show();
    ASSERT_TRUE(zarn::test::waitUntil([&] {
        zarn::test::drainEvents();
        return zarn::test::isPaintedOnScreen(*dialog_) && frame_->GetScreenRect().Contains(dialog_->GetScreenRect());
    })) << zarn::test::screenRectText(dialog_->GetScreenRect()) << " over " << zarn::test::screenRectText(frame_->GetScreenRect());
    const std::vector<std::string> merging = zarn::test::edgesThatMerge(dialog_->GetScreenRect());
    std::string sides;
    for (const std::string& side : merging)
        sides += (sides.empty() ? "" : ", ") + side;
    EXPECT_TRUE(merging.empty()) << "Edit Rule merges into the page along its " << sides;
    EXPECT_TRUE(zarn::test::saveControlPng(*dialog_, "LEDRuleDialog-on-a-dark-page"));
}

} // namespace
} // namespace ledstest
