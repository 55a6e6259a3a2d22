// The property grid and its panel: bold non-default values, Page keys and
// Enter inside an editor, Tab, the description pane, remembered open
// categories and the persisted pane height.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/textctrl.h>

#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/properties/PropertyGridCellRenderer.h"
#include "zarn/gui/wx/properties/PropertyGridPanel.h"
#include "zarn/gui/wx/splitter/Splitter.h"
#include "zarn/gui/wx/text/RichTextEdit.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/property/TProperty.h"
#include "zarn/value/ArchiveXmlDoc.h"

#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

// A text property over a string the test holds, default while it equals its
// default text, edited in a TextEdit that writes on commit.
class GridTextProperty : public TProperty<String> {
public:
    // The getter and setter capture stored by reference, so the string must outlive the property;
    // setValueText writes straight into it, which lets a test read the committed text from its own
    // member.
    GridTextProperty(const String& key, const String& label, const String& description, String& stored,
                     String defaultText)
        : TProperty<String>(makePropertyDescription(key, label, description), [&stored] { return stored; },
                            [&stored](const String& value) { stored = value; }),
          default_(std::move(defaultText))
    {
    }

    // The flag wins over the comparison: with notDefault set, a value equal to its default text
    // still counts as changed.
    bool isDefault() const override { return !notDefault && getValue() == default_; }

    wxWindow* createEditor(Model*, wxWindow* parent) override
    {
        auto* edit = new TextEdit(parent, getValue());
        // The handler carries its own PropertyPtr, so the property it writes to stays referenced
        // as long as the connection exists.
        PropertyPtr self(this);
        edit->editingFinished.connect(edit, [self](const String& value) { self->setValueText(value); });
        return edit;
    }

    // Lets a test switch the default state without touching the text, so two drawings of a cell
    // differ in weight alone.
    bool notDefault = false;

private:
    String default_;
};

// Holds a frame with one property panel, filled with the category General and three properties.
// Row 0 is the category and row r shows values_[r - 1], so row 2 is "Name 1" with key1 and
// values_[1]. Column 0 holds the names, column 1 the values.
class PropertyGridTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, wxS("property grid"), wxDefaultPosition, wxSize(420, 360));
        panel_ = new SimplePropertyPanel(frame_);
        fill();
        frame_->Show();
        frame_->Layout();
        zarn::test::drainEvents();
    }
    void TearDown() override
    {
        // Destroy only queues a top-level window for deletion; draining the events lets it go
        // while values_ and longValue_, which the properties refer to, still exist.
        frame_->Destroy();
        zarn::test::drainEvents();
    }

    // Runs in SetUp and again after a test has cleared the model, so it must build the same rows
    // each time.
    void fill()
    {
        PropertyModel& model = panel_->model();
        PropertyCategory* general = model.category(u"general", u"General");
        for (std::size_t i = 0; i < values_.size(); ++i) {
            const std::string n = std::to_string(i);
            model.addProperty(PropertyPtr(new GridTextProperty(String("key" + n), String("Name " + n),
                                                               String("About " + n), values_[i], u"same")),
                              general);
        }
        // The rows are counted by the tests right after this, so the panel has to take up the
        // model's new content here.
        panel_->refresh();
    }

    PropertyGrid& grid() { return panel_->grid(); }

    void selectRow(int row) { grid().select(ModelSelection(grid().index(row, 0))); }

    // Returns false if no editor opened or if the focus never reached it. The focus can arrive
    // later than the call that asks for it, hence the wait; keys sent earlier would test a
    // half-opened editor.
    bool openEditorOn(int row)
    {
        selectRow(row);
        grid().startEditing(1);
        return grid().editor() != nullptr &&
               zarn::test::waitUntil([&] { return wxWindow::FindFocus() == grid().editor(); });
    }

    // Handles the key before returning, without the system's input queue. The result is true if a
    // handler consumed the key and false if it was skipped or nobody wanted it.
    static bool sendKey(wxWindow& window, int key)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = key;
        event.SetEventObject(&window);
        return window.GetEventHandler()->ProcessEvent(event);
    }

    // Dark pixels in the value cell of a row drawn by the grid's renderer.
    long inkOfValueCell(int row)
    {
        // Only the cell's size is taken from the grid; the drawing starts at 0,0 because the
        // bitmap covers just this cell.
        const wxRect cell = grid().cellRect(row, 1);
        wxBitmap bitmap(cell.width, cell.height, 24);
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        GridCellRenderInfo info(grid().viewport(), &dc);
        info.grid = &grid();
        info.row = row;
        info.column = 1;
        info.cellRect = info.rect = wxRect(0, 0, cell.width, cell.height);
        info.background = *wxWHITE;
        info.text = *wxBLACK;
        grid().cellRenderer().draw(info);
        // The bitmap has to leave the device context before its pixels are read.
        dc.SelectObject(wxNullBitmap);
        const wxImage image = bitmap.ConvertToImage();
        // White adds 0, black 255 and a grey of 100 adds 155, so smoothed glyph edges count in
        // proportion. Bold strokes cover more and give a larger sum for the same text.
        long ink = 0;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                ink += 255 - image.GetRed(x, y);
        return ink;
    }

    // The properties keep references to these elements. Assigning to an element is fine, but
    // growing the vector could move the strings and leave those references dangling.
    std::vector<String> values_{u"same", u"same", u"same"};
    // Read by a property the panel keeps until the fixture goes.
    String longValue_ = u"same";
    wxFrame* frame_ = nullptr;
    // A child of frame_, deleted along with it. A test that deletes the panel itself must not call
    // grid() afterwards, as that goes through this pointer.
    SimplePropertyPanel* panel_ = nullptr;
};

