#pragma once
// The target of a tab that shows a plain tool window: every request goes
// to that window.

#include <wx/weakref.h>
#include <wx/window.h>

#include "panels/docked/DockedWindowTarget.h"

namespace vantic::panels {

class DockedWindowTargetWindow : public DockedWindowTarget {
public:
    explicit DockedWindowTargetWindow(wxWindow* window);

    bool isSame(const DockedWindowTarget& other) const override;
    void activate() override;
    wxWindow* window() const override;
    void handleContextMenu(wxContextMenuEvent& event) override;
    void handleDockQuery(DockQueryEvent& event) override;
    void handleDockInsert(DockInsertEvent& event) override;
    void handleNotify(NotifyDockedWindowEvent& event) override;
    void handleFlags(DockedWindowFlagsEvent& event) override;
    void show(bool visible) override;
    wxSize minSize() const override;
    wxSize maxSize() const override;
    wxPoint position() const override;
    wxRect rect() const override;
    // Negative extents take the window's best.
    void setRect(const wxRect& rect) override;
    // The window as element "window".
    void serialize(zarn::ArchiveXmlDoc& archive) override;

private:
    void handOver(wxEvent& event);

    // Not owned: the tool window dies with its own parent.
    wxWeakRef<wxWindow> window_;
};

} // namespace vantic::panels
