#pragma once
// zarn::gui::wx::PropertyGrid: a property model as a two-column tree table,
// names left and values right. Values are edited in place; while an editor is
// open, Page Up and Page Down carry the edit to the neighbouring row and
// Enter commits once the editor has seen the key.

#include <memory>

#include "zarn/base/Signal.h"
#include "zarn/gui/wx/grid/AbstractTreeGrid.h"
#include "zarn/model/ModelProxyHide.h"

namespace zarn::gui::wx {

class PropertyGrid : public TreeGrid {
public:
    explicit PropertyGrid(wxWindow* parent);
    ~PropertyGrid() override;

    // Closes the open editor with its value kept and focuses the grid.
    Signal<> editingDone;
    ModelProxyHide hideProxy;

    // Moves the current row by delta, takes the focus and edits the new row's
    // value; false when there is no row to go to.
    bool moveEditingRow(int delta);
    // Whether the application-wide key hook is in place (while editing).
    bool keyHookInstalled() const noexcept;

    // AbstractModelGrid: the name column fits the names shown.
    void relayoutModel() override;

    // AbstractGrid.
    void startEditing(int focus) override;
    // Every focused editor, whether a key or the mouse opened it, takes the
    // key hook, so that Enter commits and closes it.
    wxWindow* editCell(int row, int column, bool focus) override;
    void closeEditor(CloseEditorAction action) override;
    void onKeyDown(wxKeyEvent& event) override;
    void SetFocus() override;

protected:
    void onNavigationKey(wxNavigationKeyEvent& event) override;
    void drawIndentBackground(wxDC& dc, const wxRect& rect, const wxColour& background) override;

private:
    class KeyHook;
    void selectFirstRowIfNone();
    // At least its usual width, wider where a name needs it.
    void fitNameColumn();
    void installKeyHook();
    void removeKeyHook();
    // Tab forward opens the editor, Shift+Tab closes it; true when consumed.
    bool navigate(bool forward);

    std::unique_ptr<KeyHook> keyHook_;
};

} // namespace zarn::gui::wx
