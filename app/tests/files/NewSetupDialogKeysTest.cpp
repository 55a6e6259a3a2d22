// The new-setup dialog as a person meets it: the keys typed as it opens
// reach the list of models, so Down moves to the next model and Return
// takes it, with no Tab or click first.

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

#include <optional>

#include "files/NewSetupDialog.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/grid/ModelGrid.h"
#include "zarn/model/ModelSelection.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/MemorySettings.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

using vantic::files::NewSetupChoice;
using vantic::files::NewSetupDialog;

namespace {

class NewSetupDialogKeysTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override
    {
        zarn::setAppUserSettingsSource([this] { return &settings_; });
        frame_ = new wxFrame(nullptr, wxID_ANY, "main", zarn::test::inputAreaFor(wxSize(400, 300)), wxSize(400, 300));
        frame_->Show();
    }
    void TearDown() override
    {
        frame_->Destroy();
        zarn::test::drainEvents();
        zarn::setAppUserSettingsSource(nullptr);
    }

    static NewSetupDialog* openDialog()
    {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<NewSetupDialog*>(window); dialog != nullptr && dialog->IsShown())
                return dialog;
        return nullptr;
    }
    // The display type the list shows at a row, in its shown order.
    static uint16_t typeAtRow(const NewSetupDialog& dialog, int row)
    {
        const zarn::Model* shown = dialog.grid()->model();
        const zarn::ModelIndex source = shown->mapToSource(shown->index(row, 0, zarn::ModelIndex::invalid()));
        return dialog.model().rows().at(static_cast<std::size_t>(source.row())).displayType;
    }

    zarn::test::UiInputLock inputLock_;
    zarn::MemorySettings settings_;
    wxFrame* frame_ = nullptr;
};

TEST_F(NewSetupDialogKeysTest, DownAndReturnTypedAsItOpensTakeTheNextModel)
{
    uint16_t first = 0;
    uint16_t second = 0;
    {
        const NewSetupDialog probe(frame_, u"New Setup");
        ASSERT_GE(probe.model().rows().size(), 2u);
        first = typeAtRow(probe, 0);
        second = typeAtRow(probe, 1);
    }
    // In either theme, with a picture of the dialog as it opens.
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const zarn::test::ScopedTheme theme(dark);
        bool typed = false;
        bool focusInList = false;
        wxTheApp->CallAfter([&] {
            NewSetupDialog* dialog = nullptr;
            if (!zarn::test::waitUntil([&] { return (dialog = openDialog()) != nullptr; }))
                return;
            if (zarn::test::activate(*dialog)) {
                focusInList = wxWindow::FindFocus() == dialog->grid()->viewport();
                EXPECT_TRUE(zarn::test::saveControlPng(*dialog, dark ? "new-setup-open-dark" : "new-setup-open"));
                wxUIActionSimulator sim;
                zarn::test::InputArrivals arrivals;
                // Return ends the dialog: its release reaches no window of the test.
                typed = arrivals.type(sim, WXK_DOWN);
                sim.Char(WXK_RETURN);
                typed = zarn::test::waitUntil([&] { return dialog->hasEnded(); }) && typed;
                zarn::test::drainEvents();
            }
            if (dialog != nullptr && !dialog->hasEnded())
                dialog->endDialog(wxID_CANCEL);
        });
        const std::optional<NewSetupChoice> choice = vantic::files::runNewSetupDialog(frame_, u"New Setup", first);
        EXPECT_TRUE(typed);
        EXPECT_TRUE(focusInList) << "the list the user chooses from has the keyboard";
        ASSERT_TRUE(choice.has_value()) << "Return took the model";
        EXPECT_EQ(choice->displayType, second) << "Down moved to the next model";
    }
}

} // namespace
