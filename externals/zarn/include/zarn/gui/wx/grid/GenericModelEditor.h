#pragma once
// The ready-made list editor of dialogs, tabs and panels: a model-bound grid
// with an optional column header and sorting proxy, type-to-find, and a row
// or column of Add, Remove, Up, Down and help buttons. Not a window: the
// owner keeps it as a member, calls createGrid, adds the returned sizer to
// its layout and gives it a model. Its state (column widths and sort order)
// persists as a small XML text.

#include <array>
#include <memory>

#include <wx/sizer.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/grid/GridCellRenderer.h"
#include "zarn/gui/wx/grid/GridKbdFindController.h"
#include "zarn/gui/wx/grid/TaggedGridColumnWidths.h"
#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/model/ModelEditorHost.h"
#include "zarn/model/ModelSelection.h"

class wxWindow;

namespace zarn {
class Archive;
class Model;
class ModelEditorFactory;
class ModelProxySort;
class SettingsPropertyLambda;
} // namespace zarn

namespace zarn::gui::wx {

class AbstractModelGrid;
class Button;
class HeaderView;

class GenericModelEditor : public GuardedObject {
public:
    // Option bits of createGrid.
    enum : int {
        kAddButton = 0x1,
        kRemoveButton = 0x2,
        kUpButton = 0x4,
        kDownButton = 0x8,
        // Not connected: the owner connects it.
        kHelpButton = 0x10,
        kColumnHeader = 0x20,
        kSortProxy = 0x40,
        kTypeToFind = 0x80,
        // onRemove removes the selected rows through the model.
        kRemovesRows = 0x100,
        // onAdd adds a row through the model.
        kAddsRows = 0x200,
        kResizableColumns = 0x400,
        // Typing opens the cell editor instead of finding a row.
        kTypingEdits = 0x800,
        // Buttons in a row under the grid, at the right.
        kButtonsBelow = 0x1000,
        kStretchLastColumn = 0x2000,
        // Up and Down do nothing (the buttons are still made).
        kNoMoves = 0x4000,
        // Buttons in a row above the grid, at the left (unless below).
        kButtonsAbove = 0x8000,
        // Add, Remove, Up and Down show their label beside the icon.
        kButtonLabels = 0x10000,
    };
    enum Role { Add = 0, Remove, Up, Down, Help, RoleCount };

    GenericModelEditor();
    GenericModelEditor(const GenericModelEditor&) = delete;
    GenericModelEditor& operator=(const GenericModelEditor&) = delete;
    ~GenericModelEditor() override;

    // Makes the grid, header, proxy and buttons on the parent and returns the
    // outer sizer for the owner's layout. Called once, first.
    wxBoxSizer* createGrid(wxWindow* parent, int options);

    // Through the sort proxy when there is one.
    void setModel(Model* model);
    // The model at the bottom of the grid's chain; null without one.
    Model* baseModel() const;

    // Take effect only before createGrid, which makes the buttons.
    void setAddRemoveIcons(const Icon& add, const Icon& remove);
    void setHelpIcon(const Icon& icon);

    void setEnabled(bool on);
    void setAddEnabled(bool on);
    void setRemoveEnabled(bool on);
    void setHelpEnabled(bool on);
    // Add, Remove and help follow their switches; Up and Down also need a
    // view that no header column sorts, where moving rows means something.
    void updateButtons();

    // The grid's view selection and its base selection.
    const ModelSelection& selection() const;
    const ModelSelection& baseSelection() const;
    void setEditorFactory(ModelEditorFactory* factory);
    void closeEditor(CloseEditorAction action);
    void setCellRenderer(GridCellRendererPtr renderer);
    // Editors made with kSortProxy only.
    void sortBySecondColumn();
    void saveTaggedWidths();
    void restoreTaggedWidths();

    // Process-wide icons that editors constructed later start with.
    static void setDefaultAddRemoveIcons(const Icon& add, const Icon& remove);
    static void setDefaultUpDownIcons(const Icon& up, const Icon& down);

    // A setting under key whose value is stateText; setting it calls
    // setStateText. Holds a plain pointer: the owner keeps it no longer than
    // the editor.
    std::shared_ptr<SettingsPropertyLambda> stateSetting(const String& key);
    // Column widths and sort order as an XML text; empty when it cannot be made.
    String stateText();
    // Applies a text of stateText; a damaged text keeps what was applied before.
    void setStateText(const String& text);

    // The model work of the built-in Add and Remove.
    void addRow();
    void removeSelected();

    AbstractModelGrid* grid() const noexcept { return grid_; }
    ModelProxySort* sortProxy() const noexcept { return sortProxy_.get(); }
    HeaderView* header() const noexcept { return header_; }
    Button* button(Role role) const noexcept { return buttons_[role]; }
    wxBoxSizer* sizer() const noexcept { return sizer_; }
    wxSizer* buttonSizer() const noexcept { return buttonSizer_; }
    int options() const noexcept { return options_; }
    const TaggedGridColumnWidths& taggedWidths() const noexcept { return taggedWidths_; }

protected:
    // The buttons' operations; the built-in forms follow the options.
    virtual void onAdd();
    virtual void onRemove();
    virtual void onUp();
    virtual void onDown();

private:
    void createButtons(wxWindow* parent);
    void layoutButtons();
    void moveSelected(int offset);
    bool anyColumnSorted() const;
    void onGridSelectionChanged(const ModelSelection& selection);
    void onProxySelection(const ModelSelection& selection, const Model* model);
    void serializeState(Archive& archive);

    wxBoxSizer* sizer_ = nullptr;
    wxSizer* buttonSizer_ = nullptr;
    AbstractModelGrid* grid_ = nullptr;
    std::unique_ptr<ModelProxySort> sortProxy_;
    GridKbdFindController findController_;
    HeaderView* header_ = nullptr;
    int options_ = 0;
    std::array<Button*, RoleCount> buttons_{};
    std::array<Icon, RoleCount> icons_;
    bool enabled_ = true;
    bool addEnabled_ = true;
    bool removeEnabled_ = true;
    bool helpEnabled_ = true;
    ModelSelection savedBaseSelection_;
    TaggedGridColumnWidths taggedWidths_;
};

} // namespace zarn::gui::wx
