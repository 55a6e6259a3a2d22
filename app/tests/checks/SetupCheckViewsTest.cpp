// The setup check's status field (levels, texts, tooltip, tint and its fade
// on a test clock) and the check list with its refresh and row activation.
// Pictures of each state go to the build folder's control-png.

#include <gtest/gtest.h>

#include <setup/checks/SetupCheckAlgorithm.h>
#include <setup/checks/SetupCheckModel.h>

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <memory>
#include <string>
#include <vector>

#include "checks/SetupCheckStatusPanel.h"
#include "checks/SetupCheckView.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/WxTestApp.h"

namespace {

using vantic::checks::SetupCheckFrame;
using vantic::checks::SetupCheckStatusPanel;
using vantic::checks::SetupCheckView;

// Files what the test lists, each time it runs.
class ListedMessages : public SetupCheckAlgorithm {
public:
    explicit ListedMessages(SetupCheckModel& model) : model_(model) {}
    void run() override
    {
        ++runs;
        for (const auto& [level, text] : messages) {
            // Level 1 is an error, 2 a warning and any other number an info, so {3, "info 1"} goes
            // to addInfo.
            if (level == 1)
                model_.addItem(text, SetupLocation(), false);
            else if (level == 2)
                model_.addWarning(text, SetupLocation(), false);
            else
                model_.addInfo(text, SetupLocation());
        }
    }
    // Static because the check is registered by type and the tests never hold an instance. The
    // values therefore outlast a test, and SetUp has to reset them.
    static inline std::vector<std::pair<int, zarn::String>> messages;
    static inline int runs = 0;

private:
    SetupCheckModel& model_;
};

// A bare counted object that gives a SetupLocation something to point at; only its address is
// compared.
class Node : public zarn::thread::RCObjectBase {};

// Messages travel from the static list through checkReferences() into the model, which leaves the
// status field with a queued update. Nothing shows in the field until settle() has delivered that
// update, so tests read it only afterwards, except where the queue itself is tested.
class SetupCheckViewsTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override
    {
        ListedMessages::messages.clear();
        ListedMessages::runs = 0;
        // Registered under References because file() triggers it with checkReferences(). The
        // registration belongs to the class and not to one model, so TearDown must remove it or it
        // would reach later tests.
        SetupCheckModel::registerCheck<ListedMessages>(SetupCheck::References);
        frame_ = new wxFrame(nullptr, wxID_ANY, "checks", wxDefaultPosition, wxSize(640, 400));
        // The panel goes at idle time, after this fixture: its clock must not
        // point into the fixture.
        status_ = new SetupCheckStatusPanel(frame_, [clock = clock_] { return *clock; });
        status_->SetMinSize(wxSize(180, 22));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(status_, 0);
        frame_->SetSizer(sizer);
        frame_->Show();
        frame_->Layout();
    }
    void TearDown() override
    {
        // The frame is only queued for deletion here, so model_ may go before the panel does. The
        // panel has to bear that order, which FieldForgetsADeadModel tests.
        frame_->Destroy();
        wxTheApp->ProcessPendingEvents();
        SetupCheckModel::unregisterCheck(SetupCheck::References);
    }

    // Files the listed messages in one run and lets the GUI catch up.
    void file(std::vector<std::pair<int, zarn::String>> messages)
    {
        // Does not clear the model; a test calls clear() first where earlier messages must not
        // count.
        ListedMessages::messages = std::move(messages);
        model_->checkReferences();
        settle();
    }
    void settle()
    {
        // Handling one event may queue another, hence several rounds, with a fixed limit so that a
        // test cannot hang here.
        for (int i = 0; i < 5; ++i)
            wxTheApp->ProcessPendingEvents();
    }
    void savePanelPng(const wxString& name)
    {
        // Draws through the panel's own paintTo(), so the picture does not depend on what the
        // screen has drawn.
        EXPECT_TRUE(zarn::test::saveControlPng(*status_, name, [this](wxDC& dc) { status_->paintTo(dc); }));
    }
    // The shown window as the screen has it, once the server has drawn it.
    static void saveShownPng(wxWindow& window, const wxString& name)
    {
        window.Refresh();
        for (int i = 0; i < 10; ++i)
            wxYield();
        EXPECT_TRUE(zarn::test::saveControlPng(window, name));
    }
    std::string tooltip() const { return zarn::toUtf8(zarn::gui::wx::fromWx(status_->GetToolTipText())); }
    static std::vector<std::pair<int, zarn::String>> many(int level, int count, const char* stem)
    {
        std::vector<std::pair<int, zarn::String>> out;
        // Numbers start at 1: many(2, 8, "warning") gives "warning 1" to "warning 8", all of level
        // 2.
        for (int i = 1; i <= count; ++i)
            out.emplace_back(level, zarn::String(std::string(stem) + " " + std::to_string(i)));
        return out;
    }

