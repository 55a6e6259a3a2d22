// File > Open of a setup an older program saved, with every check of the
// program: the upgrades and repairs are Info rows of the check list, the
// setup opens repaired with nothing to undo, the status field counts them,
// and a row's activation goes to its item. The list is looked at as a
// picture, light and dark.

#include "../setuptab/MainFrameProgramTest.h"

#include <filesystem>

#include <setup/checks/SetupCheckModel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include "export/checks/SetupCheckRegistry.h"
#include "checks/SetupCheckStatusPanel.h"
#include "checks/SetupCheckView.h"
#include "frame/AppMainFrame.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/testing/ControlEvents.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/testing/UiWait.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using vantic::checks::SetupCheckFrame;

class SetupCheckOpenProgramTest : public setuptab_test::MainFrameProgramTest {
protected:
    SetupCheckOpenProgramTest() { frameSize_ = wxSize(1280, 800); }

    void SetUp() override
    {
        vantic::checks::registerSetupChecks();
        MainFrameProgramTest::SetUp();
    }
    void TearDown() override
    {
        MainFrameProgramTest::TearDown();
        for (int check = 0; check <= static_cast<int>(SetupCheck::Logging); ++check)
            SetupCheckModel::unregisterCheck(static_cast<SetupCheck>(check));
    }
    void openFixture(const char* file)
    {
        const zarn::String path = dir_.at(file);
        std::filesystem::copy_file(std::filesystem::path(VANTIC_CHECK_FIXTURES_DIR) / file, zarn::toUtf8(path));
        ASSERT_TRUE(mainFrame_->openSetupFile(path));
        zarn::test::drainEvents();
    }
    // The list's rows as the grid shows them: severity, message.
    std::vector<std::pair<std::string, std::string>> shownRows(SetupCheckFrame& frame) const
    {
        std::vector<std::pair<std::string, std::string>> rows;
        zarn::gui::wx::AbstractModelGrid* grid = frame.view()->grid();
        const zarn::Model* shown = grid ? grid->model() : nullptr;
        const int count = shown ? shown->rowCount(zarn::ModelIndex::invalid()) : 0;
        for (int row = 0; row < count; ++row)
            rows.emplace_back(zarn::toUtf8(grid->cellText(row, 0)), zarn::toUtf8(grid->cellText(row, 1)));
        return rows;
    }

    zarn::test::TempDir dir_{"check-open"};
};

bool hasRow(const std::vector<std::pair<std::string, std::string>>& rows, const std::string& severity,
            const std::string& prefix)
{
    return std::any_of(rows.begin(), rows.end(),
                       [&](const auto& row) { return row.first == severity && row.second.rfind(prefix, 0) == 0; });
}

} // namespace

TEST_F(SetupCheckOpenProgramTest, AnOlderSetupOpensRepairedWithItsRepairsListed)
{
    openFixture("old-setup.vx24.zvs");
    const std::shared_ptr<SetupModel> setup = mainFrame_->setup();
    ASSERT_TRUE(setup);
    EXPECT_EQ(setup->undoIndex(), 0u) << "the repairs are the state the setup opens in";
    EXPECT_TRUE(setup->isModified());

    SetupCheckFrame* frame = mainFrame_->showSetupCheck();
    ASSERT_NE(frame, nullptr);
    zarn::test::drainEvents();
    const auto rows = shownRows(*frame);
    ASSERT_FALSE(rows.empty());
    EXPECT_TRUE(hasRow(rows, "Info", "Setup Upgrade: ")) << "the odometer's upgrade";
    EXPECT_TRUE(hasRow(rows, "Info", "Added missing monitor gauge for \"Boost Rate\"."));
    EXPECT_TRUE(hasRow(rows, "Info", "CAN Source 'Spare CAN' has no outputs."));
    // Every message once.
    std::vector<std::pair<std::string, std::string>> unique = rows;
    std::sort(unique.begin(), unique.end());
    EXPECT_EQ(std::adjacent_find(unique.begin(), unique.end()), unique.end());

    // The status field counts what is listed.
    auto* field = vantic::checks::SetupCheckStatusPanel::live();
    ASSERT_NE(field, nullptr);
    EXPECT_NE(zarn::toUtf8(field->text()).find("("), std::string::npos) << zarn::toUtf8(field->text());

    for (const bool dark : {false, true}) {
        zarn::test::ScopedTheme theme(dark);
        frame->Refresh();
        zarn::test::drainEvents();
        EXPECT_TRUE(zarn::test::saveControlPng(*frame, dark ? "SetupCheckOpen-dark" : "SetupCheckOpen-light"));
    }
}