TEST_F(PropertyGridTest, ValueDifferentFromDefaultIsDrawnBoldAndNormalAgainAtTheDefault)
{
    ASSERT_EQ(grid().rowAxis().count(), 4);
    // First child of the first category, which is key0 and stands in grid row 1.
    auto* property = dynamic_cast<GridTextProperty*>(
        panel_->model().propertyAt(panel_->model().index(0, 1, panel_->model().index(0, 0, ModelIndex()))));
    ASSERT_NE(property, nullptr);
    const long normal = inkOfValueCell(1);
    // With an empty drawing as the baseline, the comparisons below would say nothing about weight.
    ASSERT_GT(normal, 0);
    // The same text, set apart from its default only by the flag.
    property->notDefault = true;
    EXPECT_GT(inkOfValueCell(1), normal);
    property->notDefault = false;
    EXPECT_EQ(inkOfValueCell(1), normal);

    // This write bypasses the property, so the grid is told to refresh before the picture is
    // saved; row 2 then shows a changed value, selected.
    values_[1] = u"changed";
    selectRow(2);
    grid().refreshAll();
    frame_->Update();
    EXPECT_TRUE(zarn::test::saveControlPng(*panel_, wxS("property-grid")));
}

TEST_F(PropertyGridTest, PageDownInsideAnEditorMovesTheEditToTheNextRow)
{
    ASSERT_TRUE(zarn::test::activate(*frame_));
    ASSERT_TRUE(openEditorOn(1));
    EXPECT_TRUE(grid().keyHookInstalled());
    // Kept to tell the two editors apart after the move; it is compared by address only once the
    // edit has moved on.
    wxWindow* first = grid().editor();
    EXPECT_TRUE(sendKey(*first, WXK_PAGEDOWN));
    EXPECT_EQ(grid().currentRow(), 2);
    ASSERT_NE(grid().editor(), nullptr);
    EXPECT_NE(grid().editor(), first);
    // The key goes to the editor now open, on row 2, and brings the edit back to row 1.
    EXPECT_TRUE(sendKey(*grid().editor(), WXK_PAGEUP));
    EXPECT_EQ(grid().currentRow(), 1);
    EXPECT_NE(grid().editor(), nullptr);
}

