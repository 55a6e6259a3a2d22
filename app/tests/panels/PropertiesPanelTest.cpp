// The properties panel follows the panel in use: one rebuild per switch and
// per burst of focus changes, its own focus ignored, categories kept open or
// closed by name across switches, empty once the followed panel is gone.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "frame/ActionTable.h"
#include "panels/ActiveAppPanel.h"
#include "panels/AppPanel.h"
#include "panels/PropertiesPanel.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/WindowClassRegistry.h"
#include "zarn/gui/wx/properties/PropertyGrid.h"
#include "zarn/gui/wx/properties/PropertyGridPanel.h"
#include "zarn/model/Model.h"
#include "zarn/property/PropertyModel.h"

#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

namespace vantic::panels {
namespace {

// A tab with two fields and a second category, counting its rebuilds.
class CountingPanel : public AppPanel {
public:
    CountingPanel(wxWindow* parent, const wxString& name) : AppPanel(parent, 0, name)
    {
        first = new wxTextCtrl(this, wxID_ANY, wxS("one"));
        second = new wxTextCtrl(this, wxID_ANY, wxS("two"));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(first, 0, wxEXPAND);
        sizer->Add(second, 0, wxEXPAND);
        SetSizer(sizer);
        setTitle(zarn::String(name.ToStdString()));
    }

    void defineProperties(zarn::PropertyModel& model) override
    {
        ++definitions;
        AppPanel::defineProperties(model);
        model.addProperty(makeAppPanelStringProperty(u"caption", u"Caption", this, &AppPanel::title,
                                                     &AppPanel::setTitle, 1, zarn::kEditorBorderNone, u""),
                          model.category(u"behaviour", u"Behaviour"));
    }

    // A panel command of the action table.
    bool onCommand(bool checked, zarn::gui::wx::ActionEventArgs&)
    {
        ++commands;
        lastChecked = checked;
        return answer;
    }

    wxTextCtrl* first = nullptr;
    wxTextCtrl* second = nullptr;
    int definitions = 0;
    int commands = 0;
    bool lastChecked = false;
    bool answer = true;
};

class PropertiesPanelTest : public zarn::test::WxAppTest<> {
protected:
    // The keyboard focus belongs to this test while it runs.
    zarn::test::UiInputLock inputLock_;
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, wxS("properties"), zarn::test::inputAreaFor(wxSize(960, 420)), wxSize(960, 420));
        properties_ = createPropertiesPanel(frame_);
        left_ = new CountingPanel(frame_, wxS("Left"));
        right_ = new CountingPanel(frame_, wxS("Right"));
        outside_ = new wxTextCtrl(frame_, wxID_ANY, wxS("outside"));
        auto* sizer = new wxBoxSizer(wxHORIZONTAL);
        sizer->Add(outside_, 0);
        sizer->Add(left_, 1, wxEXPAND);
        sizer->Add(right_, 1, wxEXPAND);
        sizer->Add(properties_, 2, wxEXPAND);
        frame_->SetSizer(sizer);
        frame_->Layout();
        ASSERT_TRUE(zarn::test::activate(*frame_));
        zarn::test::drainEvents();
    }
    void TearDown() override
    {
        setCurrentTabPageLookup({});
        frame_->Destroy();
        zarn::test::drainEvents();
    }

    static bool holds(const wxWindow* window, const wxWindow* focus)
    {
        for (; focus != nullptr; focus = focus->GetParent()) {
            if (focus == window)
                return true;
        }
        return false;
    }

    // Real focus (at the window or inside it), then the posted update.
    bool focusOn(wxWindow* window)
    {
        window->SetFocus();
        const bool focused = zarn::test::waitUntil([&] { return holds(window, wxWindow::FindFocus()); });
        zarn::test::drainEvents();
        return focused;
    }

    zarn::gui::wx::PropertyGrid& grid() { return properties_->grid().grid(); }

    // The texts of the top-level rows and of the rows shown under them.
    std::vector<zarn::String> rowTexts()
    {
        std::vector<zarn::String> texts;
        zarn::Model* view = grid().viewModel();
        if (view == nullptr || grid().model() == nullptr)
            return texts;
        for (int row = 0; row < view->rowCount(zarn::ModelIndex()); ++row)
            texts.push_back(view->text(view->index(row, 0, zarn::ModelIndex()), zarn::kDisplayRole));
        return texts;
    }

    bool categoryOpen(const char16_t* label)
    {
        zarn::Model* view = grid().viewModel();
        for (int row = 0; row < view->rowCount(zarn::ModelIndex()); ++row) {
            const zarn::ModelIndex index = view->index(row, 0, zarn::ModelIndex());
            if (view->text(index, zarn::kDisplayRole) == label)
                return grid().isExpanded(index);
        }
        ADD_FAILURE() << "no category " << zarn::toUtf8(zarn::String(label));
        return false;
    }