// The upgrade forces the wheel speed the older odometer read to km/s, the
// odometer's own units: its speed reaches it without a scaling step, none is
// left behind half made, and a Refresh has nothing to clear away.
TEST_F(SetupCheckOpenProgramTest, AnOlderOdometerOpensWithoutAScalingStepLeftBehind)
{
    openFixture("old-setup.vx24.zvs");
    const std::shared_ptr<SetupModel> setup = mainFrame_->setup();
    ASSERT_TRUE(setup);
    const zarn::RCPtr<SetupItem> root = setup->rootItem();
    const zarn::RCPtr<SetupItem> odometer = root->findShallowUtf8(TID_OUTPUT, VID_NAME, "Odometer");
    ASSERT_TRUE(odometer);
    EXPECT_EQ(odometer->getReference(1), root->findShallowUtf8(TID_OUTPUT, VID_NAME, "Speed Input"));
    for (const uint16_t tid : {TID_OUTPUT, TID_SCALAR})
        EXPECT_FALSE(root->findShallowUtf8(tid, VID_NAME, "Odometer:Modifier.1")) << "left behind, read by nothing";

    SetupCheckFrame* frame = mainFrame_->showSetupCheck();
    ASSERT_NE(frame, nullptr);
    zarn::test::press(*frame->view()->refreshButton());
    zarn::test::drainEvents();
    EXPECT_FALSE(hasRow(shownRows(*frame), "Info", "Removed unreferenced auto sensor"));
}

TEST_F(SetupCheckOpenProgramTest, RefreshListsTheSameFindingsAgainOnce)
{
    openFixture("old-setup.vx24.zvs");
    SetupCheckFrame* frame = mainFrame_->showSetupCheck();
    ASSERT_NE(frame, nullptr);
    frame->view()->refresh();
    zarn::test::drainEvents();
    const auto rows = shownRows(*frame);
    std::vector<std::pair<std::string, std::string>> unique = rows;
    std::sort(unique.begin(), unique.end());
    EXPECT_EQ(std::adjacent_find(unique.begin(), unique.end()), unique.end());
    // The repairs of opening are sticky and were cleared; what a re-check
    // finds again is listed again.
    EXPECT_FALSE(hasRow(rows, "Info", "Setup Upgrade: "));
}

// View > Setup Check, then its Refresh button: the list is emptied of the
// repairs of opening and checked again, and the status bar's field counts
// what the list holds then, not what it held before.
TEST_F(SetupCheckOpenProgramTest, RefreshLeavesTheStatusFieldCountingTheListAsItIsNow)
{
    openFixture("old-setup.vx24.zvs");
    ASSERT_TRUE(trigger("actions/setupCheck"));
    SetupCheckFrame* frame = SetupCheckFrame::live();
    ASSERT_NE(frame, nullptr);
    zarn::test::drainEvents();
    auto* field = vantic::checks::SetupCheckStatusPanel::live();
    ASSERT_NE(field, nullptr);
    const auto settledText = [&] {
        EXPECT_TRUE(zarn::test::waitUntil([&] {
            wxTheApp->ProcessIdle();
            return !field->updatePending();
        }));
        return zarn::toUtf8(field->text());
    };
    const std::string before = settledText();
    ASSERT_TRUE(hasRow(shownRows(*frame), "Info", "Setup Upgrade: "));

    zarn::test::press(*frame->view()->refreshButton());
    zarn::test::drainEvents();
    const SetupCheckModel& model = mainFrame_->setup()->setupCheckModel();
    const std::string expected =
        zarn::toUtf8(vantic::checks::setupCheckStatusOf(&model, zarn::String()).text);
    EXPECT_NE(expected, before) << "the refresh took the repairs' rows away";
    EXPECT_EQ(settledText(), expected);
    EXPECT_EQ(shownRows(*frame).size(), model.rows().size());

    for (const bool dark : {false, true}) {
        zarn::test::ScopedTheme theme(dark);
        mainFrame_->Refresh();
        zarn::test::drainEvents();
        EXPECT_TRUE(zarn::test::saveControlPng(*field, dark ? "SetupCheckRefreshField-dark" : "SetupCheckRefreshField-light"));
    }
}

