#pragma once
// The tabs of one docked window in tab order, with the one active tab. The
// active tab is never hidden: activating a tab clears its hidden flag.

#include <memory>
#include <vector>

#include <wx/gdicmn.h>

#include "panels/docked/DockedWindowInfo.h"
#include "zarn/base/Signal.h"

class wxWindow;

namespace zarn {
class ArchiveXmlDoc;
}

namespace vantic::panels {

struct DockLayout;

// The minimum, maximum and best extents into both axes of the layout.
void setSizeRules(DockLayout& layout, const wxSize& min, const wxSize& max, const wxSize& best);

class DockedWindowTabs {
public:
    using ActiveChanged = zarn::Signal<DockedWindowInfo*, DockedWindowInfo*>;

    DockedWindowTabs();
    DockedWindowTabs(const DockedWindowTabs&) = delete;
    DockedWindowTabs& operator=(const DockedWindowTabs&) = delete;

    const std::vector<DockedWindowInfoPtr>& tabs() const noexcept { return tabs_; }
    const DockedWindowInfoPtr& active() const noexcept { return active_; }
    // Emitted with the old and the new active tab.
    ActiveChanged& activeChanged() const noexcept { return *activeChanged_; }

    // Appends and makes it active.
    void addTab(const DockedWindowInfoPtr& info);
    void setActive(const DockedWindowInfoPtr& info);
    // False, nothing changed, for a tab that is not in the list.
    bool activate(const DockedWindowInfo* info);
    bool activateWindow(const wxWindow* window);
    void hideTab(const DockedWindowInfo* info);
    void removeTab(const DockedWindowInfo* info);
    // The first visible tab after info, else the last visible one before it.
    DockedWindowInfoPtr nextVisible(const DockedWindowInfo* info) const;
    int visibleCount() const noexcept;
    bool allHidden() const noexcept { return visibleCount() == 0; }
    bool contains(const DockedWindowInfo* info) const noexcept;
    // Hands every tab to other, after the ones it holds; this list ends empty.
    void moveAllTo(DockedWindowTabs& other);
    // The tabs' size rules into the layout's axes.
    void updateLayout(DockLayout& layout) const;
    wxSize largestMin() const;
    wxSize smallestMax() const;
    wxSize largestBest() const;

    void serialize(zarn::ArchiveXmlDoc& archive);

private:
    DockedWindowInfoPtr find(const DockedWindowInfo* info) const;

    std::vector<DockedWindowInfoPtr> tabs_;
    DockedWindowInfoPtr active_;
    std::shared_ptr<ActiveChanged> activeChanged_;
};

} // namespace vantic::panels
