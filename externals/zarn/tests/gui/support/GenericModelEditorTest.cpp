// The generic model editor's wiring over a small list model: buttons and
// their layouts, clicks reaching the operations, and the header's sort state.
#include "zarn/gui/wx/support/GenericModelEditor.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <utility>

#include "zarn/testing/WxTestApp.h"
#include "zarn/value/ArchiveXmlDoc.h"
#include "zarn/model/VectorModel.h"
#include "zarn/gui/wx/core/BoxSizer.h"

using zarn::ModelIndex;
using zarn::ModelSortMode;
using zarn::String;
namespace gw = zarn::gui::wx;

namespace {

struct Row {
    String name;
};
struct RowTraits : zarn::ModelTraits<Row> {
    RowTraits()
    {
        Column column;
        column.textFn = [](const Row& row) { return row.name; };
        columns.push_back(column);
    }
};
class RowModel : public zarn::VectorModel<Row, RowTraits> {};

// An editor whose operations edit the list: Add appends, Up and Down move the
// current row, Remove drops it.
class ListEditor : public gw::GenericModelEditor {
public:
    ListEditor(unsigned options, RowModel& model) : GenericModelEditor(options), model_(model) {}

    int current = 0;
    int sortChanges = 0;

protected:
    void onAdd() override { model_.rows().push_back({u"new"}); }
    void onRemove() override { model_.eraseRow(current); }
    void onUp() override
    {
        if (current > 0) {
            std::swap(model_.rows()[current], model_.rows()[current - 1]);
            --current;
        }
    }
    void onDown() override
    {
        if (current + 1 < model_.rowCount()) {
            std::swap(model_.rows()[current], model_.rows()[current + 1]);
            ++current;
        }
    }
    void onSortChanged() override { ++sortChanges; }

private:
    RowModel& model_;
};

class GenericModelEditorTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "editor");
        panel_ = new wxPanel(frame_);
        grid_ = new wxPanel(panel_);
        model_.rows() = {{u"a"}, {u"b"}, {u"c"}};
    }
    void TearDown() override { frame_->Destroy(); }

    static void click(wxButton* button)
    {
        ASSERT_NE(button, nullptr);
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    }

    std::vector<String> names() const
    {
        std::vector<String> out;
        for (const Row& row : model_.rows())
            out.push_back(row.name);
        return out;
    }

    // What the outer sizer holds, in order: 'g' the grid, 's' a spacer, 'b' a
    // sizer of buttons.
    std::string shape(wxSizer* sizer) const
    {
        std::string out;
        for (wxSizerItem* item : sizer->GetChildren())
            out += item->GetWindow() == grid_ ? 'g' : item->IsSpacer() ? 's' : item->IsSizer() ? 'b' : '?';
        return out;
    }

    static std::vector<wxString> labels(wxSizer* buttons)
    {
        std::vector<wxString> out;
        for (wxSizerItem* item : buttons->GetChildren())
            if (item->GetWindow() != nullptr)
                out.push_back(item->GetWindow()->GetLabel());
        return out;
    }

    wxFrame* frame_ = nullptr;
    wxPanel* panel_ = nullptr;
    wxPanel* grid_ = nullptr;
    RowModel model_;
};

constexpr unsigned kAllButtons = gw::GenericModelEditor::kAddButton | gw::GenericModelEditor::kRemoveButton |
                                 gw::GenericModelEditor::kUpButton | gw::GenericModelEditor::kDownButton |
                                 gw::GenericModelEditor::kHelpButton;

} // namespace

TEST_F(GenericModelEditorTest, Layouts)
{
    {
        ListEditor editor(0, model_);
        wxBoxSizer* outer = editor.createLayout(panel_, grid_);
        EXPECT_EQ(shape(outer), "g"); // no buttons, no gap
        delete outer;
    }
    {
        ListEditor editor(kAllButtons, model_);
        wxBoxSizer* outer = editor.createLayout(panel_, grid_);
        EXPECT_EQ(outer->GetOrientation(), wxHORIZONTAL);
        EXPECT_EQ(shape(outer), "gsb");
        auto* column = dynamic_cast<gw::BoxSizer*>(outer->GetItem(2)->GetSizer());
        ASSERT_NE(column, nullptr);
        EXPECT_EQ(column->GetOrientation(), wxVERTICAL);
        EXPECT_EQ(column->gap(), gw::standardSpacing());
        EXPECT_EQ(labels(column), (std::vector<wxString>{"&Add", "&Remove", "&Up", "&Down", "?"}));
        EXPECT_EQ(editor.button(gw::GenericModelEditor::Add)->GetToolTipText(), "Add");
        delete outer;
    }
    {
        // Below wins over above; the row ends at the right.
        ListEditor editor(gw::GenericModelEditor::kAddButton | gw::GenericModelEditor::kUpButton |
                              gw::GenericModelEditor::kButtonsBelow | gw::GenericModelEditor::kButtonsAbove,
                          model_);
        wxBoxSizer* outer = editor.createLayout(panel_, grid_);
        EXPECT_EQ(outer->GetOrientation(), wxVERTICAL);
        EXPECT_EQ(shape(outer), "gsb");
        wxSizer* row = outer->GetItem(2)->GetSizer();
        EXPECT_TRUE(row->GetItem(size_t{0})->IsSpacer());
        EXPECT_EQ(labels(row), (std::vector<wxString>{"&Add", "&Up"}));
        delete outer;
    }
    {
        ListEditor editor(gw::GenericModelEditor::kRemoveButton | gw::GenericModelEditor::kButtonsAbove, model_);
        wxBoxSizer* outer = editor.createLayout(panel_, grid_);
        EXPECT_EQ(shape(outer), "bsg");
        wxSizer* row = outer->GetItem(size_t{0})->GetSizer();
        EXPECT_TRUE(row->GetChildren().back()->IsSpacer());
        delete outer;
    }
}

