// The case page driven as a user would: Add through the selection dialog,
// Remove and the moves on the grid's selection, the cells' editors, one
// labelled step each, and pictures in both themes.

#include "InputPagesSupport.h"

#include <channels/pages/ChannelEditorPageCase.h>
#include <channels/pickers/ChannelPicker.h>

#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/grid/HeaderView.h"
#include "zarn/gui/wx/text/DoubleEdit.h"

#include <string>
#include <vector>

using zarn::ModelIndex;

namespace casepage_test {

using inputpages_test::InputPageTest;

class ChannelEditorPageCaseTest : public InputPageTest {
protected:
    channels::ChannelEditorPageCase& openPage(int caseRows = 3)
    {
        // The number of case rows is chosen by the test because the page has a limit on rows, and
        // the moves and removals need a fourth row to work with.
        open([caseRows](channeltest::FileBuilder& f) { inputpages_test::vehicle(f, caseRows); });
        page_ = new channels::ChannelEditorPageCase(makeFrame());
        page_->setChannel(pick(u"Shift Light"));
        show(*page_);
        return *page_;
    }
    // Each row as the grid shows it, "condition=value".
    std::vector<std::string> shown() const
    {
        // The text is read through the grid's own model, so the checks cover what the view shows
        // after an edit, an undo or an unbinding and not just what the store holds.
        const zarn::Model& grid = *page_->editor().grid()->model();
        std::vector<std::string> out;
        for (int row = 0; row < grid.rowCount(ModelIndex::invalid()); ++row)
            out.push_back(zarn::toUtf8(grid.text(ModelIndex(row, 0), zarn::kDisplayRole)) + "=" +
                          zarn::toUtf8(grid.text(ModelIndex(row, 1), zarn::kDisplayRole)));
        return out;
    }
    void select(std::initializer_list<int> list) { page_->editor().grid()->setBaseSelection(rows(list)); }
    std::vector<int> selectedRows() const { return page_->editor().grid()->selection().uniqueRows(); }
    bool add(std::initializer_list<const char16_t*> chosen)
    {
        // The last argument opens the dialog and the first lets the helper find it while it is
        // open. An empty list of names stands for cancelling.
        return answerDialog([this] { return page_->selectionDialog(); }, chosen, [this] { page_->onAddInputs(); });
    }

