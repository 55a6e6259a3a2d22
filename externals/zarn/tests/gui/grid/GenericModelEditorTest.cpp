// The generic model editor over a small list model: grid kinds and layouts
// by option, buttons and their icons, Up and Down with the selection
// following, sort marks, the state text and the selection across re-sorting.
#include "zarn/gui/wx/grid/GenericModelEditor.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>

#include <string>
#include <utility>
#include <vector>

#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/grid/HeaderView.h"
#include "zarn/gui/wx/grid/ModelGrid.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/icons/IconSourceFixed.h"
#include "zarn/model/GridAxisVariableResize.h"
#include "zarn/model/ModelProxySort.h"
#include "zarn/model/VectorModel.h"
#include "zarn/settings/SettingsProperty.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/WxTestApp.h"
#include "zarn/thread/MessageDelegateServer.h"

using zarn::ModelIndex;
using zarn::ModelSelection;
using zarn::ModelSortMode;
using zarn::String;
namespace gw = zarn::gui::wx;
using Editor = gw::GenericModelEditor;

namespace {

struct Row {
    String name;
    int number = 0;
};
// Two columns with the tags 5 and 9, so tagged widths are kept.
struct RowTraits : zarn::ModelTraits<Row> {
    RowTraits()
    {
        Column name(u"Name");
        name.columnId = 5;
        name.textFn = [](const Row& row) { return row.name; };
        columns.push_back(name);
        Column number(u"Number");
        number.columnId = 9;
        number.textFn = [](const Row& row) { return String::number(static_cast<long long>(row.number)); };
        columns.push_back(number);
    }
};

// Shows whether a button reached the model: added counts the calls to addRow, and refuseMoves
// makes moveRows fail without touching a row.
class RowModel : public zarn::VectorModel<Row, RowTraits> {
public:
    int added = 0;
    bool refuseMoves = false;
    void addRow(const ModelSelection&) override
    {
        ++added;
        // The row is appended before the notification, so rowCount() - 1 is already its index:
        // with four rows before, 4 is reported as both first and last. The selection passed in has
        // no influence on the place.
        rows().push_back({u"new", 0});
        notifyRowsInserted(ModelIndex::invalid(), rowCount() - 1, rowCount() - 1);
    }
    bool moveRows(const ModelSelection& selection, int offset) override
    {
        return !refuseMoves && VectorModel::moveRows(selection, offset);
    }
};

class GenericModelEditorTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override
    {
        zarn::MessageDelegateServer::instance().setDispatcher(nullptr);
        frame_ = new wxFrame(nullptr, wxID_ANY, "editor", wxDefaultPosition, wxSize(400, 300));
        panel_ = new wxPanel(frame_);
        // The base order reads "cadb". Each number is the rank of its name, so ascending order is
        // a, b, c, d by either column and a test may sort by whichever it likes.
        model_.rows() = {{u"c", 3}, {u"a", 1}, {u"d", 4}, {u"b", 2}};
    }
    void TearDown() override
    {
        // The default icons are static and would carry over into the next test, where buttons are
        // expected to show text.
        Editor::setDefaultAddRemoveIcons(gw::Icon(), gw::Icon());
        Editor::setDefaultUpDownIcons(gw::Icon(), gw::Icon());
        frame_->Destroy();
        wxYield();
        zarn::MessageDelegateServer::instance().manualDispatcher().pump();
    }

    // Puts the editor into the shared panel and lays everything out, outermost window first. The
    // model is set before the layout, and relayout comes last, when the grid has its final size.
    void show(Editor& editor, int options)
    {
        panel_->SetSizer(editor.createGrid(panel_, options));
        editor.setModel(&model_);
        frame_->Show();
        frame_->Layout();
        panel_->Layout();
        editor.grid()->relayout();
    }

    static void click(gw::Button* button)
    {
        ASSERT_NE(button, nullptr);
        // The event goes straight to the button's handler and is processed before click returns.
        // It needs no pointer and does not ask whether the button is enabled, so a test can also
        // press a disabled button.
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    }

