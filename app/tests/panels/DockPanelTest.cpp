// The docking surface: component states, the window search, the document
// it holds and showing a window that was never docked.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <wx/frame.h>
#include <wx/sizer.h>

#include "panels/DockPanel.h"
#include "panels/MainDockPanel.h"

#include "zarn/gui/wx/support/DummyHudDockComponent.h"

#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

namespace vantic::panels {
namespace {

// Records each state change it is told of.
class DockStateRecorder : public DockComponent {
public:
    std::vector<std::pair<int, int>> changes;

protected:
    void stateChanged(int newState, int oldState) override { changes.emplace_back(newState, oldState); }
};

struct DockStateCase {
    int from;
    int to;
    int previous;
};

class DockStateTest : public ::testing::TestWithParam<DockStateCase> {};

TEST_P(DockStateTest, LeavingAStateRecordsThePreviousOneByTheRules)
{
    DockStateRecorder component;
    component.setState(2);
    component.setState(GetParam().from);
    component.changes.clear();
    component.setState(GetParam().to);
    EXPECT_EQ(component.state(), GetParam().to);
    EXPECT_EQ(component.previousState(), GetParam().previous);
    ASSERT_EQ(component.changes.size(), 1u);
    EXPECT_EQ(component.changes.front(), std::make_pair(GetParam().to, GetParam().from));
}

// From 2 first: leaving 4 records 0, leaving 1 or 3 keeps 2.
INSTANTIATE_TEST_SUITE_P(States, DockStateTest,
                         ::testing::Values(DockStateCase{4, 0, 0}, DockStateCase{4, 2, 0}, DockStateCase{1, 0, 2},
                                           DockStateCase{3, 0, 2}, DockStateCase{0, 4, 0}, DockStateCase{2, 1, 2}));

TEST(DockStateRulesTest, TheSameStateChangesNothing)
{
    DockStateRecorder component;
    component.setState(4);
    component.changes.clear();
    component.setState(4);
    EXPECT_TRUE(component.changes.empty());
    EXPECT_EQ(component.previousState(), 0);
}

TEST(DockStateRulesTest, TheLastStateOtherThanOneSkipsOne)
{
    DockStateRecorder component;
    component.setState(3);
    component.setState(1);
    EXPECT_EQ(component.lastStateNot1(), 3);
    component.setState(4);
    EXPECT_EQ(component.lastStateNot1(), 4);
}

class DockPanelTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, wxS("dock"), wxDefaultPosition, wxSize(500, 400));
        dock_ = new MainDockPanelDocking(frame_);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(dock_, 1, wxEXPAND);
        frame_->SetSizer(sizer);
    }
    void TearDown() override
    {
        frame_->Destroy();
        zarn::test::drainEvents();
    }

    wxFrame* frame_ = nullptr;
    MainDockPanelDocking* dock_ = nullptr;
};

TEST_F(DockPanelTest, TheStripsAreMadeHiddenOnTheFourSides)
{
    std::vector<int> sides;
    for (const DockAutoHideStrip* strip : dock_->strips()) {
        sides.push_back(strip->side());
        EXPECT_FALSE(strip->IsShown());
    }
    EXPECT_EQ(sides, (std::vector<int>{2, 1, 3, 4}));
    EXPECT_TRUE(dock_->layoutEnabled());
}

TEST_F(DockPanelTest, ShowingAWindowNeverDockedAnswersFalseAndOnlyLaysOut)
{
    auto* stray = new wxPanel(frame_);
    const int before = dock_->layoutRefreshCount();
    EXPECT_FALSE(dock_->showWindow(stray));
    EXPECT_EQ(dock_->layoutRefreshCount(), before + 1);
    EXPECT_TRUE(dock_->root().children().empty());
    EXPECT_EQ(findDockComponent(stray), nullptr);
}

TEST_F(DockPanelTest, TheDocumentFillsTheContentAreaAndIsFound)
{
    auto* document = new wxPanel(frame_, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "document");
    auto* child = new wxPanel(document);
    DockDocument* docked = dock_->dockDocument(document);
    ASSERT_NE(docked, nullptr);
    EXPECT_EQ(document->GetParent(), dock_->contentArea());
    EXPECT_EQ(docked->getWindow(), document);
    EXPECT_EQ(findDockComponent(document), docked);
    EXPECT_EQ(findDockComponent(child), nullptr);
    EXPECT_EQ(findDockComponentAbove(child), docked);
    EXPECT_TRUE(dock_->showWindow(document));
    frame_->Show();
    frame_->SetSize(wxSize(520, 420));
    EXPECT_TRUE(zarn::test::waitUntil([&] {
        frame_->Layout();
        dock_->Layout();
        return document->GetSize() == dock_->contentArea()->GetClientSize() && document->GetSize().x > 400;
    }));
}