    channels::ChannelEditorPageCase* page_ = nullptr;
};

TEST_F(ChannelEditorPageCaseTest, ShowsTheRowsUnderTheirHeaders)
{
    openPage();
    // The rows of the test vehicle have the values 1, 2, 3 from the top, so any row that moves or
    // disappears can be recognised in the later tests.
    EXPECT_EQ(shown(), (std::vector<std::string>{"Engine RPM=1", "Oil Pressure=2", "Water Temp=3"}));
    EXPECT_EQ(page_->model().columnHeaderText(0, ModelIndex::invalid()), zarn::String(u"Condition"));
    EXPECT_EQ(page_->model().columnHeaderText(1, ModelIndex::invalid()), zarn::String(u"Output Value"));
    EXPECT_TRUE(page_->editor().header());
    // Showing the page wrote nothing.
    EXPECT_EQ(history.position(), 0);
    // Unbound: no rows, and the buttons write nothing.
    page_->setChannel({});
    EXPECT_TRUE(shown().empty());
    // With no channel bound the three button handlers must return without a step; the add handler
    // must not depend on a dialog being answered either, since nobody answers one here.
    page_->onAddInputs();
    page_->onRemoveInputs();
    page_->onMoveInputs(1);
    EXPECT_EQ(history.position(), 0);
}

TEST_F(ChannelEditorPageCaseTest, AddTakesTheChosenChannelsInOneStep)
{
    struct Case {
        const char* what;
        int rows;
        std::initializer_list<const char16_t*> chosen;
        std::vector<std::string> added;
        size_t messages;
    };
    // A new row gets its zero-based row number as its value: after three rows Gear gets 3 and
    // Throttle 4. With 62 rows there is room for one more, so Gear is added with 62, the other two
    // are dropped and one message reports it.
    const Case cases[] = {
        {"two", 3, {u"Gear", u"Throttle"}, {"Gear=3", "Throttle=4"}, 0},
        {"cancelled", 3, {}, {}, 0},
        {"at 62 rows", 62, {u"Gear", u"Throttle", u"Water Temp"}, {"Gear=62"}, 1},
    };
    for (const Case& c : cases) {
        openPage(c.rows);
        // Messages are counted per case, so those from opening the page or from an earlier case
        // are dropped first.
        errors.clear();
        const std::vector<std::string> before = shown();
        EXPECT_TRUE(add(c.chosen)) << c.what;
        EXPECT_FALSE(page_->selectionDialog()) << c.what;
        const std::vector<std::string> after = shown();
        ASSERT_EQ(after.size(), before.size() + c.added.size()) << c.what;
        // Just the tail is compared, from the old row count on, as new rows must go to the end.
        // The size check before it is an ASSERT because the iterator would be invalid if rows had
        // gone missing.
        EXPECT_EQ(std::vector<std::string>(after.begin() + static_cast<long>(before.size()), after.end()), c.added)
            << c.what;
        // However many channels are chosen, they make one step. Cancelling makes none, so the
        // position stays at 0.
        EXPECT_EQ(history.position(), c.added.empty() ? 0 : 1) << c.what;
        if (!c.added.empty()) {
            EXPECT_EQ(lastStep(), "Add input(s) to Shift Light") << c.what;
        }
        EXPECT_EQ(errors.size(), c.messages) << c.what;
        undoTo(0);
        EXPECT_EQ(shown(), before) << c.what;
        // Each case gets a fresh fixture, as openPage makes another frame and document. The last
        // SetUp is matched by the TearDown that the test framework runs itself.
        TearDown();
        SetUp();
    }
}

TEST_F(ChannelEditorPageCaseTest, TheDialogLeavesTheCaseChannelOut)
{
    openPage();
    // Both counts start at -1 so that a dialog that never opened fails the check that all is above
    // 1.
    int listed = -1;
    int all = -1;
    // The helper asks for the dialog while it is open, which is the one time its row counts can be
    // read. The counts are taken on the way and the dialog is passed on, so the helper still works
    // as usual.
    const auto measured = [&]() -> channels::ChannelSelectionDialog* {
        channels::ChannelSelectionDialog* open = page_->selectionDialog();
        if (open) {
            listed = open->grid()->model()->rowCount(ModelIndex::invalid());
            all = open->pickerModel().rowCount(ModelIndex::invalid());
        }
        return open;
    };
    EXPECT_TRUE(answerDialog(measured, {}, [this] { page_->onAddInputs(); }));
    EXPECT_GT(all, 1);
    // The grid shows one row fewer than the unfiltered picker model: the channel being edited is
    // left out, so it cannot become a condition of itself.
    EXPECT_EQ(listed, all - 1);
}

TEST_F(ChannelEditorPageCaseTest, RemoveTakesTheSelectedRowsInOneStep)
{
    openPage(4);
    EXPECT_EQ(shown(), (std::vector<std::string>{"Engine RPM=1", "Oil Pressure=2", "Water Temp=3", "Throttle=4"}));
    // The chosen rows are not next to each other. Removing row 0 moves the others up, so a removal
    // that went on using the old numbers would take Throttle instead of Water Temp.
    select({0, 2});
    page_->onRemoveInputs();
    EXPECT_EQ(shown(), (std::vector<std::string>{"Oil Pressure=2", "Throttle=4"}));
    EXPECT_EQ(history.position(), 1);
    EXPECT_EQ(lastStep(), "Remove input(s) from Shift Light");
    // The channel must still refer to its case item after the removal; just the rows go, not the
    // conversion.
    EXPECT_EQ(page_->model().item()->referencedName(65), zarn::String(u"shift case"));
    history.undo();
    EXPECT_EQ(shown(), (std::vector<std::string>{"Engine RPM=1", "Oil Pressure=2", "Water Temp=3", "Throttle=4"}));
}

TEST_F(ChannelEditorPageCaseTest, MovesKeepTheSelectionOnTheRowsTheyMoved)
{
    struct Case {
        const char* what;
        std::initializer_list<int> selected;
        int offset;
        std::vector<std::string> order;
        std::vector<int> selectedAfter;
    };
    const std::vector<std::string> start{"Engine RPM=1", "Oil Pressure=2", "Water Temp=3", "Throttle=4"};
    // Moving rows 1 and 2 down by one lifts Throttle above both, and the selection goes along to 2
    // and 3. At either end a move changes nothing, so the order equals start and the selection
    // stays.
    const Case cases[] = {
        {"rows 1 and 2 down", {1, 2}, 1, {"Engine RPM=1", "Throttle=4", "Oil Pressure=2", "Water Temp=3"}, {2, 3}},
        {"row 2 up", {2}, -1, {"Engine RPM=1", "Water Temp=3", "Oil Pressure=2", "Throttle=4"}, {1}},
        {"first up", {0}, -1, start, {0}},
        {"last down", {3}, 1, start, {3}},
    };
    openPage(4);
    for (const Case& c : cases) {
        select(c.selected);
        const int position = history.position();
        page_->onMoveInputs(c.offset);
        EXPECT_EQ(shown(), c.order) << c.what;
        EXPECT_EQ(selectedRows(), c.selectedAfter) << c.what;
        // A move that cannot happen must leave no empty step for the user to undo, so the position
        // is checked as well as the order.
        if (c.order == start) {
            EXPECT_EQ(history.position(), position) << c.what;
        } else {
            EXPECT_EQ(history.position(), position + 1) << c.what;
            EXPECT_EQ(lastStep(), "Move input(s) on Shift Light") << c.what;
        }
        // The page is opened once for all the cases, so each one has to give back the starting
        // order. Undoing to the remembered position also works where no step was made.
        undoTo(position);
        EXPECT_EQ(shown(), start) << c.what;
    }
}

TEST_F(ChannelEditorPageCaseTest, TheCellEditorsWriteTheirRow)
{
    openPage();
    channels::CaseChannelModel& model = page_->model();
    // The column decides the editor: column 0 gives a channel picker and column 1 a number field.
    // Both are made for row 1 and must already hold that row's condition and value.
    wxWindow* conditionEditor = model.createEditor(page_, model, ModelIndex(1, 0), zarn::Variant(), nullptr);
    auto* picker = dynamic_cast<channels::ChannelPicker*>(conditionEditor);
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->getChannel().get(), &unified(u"Oil Pressure"));
    wxWindow* valueEditor = model.createEditor(page_, model, ModelIndex(1, 1), zarn::Variant(), nullptr);
    auto* number = dynamic_cast<zarn::gui::wx::DoubleEdit*>(valueEditor);
    ASSERT_TRUE(number);
    EXPECT_EQ(number->getValue(), 2.0);

