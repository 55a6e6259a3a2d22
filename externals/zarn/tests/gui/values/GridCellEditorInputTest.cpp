// Cell editors of a grid with type-to-find, driven through the X server as a
// person drives them: a click on a selected cell opens the editor, which then
// has the focus and every key typed; typing on a selected cell replaces its
// value; Escape after typing ends the edit without writing; with no editor
// open, typing finds rows.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <wx/frame.h>

#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/grid/GridKbdFindController.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/text/IntEdit.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/gui/wx/values/CanIdEdit.h"
#include "zarn/gui/wx/values/SpinBox.h"
#include "zarn/model/ModelEditorFactory.h"
#include "zarn/thread/MessageDelegateServer.h"

#include "zarn/testing/GridInput.h"
#include "zarn/testing/TableModel.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

constexpr int kTextColumn = 0;
constexpr int kSpinColumn = 1;
// Used by the last test alone, which cancels its edits.
constexpr int kCanIdColumn = 2;

// Column 0 edits in a text edit, column 1 in a spin box; both write what the
// user commits.
class EditorFactory : public ModelEditorFactory {
public:
    wxWindow* createEditor(wxWindow* parent, Model& model, const ModelIndex& index, const Variant&,
                           ModelEditorHost*) override
    {
        // The lambdas run after createEditor has returned, so they take the model as a pointer and
        // the index by copy. The model must outlive an open editor.
        Model* target = &model;
        if (index.column() == kTextColumn) {
            auto* edit = new TextEdit(parent, model.text(index, kDisplayRole));
            // With the old text selected, the first typed key replaces it: 34 followed by the keys
            // 7 and 8 gives 78, not 3478.
            edit->SelectAll();
            edit->valueChanged.connect(edit, [target, index](const String& text) {
                // Text that is no decimal number is written as -1, a value no test expects, so a
                // mangled edit shows up in the model checks.
                bool ok = false;
                const int number = text.toInt(&ok, 10);
                target->setValue(index, kDisplayRole, Variant(ok ? number : -1));
            });
            return edit;
        }
        // No signal of this editor is connected to the model, so it writes nothing there.
        if (index.column() == kCanIdColumn) {
            // A panel whose first child is a button, before its text field.
            return new CanIdEdit(parent, CanId(model.value(index, kDisplayRole).toInt()), CanIdEdit::Options{});
        }
        auto* box = new SpinBox(parent, 0, 999, model.value(index, kDisplayRole).toInt(), wxBORDER_THEME);
        box->selectAll();
        box->valueChanged.connect(box, [target, index](int number) {
            target->setValue(index, kDisplayRole, Variant(number));
        });
        return box;
    }
};

class GridCellEditorInputTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override
    {
        MessageDelegateServer::instance().setDispatcher(nullptr);
        frame_ = new wxFrame(nullptr, wxID_ANY, "cells", zarn::test::inputAreaFor(wxSize(420, 320)), wxSize(420, 320));
        grid_ = new ModelGridAuto(frame_, wxVSCROLL | wxHSCROLL);
        grid_->SetSize(0, 0, 400, 300);
        grid_->setSelectionMode(AbstractModelGrid::kSelectExtended);
        grid_->setModel(&model_);
        grid_->setEditorFactory(&factory_);
        find_.attach(grid_);
        ASSERT_TRUE(zarn::test::activate(*frame_));
        // Clicks are aimed at screen positions, so the viewport has to be on the screen before a
        // test sends one. After a fatal failure here GoogleTest skips the test body but still runs
        // TearDown.
        ASSERT_TRUE(zarn::test::waitUntil([&] { return grid_->viewport()->IsShownOnScreen(); }));
    }
    void TearDown() override
    {
        // The finder and the model are members of the fixture, not owned by the frame, so they are
        // unhooked while the grid still exists.
        find_.attach(nullptr);
        grid_->detachModel();
        // Destroy on a frame is deferred: wxWidgets deletes it, with the grid inside, during later
        // event handling. Draining here gets that done while the model and the factory are still
        // alive.
        frame_->Destroy();
        zarn::test::drainEvents();
        MessageDelegateServer::instance().manualDispatcher().pump();
    }
    // The cell alone selected and the grid focused, as after an earlier click.
    void selectCell(int row, int column)
    {
        // The selection has to come first: a press opens the editor on a cell that is already
        // selected. The focus goes to the viewport, where the tests expect it again once an edit
        // has ended.
        grid_->select(ModelSelection(ModelIndex(row, column)));
        ASSERT_TRUE(zarn::test::focus(*grid_->viewport()));
    }
    // Where the open editor takes its keys.
    wxWindow* editorField() const
    {
        // The spin box and the CAN identifier edit are compound controls: the grid knows the outer
        // window, while focus and text belong to a field inside. A text edit is its own field.
        // With no editor open both casts give null, and so does the function.
        if (auto* box = dynamic_cast<SpinBox*>(grid_->editor()))
            return box->edit();
        if (auto* id = dynamic_cast<CanIdEdit*>(grid_->editor()))
            return &id->edit();
        return grid_->editor();
    }
    std::string editorText() const
    {
        auto* field = dynamic_cast<TextEdit*>(editorField());
        return field != nullptr ? toUtf8(field->text()) : std::string("(no editor)");
    }

    // Declared first, so it is built before the other members and destroyed after them. Pointer
    // and keyboard focus belong to the whole display, not to one process.
    zarn::test::UiInputLock lock_;
    // The first column's values begin with different digits, 1, 3 and 5, so a typed digit matches
    // one row at most. The third column holds the numbers 18, 52 and 86, written in hex.
    zarn::test::TableModel model_{3, {{12, 12, 0x12}, {34, 34, 0x34}, {56, 56, 0x56}}};
    EditorFactory factory_;
    GridKbdFindController find_;
    wxFrame* frame_ = nullptr;
    ModelGridAuto* grid_ = nullptr;
};

struct EditorKind {
    const char* name;
    int column;
};
const EditorKind kEditorKinds[] = {{"text edit", kTextColumn}, {"spin box", kSpinColumn}};

} // namespace

TEST_F(GridCellEditorInputTest, AClickedEditorHasTheFocusAndEveryTypedKey)
{
    for (const EditorKind& kind : kEditorKinds) {
        SCOPED_TRACE(kind.name);
        selectCell(1, kind.column);
        zarn::test::clickCell(*grid_, 1, kind.column);
        ASSERT_NE(grid_->editor(), nullptr) << "a press on a selected cell opens its editor";
        EXPECT_EQ(wxWindow::FindFocus(), editorField()) << "the press leaves the focus in the editor";
        zarn::test::typeKeys("78");
        EXPECT_EQ(editorText(), "78") << "type-to-find takes none of the editor's keys";
        zarn::test::pressKey(WXK_RETURN);
        EXPECT_EQ(model_.cell(1, kind.column), 78);
        EXPECT_EQ(grid_->selection().first(), ModelIndex(1, kind.column)) << "no row was found meanwhile";
        grid_->closeEditor(CloseEditorAction::Cancel);
        zarn::test::drainEvents();
    }
}

TEST_F(GridCellEditorInputTest, TypingOnASelectedCellReplacesItsValue)
{
    grid_->setEditTriggers(grid_->editTriggers() | AbstractGrid::kEditOnTyping);
    for (const EditorKind& kind : kEditorKinds) {
        SCOPED_TRACE(kind.name);
        selectCell(0, kind.column);
        // The first key opens the editor and must also land in it. If it were lost the text would
        // be 8, and if it were appended to the old value, 1258. Type-to-find would match the 5
        // with the 56 in row 2.
        zarn::test::typeKeys("58");
        ASSERT_NE(grid_->editor(), nullptr) << "typing opens the editor";
        EXPECT_EQ(editorText(), "58") << "the first key replaces the old value, the next ones follow it";
        zarn::test::pressKey(WXK_RETURN);
        EXPECT_EQ(model_.cell(0, kind.column), 58);
        grid_->closeEditor(CloseEditorAction::Cancel);
        zarn::test::drainEvents();
    }
}