    wxFrame* frame_ = nullptr;
    SetupCheckStatusPanel* status_ = nullptr;
    // Counts milliseconds: the fade test adds 500 for half a second. It is shared so that the
    // panel's copy keeps the value alive after the fixture has gone.
    std::shared_ptr<int64_t> clock_ = std::make_shared<int64_t>(5000);
    std::unique_ptr<SetupCheckModel> model_ = std::make_unique<SetupCheckModel>(nullptr);
};

TEST_F(SetupCheckViewsTest, FieldShowsTheWorstLevelWithItsCount)
{
    EXPECT_EQ(SetupCheckStatusPanel::live(), status_);
    // Without a model the field already reads as it does for an empty one.
    EXPECT_EQ(status_->level(), 0);
    EXPECT_EQ(status_->text(), zarn::String(u"No Issues"));
    status_->setModel(model_.get());
    savePanelPng("setup-check-status-none");

    struct Case {
        const char* name;
        std::vector<std::pair<int, zarn::String>> messages;
        int level;
        const char16_t* text;
    };
    std::vector<Case> cases{
        {"errors", many(1, 2, "error"), 1, u"2 Error(s)"},
        {"warnings", many(2, 3, "warning"), 2, u"3 Warning(s)"},
        {"infos", many(3, 4, "info"), 3, u"4 Message(s)"},
    };
    // Two errors now stand beside five warnings. The field must still say "2 Error(s)", neither 5
    // nor 7: the worst level wins even when it has fewer messages, and only its own are counted.
    cases[0].messages.insert(cases[0].messages.end(), {{2, u"w1"}, {2, u"w2"}, {2, u"w3"}, {2, u"w4"}, {2, u"w5"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the errors of the first case would remain the worst level in the later
        // ones.
        model_->clear();
        file(c.messages);
        EXPECT_EQ(status_->level(), c.level);
        EXPECT_EQ(status_->text(), zarn::String(c.text));
        // Right after the change the field shows the level's tint.
        EXPECT_EQ(status_->fillColour(), vantic::checks::setupCheckTint(c.level));
        savePanelPng(wxString("setup-check-status-") + c.name);
    }
    // The loop compares the field with setupCheckTint() itself, so one colour is pinned here as
    // plain numbers.
    EXPECT_EQ(vantic::checks::setupCheckTint(3), wxColour(127, 127, 170));
}

TEST_F(SetupCheckViewsTest, TooltipListsOnlyTheShownLevelAndAtMostSix)
{
    status_->setModel(model_.get());
    // Eight warnings exceed the limit of six, and the info is of a lesser level than the one
    // shown, so both rules are tested by one tooltip.
    auto messages = many(2, 8, "warning");
    messages.emplace_back(3, u"an info");
    file(messages);
    const std::string tip = tooltip();
    for (int i = 1; i <= 6; ++i)
        EXPECT_NE(tip.find("warning " + std::to_string(i) + "\n"), std::string::npos) << i;
    EXPECT_EQ(tip.find("warning 7"), std::string::npos);
    EXPECT_EQ(tip.find("an info"), std::string::npos);

    model_->clear();
    file({{1, u"error a"}, {1, u"error b"}, {2, u"warning x"}});
    // One search for both lines also proves their order and that nothing stands between them.
    EXPECT_NE(tooltip().find("error a\nerror b\n"), std::string::npos);
    EXPECT_EQ(tooltip().find("warning x"), std::string::npos);
}

TEST_F(SetupCheckViewsTest, ABurstOfChangesGivesOneUpdate)
{
    status_->setModel(model_.get());
    ListedMessages::messages = {{1, u"one"}, {1, u"two"}, {2, u"three"}};
    // file() is not used here because its settle() would deliver the update before the pending
    // state could be seen.
    model_->checkReferences();
    // Queued, not yet counted.
    EXPECT_TRUE(status_->updatePending());
    EXPECT_EQ(status_->level(), 0);
    settle();
    EXPECT_FALSE(status_->updatePending());
    EXPECT_EQ(status_->text(), zarn::String(u"2 Error(s)"));
}

TEST_F(SetupCheckViewsTest, TintFadesToTheBackgroundInOneSecond)
{
    status_->setModel(model_.get());
    file({{1, u"broken"}});
    const wxColour tint = vantic::checks::setupCheckTint(1);
    const wxColour background = status_->GetBackgroundColour();
    EXPECT_EQ(status_->fillColour(), tint);
    EXPECT_TRUE(status_->isFading());
    *clock_ += 500;
    // The colour follows the clock without a tick: 500 of 1000 ms have passed, so it is an even
    // blend of tint and background.
    EXPECT_EQ(status_->fillColour(), zarn::gui::wx::blendColour(tint, background, 0.5));
    status_->fadeTick();
    EXPECT_TRUE(status_->isFading());
    savePanelPng("setup-check-status-fading");
    *clock_ += 501;
    // The clock now stands at 6001, 1001 ms after the tint was set at 5000, so this tick finds the
    // second over and ends the fade.
    status_->fadeTick();
    EXPECT_FALSE(status_->isFading());
    EXPECT_EQ(status_->fillColour(), background);
    savePanelPng("setup-check-status-faded");
}

TEST_F(SetupCheckViewsTest, FieldForgetsADeadModel)
{
    status_->setModel(model_.get());
    file({{1, u"broken"}});
    ASSERT_EQ(status_->level(), 1);
    // The panel is still attached when the model dies. Both a later update and a change of model
    // must then cope without touching the old one.
    model_.reset();
    status_->updateStatus();
    EXPECT_EQ(status_->level(), 0);
    EXPECT_EQ(status_->text(), zarn::String(u"No Issues"));
    status_->setModel(nullptr);
    EXPECT_EQ(status_->text(), zarn::String(u"No Issues"));
}

TEST_F(SetupCheckViewsTest, DoubleClickAsksForTheList)
{
    int asked = 0;
    status_->showRequested = [&asked] { ++asked; };
    wxMouseEvent click(wxEVT_LEFT_DCLICK);
    click.SetEventObject(status_);
    // The event is handed straight to the handler, so no real mouse or window focus is needed.
    status_->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(asked, 1);
}

TEST_F(SetupCheckViewsTest, ListShowsRefreshesAndActivatesRows)
{
    auto* list = new SetupCheckFrame(frame_);
    EXPECT_EQ(SetupCheckFrame::live(), list);
    frame_->GetSizer()->Add(list, 1, wxEXPAND);
    frame_->Layout();

    SetupCheckView* view = list->view();
    view->setModel(model_.get());
    // Held for the whole test, so the address compared at the end stays valid.
    const zarn::RCPtr<Node> place(new Node);
    ListedMessages::messages = {{1, u"Output \"Oil\" is not associated with a sensor"}, {2, u"a warning"}};
    model_->checkReferences();
    model_->reportAdhoc(u"at a place", SetupLocation(place));
    settle();
    // Two rows come from the check and one from reportAdhoc().
    ASSERT_EQ(model_->rows().size(), 3u);
    saveShownPng(*list, "setup-check-list");

    // Refresh clears the list and runs the checks again.
    ListedMessages::messages = {{3, u"after refresh"}};
    const int runs = ListedMessages::runs;
    wxCommandEvent press(wxEVT_BUTTON, wxID_REFRESH);
    press.SetEventObject(view->refreshButton());
    view->refreshButton()->GetEventHandler()->ProcessEvent(press);
    settle();
    // Compared as a difference because the earlier checkReferences() has already counted a run.
    EXPECT_EQ(ListedMessages::runs, runs + 1);
    // Down from three rows to one: the refresh drops the ad hoc row as well, and the check cannot
    // bring it back.
    ASSERT_EQ(model_->rows().size(), 1u);
    EXPECT_EQ(model_->rows()[0]->text(), zarn::String(u"after refresh"));
    saveShownPng(*list, "setup-check-list-refreshed");

    // A row leads to its place; without a handler nothing happens.
    model_->reportAdhoc(u"at a place", SetupLocation(place));
    // Row 0 is "after refresh", so the ad hoc message is row 1. No handler is set yet, and the
    // call must simply do nothing.
    view->activateRow(1);
    std::vector<zarn::thread::RCObjectBase*> reached;
    list->setLocationHandler([&reached](const SetupLocation& at) { reached.push_back(at.node()); });
    view->activateRow(1);
    // There are only two rows, so row 7 is out of range and must not reach the handler. Of the
    // three activations just the second is recorded.
    view->activateRow(7);
    EXPECT_EQ(reached, (std::vector<zarn::thread::RCObjectBase*>{place.get()}));
    // The list is a child of the frame and may outlive model_, so it is detached first.
    view->setModel(nullptr);
}

// The field's context menu holds "Refresh" alone; choosing it clears the
// messages and checks again, and nothing happens once the model has gone.
TEST_F(SetupCheckViewsTest, ContextMenuRefreshesWhileTheModelLives)
{
    status_->setModel(model_.get());
    file({{2, u"before refresh"}});
    // The menu is built but not popped up, since a popup would wait for the user; the choice is
    // passed in by hand below.
    const std::unique_ptr<wxMenu> menu = status_->makeContextMenu();
    ASSERT_EQ(menu->GetMenuItemCount(), 1u);
    const wxMenuItem* item = menu->FindItemByPosition(0);
    EXPECT_EQ(item->GetId(), wxID_REFRESH);
    EXPECT_EQ(item->GetItemLabelText(), "Refresh");
    EXPECT_EQ(item->GetHelp(), "Clear setup check messages and re-check the setup");

    const struct {
        int chosen;
        // How many further runs the choice should cause, not a total.
        int runs;
        const char16_t* row;
    } cases[] = {
        {wxID_NONE, 0, u"before refresh"},  // the menu was dismissed
        {wxID_REFRESH, 1, u"after refresh"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        // The new text is in place before either choice, so a dismissed menu that ran the check
        // after all would show it instead of "before refresh".
        ListedMessages::messages = {{3, u"after refresh"}};
        const int runs = ListedMessages::runs;
        status_->onContextMenuChoice(c.chosen);
        settle();
        EXPECT_EQ(ListedMessages::runs, runs + c.runs);
        ASSERT_EQ(model_->rows().size(), 1u);
        EXPECT_EQ(model_->rows()[0]->text(), zarn::String(c.row));
    }

    const int runs = ListedMessages::runs;
    model_.reset();
    // The same choice that caused a run above must cause none now, and the field must report no
    // model.
    status_->onContextMenuChoice(wxID_REFRESH);
    EXPECT_EQ(ListedMessages::runs, runs);
    EXPECT_EQ(status_->model(), nullptr);
}

// One check list at a time: asked for again it is the same window, moved
// (out of its sizer) to a new parent; once destroyed the next request builds
// a new one.
TEST_F(SetupCheckViewsTest, OneCheckListFollowsTheParentThatAsksForIt)
{
    // An earlier test's frame goes at idle time, its list with it.
    if (SetupCheckFrame* earlier = SetupCheckFrame::live())
        earlier->Destroy();
    ASSERT_EQ(SetupCheckFrame::live(), nullptr);
    auto* list = SetupCheckFrame::instance(frame_);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetParent(), frame_);
    EXPECT_EQ(SetupCheckFrame::live(), list);
    frame_->GetSizer()->Add(list, 1, wxEXPAND);

    const struct {
        const char* name;
        bool otherParent;
    } cases[] = {{"same parent", false}, {"other parent", true}, {"back again", false}};
    // A child of frame_, so it needs no clean-up of its own.
    auto* other = new wxPanel(frame_);
    auto* otherSizer = new wxBoxSizer(wxVERTICAL);
    other->SetSizer(otherSizer);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wxWindow* parent = c.otherParent ? static_cast<wxWindow*>(other) : frame_;
        // Taken before instance() is called, because a move clears the list's containing sizer.
        wxSizer* before = list->GetContainingSizer();
        EXPECT_EQ(SetupCheckFrame::instance(parent), list) << "never a second list";
        EXPECT_EQ(list->GetParent(), parent);
        // Applies only when the list really changes windows. "same parent" skips it and the list
        // stays in its sizer; the other two cases move it and must find the old sizer without it.
        if (before != nullptr && parent != before->GetContainingWindow()) {
            EXPECT_EQ(list->GetContainingSizer(), nullptr) << "the old sizer let it go";
            EXPECT_EQ(before->GetItem(list), nullptr);
        }
        // instance() changes the parent but adds the list to no sizer, so the caller does. A
        // window may be in one sizer only, hence the test first.
        if (list->GetContainingSizer() == nullptr)
            parent->GetSizer()->Add(list, 1, wxEXPAND);
    }

    list->Destroy();
    settle();
    EXPECT_EQ(SetupCheckFrame::live(), nullptr);
    // The new window is not compared with list, whose memory is free by now and could be used
    // again at the same address.
    auto* fresh = SetupCheckFrame::instance(other);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(SetupCheckFrame::live(), fresh);
    EXPECT_EQ(fresh->GetParent(), other);
}

} // namespace