    // The user types a value and leaves the cell.
    number->SelectAll();
    number->WriteText("7.5");
    // Transferring the data stands for leaving the cell, and that is when the typed value is
    // written; typing alone is not expected to commit it.
    number->TransferDataFromWindow();
    EXPECT_EQ(shown()[1], "Oil Pressure=7.5");
    EXPECT_EQ(lastStep(), "Set case value on Shift Light");
    // The picker emptied: the row loses its condition and keeps its value.
    picker->channelChanged.emit(zarn::GuardedPtr<Channel>());
    EXPECT_EQ(shown()[1], "=7.5");
    // Reference 2 is the condition of row 1 here. It must be empty, so that the row shows no name
    // because the link is gone and not because the text is missing.
    EXPECT_FALSE(model.item()->getReference(2));
    EXPECT_EQ(lastStep(), "Set case input on Shift Light");
    EXPECT_EQ(history.position(), 2);
    undoTo(0);
    EXPECT_EQ(shown()[1], "Oil Pressure=2");
    // The editors were asked for directly and not opened by the grid, so the test destroys them
    // itself.
    conditionEditor->Destroy();
    valueEditor->Destroy();
}

TEST_F(ChannelEditorPageCaseTest, PicturesInBothThemes)
{
    open([](channeltest::FileBuilder& f) { inputpages_test::vehicle(f); });
    for (const bool dark : {false, true}) {
        // The theme is set before the page is made and lasts until the end of this turn, so
        // creation and drawing both happen under it.
        const zarn::test::ScopedTheme theme(dark);
        page_ = new channels::ChannelEditorPageCase(makeFrame());
        page_->setChannel(pick(u"Shift Light"));
        show(*page_);
        select({1});
        pictures(*page_, dark ? "ChannelEditorPageCase-dark" : "ChannelEditorPageCase-light");
        frame_->Destroy();
        // The pointer is cleared because the frame must not be used after Destroy; the next turn
        // makes a new one.
        frame_ = nullptr;
        // wxWidgets puts off deleting a top-level window until events are processed. Draining them
        // here lets the old frame go before the next theme is set.
        zarn::test::drainEvents();
    }
}

} // namespace casepage_test
