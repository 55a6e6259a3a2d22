#pragma once
// The dock component that holds the main tab strip in the middle of the
// main dock panel: one window, not owned, given back to the parent it came
// from when the component goes. A main dock panel has at most one.

#include <wx/weakref.h>
#include <wx/window.h>

#include "panels/docking/DockComponent.h"

namespace vantic::panels {

class DockDocument : public DockComponent {
public:
    // Without a window: what a layout reads into.
    DockDocument();
    explicit DockDocument(wxWindow* window);
    ~DockDocument() override;

    // Takes the window (priority 1) and becomes its main dock panel's document.
    void setWindow(wxWindow* window);
    wxWindow* window() const { return window_.get(); }

    void children(std::vector<DockComponent*>& out) override;
    void serialize(zarn::ArchiveXmlDoc& archive) override;
    void restoreAfterLoad(zarn::ArchiveXmlDoc& archive) override;
    void updateSizeHints() override;
    void layout() override;
    void panelChanged(DockPanel* oldPanel, DockPanel* newPanel) override;
    void updateFlags() override;
    void setChild(const DockComponentPtr& child) override;
    void replaceChild(DockComponent* old, const DockComponentPtr& replacement) override;
    bool acceptsDock(DockPosition position, IDragDockSource* source, wxRect& rectOut) override;
    bool dock(IDragDockSource* source, DockPosition position) override;
    void collectWindowInfos(DockedWindowTabs& tabs) override;
    void show(bool visible) override;
    void activate() override;
    DockComponent* findComponentByInfo(const DockedWindowInfo* info) override;
    DockComponent* findComponentByWindow(const wxWindow* window) override;

private:
    void becomeDocument();

    wxWeakRef<wxWindow> window_;
    wxWeakRef<wxWindow> homeParent_;
};

} // namespace vantic::panels