TEST_F(PropertyGridTest, GridDestroyedWhileEditingLeavesNoKeyHookBehind)
{
    ASSERT_TRUE(zarn::test::activate(*frame_));
    ASSERT_TRUE(openEditorOn(1));
    ASSERT_TRUE(grid().keyHookInstalled());
    // Takes the grid and its open editor down in mid-edit, with no commit or close beforehand.
    delete panel_;
    panel_ = nullptr;
    auto* other = new wxTextCtrl(frame_, wxID_ANY);
    ASSERT_TRUE(zarn::test::focus(*other));
    // A hook left installed would run on the destroyed grid here.
    EXPECT_FALSE(sendKey(*other, WXK_PAGEDOWN));
}

TEST_F(PropertyGridTest, PageKeysOnTheGridItselfStartEditingTheNeighbour)
{
    selectRow(1);
    wxKeyEvent down(wxEVT_KEY_DOWN);
    down.m_keyCode = WXK_PAGEDOWN;
    // Calls the handler directly, so neither an active frame nor the focus is needed, and no
    // editor is open beforehand.
    grid().onKeyDown(down);
    EXPECT_EQ(grid().currentRow(), 2);
    EXPECT_NE(grid().editor(), nullptr);
}

TEST_F(PropertyGridTest, EnterCommitsAfterTheEditorHasSeenTheKey)
{
    ASSERT_TRUE(zarn::test::activate(*frame_));
    ASSERT_TRUE(openEditorOn(1));
    auto* edit = dynamic_cast<TextEdit*>(grid().editor());
    ASSERT_NE(edit, nullptr);
    std::vector<std::string> order;
    // Notes when the editor sees the key, then skips it so that processing goes on as if this
    // handler were not there.
    edit->Bind(wxEVT_KEY_DOWN, [&order](wxKeyEvent& event) {
        order.emplace_back("editor");
        event.Skip();
    });
    grid().editingDone.connect(&grid(), [&order] { order.emplace_back("done"); });
    // With the caret at the end the typed text is appended: "same" becomes "same!".
    edit->SetInsertionPointEnd();
    edit->WriteText(wxS("!"));
    // False because Enter is not consumed. The commit has not happened when the call returns, so
    // order holds only "editor" until the wait below lets events run.
    EXPECT_FALSE(sendKey(*edit, WXK_RETURN));
    EXPECT_EQ(order, std::vector<std::string>{"editor"});
    EXPECT_TRUE(zarn::test::waitUntil([&] { return grid().editor() == nullptr; }));
    EXPECT_EQ(order, (std::vector<std::string>{"editor", "done"}));
    EXPECT_EQ(values_[0], u"same!");
    EXPECT_FALSE(grid().keyHookInstalled());
}

// A click opens the editor through editCell, not startEditing: Enter there
// commits and closes it as well.
TEST_F(PropertyGridTest, EnterClosesAnEditorTheMouseOpened)
{
    ASSERT_TRUE(zarn::test::activate(*frame_));
    selectRow(2);
    // Opens the value cell without openEditorOn, so the focus has to be awaited separately below.
    ASSERT_NE(grid().editCell(2, 1, true), nullptr);
    auto* edit = dynamic_cast<TextEdit*>(grid().editor());
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(zarn::test::waitUntil([&] { return wxWindow::FindFocus() == edit; }));
    EXPECT_TRUE(grid().keyHookInstalled());
    edit->SetInsertionPointEnd();
    edit->WriteText(wxS("#"));
    sendKey(*edit, WXK_RETURN);
    EXPECT_TRUE(zarn::test::waitUntil([&] { return grid().editor() == nullptr; }));
    EXPECT_EQ(values_[1], u"same#");
    EXPECT_FALSE(grid().keyHookInstalled());
}

