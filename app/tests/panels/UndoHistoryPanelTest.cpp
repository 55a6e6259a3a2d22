// The undo history list: "Original State" first, a click on a row undoes or
// redoes until that row's state, the list follows the history, and a move the
// history refuses is told in a box.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <wx/frame.h>
#include <wx/sizer.h>

#include "panels/UndoHistoryPanel.h"
#include "zarn/command/Command.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/gui/wx/core/WindowClassRegistry.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/model/ModelSelection.h"

#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/GridInput.h"
#include "zarn/testing/MessageBoxAnswers.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

using vantic::panels::UndoHistoryPanel;

namespace {

// A number set before it was recorded, as the program's edits are.
class SetNumber : public zarn::Command {
public:
    SetNumber(int& target, int value, const char16_t* label)
        : target_(target), value_(value), before_(target), label_(label)
    {
        target_ = value_;
    }
    void redo() override { target_ = value_; }
    void undo() override { target_ = before_; }
    zarn::String text() const override { return label_; }

private:
    int& target_;
    int value_;
    int before_;
    zarn::String label_;
};

class UndoHistoryPanelTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override
    {
        history().clear();
        build();
    }
    // The frame and the panel, in the colours of the theme in force.
    void build()
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, wxS("history"), zarn::test::inputAreaFor(wxSize(300, 260)), wxSize(300, 260));
        panel_ = vantic::panels::createUndoHistoryPanel(frame_);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(panel_, 1, wxEXPAND);
        frame_->SetSizer(sizer);
        frame_->Layout();
    }
    void TearDown() override
    {
        frame_->Destroy();
        zarn::test::drainEvents();
        history().clear();
    }
    static zarn::CommandHistory& history() { return zarn::CommandHistory::instance(); }
    void record(int value, const char16_t* label)
    {
        history().addUndoCommand(std::make_unique<SetNumber>(number_, value, label));
    }
    std::vector<int> selectedRows() const
    {
        std::vector<int> rows;
        const zarn::ModelSelection& selection = panel_->grid().selection();
        for (std::size_t i = 0; i < selection.size(); ++i)
            rows.push_back(selection.at(i).row());
        return rows;
    }
    void show() { ASSERT_TRUE(zarn::test::activate(*frame_)); }

    wxFrame* frame_ = nullptr;
    UndoHistoryPanel* panel_ = nullptr;
    int number_ = 0;
};

TEST_F(UndoHistoryPanelTest, AnEmptyHistoryShowsTheOriginalStateSelected)
{
    EXPECT_EQ(UndoHistoryPanel::instance(), panel_);
    EXPECT_EQ(vantic::panels::createUndoHistoryPanel(frame_), panel_) << "one panel";
    EXPECT_EQ(panel_->GetName(), wxS("UndoHistoryPanel"));
    ASSERT_EQ(history().rowCount(), 1);
    EXPECT_EQ(history().text(zarn::ModelIndex(0, 0), zarn::kDisplayRole), u"Original State");
    EXPECT_EQ(selectedRows(), std::vector<int>{0});
}

TEST_F(UndoHistoryPanelTest, AClickOnARowUndoesOrRedoesToItsState)
{
    const zarn::test::UiInputLock lock;
    record(1, u"Set one");
    record(2, u"Set two");
    record(3, u"Set three");
    show();
    EXPECT_EQ(number_, 3);
    EXPECT_EQ(selectedRows(), std::vector<int>{3}) << "the list follows what is recorded";

    struct Step {
        int row;
        int number;
        int position;
    };
    for (const Step step : {Step{0, 0, 0}, Step{3, 3, 3}, Step{2, 2, 2}, Step{2, 2, 2}, Step{1, 1, 1}}) {
        SCOPED_TRACE(step.row);
        zarn::test::clickCell(panel_->grid(), step.row, 0);
        EXPECT_EQ(number_, step.number);
        EXPECT_EQ(history().position(), step.position);
        EXPECT_EQ(selectedRows(), std::vector<int>{step.row});
    }
}

TEST_F(UndoHistoryPanelTest, TheListSelectsTheStateTheHistoryMovesTo)
{
    record(5, u"Set five");
    record(6, u"Set six");
    history().undo();
    EXPECT_EQ(selectedRows(), std::vector<int>{1});
    history().undo();
    EXPECT_EQ(selectedRows(), std::vector<int>{0});
    history().redo();
    EXPECT_EQ(selectedRows(), std::vector<int>{1});
}

TEST_F(UndoHistoryPanelTest, AMoveWhileAMacroIsOpenIsToldAndChangesNothing)
{
    const zarn::test::UiInputLock lock;
    record(7, u"Set seven");
    show();
    history().beginUndoMacro(zarn::String(u"Typing"));
    {
        zarn::test::MessageBoxAnswers answers({wxID_OK});
        zarn::test::clickCell(panel_->grid(), 0, 0);
        ASSERT_EQ(answers.texts.size(), 1u);
        EXPECT_EQ(answers.texts[0], "Undo Macro not closed: Typing");
    }
    EXPECT_EQ(selectedRows(), std::vector<int>{1}) << "the list shows the state kept";
    history().endUndoMacro();
    EXPECT_EQ(number_, 7);
    EXPECT_EQ(history().position(), 1);
}

TEST_F(UndoHistoryPanelTest, TheDockLayoutMakesItByItsClassName)
{
    vantic::panels::registerUndoHistoryPanelClass();
    const zarn::gui::wx::WindowFactory factory = zarn::gui::wx::windowClassFactory(u"UndoHistoryPanel");
    ASSERT_TRUE(static_cast<bool>(factory));
    EXPECT_EQ(factory(frame_), panel_);
}

TEST_F(UndoHistoryPanelTest, PicturesInBothThemes)
{
    record(1, u"Set CAN ID on Engine Speed");
    record(2, u"Rename channel 'RPM' to 'Engine Speed'");
    history().undo();
    for (const bool dark : {false, true}) {
        const zarn::test::ScopedTheme theme(dark);
        frame_->Destroy();
        zarn::test::drainEvents();
        build();
        show();
        ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(*panel_); }));
        EXPECT_TRUE(zarn::test::saveControlPng(*panel_, wxString("UndoHistoryPanel-") + (dark ? "dark" : "light")));
    }
}

} // namespace
