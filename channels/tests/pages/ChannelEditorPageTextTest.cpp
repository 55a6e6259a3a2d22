// The text page driven as a user drives it: typing into the grid's blank
// row, the "Advanced" box and its "Simplify list?" question answered both
// ways, Add, Remove and the moves, 64-bit numbers, undo with the page
// following, and pictures of both forms in both themes.

#include "../model/ChannelDocument.h"
#include "../model/TextChannelDocument.h"
#include "../tables/UserInput.h"

#include <channels/model/CellEditorHooks.h>
#include <channels/pages/BitStringColumnEditors.h>
#include <channels/pages/ChannelEditorPageText.h>

#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include <wx/frame.h>

#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/LabelDivider.h"
#include "zarn/gui/wx/dialog/TaskDialog.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/grid/GenericModelEditor.h"
#include "zarn/gui/wx/grid/HeaderView.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/text/IntEdit.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/gui/wx/values/CheckBox.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

#include <optional>
#include <string>
#include <vector>

namespace textpage_test {

namespace gw = zarn::gui::wx;
using channels::BitStringModel;
using channels::ChannelEditorPageText;
using channeltest::click;
using channeltest::FileBuilder;
using channeltest::toggle;
using zarn::ModelIndex;
using zarn::RCPtr;
using zarn::String;

using Entry = channeltest::TextItem;

// Oil on AN1 with a scalar sensor beside the text channel Gear.
std::function<void(FileBuilder&)> document(std::vector<Entry> entries, std::optional<uint8_t> matchMode)
{
    // Both arguments are captured by value because the lambda runs after document() has returned.
    // Captured by reference, it would read parameters that no longer exist.
    return [entries, matchMode](FileBuilder& f) {
        channeltest::textChannelGear(f, entries, matchMode);
        f.append(f.setupItem, TID_SCALAR, "oil scalar");
        f.output("Oil");
        // The number chooses the slot of the link: in these documents 65 joins a channel to its
        // sensor, while 1 and 2 join it to its inputs.
        f.link("Oil", 65, "oil scalar");
        f.link("Oil", 1, "AN1");
    };
}

// A gear list as the display shows it; the advanced one with masks whose
// priorities do not follow the values.
const std::vector<Entry> kGears = {{4, 0, "N"}, {3, 1, "1st"}, {2, 2, "2nd"}, {1, 3, "3rd"}};
// Each entry holds priority, value and text. The simple form gives priority 1 to the highest
// value, as kGears does with value 3 at 1 and value 0 at 4. Here the lowest mask 0x1 has priority
// 1, so the list contradicts that rule. The third mask lies above 32 bits; cut to 32 bits it would
// read 0.
const std::vector<Entry> kFlags = {{1, 0x1, "Oil pressure"}, {2, 0x4, "Water temp"}, {3, 0x1'0000'0000ull, "Fuel low"}};

// The tests act through the controls and then compare three places: the grid's model for what is
// shown, the sensor's TID_GROUP items for what is stored, and the undo history for how many steps
// were written. SetUp leaves the page unbound; a test opens its document with bindGear.
class ChannelEditorPageTextTest : public zarn::test::WxAppTest<channeltest::ChannelDocumentTest> {
protected:
    void SetUp() override
    {
        ChannelDocumentTest::SetUp();
        channels::installBitStringColumnEditors();
        frame_ = new wxFrame(nullptr, wxID_ANY, "text page", zarn::test::inputAreaFor(wxSize(560, 360)), wxSize(560, 360));
        page_ = new ChannelEditorPageText(frame_);
        // The replacement for the dialog records the question and answers at once, so a test need
        // not close a window. It reads answer_ when the question is asked, which lets a test
        // choose its answer after SetUp has run.
        page_->setAsker([this](wxWindow*, const gw::TaskDialogParams& description) {
            asked_.push_back(description);
            return answer_;
        });
        frame_->Show();
        zarn::test::drainEvents();
    }
    void TearDown() override
    {
        // Destroying a top-level wxWidgets window is deferred, so the drain that follows is what
        // really deletes the frame and the page inside it. Both have to be gone before the base
        // class takes the document down.
        frame_->Destroy();
        zarn::test::drainEvents();
        // The cell editor hooks are set through free functions and are not tied to this page, so
        // they would outlive the test. Emptying them keeps one test's editors out of the next.
        channels::setUnsignedCellEditor({});
        channels::setTextCellEditor({});
        ChannelDocumentTest::TearDown();
    }

