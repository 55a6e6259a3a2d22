#pragma once
// The dockable list of the program's undo history, "Original State" first:
// selecting a row undoes or redoes until that row's state is reached, and the
// list selects the current state whenever the history moves. One instance per
// process.

#include "panels/AppPanel.h"

namespace zarn {
class ModelSelection;
}

namespace zarn::gui::wx {
class ModelGridAuto;
}

namespace vantic::panels {

class UndoHistoryPanel : public AppPanel {
public:
    explicit UndoHistoryPanel(wxWindow* parent);
    ~UndoHistoryPanel() override;

    // The one panel, or null while there is none.
    static UndoHistoryPanel* instance() noexcept;

    void SetFocus() override;
    // Moves the history to the first selected row; nothing when none is.
    void onSelect(const zarn::ModelSelection& selection);

    zarn::gui::wx::ModelGridAuto& grid() const noexcept { return *grid_; }

protected:
    // Wide enough for the steps' names shown so far, up to a limit: the
    // dock opens at this width.
    wxSize DoGetBestSize() const override;

private:
    zarn::gui::wx::ModelGridAuto* grid_ = nullptr;
};

// The first call makes the panel; later calls return it, moved to the new
// parent when the parent differs.
UndoHistoryPanel* createUndoHistoryPanel(wxWindow* parent);
// Makes the dock layout able to restore the panel by its class name.
void registerUndoHistoryPanelClass();

} // namespace vantic::panels