    void setCategoryOpen(const char16_t* label, bool open)
    {
        zarn::Model* view = grid().viewModel();
        for (int row = 0; row < view->rowCount(zarn::ModelIndex()); ++row) {
            const zarn::ModelIndex index = view->index(row, 0, zarn::ModelIndex());
            if (view->text(index, zarn::kDisplayRole) == label) {
                grid().setExpanded(index, open);
                return;
            }
        }
        ADD_FAILURE() << "no category " << zarn::toUtf8(zarn::String(label));
    }

    wxFrame* frame_ = nullptr;
    PropertiesPanel* properties_ = nullptr;
    CountingPanel* left_ = nullptr;
    CountingPanel* right_ = nullptr;
    wxTextCtrl* outside_ = nullptr;
};

TEST_F(PropertiesPanelTest, ShowsThePropertiesOfThePanelThatGetsTheFocus)
{
    ASSERT_TRUE(focusOn(left_->first));
    EXPECT_EQ(properties_->followed(), left_);
    EXPECT_EQ(left_->definitions, 1);
    ASSERT_NE(properties_->model(), nullptr);
    EXPECT_EQ(grid().model() != nullptr, true);
    const zarn::Property* title = properties_->model()->findByKey(u"title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->valueText(), u"Left");
    EXPECT_TRUE(zarn::test::saveControlPng(*properties_, wxS("PropertiesPanel")));
}

TEST_F(PropertiesPanelTest, ABurstOfFocusChangesRebuildsOnce)
{
    ASSERT_TRUE(focusOn(right_->first));
    ASSERT_EQ(right_->definitions, 1);
    // The focus moves unannounced; the burst is then told before the posted
    // update can run.
    const auto& focusSignal = zarn::gui::wx::App::instance()->focusChanged();
    focusSignal.block();
    left_->first->SetFocus();
    const bool moved = zarn::test::waitUntil([&] { return wxWindow::FindFocus() == left_->first; });
    focusSignal.unblock();
    ASSERT_TRUE(moved);
    properties_->onFocusChanged(right_->first, left_->first);
    properties_->onFocusChanged(left_->first, left_->second);
    properties_->onFocusChanged(left_->second, right_->second);
    properties_->onFocusChanged(right_->second, left_->first);
    EXPECT_TRUE(properties_->updatePending());
    EXPECT_EQ(left_->definitions, 0);
    zarn::test::drainEvents();
    EXPECT_EQ(left_->definitions, 1);
    EXPECT_EQ(right_->definitions, 1);
    EXPECT_EQ(properties_->followed(), left_);
    EXPECT_FALSE(properties_->updatePending());
}

TEST_F(PropertiesPanelTest, FocusInsideTheSamePanelDoesNotRebuild)
{
    ASSERT_TRUE(focusOn(left_->first));
    ASSERT_TRUE(focusOn(left_->second));
    ASSERT_TRUE(focusOn(left_->first));
    EXPECT_EQ(left_->definitions, 1);
}

TEST_F(PropertiesPanelTest, ItsOwnFocusKeepsThePanelShown)
{
    ASSERT_TRUE(focusOn(left_->first));
    ASSERT_TRUE(focusOn(&grid()));
    EXPECT_EQ(properties_->followed(), left_);
    EXPECT_EQ(left_->definitions, 1);
    EXPECT_FALSE(properties_->updatePending());
    ASSERT_TRUE(focusOn(properties_));
    EXPECT_EQ(properties_->followed(), left_);
    EXPECT_EQ(left_->definitions, 1);
}

TEST_F(PropertiesPanelTest, CategoriesKeepTheirStateAcrossSwitches)
{
    ASSERT_TRUE(focusOn(left_->first));
    EXPECT_EQ(rowTexts(), (std::vector<zarn::String>{u"Appearance", u"Title", u"Behaviour", u"Caption"}));
    setCategoryOpen(u"Appearance", false);
    ASSERT_FALSE(categoryOpen(u"Appearance"));
    ASSERT_TRUE(focusOn(right_->first));
    EXPECT_EQ(properties_->followed(), right_);
    EXPECT_FALSE(categoryOpen(u"Appearance"));
    setCategoryOpen(u"Appearance", true);
    setCategoryOpen(u"Behaviour", false);
    ASSERT_TRUE(focusOn(left_->first));
    EXPECT_EQ(left_->definitions, 2);
    EXPECT_EQ(right_->definitions, 1);
    EXPECT_TRUE(categoryOpen(u"Appearance"));
    EXPECT_FALSE(categoryOpen(u"Behaviour"));
    EXPECT_EQ(properties_->model()->findByKey(u"title")->valueText(), u"Left");
}

TEST_F(PropertiesPanelTest, EmptiesAtOnceWhenTheFollowedPanelCloses)
{
    ASSERT_TRUE(focusOn(left_->first));
    ASSERT_EQ(properties_->followed(), left_);
    focusOn(right_->first);
    ASSERT_TRUE(focusOn(left_->first));
    delete left_;
    left_ = nullptr;
    EXPECT_EQ(properties_->followed(), nullptr);
    EXPECT_EQ(properties_->model(), nullptr);
    EXPECT_EQ(grid().model(), nullptr);
    EXPECT_TRUE(rowTexts().empty());
    zarn::test::drainEvents();
    EXPECT_TRUE(zarn::test::saveControlPng(*properties_, wxS("PropertiesPanel-empty")));
}

TEST_F(PropertiesPanelTest, EditingTheTitleRetitlesTheFollowedPanel)
{
    ASSERT_TRUE(focusOn(left_->first));
    int told = 0;
    left_->titleChanged.connect([&told](const zarn::String&) { ++told; });
    properties_->model()->findByKey(u"title")->setValueText(u"Lap times");
    EXPECT_EQ(left_->title(), u"Lap times");
    EXPECT_EQ(told, 1);
}

TEST_F(PropertiesPanelTest, WithoutAFocusedPanelTheCurrentTabPageIsFollowed)
{
    setCurrentTabPageLookup([this]() -> wxWindow* { return right_; });
    ASSERT_TRUE(focusOn(left_->first));
    ASSERT_TRUE(focusOn(outside_));
    EXPECT_EQ(properties_->followed(), right_);
    EXPECT_EQ(right_->definitions, 1);
}

TEST_F(PropertiesPanelTest, TheActivePanelHoldsTheFocusElseIsTheCurrentTabPage)
{
    ASSERT_TRUE(focusOn(left_->second));
    EXPECT_EQ(getActiveAppPanel(), left_);
    ASSERT_TRUE(focusOn(right_->second));
    EXPECT_EQ(getActiveAppPanel(), right_);
    ASSERT_TRUE(focusOn(outside_));
    EXPECT_EQ(getActiveAppPanel(), nullptr);
    setCurrentTabPageLookup([this]() -> wxWindow* { return outside_; });
    EXPECT_EQ(getActiveAppPanel(), nullptr);
    setCurrentTabPageLookup([this]() -> wxWindow* { return left_; });
    EXPECT_EQ(getActiveAppPanel(), left_);
    ASSERT_TRUE(focusOn(right_->first));
    EXPECT_EQ(getActiveAppPanel(), right_);
}

TEST_F(PropertiesPanelTest, APanelCommandRunsOnTheActivePanelAndGivesItsAnswer)
{
    frame::ActionTable table;
    zarn::gui::wx::Action action;
    frame::defineAction(table, action, nullptr, zarn::gui::wx::HelpEntry{"actions/context/test", u"Test", u"", u"", u"", -1},
                        {}, &CountingPanel::onCommand);
    ASSERT_TRUE(focusOn(left_->first));
    for (const bool answer : {true, false}) {
        left_->answer = answer;
        zarn::gui::wx::ActionEventArgs args(&action);
        args.handled = !answer;
        action.trigger(args);
        EXPECT_EQ(args.handled, answer);
    }
    EXPECT_EQ(left_->commands, 2);
    EXPECT_EQ(right_->commands, 0);

    ASSERT_TRUE(focusOn(outside_));
    zarn::gui::wx::ActionEventArgs none(&action);
    none.handled = true;
    action.trigger(none);
    EXPECT_FALSE(none.handled);
    EXPECT_EQ(left_->commands, 2);
}

TEST_F(PropertiesPanelTest, TheTitlePropertyGoesThroughThePanelAndExpiresWithIt)
{
    auto* panel = new AppPanel(frame_, 0, wxS("Plain"));
    int told = 0;
    panel->titleChanged.connect([&told](const zarn::String&) { ++told; });
    zarn::PropertyModel model;
    panel->defineProperties(model);
    zarn::Property* title = model.findByKey(u"title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->label(), u"Title");
    EXPECT_EQ(title->description(), u"The title of the window.");
    EXPECT_EQ(model.root()->children[0]->property->key(), u"appearance");
    EXPECT_EQ(model.root()->children[0]->property->label(), u"Appearance");
    EXPECT_EQ(title->valueText(), u"");
    title->setValueText(u"Channels");
    EXPECT_EQ(panel->title(), u"Channels");
    panel->setTitle(u"Channels");
    EXPECT_EQ(told, 1);
    // A text has no default: the title is always saved.
    EXPECT_TRUE(title->isPersistent());
    const zarn::PropertyPtr kept(title);
    delete panel;
    EXPECT_TRUE(kept->isExpired());
    kept->setValueText(u"gone");
    const zarn::PropertyPtr orphan = makeAppPanelStringProperty(u"title", u"Title", nullptr, &AppPanel::title,
                                                                &AppPanel::setTitle, 2, zarn::kEditorBorderNone, u"");
    EXPECT_TRUE(orphan->isExpired());
}

// A full main-thread queue drops the post: the panel must not wait for an
// update that never comes, or it would follow nothing ever again.
TEST_F(PropertiesPanelTest, ADroppedUpdateLetsTheNextFocusChangeTryAgain)
{
    ASSERT_TRUE(focusOn(right_->first));
    auto* app = zarn::gui::wx::App::instance();
    const auto& focusSignal = app->focusChanged();
    focusSignal.block();
    left_->first->SetFocus();
    const bool moved = zarn::test::waitUntil([&] { return wxWindow::FindFocus() == left_->first; });
    focusSignal.unblock();
    ASSERT_TRUE(moved);

    zarn::Signal0 filler;
    app->setPendingLimit(1);
    const bool filled = app->postToMainThread(filler);
    properties_->onFocusChanged(right_->first, left_->first);
    app->setPendingLimit(0);
    ASSERT_TRUE(filled);
    EXPECT_FALSE(properties_->updatePending());
    zarn::test::drainEvents();
    EXPECT_EQ(properties_->followed(), right_);

    properties_->onFocusChanged(left_->first, left_->second);
    zarn::test::drainEvents();
    EXPECT_EQ(properties_->followed(), left_);
    EXPECT_EQ(left_->definitions, 1);
}

TEST_F(PropertiesPanelTest, GoingWithAnUpdateOnItsWayLeavesTheUpdateUndone)
{
    ASSERT_TRUE(focusOn(left_->first));
    properties_->onFocusChanged(left_->first, right_->first);
    ASSERT_TRUE(properties_->updatePending());
    delete properties_;
    properties_ = nullptr;
    zarn::test::drainEvents();
    EXPECT_EQ(PropertiesPanel::instance(), nullptr);
    EXPECT_EQ(right_->definitions, 0);
}

TEST_F(PropertiesPanelTest, APanelOfAnotherClassDoesNotRunTheCommand)
{
    auto* plain = new AppPanel(frame_, 0, wxS("Plain"));
    plain->SetSize(40, 40);
    frame::ActionTable table;
    zarn::gui::wx::Action action;
    frame::defineAction(table, action, nullptr, zarn::gui::wx::HelpEntry{"actions/context/test", u"Test", u"", u"", u"", -1},
                        {}, &CountingPanel::onCommand);
    ASSERT_TRUE(focusOn(plain));
    ASSERT_EQ(getActiveAppPanel(), plain);
    zarn::gui::wx::ActionEventArgs args(&action);
    args.handled = true;
    action.trigger(args);
    EXPECT_FALSE(args.handled);
    EXPECT_EQ(left_->commands + right_->commands, 0);
}

TEST_F(PropertiesPanelTest, TheDockLayoutMakesItByClassName)
{
    registerPropertiesPanelClass();
    EXPECT_EQ(zarn::gui::wx::windowClassName(u"PropertiesPanel"), zarn::String(u"PropertiesPanel"));
    const zarn::gui::wx::WindowFactory factory = zarn::gui::wx::windowClassFactory(u"propertiespanel");
    ASSERT_TRUE(factory);
    EXPECT_EQ(factory(frame_), properties_);
}

TEST_F(PropertiesPanelTest, TheFactoryKeepsOneInstanceAndMovesIt)
{
    ASSERT_TRUE(focusOn(left_->first));
    const zarn::PropertyModel* shown = properties_->model();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(createPropertiesPanel(frame_), properties_);
    EXPECT_EQ(PropertiesPanel::instance(), properties_);
    auto* other = new wxFrame(nullptr, wxID_ANY, wxS("other"));
    EXPECT_EQ(createPropertiesPanel(other), properties_);
    EXPECT_EQ(properties_->GetParent(), other);
    EXPECT_EQ(properties_->GetContainingSizer(), nullptr);
    // Moved, it shows what it showed.
    EXPECT_EQ(properties_->model(), shown);
    EXPECT_EQ(properties_->followed(), left_);
    other->Destroy();
    zarn::test::drainEvents();
    EXPECT_EQ(PropertiesPanel::instance(), nullptr);
}

} // namespace
} // namespace vantic::panels