TEST_F(PropertyGridTest, TabOpensTheEditorAndShiftTabClosesIt)
{
    // Tab with a selected row and no editor opens one on that same row instead of moving on.
    selectRow(2);
    wxNavigationKeyEvent forward;
    forward.SetDirection(true);
    forward.SetEventObject(grid().viewport());
    grid().viewport()->GetEventHandler()->ProcessEvent(forward);
    ASSERT_NE(grid().editor(), nullptr);
    EXPECT_EQ(grid().currentRow(), 2);

    auto* edit = dynamic_cast<TextEdit*>(grid().editor());
    ASSERT_NE(edit, nullptr);
    edit->SetInsertionPointEnd();
    edit->WriteText(wxS("?"));
    wxNavigationKeyEvent backward;
    backward.SetDirection(false);
    // Sent to the viewport although the editor is open. Closing needs no wait here, and it
    // commits: values_[1] ends as "same?".
    backward.SetEventObject(grid().viewport());
    grid().viewport()->GetEventHandler()->ProcessEvent(backward);
    EXPECT_EQ(grid().editor(), nullptr);
    EXPECT_EQ(values_[1], u"same?");
}

TEST_F(PropertyGridTest, GainingTheFocusSelectsTheFirstRowWhenNothingIsSelected)
{
    ASSERT_TRUE(zarn::test::activate(*frame_));
    // Takes the focus away first, so that the viewport really gains it below.
    auto* elsewhere = new wxTextCtrl(frame_, wxID_ANY);
    ASSERT_TRUE(zarn::test::focus(*elsewhere));
    grid().clearSelection();
    ASSERT_TRUE(grid().selection().isEmpty());
    grid().viewport()->SetFocus();
    ASSERT_TRUE(zarn::test::waitUntil([&] { return !grid().selection().isEmpty(); }));
    // Row 0 is the category row; it counts as the first row too.
    EXPECT_EQ(grid().selection().first().row(), 0);

    // With a row already selected, gaining the focus must leave the selection alone.
    selectRow(2);
    panel_->SetFocus();
    zarn::test::drainEvents();
    EXPECT_EQ(grid().selection().first().row(), 2);
}

TEST_F(PropertyGridTest, DescriptionFollowsTheCurrentRow)
{
    RichTextEdit& view = panel_->descriptionView();
    selectRow(2);
    EXPECT_EQ(view.GetValue(), wxS("Name 1\nkey1\n\nAbout 1"));
    EXPECT_EQ(view.GetToolTipText(), wxS("key1\n\nAbout 1"));
    wxRichTextAttr label;
    // In "Name 1\nkey1\n\nAbout 1" the label fills positions 0 to 5 and the key 7 to 10, so 1 lies
    // inside the label and 8 inside the key.
    ASSERT_TRUE(view.GetStyle(1, label));
    EXPECT_EQ(label.GetFontWeight(), wxFONTWEIGHT_BOLD);
    wxRichTextAttr key;
    ASSERT_TRUE(view.GetStyle(8, key));
    EXPECT_EQ(key.GetFontSize(), 7);
    EXPECT_NE(key.GetFontWeight(), wxFONTWEIGHT_BOLD);

    grid().clearSelection();
    panel_->updateDescription();
    EXPECT_TRUE(view.GetValue().empty());
    EXPECT_TRUE(view.GetToolTipText().empty());
}

TEST_F(PropertyGridTest, ClosedCategoryStaysClosedAfterTheModelIsRefilled)
{
    const ModelIndex category = grid().viewModel()->index(0, 0, ModelIndex());
    grid().setExpanded(category, false);
    // The state is remembered under the category's label, so it survives the removal of the
    // category's node.
    EXPECT_EQ(panel_->expandedByLabel().at(u"General"), false);
    ASSERT_EQ(grid().rowAxis().count(), 1);

    panel_->model().clear();
    fill();
    // A refilled category starts open, giving four rows; only restoreExpanded applies the
    // remembered state and brings it back to one.
    ASSERT_EQ(grid().rowAxis().count(), 4);
    panel_->restoreExpanded();
    EXPECT_EQ(grid().rowAxis().count(), 1);
    // Asks for a new index, because the one taken at the top belongs to the model's former
    // content.
    EXPECT_FALSE(grid().isExpanded(grid().viewModel()->index(0, 0, ModelIndex())));
}

