#include "panels/docking/DockAutoHideStrip.h"

#include <algorithm>

#include "panels/docked/DockedWindow.h"
#include "panels/docking/MainDockPanelDocking.h"

namespace vantic::panels {

DockAutoHideStrip::DockAutoHideStrip(MainDockPanelDocking* owner, DockPosition side)
    : wxPanel(owner, wxID_ANY, wxDefaultPosition, wxSize(0, 0), wxNO_BORDER, "DockAutoHideStrip"), side_(side)
{
    SetMinSize(wxSize(0, 0));
}

void DockAutoHideStrip::add(DockComponent* component)
{
    DockedWindow* docked = component != nullptr ? component->asDockedWindow() : nullptr;
    if (docked == nullptr || contains(docked))
        return;
    groups_.emplace_back(docked);
    Refresh();
}

void DockAutoHideStrip::remove(const DockComponent* component)
{
    std::erase_if(groups_, [component](const zarn::GuardedPtr<DockedWindow>& group) {
        return !group || group.get() == component;
    });
    Refresh();
}

void DockAutoHideStrip::clear()
{
    groups_.clear();
    Refresh();
}

bool DockAutoHideStrip::contains(const DockComponent* component) const
{
    return component != nullptr &&
           std::any_of(groups_.begin(), groups_.end(),
                       [component](const zarn::GuardedPtr<DockedWindow>& group) { return group.get() == component; });
}

int DockAutoHideStrip::visibleTabCount() const
{
    int count = 0;
    for (const zarn::GuardedPtr<DockedWindow>& group : groups_)
        if (const DockedWindow* docked = group.get())
            count += docked->tabs().visibleCount();
    return count;
}

DockedWindow* DockAutoHideStrip::findDockedWindowOf(const wxWindow* window) const
{
    for (const zarn::GuardedPtr<DockedWindow>& group : groups_)
        if (DockedWindow* docked = group.get(); docked != nullptr && docked->findInfoByWindow(window) != nullptr)
            return docked;
    return nullptr;
}

} // namespace vantic::panels
