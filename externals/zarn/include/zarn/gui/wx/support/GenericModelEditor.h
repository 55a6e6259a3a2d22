#pragma once
// The wiring of the generic model editor: its buttons (Add, Remove, Up, Down,
// help) laid out beside, below or above the grid, their clicks connected to
// the editor's operations, and the sort state of the grid's header, which
// decides whether rows may be moved and is kept as the attribute "sortmode".

#include <array>

#include <wx/sizer.h>

#include "zarn/domain/EnumNameTables.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"

class wxButton;
class wxWindow;

namespace zarn {
class Archive;
}

namespace zarn::gui::wx {

class BoxSizer;

class GenericModelEditor : public zarn::GuardedObject {
public:
    // Style flags.
    enum : unsigned {
        kAddButton = 0x1,
        kRemoveButton = 0x2,
        kUpButton = 0x4,
        kDownButton = 0x8,
        kHelpButton = 0x10,
        // Buttons in a row under the grid, at the right.
        kButtonsBelow = 0x1000,
        // Buttons in a row above the grid, at the left.
        kButtonsAbove = 0x8000,
        // Buttons show their label even when they have an icon.
        kButtonLabels = 0x10000,
    };
    enum Role { Add = 0, Remove, Up, Down, Help, RoleCount };

    // gap: between the buttons beside the grid; -1 for the standard spacing.
    explicit GenericModelEditor(unsigned options, int gap = -1);
    GenericModelEditor(const GenericModelEditor&) = delete;
    GenericModelEditor& operator=(const GenericModelEditor&) = delete;
    ~GenericModelEditor() override;

    // Creates the buttons the options ask for on the parent, lays them out with
    // the grid and returns the outer sizer (the caller sets it on the parent).
    wxBoxSizer* createLayout(wxWindow* parent, wxWindow* grid);

    // The header's sort requests update the buttons and refresh the grid.
    void connectHeader(const Signal<int, ModelSortMode>& headerSort, wxWindow* grid);
    // The sort proxy's changes reach onSortChanged.
    void connectSortProxy(const Signal<>& proxyChanged);

    // Add, Remove and help follow the permissions; Up and Down also need an
    // unsorted view, where moving rows means something.
    void updateButtons();

    void setEnabled(bool on);
    void setAddEnabled(bool on);
    void setRemoveEnabled(bool on);
    void setHelpEnabled(bool on);

    ModelSortMode sortMode() const noexcept { return sortMode_; }
    int sortColumn() const noexcept { return sortColumn_; }
    // Transfers the sort mode as the attribute "sortmode"; true when present.
    bool serializeSortMode(Archive& archive);

    wxButton* button(Role role) const { return buttons_[role]; }
    unsigned options() const noexcept { return options_; }

protected:
    // The operations behind the buttons; the owner gives them their model work.
    virtual void onAdd() {}
    virtual void onRemove() {}
    virtual void onUp() {}
    virtual void onDown() {}
    virtual void onSortChanged() {}
    virtual void onHeaderSort(int column, ModelSortMode mode);

private:
    void createButtons(wxWindow* parent);
    void addButtons(wxSizer* sizer);
    wxSizer* buttonsBelow();
    wxSizer* buttonsAbove();
    wxSizer* buttonsBeside();

    unsigned options_;
    int gap_;
    std::array<wxButton*, RoleCount> buttons_{};
    BoxSizer* besideSizer_ = nullptr;
    bool enabled_ = true;
    bool addEnabled_ = true;
    bool removeEnabled_ = true;
    bool helpEnabled_ = true;
    int sortColumn_ = -1;
    ModelSortMode sortMode_ = ModelSortMode::None;
};

} // namespace zarn::gui::wx