    // Opens a document with the entries and binds the page to Gear. Leaving matchMode out gives a
    // list that opens in the simple form, while the callers pass 0 to get the advanced one. The
    // helper returns void because the ASSERT macros need that.
    void bindGear(std::vector<Entry> entries, std::optional<uint8_t> matchMode = {})
    {
        open(document(std::move(entries), matchMode));
        page_->setChannel(zarn::GuardedPtr<Channel>(&unified(u"Gear")));
        // Taken from the page after binding, so the tests look at the same sensor item the page
        // edits. Each call replaces the one held from an earlier document.
        sensor_ = page_->sensorItem();
        ASSERT_TRUE(sensor_);
        ASSERT_EQ(sensor_->tid(), TID_BIT_STRING);
    }

    gw::AbstractModelGrid& grid() const { return *page_->gridEditor().grid(); }
    // The count includes the blank row at the end, so an empty list gives 1. Without a model it is
    // -1, which keeps an unbound grid apart from an empty one and lets column() return nothing.
    int rows() const { return grid().model() ? grid().model()->rowCount() : -1; }
    std::string shown(int row, int column) const
    {
        return zarn::toUtf8(grid().model()->text(ModelIndex(row, column), zarn::kDisplayRole));
    }
    // One text for each row from top to bottom, the blank row included, so the expected lists
    // below end in an empty string.
    std::vector<std::string> column(int number) const
    {
        std::vector<std::string> out;
        for (int row = 0; row < rows(); ++row)
            out.push_back(shown(row, number));
        return out;
    }
    // Reads the stored items and not the grid, because the simple form has no priority column to
    // read. The blank row is not an item: three typed values give three priorities here but four
    // texts from column().
    std::vector<uint16_t> priorities() const
    {
        std::vector<uint16_t> out;
        for (int i = 0; i < sensor_->itemCount(TID_GROUP); ++i)
            out.push_back(BitStringModel::readItemPriority(sensor_->item(TID_GROUP, i)));
        return out;
    }
    // Counts back from the newest applied step. At position 5, step(0) reads entry 4 and step(1)
    // reads entry 3. Asking for more steps than there are gives an empty string, so a comparison
    // fails instead of indexing below zero.
    std::string step(int fromNewest) const
    {
        const int at = history.position() - 1 - fromNewest;
        return at >= 0 ? zarn::toUtf8(history.entryCommand(static_cast<size_t>(at))->text()) : std::string();
    }

    // As the user types over a cell and presses Enter.
    void typeInto(int row, int columnNumber, const char* text)
    {
        ASSERT_NE(channeltest::typeInto(grid(), row, columnNumber, text), nullptr)
            << "row " << row << " column " << columnNumber;
        // The helper has already written the text by now, as the tests show by finding the value
        // stored in a single step. Cancel therefore just puts the editor away, without a second
        // write.
        page_->gridEditor().closeEditor(zarn::CloseEditorAction::Cancel);
        zarn::test::drainEvents();
    }
    // An empty list clears the selection, which the Add case below relies on. The row index of the
    // blank row is accepted too.
    void selectRows(const std::vector<int>& selected)
    {
        zarn::ModelSelection selection;
        for (int row : selected)
            selection.add(ModelIndex(row, 0));
        grid().select(selection);
    }
    bool showsAdvanced() const { return page_->shownModel() == &page_->advancedModel(); }

