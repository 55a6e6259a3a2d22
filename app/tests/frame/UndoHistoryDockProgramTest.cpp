// Edit > History in the program's first window over a setup the user edits:
// the docked list shows each step's name whole, and its sash, dragged to the
// right as a person drags it, widens it by as much.

#include "DocumentProgramTest.h"

#include <wx/uiaction.h>

#include "configure/ConfigureTab.h"
#include "panels/UndoHistoryPanel.h"
#include "panels/docked/DockedWindow.h"
#include "panels/docked/DockedWindowPanel.h"
#include "panels/docking/DockSash.h"
#include "panels/docking/MainDockPanelDocking.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/gui/wx/drag/DragEventHandler.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/GridTextCheck.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiWait.h"

namespace document_test {
namespace {

namespace vp = vantic::panels;

// A step named as the program names its edits; it changes nothing.
class NamedStep : public zarn::Command {
public:
    explicit NamedStep(const char16_t* label) : label_(label) {}
    void redo() override {}
    void undo() override {}
    zarn::String text() const override { return label_; }

private:
    zarn::String label_;
};

// The bool parameter chooses the theme, so each test body runs twice, once per theme. GoogleTest
// makes a new fixture for each run, and with it a new theme_.
class UndoHistoryDockProgramTest : public DocumentProgramTest, public ::testing::WithParamInterface<bool> {
protected:
    // The theme and the frame size are set in the constructor because GoogleTest runs it before
    // SetUp. frameSize_ belongs to a base class, so it is assigned in the body and cannot stand in
    // the initializer list.
    UndoHistoryDockProgramTest() : theme_(GetParam()) { frameSize_ = wxSize(1131, 800); }

    // Lives as long as the fixture, so it is destroyed only after TearDown has run.
    zarn::test::ScopedTheme theme_;
};

TEST_P(UndoHistoryDockProgramTest, TheListShowsEachStepWholeAndItsSashWidensIt)
{
    openSetup(copyOfTestSetup("gauges-demo.vx6-43.zvs"));
    ASSERT_TRUE(mainFrame_->configureTab()->showPageByKey(u"design"));
    ASSERT_TRUE(zarn::test::activate(*mainFrame_));
    zarn::CommandHistory& history = zarn::CommandHistory::instance();
    // Both steps are in the history before the panel is opened; their long labels are what the
    // width checks below measure.
    for (const char16_t* label : {u"Change sensor type on channel 'Fastest Lap Average Speed'",
                                  u"Rename channel 'Ext Good Out' to 'Oil Temperature Front'"})
        history.addUndoCommand(std::make_unique<NamedStep>(label));
    ASSERT_TRUE(trigger("actions/undoHistory"));
    vp::UndoHistoryPanel* panel = vp::UndoHistoryPanel::instance();
    ASSERT_NE(panel, nullptr);
    vp::MainDockPanelDocking& dock = *mainFrame_->mainDockPanel();
    vp::DockComponent* holder = dock.findComponentByWindow(panel);
    ASSERT_NE(holder, nullptr);
    vp::DockedWindow* docked = holder->asDockedWindow();
    ASSERT_NE(docked, nullptr);
    // Events are drained on every poll so the new panel can be laid out and painted; the texts are
    // measured only once the viewport shows some.
    ASSERT_TRUE(zarn::test::waitUntil([&] {
        zarn::test::drainEvents();
        return zarn::test::showsText(*panel->grid().viewport());
    }));
    const std::vector<std::string> cut = zarn::test::cutGridTexts(*panel);
    // The streamed message is evaluated only when the expectation fails, so front() is never
    // called on an empty vector.
    EXPECT_TRUE(cut.empty()) << cut.size() << " cut, the first: " << cut.front();
    EXPECT_TRUE(zarn::test::saveControlPng(*mainFrame_, GetParam() ? wxS("UndoHistoryDock-dark")
                                                                  : wxS("UndoHistoryDock-light")));

    // Hidden sashes are skipped. The loop does not stop at a match, so with several shown the last
    // child would be taken.
    vp::DockSash* sash = nullptr;
    for (wxWindow* child : dock.contentWindow()->GetChildren())
        if (auto* found = dynamic_cast<vp::DockSash*>(child); found != nullptr && found->IsShown())
            sash = found;
    ASSERT_NE(sash, nullptr);
    // Read before the drag as the base for the final check: a panel 300 wide must end at 450.
    const int width = docked->panel()->GetSize().x;
    wxUIActionSimulator sim;
    zarn::test::InputArrivals arrivals;
    // The middle of the sash in screen coordinates, which the simulated pointer needs. It is
    // computed once, so the sash's own movement does not shift the target.
    const wxPoint grip = sash->ClientToScreen(wxPoint(sash->GetClientSize().x / 2, sash->GetClientSize().y / 2));
    ASSERT_TRUE(zarn::test::movePointer(sim, grip));
    ASSERT_TRUE(arrivals.press(sim));
    // The move must wait until the press has started a drag; otherwise it could pass as plain
    // pointer motion and widen nothing.
    ASSERT_TRUE(zarn::test::waitUntil([] { return zarn::gui::wx::DragEventHandler::instance().isActive(); }));
    ASSERT_TRUE(zarn::test::movePointer(sim, grip + wxPoint(150, 0)));
    ASSERT_TRUE(arrivals.release(sim));
    // The size is read afresh on each poll, since the layout may follow the release late. The
    // match is exact, so a drag stopped short by a limit fails too.
    EXPECT_TRUE(zarn::test::waitUntil([&] { return docked->panel()->GetSize().x == width + 150; }))
        << docked->panel()->GetSize().x << " from " << width;
    zarn::test::drainEvents();
    const std::vector<std::string> wider = zarn::test::cutGridTexts(*panel);
    EXPECT_TRUE(wider.empty()) << wider.size() << " cut in the wider list, the first: " << wider.front();
    zarn::test::parkPointer();
}

// Bool() yields false, then true, so the runs are named Light and Dark.
INSTANTIATE_TEST_SUITE_P(Themes, UndoHistoryDockProgramTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Dark" : "Light"); });

} // namespace
} // namespace document_test