    // Reads the base model and not the grid, so the result shows real moves and is untouched by
    // sorting in the view.
    std::string names() const
    {
        std::string out;
        for (const Row& row : model_.rows())
            out += zarn::toUtf8(row.name);
        return out;
    }

    // The names of the selected rows' items, in base row order.
    std::string selectedNames(const Editor& editor) const
    {
        // Naming the items, and not their row numbers, is what lets a test tell a selection that
        // followed its items from one that stayed on the same rows.
        std::string out;
        for (int row : editor.baseSelection().uniqueRows())
            out += zarn::toUtf8(model_.rows()[static_cast<std::size_t>(row)].name);
        return out;
    }

    // The numbers are rows as the grid shows them. With a sort in force they differ from the base
    // rows: in ascending order row 0 is "a", while base row 0 is "c".
    static ModelSelection rows(gw::AbstractModelGrid& grid, std::initializer_list<int> numbers)
    {
        ModelSelection selection;
        for (int row : numbers)
            selection.add(grid.index(row, 0));
        return selection;
    }

    // 'g' the grid, 's' a spacer, 'b' the buttons.
    static std::string shape(const Editor& editor)
    {
        std::string out;
        for (wxSizerItem* item : editor.sizer()->GetChildren())
            out += item->GetWindow() == editor.grid() ? 'g' : item->IsSpacer() ? 's' : item->IsSizer() ? 'b' : '?';
        return out;
    }

    static gw::Icon squareIcon()
    {
        wxImage image(16, 16);
        image.SetRGB(wxRect(0, 0, 16, 16), 0, 120, 0);
        return gw::Icon(std::make_shared<gw::IconSourceFixed>(wxBitmap(image)));
    }

    wxFrame* frame_ = nullptr;
    wxPanel* panel_ = nullptr;
    RowModel model_;
};

constexpr int kMoveButtons = Editor::kUpButton | Editor::kDownButton;
// The header carries the sort mark and the proxy does the sorting, so the sort tests need both.
constexpr int kAllButtons = Editor::kAddButton | Editor::kRemoveButton | kMoveButtons | Editor::kHelpButton;
constexpr int kSorted = Editor::kColumnHeader | Editor::kSortProxy;

} // namespace