TEST_F(DockPanelTest, MousePressesPassThroughThePanelsFilter)
{
    auto* target = new wxPanel(frame_);
    int presses = 0;
    target->Bind(wxEVT_LEFT_DOWN, [&](wxMouseEvent&) { ++presses; });
    wxMouseEvent press(wxEVT_LEFT_DOWN);
    press.SetEventObject(target);
    target->GetEventHandler()->ProcessEvent(press);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(dock_->slidOutWindow(), nullptr);
    dock_->onMousePressed(nullptr);
}

TEST_F(DockPanelTest, LayoutTurnedBackOnRefreshesAtOnce)
{
    const int before = dock_->layoutRefreshCount();
    dock_->setLayoutEnabled(false);
    EXPECT_EQ(dock_->layoutRefreshCount(), before);
    dock_->setLayoutEnabled(true);
    EXPECT_EQ(dock_->layoutRefreshCount(), before + 1);
    dock_->setLayoutAllowed(false);
    dock_->setLayoutEnabled(true);
    EXPECT_EQ(dock_->layoutRefreshCount(), before + 1);
}

TEST_F(DockPanelTest, AComponentsWindowLapsesWithItsOwner)
{
    auto* window = new wxPanel(frame_);
    DockComponent component;
    {
        DockComponent owner;
        component.setWindow(window, &owner);
        EXPECT_EQ(component.getWindow(), window);
    }
    EXPECT_EQ(component.getWindow(), nullptr);
}

TEST_F(DockPanelTest, PanelsRegisterInOrderAndLeaveTheList)
{
    const std::size_t before = DockPanel::registeredPanels().size();
    auto* second = new MainDockPanelDocking(frame_);
    ASSERT_EQ(DockPanel::registeredPanels().size(), before + 1);
    EXPECT_EQ(DockPanel::registeredPanels().back(), second);
    second->Destroy();
    EXPECT_EQ(DockPanel::registeredPanels().size(), before);
}

// The stand-in for a heads-up display in a layout: it lists no children and
// lets go of whatever it is handed, and the components around it stay found.
TEST_F(DockPanelTest, AStandInHudInTheLayoutLeavesTheOtherComponentsAlone)
{
    auto* document = new wxPanel(frame_, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "document");
    DockDocument* docked = dock_->dockDocument(document);
    ASSERT_NE(docked, nullptr);
    auto hud = std::make_unique<DummyHudDockComponent>();
    DummyHudDockComponent* stand = hud.get();
    dock_->root().add(std::move(hud));

    std::vector<DockComponent*> listed;
    dock_->root().children(listed);
    ASSERT_EQ(listed.size(), dock_->root().children().size());
    EXPECT_NE(std::find(listed.begin(), listed.end(), stand), listed.end());
    EXPECT_NE(std::find(listed.begin(), listed.end(), docked), listed.end());

    enum class Op { Children, SetChild, ReplaceChild };
    const struct {
        const char* name;
        Op op;
    } cases[] = {{"children", Op::Children}, {"set child", Op::SetChild}, {"replace child", Op::ReplaceChild}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto handed = std::make_unique<DockDocument>(nullptr);
        zarn::GuardedPtr<DockComponent> watch(handed.get());
        std::vector<DockComponent*> out{docked};
        switch (c.op) {
        case Op::Children:
            stand->children(out);
            EXPECT_TRUE(out.empty()) << "the caller's list is cleared";
            handed.reset();
            break;
        case Op::SetChild:
            stand->setChild(std::move(handed));
            break;
        case Op::ReplaceChild:
            stand->replaceChild(docked, std::move(handed));
            break;
        }
        EXPECT_FALSE(watch.isValid()) << "what it was handed is released";
        EXPECT_EQ(findDockComponent(document), docked);
        EXPECT_EQ(docked->getWindow(), document);
        EXPECT_EQ(stand->getWindow(), nullptr);
        EXPECT_EQ(dock_->root().children().size(), listed.size());
    }
    EXPECT_TRUE(dock_->showWindow(document));
}

} // namespace
} // namespace vantic::panels
