// The page base: one refresh per burst of changes, no writes while a page
// fills its controls, a detached page watches nothing, and a page that fails
// is shown empty instead of taking its caller down.

#include "SetupTabTestSupport.h"

#include <algorithm>

#include <wx/stattext.h>

#include <setup/document/SetupNode.h>

#include "setuptab/SetupNameSetupPanel.h"
#include "setuptab/SetupPanel.h"
#include "zarn/base/Exception.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/testing/LoggerTestSupport.h"

namespace {

using namespace setuptab_test;
using vantic::setuptab::SetupNameSetupPanel;
using vantic::setuptab::SetupPanel;

// Counts its refreshes; can fill its edit the way that reports a change.
class SetupPanelCountingPanel : public SetupNameSetupPanel {
public:
    using SetupNameSetupPanel::SetupNameSetupPanel;

    void refresh() override
    {
        ++refreshes;
        SetupNameSetupPanel::refresh();
        if (fillWithEvent) {
            const Updating updating(*this);
            nameEdit()->SetValue("Refresh");
        }
    }

    int refreshes = 0;
    bool fillWithEvent = false;
};

// A page whose attaching or refreshing throws, as a page whose setup lacks a
// channel that its display guarantees would.
class SetupPanelFailingPanel : public SetupPanel {
public:
    explicit SetupPanelFailingPanel(wxWindow* parent) : SetupPanel(parent, "FailingSetupPanel")
    {
        label = new wxStaticText(this, wxID_ANY, "content");
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(label);
        SetSizer(sizer);
    }
    void setSetup(std::shared_ptr<Setup> setup) override
    {
        SetupPanel::setSetup(setup);
        if (setup && failAttach)
            throw zarn::InternalException(zarn::String(u"Expected Speed Input channel to already exist"));
    }
    void refresh() override
    {
        if (failRefresh)
            throw zarn::InternalException(zarn::String(u"Expected Odometer channel to already exist"));
    }
    void markDirty() { dirty_ = true; }

    wxStaticText* label = nullptr;
    bool failAttach = true;
    bool failRefresh = false;
};

class SetupPanelTest : public SetupTabWindowTest {
protected:
    // Lets idle-time UI updates run until the panel refreshed, then a few more.
    void idleUntilRefreshed(SetupPanelCountingPanel& panel)
    {
        ASSERT_TRUE(zarn::test::waitUntil([&] {
            wxTheApp->ProcessIdle();
            return panel.refreshes > 0;
        }));
        for (int i = 0; i < 5; ++i)
            wxTheApp->ProcessIdle();
    }
};

TEST_F(SetupPanelTest, TenChangesBeforeTheIdlePassRefreshOnce)
{
    auto* panel = place(new SetupPanelCountingPanel(frame_));
    frame_->Show();
    const auto setup = newSetup(kNightModeDisplay);
    panel->setSetup(setup);
    panel->refreshes = 0;
    for (int i = 0; i < 10; ++i)
        setup->setSetupName("Run " + std::to_string(i));
    EXPECT_TRUE(panel->isDirty());
    idleUntilRefreshed(*panel);
    EXPECT_EQ(panel->refreshes, 1);
    EXPECT_FALSE(panel->isDirty());
    EXPECT_EQ(panel->nameEdit()->GetValue(), "Run 9");
}

TEST_F(SetupPanelTest, ARefreshThatFillsItsControlsWritesNothing)
{
    auto* panel = place(new SetupPanelCountingPanel(frame_));
    const auto setup = newSetup(kNightModeDisplay);
    panel->setSetup(setup);
    setup->setSetupName("Endurance");
    const std::size_t steps = history_.entryCount();
    const uint64_t changes = setup->changeCount();
    panel->fillWithEvent = true;
    panel->refresh();
    // The edit did report a new value, and the handler let it pass.
    EXPECT_EQ(panel->nameEdit()->GetValue(), "Refresh");
    EXPECT_EQ(history_.entryCount(), steps);
    EXPECT_EQ(setup->changeCount(), changes);
    EXPECT_EQ(setup->setupName(), "Endurance");
}

TEST_F(SetupPanelTest, ADetachedPanelWatchesNothingAndRefreshesNothing)
{
    auto* panel = place(new SetupPanelCountingPanel(frame_));
    const auto setup = newSetup(kNightModeDisplay);
    panel->setSetup(setup);
    panel->setSetup(nullptr);
    const wxString shown = panel->nameEdit()->GetValue();
    setup->setSetupName("Sprint");
    EXPECT_FALSE(panel->isDirty());
    panel->refresh();
    EXPECT_EQ(panel->nameEdit()->GetValue(), shown);
}

TEST_F(SetupPanelTest, APanelWithoutEditCommandsDisablesThemAll)
{
    auto* panel = place(new SetupPanelFailingPanel(frame_));
    EXPECT_FALSE(panel->canCut());
    EXPECT_FALSE(panel->canCopy());
    EXPECT_FALSE(panel->canPaste());
    EXPECT_FALSE(panel->canDelete());
    EXPECT_FALSE(panel->canSelectAll());
    EXPECT_FALSE(panel->canSelectNone());
    EXPECT_FALSE(panel->deleteSelection());
    EXPECT_FALSE(panel->ownsItem(nullptr));
}

TEST_F(SetupPanelTest, APanelThatFailsToAttachIsDetachedAndShownEmpty)
{
    auto* panel = place(new SetupPanelFailingPanel(frame_));
    const auto setup = newSetup(kNightModeDisplay);
    const zarn::test::ScopedMemoryLogger log;
    EXPECT_FALSE(panel->attachSetup(setup));
    const auto lines = log.lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("SetupPanel::setSetup: FailingSetupPanel: Expected Speed Input channel to already exist") !=
               std::string::npos;
    }));
    EXPECT_TRUE(panel->failed());
    EXPECT_EQ(panel->setup(), nullptr);
    EXPECT_FALSE(panel->label->IsShown());
    // The next setup that attaches cleanly brings the content back.
    panel->failAttach = false;
    EXPECT_TRUE(panel->attachSetup(setup));
    EXPECT_FALSE(panel->failed());
    EXPECT_EQ(panel->setup(), setup);
    EXPECT_TRUE(panel->label->IsShown());
}

TEST_F(SetupPanelTest, ARefreshThatFailsAtIdleIsShownEmpty)
{
    auto* panel = place(new SetupPanelFailingPanel(frame_));
    panel->failAttach = false;
    panel->failRefresh = true;
    ASSERT_TRUE(panel->attachSetup(newSetup(kNightModeDisplay)));
    panel->markDirty();
    // The idle pass calls it: the failure stays inside the panel.
    EXPECT_FALSE(panel->refreshSafely());
    EXPECT_TRUE(panel->failed());
    EXPECT_FALSE(panel->isDirty());
    EXPECT_FALSE(panel->label->IsShown());
}

} // namespace
