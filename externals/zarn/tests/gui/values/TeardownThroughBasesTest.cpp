// Windows and helpers of the toolkit deleted through each of their bases:
// each goes exactly once, and guarded handles held elsewhere read empty.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/frame.h>

#include "zarn/gui/wx/chart/Chart2DView.h"
#include "zarn/gui/wx/dialog/TaskButton.h"
#include "zarn/gui/wx/grid/ModelGrid.h"
#include "zarn/gui/wx/grid/ModelGridDragDrop.h"
#include "zarn/gui/wx/grid/ReflowGrid.h"
#include "zarn/gui/wx/support/Throbber.h"
#include "zarn/gui/wx/text/Validator.h"
#include "zarn/gui/wx/values/CanIdEdit.h"
#include "zarn/thread/MessageDelegateServer.h"

#include "zarn/testing/TableModel.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

class TeardownThroughBasesTest : public test::WxAppTest<> {
protected:
    void SetUp() override
    {
        MessageDelegateServer::instance().setDispatcher(nullptr);
        frame_ = new wxFrame(nullptr, wxID_ANY, "teardown", wxDefaultPosition, wxSize(400, 300));
    }
    void TearDown() override
    {
        frame_->Destroy();
        wxTheApp->ProcessIdle();
        MessageDelegateServer::instance().manualDispatcher().pump();
    }
    // The window is gone from its parent and its guarded handle reads empty.
    void expectGone(wxWindow* window, GuardedPtr<GuardedObject>& handle)
    {
        EXPECT_FALSE(handle);
        for (wxWindow* child : frame_->GetChildren())
            EXPECT_NE(child, window);
    }

    wxFrame* frame_ = nullptr;
};

// Panels of the toolkit: through their guarded part and their colour observer.
TEST_F(TeardownThroughBasesTest, PanelsGoThroughEitherBase)
{
    using Make = std::function<Panel*(wxWindow*)>;
    const std::vector<std::pair<std::string, Make>> kinds = {
        {"throbber", [](wxWindow* parent) -> Panel* { return new Throbber(parent); }},
        {"chart view", [](wxWindow* parent) -> Panel* { return new Chart2DView(parent); }},
        {"CAN id edit",
         [](wxWindow* parent) -> Panel* { return new CanIdEdit(parent, 0x123, CanIdEdit::Options{}); }},
    };
    for (const auto& [name, make] : kinds) {
        for (const bool throughObserver : {false, true}) {
            SCOPED_TRACE(name + (throughObserver ? " as colour observer" : " as guarded object"));
            Panel* panel = make(frame_);
            GuardedPtr<GuardedObject> handle(static_cast<GuardedObject*>(panel));
            ASSERT_TRUE(handle);
            if (throughObserver)
                delete static_cast<IColourObserver*>(panel);
            else
                delete static_cast<GuardedObject*>(panel);
            expectGone(panel, handle);
        }
    }
}

TEST_F(TeardownThroughBasesTest, ARunningThrobberStopsWithItsEnd)
{
    auto* throbber = new Throbber(frame_);
    throbber->start();
    ASSERT_TRUE(throbber->isRunning());
    GuardedPtr<GuardedObject> handle(static_cast<GuardedObject*>(throbber));
    delete static_cast<IColourObserver*>(throbber);
    expectGone(throbber, handle);
}

TEST_F(TeardownThroughBasesTest, ATaskButtonGoesThroughEitherBase)
{
    for (const bool throughObserver : {false, true}) {
        SCOPED_TRACE(throughObserver ? "colour observer" : "guarded object");
        TaskButtonParameters parameters;
        parameters.label = u"Save";
        parameters.note = u"first line\nsecond line";
        parameters.thirdText = u"third";
        auto* button = new TaskButton(frame_, wxID_ANY, parameters);
        GuardedPtr<GuardedObject> handle(static_cast<GuardedObject*>(button));
        if (throughObserver)
            delete static_cast<IColourObserver*>(button);
        else
            delete static_cast<GuardedObject*>(button);
        expectGone(button, handle);
    }
}

TEST_F(TeardownThroughBasesTest, TheDragAndDropOfAGridGoesThroughEachInterfaceOnce)
{
    test::TableModel model(2, {{1, 2}, {3, 4}});
    auto* grid = new ModelGrid(frame_);
    grid->setModel(&model);
    for (int through = 0; through < 3; ++through) {
        SCOPED_TRACE(through);
        auto* dragDrop = new ModelGridDragDrop(*grid);
        GuardedPtr<GuardedObject> handle(static_cast<GuardedObject*>(dragDrop));
        if (through == 0)
            delete static_cast<IDragSource*>(dragDrop);
        else if (through == 1)
            delete static_cast<IDragHandler*>(dragDrop);
        else
            delete static_cast<GuardedObject*>(dragDrop);
        EXPECT_FALSE(handle);
    }
}

// Its source went first: the grid lets go of an empty handle.
TEST_F(TeardownThroughBasesTest, AReflowGridOutlivingItsModelGoesThroughEachBase)
{
    for (int through = 0; through < 3; ++through) {
        SCOPED_TRACE(through);
        auto model = std::make_unique<test::TableModel>(1, test::TableModel::column({1, 2, 3, 4, 5}));
        auto* grid = new ReflowGrid(frame_);
        grid->SetSize(0, 0, 250, 200);
        grid->setModel(model.get());
        model.reset();
        GuardedPtr<GuardedObject> handle(static_cast<GuardedObject*>(grid));
        if (through == 0)
            delete static_cast<IColourObserver*>(grid);
        else if (through == 1)
            delete static_cast<ModelEditorHost*>(grid);
        else
            delete static_cast<wxScrollHelper*>(grid);
        expectGone(grid, handle);
    }
}

TEST(ValidatorTeardownTest, EveryValidatorGoesWithItsLastReference)
{
    std::vector<RCPtr<Validator>> validators{RCPtr<Validator>(new IntValidator(10)),
                                             RCPtr<Validator>(new IntValidator(16)),
                                             RCPtr<Validator>(new UIntValidator(255, 16, 2)),
                                             RCPtr<Validator>(new DoubleValidator())};
    for (RCPtr<Validator>& validator : validators) {
        RCPtr<Validator> second = validator;
        validator.reset();
        EXPECT_NE(second->validate(u"1", 1), Validator::Invalid);
    }
}

} // namespace