TEST_F(GenericModelEditorTest, ClicksReachTheOperations)
{
    ListEditor editor(kAllButtons, model_);
    panel_->SetSizer(editor.createLayout(panel_, grid_));
    click(editor.button(gw::GenericModelEditor::Down));
    click(editor.button(gw::GenericModelEditor::Down));
    EXPECT_EQ(names(), (std::vector<String>{u"b", u"c", u"a"}));
    click(editor.button(gw::GenericModelEditor::Up));
    EXPECT_EQ(names(), (std::vector<String>{u"b", u"a", u"c"}));
    click(editor.button(gw::GenericModelEditor::Add));
    EXPECT_EQ(model_.rowCount(), 4);
    click(editor.button(gw::GenericModelEditor::Remove));
    EXPECT_EQ(names(), (std::vector<String>{u"b", u"c", u"new"}));
    // The help button belongs to the owner: clicking it does nothing here.
    click(editor.button(gw::GenericModelEditor::Help));
    EXPECT_EQ(model_.rowCount(), 3);
}

TEST_F(GenericModelEditorTest, ClickAfterTheEditorIsGone)
{
    wxButton* add = nullptr;
    {
        ListEditor editor(gw::GenericModelEditor::kAddButton, model_);
        delete editor.createLayout(panel_, grid_);
        add = editor.button(gw::GenericModelEditor::Add);
    }
    click(add);
    EXPECT_EQ(model_.rowCount(), 3);
}

TEST_F(GenericModelEditorTest, HeaderSortDisablesMoving)
{
    ListEditor editor(kAllButtons, model_);
    panel_->SetSizer(editor.createLayout(panel_, grid_));
    zarn::Signal<int, ModelSortMode> headerSort;
    zarn::Signal<> proxyChanged;
    editor.connectHeader(headerSort, grid_);
    editor.connectSortProxy(proxyChanged);
    auto enabled = [&](gw::GenericModelEditor::Role role) { return editor.button(role)->IsEnabled(); };

    EXPECT_TRUE(enabled(gw::GenericModelEditor::Up));
    headerSort.emit(1, ModelSortMode::Descending);
    EXPECT_EQ(editor.sortColumn(), 1);
    EXPECT_FALSE(enabled(gw::GenericModelEditor::Up));
    EXPECT_FALSE(enabled(gw::GenericModelEditor::Down));
    EXPECT_TRUE(enabled(gw::GenericModelEditor::Add));
    headerSort.emit(1, ModelSortMode::None);
    EXPECT_TRUE(enabled(gw::GenericModelEditor::Down));

    editor.setAddEnabled(false);
    EXPECT_FALSE(enabled(gw::GenericModelEditor::Add));
    editor.setEnabled(false);
    for (auto role : {gw::GenericModelEditor::Remove, gw::GenericModelEditor::Up, gw::GenericModelEditor::Help})
        EXPECT_FALSE(enabled(role));

    proxyChanged.emit();
    proxyChanged.emit();
    EXPECT_EQ(editor.sortChanges, 2);

    // The header may outlive the grid: its refresh slot then does nothing.
    grid_->Destroy();
    grid_ = nullptr;
    headerSort.emit(0, ModelSortMode::Ascending);
    EXPECT_EQ(editor.sortMode(), ModelSortMode::Ascending);
}

TEST_F(GenericModelEditorTest, SortModeAttribute)
{
    ListEditor editor(kAllButtons, model_);
    panel_->SetSizer(editor.createLayout(panel_, grid_));
    zarn::Signal<int, ModelSortMode> headerSort;
    editor.connectHeader(headerSort, grid_);
    headerSort.emit(0, ModelSortMode::Descending);

    zarn::ArchiveXmlDoc writer(zarn::archiveflags::kWrite);
    {
        zarn::ArchiveElementScope element(writer, L"ge");
        editor.serializeSortMode(writer);
    }
    std::string text;
    writer.toString(text);
    EXPECT_NE(text.find("<ge sortmode=\"Descending\""), std::string::npos) << text;

    ListEditor restored(kAllButtons, model_);
    panel_->GetSizer()->Add(restored.createLayout(panel_, new wxPanel(panel_)));
    zarn::ArchiveXmlDoc reader(zarn::archiveflags::kRead);
    reader.parse(text);
    zarn::ArchiveElementScope element(reader, L"ge");
    EXPECT_TRUE(restored.serializeSortMode(reader));
    EXPECT_EQ(restored.sortMode(), ModelSortMode::Descending);
    EXPECT_FALSE(restored.button(gw::GenericModelEditor::Up)->IsEnabled());
}