TEST_F(PropertyGridTest, DescriptionHeightGoesThroughSash)
{
    EXPECT_EQ(panel_->splitter().secondRequest(), 80);
    panel_->splitter().setSizes(-1, 133);
    ArchiveXmlDoc writer(archiveflags::kWrite);
    {
        // The inner block closes the panel element before the text is taken from the writer.
        ArchiveElementScope scope(writer, L"panel");
        panel_->serialize(writer);
    }
    std::string text;
    writer.toString(text);
    EXPECT_NE(text.find("<sash>133</sash>"), std::string::npos) << text;

    auto* fresh = new SimplePropertyPanel(frame_);
    // Still at the initial height, so the 133 below can only come from the archive.
    EXPECT_EQ(fresh->splitter().secondRequest(), 80);
    ArchiveXmlDoc reader(archiveflags::kRead);
    reader.parse(text);
    {
        ArchiveElementScope scope(reader, L"panel");
        ASSERT_TRUE(scope);
        fresh->serialize(reader);
    }
    EXPECT_EQ(fresh->splitter().secondRequest(), 133);
}

// Each name has the room its text needs beside its indent; short names keep
// the column's usual width.
TEST_F(PropertyGridTest, TheNameColumnFitsTheLongestName)
{
    // Scaled to the window's resolution: 160 at normal scale, 320 at double.
    const int usual = grid().FromDIP(160);
    EXPECT_EQ(grid().columnAxis().itemSize(0), static_cast<float>(usual));
    PropertyModel& model = panel_->model();
    model.addProperty(PropertyPtr(new GridTextProperty(u"long", u"Tooltip Dwell Time [s] of the slowest controls",
                                                       u"About it", longValue_, u"same")),
                      model.category(u"general", u"General"));
    panel_->refresh();
    wxClientDC dc(grid().viewport());
    dc.SetFont(grid().viewport()->GetFont());
    int names = 0;
    for (int row = 0; row < grid().rowAxis().count(); ++row) {
        // A category row spans more than its name column and has no name cell to measure.
        if (grid().columnSpan(row, 0) != 1)
            continue;
        GridCellRenderInfo info(grid().viewport(), &dc);
        info.grid = &grid();
        info.row = row;
        info.column = 0;
        info.font = grid().viewport()->GetFont();
        info.cellText = grid().cellText(row, 0);
        SCOPED_TRACE(toUtf8(info.cellText));
        EXPECT_GE(grid().cellRectangle(row, 0).width, grid().cellRenderer().bestWidth(info));
        ++names;
    }
    // Three properties from fill and the long one; this also shows that the loop did not skip
    // everything.
    EXPECT_EQ(names, 4);
    EXPECT_GT(grid().columnAxis().itemSize(0), static_cast<float>(usual));
}

// Category rows are drawn in the theme's button face, in the light and in the
// dark theme alike.
TEST_F(PropertyGridTest, CategoryRowsTakeTheThemesButtonFace)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const zarn::test::ScopedTheme theme(dark);
        // Clears the selection so that row 0 is not coloured as a selected row.
        grid().select(ModelSelection());
        // No device context is passed, since the colours are only looked up and nothing is drawn.
        GridCellRenderInfo info(grid().viewport(), nullptr);
        info.grid = &grid();
        info.row = 0;
        info.column = 0;
        wxColour background;
        wxColour text;
        grid().cellColours(info, background, text);
        EXPECT_EQ(background.GetAsString(wxC2S_HTML_SYNTAX),
                  systemColour(SystemColour::ButtonFace).GetAsString(wxC2S_HTML_SYNTAX));
    }
}

} // namespace