TEST_F(GenericModelEditorTest, LayoutsByOption)
{
    // Without buttons there is neither spacer nor button sizer, hence the bare "g". When both
    // positions are asked for, below wins over above, as the fifth case shows.
    const struct {
        int options;
        int orientation;
        const char* shape;
    } cases[] = {
        {0, wxHORIZONTAL, "g"},
        {kAllButtons, wxHORIZONTAL, "gsb"},
        {kAllButtons | Editor::kButtonsBelow, wxVERTICAL, "gsb"},
        {kAllButtons | Editor::kButtonsAbove, wxVERTICAL, "bsg"},
        {kAllButtons | Editor::kButtonsBelow | Editor::kButtonsAbove, wxVERTICAL, "gsb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        // Each case has a host panel of its own, so that its sizer and windows go away with it and
        // do not gather in panel_.
        wxPanel* host = new wxPanel(panel_);
        Editor editor;
        wxBoxSizer* sizer = editor.createGrid(host, c.options);
        host->SetSizer(sizer);
        EXPECT_EQ(sizer->GetOrientation(), c.orientation);
        EXPECT_EQ(shape(editor), c.shape);
        // The case without buttons has no button sizer to look into.
        if (editor.buttonSizer() != nullptr) {
            // Below: a stretch spacer first, so the buttons sit at the right.
            const bool below = (c.options & Editor::kButtonsBelow) != 0;
            EXPECT_EQ(editor.buttonSizer()->GetChildren().front()->IsSpacer(), below);
        }
        // A child window is deleted at once, so the editor, still in scope, is destructed after
        // its grid and buttons are gone.
        host->Destroy();
    }
}

TEST_F(GenericModelEditorTest, GridKindsByOption)
{
    // Either option alone is enough to get a ModelGrid; with neither, the editor makes a
    // ModelGridAuto. The two options do not affect each other, as the last case shows.
    const struct {
        int options;
        bool modelGrid;
        bool resizeAxis;
        bool stretch;
    } cases[] = {
        {0, false, false, false},
        {Editor::kResizableColumns, true, true, false},
        {Editor::kStretchLastColumn, true, false, true},
        {Editor::kResizableColumns | Editor::kStretchLastColumn, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        Editor editor;
        editor.createGrid(panel_, c.options);
        gw::AbstractModelGrid* grid = editor.grid();
        EXPECT_EQ(dynamic_cast<gw::ModelGrid*>(grid) != nullptr, c.modelGrid);
        EXPECT_EQ(dynamic_cast<gw::ModelGridAuto*>(grid) != nullptr, !c.modelGrid);
        // Checked in one direction only: without the option the kind of axis is left open.
        if (c.resizeAxis) {
            EXPECT_NE(dynamic_cast<zarn::gui::GridAxisVariableResize*>(&grid->columnAxis()), nullptr);
        }
        EXPECT_EQ(grid->stretchColumn() == gw::AbstractGrid::kStretchLast, c.stretch);
        // The cases share panel_, so each grid is removed before the next one is made.
        grid->Destroy();
    }
}

TEST_F(GenericModelEditorTest, ButtonsShowIconsOrTextAndKeepTheirTooltips)
{
    {
        Editor editor;
        editor.createGrid(panel_, kAllButtons);
        // The label appears although kButtonLabels is not given, because a button without an icon
        // falls back to its text.
        EXPECT_EQ(editor.button(Editor::Add)->GetLabel(), "&Add");
        EXPECT_EQ(editor.button(Editor::Help)->GetLabel(), "?");
        EXPECT_EQ(editor.button(Editor::Help)->GetToolTipText(), "");
        EXPECT_EQ(editor.button(Editor::Down)->GetToolTipText(), "Down");
    }
    // Both editors below are constructed while these icons are the defaults, but their buttons are
    // made only after the defaults are cleared again. An icon on a button therefore shows that the
    // editor took the defaults at construction and not in createGrid.
    Editor::setDefaultAddRemoveIcons(squareIcon(), squareIcon());
    Editor::setDefaultUpDownIcons(squareIcon(), squareIcon());
    Editor iconsOnly;
    Editor labelled;
    // Later defaults reach no existing editor.
    Editor::setDefaultAddRemoveIcons(gw::Icon(), gw::Icon());
    iconsOnly.createGrid(panel_, kAllButtons);
    EXPECT_EQ(iconsOnly.button(Editor::Add)->GetLabel(), "");
    EXPECT_EQ(iconsOnly.button(Editor::Add)->GetToolTipText(), "Add");
    EXPECT_EQ(iconsOnly.button(Editor::Help)->GetLabel(), "?") << "no default help icon";
    // With kButtonLabels a button shows its icon and its text together.
    labelled.createGrid(panel_, kAllButtons | Editor::kButtonLabels);
    EXPECT_EQ(labelled.button(Editor::Up)->GetLabel(), "&Up");
    EXPECT_TRUE(labelled.button(Editor::Up)->GetBitmap().IsOk());
}

TEST_F(GenericModelEditorTest, TypingEitherFindsOrEdits)
{
    Editor finds;
    finds.createGrid(panel_, Editor::kTypeToFind);
    EXPECT_EQ(finds.grid()->editTriggers() & gw::AbstractGrid::kEditOnTyping, 0);
    Editor edits;
    // When both options are given, editing wins and typing keeps its edit trigger.
    edits.createGrid(panel_, Editor::kTypeToFind | Editor::kTypingEdits);
    EXPECT_NE(edits.grid()->editTriggers() & gw::AbstractGrid::kEditOnTyping, 0);
    // Typing in a finding grid selects the row whose text starts so.
    show(finds, Editor::kTypeToFind);
    // The event is built by hand, so no focus or real keyboard is needed. Key-down events carry
    // the upper-case code, and 'D' has to match the row text "d", so the search ignores case.
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = 'D';
    finds.grid()->GetEventHandler()->ProcessEvent(key);
    EXPECT_EQ(selectedNames(finds), "d");
}

TEST_F(GenericModelEditorTest, UpAndDownMoveTheSelectedRowsAndTheSelectionFollows)
{
    Editor editor;
    show(editor, kMoveButtons);
    // Rows 1 and 2 are "a" and "d". One step up turns "cadb" into "adcb"; the two steps down lead
    // back to "cadb" and then to "cbad".
    editor.grid()->select(rows(*editor.grid(), {1, 2}));
    click(editor.button(Editor::Up));
    EXPECT_EQ(names(), "adcb");
    EXPECT_EQ(selectedNames(editor), "ad");
    click(editor.button(Editor::Down));
    // The second step works only if the selection followed the first one. Had it stayed on the old
    // row numbers, other rows would move now.
    click(editor.button(Editor::Down));
    EXPECT_EQ(names(), "cbad");
    EXPECT_EQ(selectedNames(editor), "ad");
}

// A move the model refuses leaves the selection on its items.
TEST_F(GenericModelEditorTest, ARefusedMoveKeepsTheSelection)
{
    Editor editor;
    show(editor, kMoveButtons);
    // The editor has to heed the result of moveRows. If it shifted the selection regardless, row 2
    // would be selected and the name would read "d".
    model_.refuseMoves = true;
    editor.grid()->select(rows(*editor.grid(), {1}));
    click(editor.button(Editor::Down));
    EXPECT_EQ(names(), "cadb");
    EXPECT_EQ(selectedNames(editor), "a");
}

TEST_F(GenericModelEditorTest, NoMovesOptionIgnoresUpAndDown)
{
    Editor editor;
    // The option acts on the move itself and not on the buttons, which are made and stay enabled.
    show(editor, kMoveButtons | Editor::kNoMoves);
    editor.grid()->select(rows(*editor.grid(), {1, 2}));
    click(editor.button(Editor::Up));
    EXPECT_EQ(names(), "cadb");
    EXPECT_TRUE(editor.button(Editor::Up)->IsEnabled()) << "the buttons are still made";
}

TEST_F(GenericModelEditorTest, BuiltInAddAndRemoveGoThroughTheModel)
{
    Editor plain;
    show(plain, Editor::kAddButton | Editor::kRemoveButton);
    click(plain.button(Editor::Add));
    // The click passes through the editor without a call to addRow; the built-in handling has to
    // be asked for with kAddsRows and kRemovesRows.
    EXPECT_EQ(model_.added, 0) << "without the option the owner adds";

    Editor editor;
    editor.createGrid(panel_, Editor::kAddButton | Editor::kRemoveButton | Editor::kAddsRows |
                                  Editor::kRemovesRows | kSorted);
    editor.setModel(&model_);
    // The grid works on the sort proxy here, yet baseModel gives the model that was handed in.
    EXPECT_EQ(editor.baseModel(), &model_);
    click(editor.button(Editor::Add));
    EXPECT_EQ(model_.added, 1);
    EXPECT_EQ(names(), "cadbnew");
    // No sort is in force, so view row 0 is base row 0, the item "c". Its removal leaves "adbnew".
    editor.grid()->select(rows(*editor.grid(), {0}));
    click(editor.button(Editor::Remove));
    EXPECT_EQ(names(), "adbnew");
}

TEST_F(GenericModelEditorTest, SortMarksDisableUpAndDown)
{
    Editor editor;
    show(editor, kMoveButtons | Editor::kAddButton | kSorted);
    auto enabled = [&](Editor::Role role) { return editor.button(role)->IsEnabled(); };
    EXPECT_TRUE(enabled(Editor::Up));
    // The mark set on the header is passed on to the proxy, and the editor disables the move
    // buttons in the same step. Add stays usable, since it does not depend on the order shown.
    editor.header()->setSortIndicator(1, ModelSortMode::Descending);
    EXPECT_FALSE(enabled(Editor::Up));
    EXPECT_FALSE(enabled(Editor::Down));
    EXPECT_TRUE(enabled(Editor::Add));
    EXPECT_EQ(editor.sortProxy()->sortColumn(), 1);
    EXPECT_EQ(editor.sortProxy()->sortMode(), ModelSortMode::Descending);
    // Up in a sorted view does nothing, whoever asks.
    editor.grid()->select(rows(*editor.grid(), {1, 2}));
    // Descending order shows d, c, b, a, so "c" and "b" are selected. The click reaches the
    // handler although the button is disabled, so the move has to be refused there as well.
    click(editor.button(Editor::Up));
    EXPECT_EQ(names(), "cadb");

    // Taking the mark away gives the move buttons back. Disabling the whole editor then overrides
    // this and covers Add too.
    editor.header()->setSortIndicator(1, ModelSortMode::None);
    EXPECT_TRUE(enabled(Editor::Up));
    editor.setEnabled(false);
    EXPECT_FALSE(enabled(Editor::Up));
    EXPECT_FALSE(enabled(Editor::Add));
}

TEST_F(GenericModelEditorTest, StateTextRoundTrip)
{
    Editor editor;
    show(editor, kSorted | Editor::kResizableColumns);
    // Two different widths, so that swapped columns would be noticed in the text and after
    // loading.
    editor.grid()->setColWidth(0, 100);
    editor.grid()->setColWidth(1, 200);
    editor.header()->setSortIndicator(1, ModelSortMode::Descending);
    auto setting = editor.stateSetting(u"editor");
    const std::string text = zarn::toUtf8(setting->currentValue().toString());
    EXPECT_NE(text.find("<ge"), std::string::npos) << text;
    EXPECT_NE(text.find("sortcol=\"1\""), std::string::npos) << text;
    EXPECT_NE(text.find("sortmode=\"Descending\""), std::string::npos) << text;
    EXPECT_NE(text.find("widths=\"100;200\""), std::string::npos) << text;
    EXPECT_NE(text.find("<tagged_gridcols"), std::string::npos) << text;
    // The tagged form keys each width by its columnId, 5 and 9, and not by position, next to the
    // plain list "100;200" checked above.
    EXPECT_NE(text.find("w=\"5:100,9:200\""), std::string::npos) << text;

    // A second editor over the same model starts without widths or mark of its own, so what it
    // shows afterwards comes from the text.
    Editor restored;
    wxPanel* other = new wxPanel(frame_);
    other->SetSizer(restored.createGrid(other, kSorted | Editor::kResizableColumns));
    restored.setModel(&model_);
    setting = restored.stateSetting(u"editor");
    // One apply has to reach the column axis, the header mark and the proxy; the checks below read
    // each of them separately.
    setting->apply(zarn::Variant(String(text)));
    EXPECT_FLOAT_EQ(restored.grid()->columnAxis().itemSize(0), 100.0f);
    EXPECT_FLOAT_EQ(restored.grid()->columnAxis().itemSize(1), 200.0f);
    EXPECT_EQ(restored.header()->GetSortIndicator(1), ZARNWX_HEADER_SORT_DESCENDING);
    EXPECT_EQ(restored.sortProxy()->sortMode(), ModelSortMode::Descending);
    EXPECT_FALSE(restored.button(Editor::Up) != nullptr && restored.button(Editor::Up)->IsEnabled());
    EXPECT_EQ(restored.taggedWidths().widths().size(), 2u);
}

TEST_F(GenericModelEditorTest, UnsortedStateWritesNoSortAndLoadsAsNoMark)
{
    Editor editor;
    show(editor, kSorted);
    const std::string text = zarn::toUtf8(editor.stateText());
    EXPECT_EQ(text.find("sortcol"), std::string::npos) << text;
    EXPECT_EQ(text.find("sortmode"), std::string::npos) << text;

    // The text has no sort attributes and so stands for column 0 without a mark. Loading it clears
    // a mark on column 0 but leaves this one on column 1 alone.
    editor.header()->setSortIndicator(1, ModelSortMode::Ascending);
    editor.setStateText(String(text));
    EXPECT_EQ(editor.header()->GetSortIndicator(1), ZARNWX_HEADER_SORT_ASCENDING)
        << "no sort column reads as column 0 without a mark";
    editor.header()->setSortIndicator(0, ModelSortMode::Descending);
    editor.setStateText(String(text));
    EXPECT_EQ(editor.header()->GetSortIndicator(0), ZARNWX_HEADER_SORT_NONE);

    // A mode name that is not known counts as no mark and raises no error.
    editor.setStateText(u"<ge sortcol=\"1\" sortmode=\"Sideways\"/>");
    EXPECT_EQ(editor.header()->GetSortIndicator(1), ZARNWX_HEADER_SORT_NONE);
}

TEST_F(GenericModelEditorTest, DamagedStateChangesNothing)
{
    Editor editor;
    show(editor, kSorted | Editor::kResizableColumns);
    editor.grid()->setColWidth(0, 90);
    editor.header()->setSortIndicator(1, ModelSortMode::Ascending);
    // Taken after a width and a mark are set, so a reset to the defaults would show up as a change
    // as well.
    const String before = editor.stateText();
    // Four kinds of damage: no text, text that is not XML, a root element of another name, and a
    // width list with an entry that is not a number. The third has valid attributes, which would
    // ask for column 0 descending if the root name were not checked.
    for (const char16_t* text : {u"", u"not xml <", u"<other sortcol=\"0\" sortmode=\"Descending\"/>",
                                 u"<ge><gridcols widths_dp=\"50;x\"/></ge>"}) {
        SCOPED_TRACE(zarn::toUtf8(String(text)));
        editor.setStateText(String(text));
        EXPECT_FLOAT_EQ(editor.grid()->columnAxis().itemSize(0), 90.0f);
        EXPECT_EQ(editor.header()->GetSortIndicator(1), ZARNWX_HEADER_SORT_ASCENDING);
    }
    EXPECT_EQ(editor.stateText(), before);
}

TEST_F(GenericModelEditorTest, ReSortingNeverMovesTheSelectionOntoOtherItems)
{
    for (bool preserve : {false, true}) {
        SCOPED_TRACE(preserve);
        Editor editor;
        wxPanel* host = new wxPanel(panel_);
        host->SetSizer(editor.createGrid(host, kSorted));
        editor.setModel(&model_);
        // Has to be set before the sort below, which is the moment when the selection is either
        // carried over or dropped.
        editor.grid()->setPreserveSelection(preserve);
        editor.grid()->select(rows(*editor.grid(), {0}));
        ASSERT_EQ(selectedNames(editor), "c");
        // Ascending order is a, b, c, d, so "c" goes from view row 0 to row 2. A selection left on
        // row 0 would now mean "a"; without preserving it is cleared instead.
        editor.header()->setSortIndicator(0, ModelSortMode::Ascending);
        if (preserve) {
            EXPECT_EQ(selectedNames(editor), "c") << "the selection follows its item";
            EXPECT_EQ(editor.grid()->selection().first().row(), 2);
        } else {
            EXPECT_TRUE(editor.baseSelection().isEmpty()) << selectedNames(editor);
            EXPECT_TRUE(editor.selection().isEmpty());
        }
        host->Destroy();
    }
}

TEST_F(GenericModelEditorTest, SavesAPicture)
{
    Editor::setDefaultAddRemoveIcons(squareIcon(), squareIcon());
    Editor editor;
    show(editor, kAllButtons | kSorted | Editor::kResizableColumns | Editor::kStretchLastColumn);
    editor.grid()->select(rows(*editor.grid(), {1}));
    // Repaints what is due now and does not wait for the event loop, so that the picture shows the
    // finished state.
    frame_->Update();
    EXPECT_TRUE(zarn::test::saveControlPng(*panel_, "generic-model-editor"));
}