TEST_F(GridCellEditorInputTest, EscapeAfterTypingEndsTheEditAndWritesNothing)
{
    // Without type-to-find: the keys must reach the editor whatever else holds.
    find_.attach(nullptr);
    for (const EditorKind& kind : kEditorKinds) {
        SCOPED_TRACE(kind.name);
        selectCell(2, kind.column);
        zarn::test::clickCell(*grid_, 2, kind.column);
        ASSERT_NE(grid_->editor(), nullptr);
        zarn::test::typeKeys("99");
        zarn::test::pressKey(WXK_ESCAPE);
        EXPECT_EQ(grid_->editor(), nullptr) << "one Escape ends the edit";
        EXPECT_EQ(wxWindow::FindFocus(), grid_->viewport());
        EXPECT_EQ(model_.cell(2, kind.column), 56);
    }
}

TEST_F(GridCellEditorInputTest, WithNoEditorOpenTypingFindsARow)
{
    selectCell(0, kTextColumn);
    // Edit-on-typing is not added here, so the key is left to type-to-find. The selection starts
    // on 12 in row 0 and has to move to the 56.
    zarn::test::typeKeys("5");
    EXPECT_EQ(grid_->editor(), nullptr);
    ASSERT_FALSE(grid_->selection().isEmpty());
    EXPECT_EQ(grid_->selection().first().row(), 2) << "the row whose text begins with 5";
}

// However the editor opens, from a key or from the mouse, it takes the
// keyboard at once: End goes to the end of the text and the letters typed
// then follow it.
TEST_F(GridCellEditorInputTest, AnEditorOpenedByKeyOrDoubleClickTakesTheKeyboard)
{
    // This replaces the whole set of triggers, where the typing test adds to it, so a single press
    // or a typed letter is not among the ways to open the editor.
    grid_->setEditTriggers(AbstractGrid::kEditOnKey | AbstractGrid::kEditOnDoubleClick);
    struct Opening {
        const char* name;
        std::function<void(int row, int column)> open;
    };
    const Opening openings[] = {
        {"F2", [](int, int) { zarn::test::pressKey(WXK_F2); }},
        {"Return", [](int, int) { zarn::test::pressKey(WXK_RETURN); }},
        {"double click",
         [this](int row, int column) {
             wxUIActionSimulator sim;
             // A failed ASSERT leaves just this lambda; the check for an open editor after the
             // call then ends the test.
             ASSERT_TRUE(zarn::test::movePointer(sim, zarn::test::cellOnScreen(*grid_, row, column)));
             sim.MouseDblClick();
             ASSERT_TRUE(zarn::test::waitUntil([&] { return grid_->editor() != nullptr; }));
             zarn::test::drainEvents();
         }},
    };
    const EditorKind kinds[] = {kEditorKinds[0], kEditorKinds[1], {"CAN identifier edit", kCanIdColumn}};
    for (const Opening& opening : openings)
        for (const EditorKind& kind : kinds) {
            SCOPED_TRACE(std::string(opening.name) + ", " + kind.name);
            const int value = model_.cell(0, kind.column);
            selectCell(0, kind.column);
            opening.open(0, kind.column);
            ASSERT_NE(grid_->editor(), nullptr) << "the editor opens";
            EXPECT_TRUE(zarn::test::waitUntil([&] { return wxWindow::FindFocus() == editorField(); }))
                << "the editor's text field has the focus";
            // The text as opened is the baseline, so the test need not know how each editor
            // formats its value. In the text edit 12 becomes 127, which the spin box range of 0 to
            // 999 also admits.
            const std::string opened = editorText();
            // End also drops the selection made on opening; if that stayed, the 7 would replace
            // the text.
            zarn::test::pressKey(WXK_END);
            zarn::test::typeKeys("7");
            EXPECT_EQ(editorText(), opened + "7") << "End and the typed key reached the editor";
            zarn::test::pressKey(WXK_ESCAPE);
            grid_->closeEditor(CloseEditorAction::Cancel);
            EXPECT_EQ(model_.cell(0, kind.column), value);
            zarn::test::drainEvents();
        }
}