    // Plain pointers, because wxWidgets owns both: the page is a child of the frame and goes when
    // the frame is destroyed.
    wxFrame* frame_ = nullptr;
    ChannelEditorPageText* page_ = nullptr;
    RCPtr<SetupItem> sensor_;
    std::vector<gw::TaskDialogParams> asked_;
    // Cancel is the starting answer, so a question that a test did not expect leaves the list
    // unchanged and still shows up in asked_.
    int answer_ = ChannelEditorPageText::kCancelAnswer;
};

TEST_F(ChannelEditorPageTextTest, AnEmptyTextChannelShowsTheSimpleFormWithOneBlankRow)
{
    EXPECT_FALSE(page_->advancedBox()->IsEnabled()) << "unbound";
    bindGear({});
    EXPECT_FALSE(page_->advancedBox()->GetValue());
    EXPECT_FALSE(showsAdvanced());
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(grid().model()->columnHeaderText(0, ModelIndex::invalid()), u"Value");
    EXPECT_EQ(grid().model()->columnHeaderText(1, ModelIndex::invalid()), u"Text");
    EXPECT_EQ(page_->heading()->GetLabel(), "Channel Text");
    EXPECT_EQ(page_->advancedBox()->GetLabel(), "Advanced");
    EXPECT_EQ(gw::queryHelpId(page_->heading()), "ChannelEditorPageText/box");
    EXPECT_EQ(gw::queryHelpId(&grid()), "ChannelEditorPageText/grid");
    EXPECT_EQ(gw::queryHelpId(page_->gridEditor().button(gw::GenericModelEditor::Add)),
              "ChannelEditorPageText/addButton");
    EXPECT_EQ(gw::queryHelpId(page_->gridEditor().button(gw::GenericModelEditor::Remove)),
              "ChannelEditorPageText/removeButton");
    EXPECT_EQ(gw::queryHelpId(page_->advancedBox()), "ChannelEditorPageText/advancedCheckBox");
    // The keys are compared as a whole and in order, so a setting that is added, renamed or moved
    // fails here.
    std::vector<String> keys;
    for (const auto& setting : page_->settings().properties())
        keys.push_back(setting->key());
    EXPECT_EQ(keys, (std::vector<String>{u"ChannelEditorPageText/splitter/main", u"ChannelEditorPageText/table"}));

    // Another channel becomes a text channel in one step.
    const int position = history.position();
    // Oil carries a scalar sensor, so binding it is not a mere display: the page replaces the
    // sensor with a bit string and records that as one undoable step.
    page_->setChannel(zarn::GuardedPtr<Channel>(&unified(u"Oil")));
    ASSERT_TRUE(page_->sensorItem());
    EXPECT_EQ(page_->sensorItem()->tid(), TID_BIT_STRING);
    EXPECT_EQ(history.position(), position + 1);
    EXPECT_EQ(rows(), 1);
}

// In the simple form, values typed into the blank row in the order 3, 7, 5
// are prioritised 3, 1, 2; each edit is one step and undo takes it back.
TEST_F(ChannelEditorPageTextTest, ValuesTypedIntoTheBlankRowArePrioritised)
{
    bindGear({});
    const int start = history.position();
    // rows() - 1 is the blank row. Once a value is written it becomes an item and a new blank row
    // follows, so the target moves from row 0 to 1 to 2.
    for (const char* value : {"3", "7", "5"}) {
        typeInto(rows() - 1, 0, value);
        EXPECT_EQ(lastStep(), "Set Text Sensor Item Value");
    }
    EXPECT_EQ(history.position(), start + 3);
    EXPECT_EQ(column(0), (std::vector<std::string>{"3", "7", "5", ""}));
    // Priorities go by falling value: 7 gets 1, 5 gets 2 and 3 gets 3. Read in list order 3, 7, 5
    // that is 3, 1, 2. The rows themselves are not sorted, and three edits made three steps, so
    // the new priorities belong to the step of the edit.
    EXPECT_EQ(priorities(), (std::vector<uint16_t>{3, 1, 2}));
    EXPECT_FALSE(page_->advancedBox()->GetValue());

    history.undo();
    EXPECT_EQ(column(0), (std::vector<std::string>{"3", "7", ""}));
    history.redo();
    EXPECT_EQ(column(0), (std::vector<std::string>{"3", "7", "5", ""}));

    // Binding again ends an edit in progress without writing it.
    auto* edit = dynamic_cast<gw::TextEdit*>(grid().editCell(0, 0, true));
    ASSERT_NE(edit, nullptr);
    edit->Remove(0, edit->GetLastPosition());
    // This changes the control alone; nothing has committed it yet. The position is read next, so
    // that a write caused by binding again would be noticed.
    edit->WriteText("42");
    const int position = history.position();
    page_->setChannel(zarn::GuardedPtr<Channel>(&unified(u"Gear")));
    zarn::test::drainEvents();
    EXPECT_EQ(grid().editor(), nullptr);
    EXPECT_EQ(history.position(), position);
    EXPECT_EQ(shown(0, 0), "3");
}

TEST_F(ChannelEditorPageTextTest, TextTypedIntoTheBlankRowMakesOneItemInOneStep)
{
    bindGear({});
    const int start = history.position();
    // Column 1 is Text in the simple form. Typing there has to create the item as well, and the
    // item gets value 0 and, being the only one, priority 1.
    typeInto(0, 1, "Neutral");
    EXPECT_EQ(history.position(), start + 1);
    EXPECT_EQ(lastStep(), "Set Text Sensor Item Text");
    EXPECT_EQ(column(1), (std::vector<std::string>{"Neutral", ""}));
    EXPECT_EQ(column(0), (std::vector<std::string>{"0", ""}));
    EXPECT_EQ(priorities(), (std::vector<uint16_t>{1}));
    history.undo();
    // A single undo removes the item together with its text, which leaves just the blank row.
    EXPECT_EQ(rows(), 1);
}

// Clearing "Advanced" on a list the simple form cannot show asks; Cancel
// leaves everything, Simplify prioritises and then switches, two steps.
TEST_F(ChannelEditorPageTextTest, ClearingAdvancedOnAnUnorderedListAsksToSimplify)
{
    // The answer 0 stands for a dialog closed without a choice. It has to act like Cancel and must
    // not be taken for consent.
    const struct Case {
        const char* what;
        int answer;
        bool simplified;
    } cases[] = {
        {"Cancel", ChannelEditorPageText::kCancelAnswer, false},
        {"the dialog closed", 0, false},
        {"Simplify", ChannelEditorPageText::kSimplifyAnswer, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // True from the second case on, when a document is still open. The page lets go of its
        // channel first, then the undo handler is detached, and the model is released last, so
        // nothing refers to it when it goes.
        if (model) {
            page_->setChannel({});
            model->setUndoHandler(nullptr);
            model.reset();
        }
        asked_.clear();
        answer_ = c.answer;
        bindGear(kFlags, 0);
        ASSERT_TRUE(page_->advancedBox()->GetValue());
        ASSERT_TRUE(showsAdvanced());
        const int start = history.position();

        toggle(*page_->advancedBox());
        ASSERT_EQ(asked_.size(), 1u);
        EXPECT_EQ(asked_[0].title, u"Text Channel");
        EXPECT_EQ(asked_[0].instruction, u"Simplify list?");
        EXPECT_EQ(asked_[0].content, u"The advanced setup cannot be represented in simple form.");
        ASSERT_EQ(asked_[0].commandLinks.size(), 2u);
        // The ids are compared as plain numbers. A changed constant would still agree with the
        // answers in the table above, but it fails here.
        EXPECT_EQ(asked_[0].commandLinks[0].id, 5102);
        EXPECT_EQ(asked_[0].commandLinks[0].label, u"Simplify");
        EXPECT_EQ(asked_[0].commandLinks[0].note, u"Assign priorities in reverse order of item values.");
        EXPECT_EQ(asked_[0].commandLinks[1].id, 5101);
        EXPECT_EQ(asked_[0].commandLinks[1].note, u"Remain in advanced mode.");
        {
            // The program's dialog builds from the same description.
            gw::TaskDialog dialog(frame_, asked_[0]);
            EXPECT_EQ(dialog.elements().size(), 2u);
            EXPECT_EQ(dialog.GetTitle(), "Text Channel");
        }
        if (!c.simplified) {
            // The click had already cleared the box, so the page must tick it again when the user
            // declines.
            EXPECT_TRUE(page_->advancedBox()->GetValue());
            EXPECT_TRUE(showsAdvanced());
            EXPECT_EQ(history.position(), start) << "nothing written";
            EXPECT_EQ(priorities(), (std::vector<uint16_t>{1, 2, 3}));
            continue;
        }
        // Prioritising and leaving the advanced form are separate steps, the mode change being the
        // newer one. The first undo below therefore restores the form and the second the
        // priorities.
        EXPECT_EQ(history.position(), start + 2);
        EXPECT_EQ(step(1), "Prioritize Text Sensor");
        EXPECT_EQ(step(0), "Change advanced channel text mode");
        EXPECT_FALSE(page_->advancedBox()->GetValue());
        EXPECT_FALSE(showsAdvanced());
        // The largest mask 4294967296 gets 1, then 4 gets 2 and 1 gets 3. The order of the rows
        // stays as it was.
        EXPECT_EQ(priorities(), (std::vector<uint16_t>{3, 2, 1}));
        EXPECT_EQ(column(0), (std::vector<std::string>{"1", "4", "4294967296", ""}));

        // Undo brings the advanced form back, and the page follows.
        history.undo();
        EXPECT_TRUE(page_->advancedBox()->GetValue());
        EXPECT_TRUE(showsAdvanced());
        history.undo();
        EXPECT_EQ(priorities(), (std::vector<uint16_t>{1, 2, 3}));
        // Column 1 is Priority again, because the advanced form puts that column between Value and
        // Text.
        EXPECT_EQ(column(1), (std::vector<std::string>{"1", "2", "3", ""}));
    }
}

TEST_F(ChannelEditorPageTextTest, TickingAdvancedOrClearingItOnAnOrderedListAsksNothing)
{
    // The gears' values 0 to 3 have priorities 4 to 1, which is just what the simple form would
    // assign. Nothing would be lost by switching, so there is nothing to ask.
    bindGear(kGears);
    ASSERT_FALSE(page_->advancedBox()->GetValue());
    toggle(*page_->advancedBox());
    EXPECT_TRUE(asked_.empty());
    EXPECT_TRUE(showsAdvanced());
    EXPECT_EQ(lastStep(), "Change advanced channel text mode");
    EXPECT_EQ(grid().model()->columnHeaderText(1, ModelIndex::invalid()), u"Priority");
    const int position = history.position();
    toggle(*page_->advancedBox());
    EXPECT_TRUE(asked_.empty()) << "the list is in value order";
    EXPECT_FALSE(showsAdvanced());
    // One step for the mode alone. A prioritising step would make it two.
    EXPECT_EQ(history.position(), position + 1);
}

// 64-bit numbers are shown as they are and edited through the number editor.
TEST_F(ChannelEditorPageTextTest, SixtyFourBitNumbersAreShownAndEdited)
{
    bindGear(kFlags, 0);
    EXPECT_EQ(column(0), (std::vector<std::string>{"1", "4", "4294967296", ""}));
    auto* edit = dynamic_cast<gw::UIntEdit*>(grid().editCell(2, 0, true));
    // In the advanced form the value cell opens a number editor, where the simple form's cell gave
    // a TextEdit.
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->getValue(), 0x1'0000'0000ull);
    page_->gridEditor().closeEditor(zarn::CloseEditorAction::Cancel);
    // The largest unsigned 64-bit number. A signed type would show it as -1, and a double would
    // round it up to 18446744073709551616.
    typeInto(2, 0, "18446744073709551615");
    EXPECT_EQ(shown(2, 0), "18446744073709551615");
    typeInto(2, 0, "5");
    EXPECT_EQ(shown(2, 0), "5");
    EXPECT_EQ(lastStep(), "Set Text Sensor Item Value");
    // The values are now 1, 4 and 5. Prioritising as the simple form does would have written 3, 2,
    // 1.
    EXPECT_EQ(priorities(), (std::vector<uint16_t>{1, 2, 3})) << "masks keep their priorities";
}

TEST_F(ChannelEditorPageTextTest, AddRemoveAndTheMovesAreStepsAndTheBlankRowStays)
{
    bindGear(kFlags, 0);
    // The cases run in order on one document, so the texts of one row are the starting list of the
    // next. A step of nullopt means that the button must write nothing.
    const struct Case {
        const char* what;
        std::vector<int> selected;
        gw::GenericModelEditor::Role button;
        std::optional<std::string> step;
        std::vector<std::string> texts;
    } cases[] = {
        {"Remove with the blank row alone", {3}, gw::GenericModelEditor::Remove, std::nullopt,
         {"Oil pressure", "Water temp", "Fuel low", ""}},
        {"Down", {0}, gw::GenericModelEditor::Down, "Move text sensor items",
         {"Water temp", "Oil pressure", "Fuel low", ""}},
        {"Up at the top", {0}, gw::GenericModelEditor::Up, std::nullopt,
         {"Water temp", "Oil pressure", "Fuel low", ""}},
        {"Up", {2}, gw::GenericModelEditor::Up, "Move text sensor items",
         {"Water temp", "Fuel low", "Oil pressure", ""}},
        {"Remove", {0}, gw::GenericModelEditor::Remove, "Erase text sensor items", {"Fuel low", "Oil pressure", ""}},
        {"Add", {}, gw::GenericModelEditor::Add, "Append to Text Sensor", {"Fuel low", "Oil pressure", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        selectRows(c.selected);
        const int position = history.position();
        click(page_->gridEditor().button(c.button));
        zarn::test::drainEvents();
        EXPECT_EQ(history.position(), position + (c.step ? 1 : 0));
        if (c.step) {
            EXPECT_EQ(lastStep(), *c.step);
        }
        // Text is column 2 in the advanced form. After Add the list ends in two empty strings: the
        // new item, which has no text yet, and the blank row.
        EXPECT_EQ(column(2), c.texts);
    }
    // Each step undoes whole, and the page follows.
    for (int i = 0; i < 4; ++i)
        history.undo();
    // Four of the six cases wrote a step, namely Down, Up, Remove and Add, so the four undos lead
    // back to the first list.
    EXPECT_EQ(column(2), (std::vector<std::string>{"Oil pressure", "Water temp", "Fuel low", ""}));
}

TEST_F(ChannelEditorPageTextTest, PicturesOfBothFormsInBothThemes)
{
    for (const bool dark : {false, true}) {
        for (const bool advanced : {false, true}) {
            // Declared before the windows of this round, so they are built under it, and it ends
            // after they have been destroyed.
            const zarn::test::ScopedTheme theme(dark);
            if (model) {
                page_->setChannel({});
                model->setUndoHandler(nullptr);
                model.reset();
            }
            // The page is made under the theme, as the program makes its windows.
            auto* frame = new wxFrame(nullptr, wxID_ANY, "text page", zarn::test::inputAreaFor(wxSize(640, 340)), wxSize(640, 340));
            auto* page = new ChannelEditorPageText(frame);
            // The data chooses the form: kFlags with match mode 0 opens as advanced, kGears
            // without one as simple.
            open(document(advanced ? kFlags : kGears, advanced ? std::optional<uint8_t>(0) : std::nullopt));
            page->setChannel(zarn::GuardedPtr<Channel>(&unified(u"Gear")));
            frame->Show();
            gw::HeaderView* header = page->gridEditor().header();
            ASSERT_NE(header, nullptr);
            const int columns = advanced ? 3 : 2;
            // The header must have its columns before the painting is checked: Value and Text in
            // the simple form, with Priority between them in the advanced one.
            ASSERT_TRUE(zarn::test::waitUntil([&] { return header->GetItemCount() == columns; }));
            page->Refresh();
            page->Update();
            // Being painted is not enough, since the header could still be an empty strip. Waiting
            // for its text as well keeps half-drawn pictures from being saved.
            ASSERT_TRUE(zarn::test::waitUntil(
                [&] { return zarn::test::isPaintedOnScreen(*page) && zarn::test::showsText(*header); }));
            zarn::test::drainEvents();
            const std::string name = std::string("ChannelEditorPageText-") + (advanced ? "advanced-" : "simple-") +
                                     (dark ? "dark" : "light");
            EXPECT_TRUE(zarn::test::saveControlPng(*page, name.c_str()));
            // The page drops its channel before it goes, so that the next round can release the
            // document.
            page->setChannel({});
            frame->Destroy();
            zarn::test::drainEvents();
        }
    }
}

} // namespace textpage_test
