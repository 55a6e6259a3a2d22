#pragma once
// The sizer of a dock panel: wxWidgets asks it for the content's minimum
// size and hands it the area, which the content gets as its rectangle
// (relative to the window the sizer lays out).

#include <wx/sizer.h>

#include "panels/docking/DockComponent.h"

namespace vantic::panels {

class DockWxSizerAdapter : public wxSizer {
public:
    DockWxSizerAdapter() = default;

    // Empties the sizer without deleting windows, then lays out the component.
    void setComponent(const DockComponentPtr& component);
    DockComponent* component() const noexcept { return component_.get(); }

    wxSize CalcMin() override;
    void RepositionChildren(const wxSize& minSize) override;
    // The adapter holds no sizer items: to the sizer around it the docking
    // area is always there.
    bool AreAnyItemsShown() const override { return true; }

private:
    DockComponentPtr component_;
};

} // namespace vantic::panels
