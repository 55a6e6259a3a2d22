#include "zarn/gui/wx/core/WindowTree.h"

#include <wx/weakref.h>
#include <wx/window.h>

#include <utility>
#include <vector>

namespace zarn::gui::wx {

void broadcast(wxWindow* root, wxEvent& event)
{
    if (root == nullptr)
        return;
    // The order is fixed before any handler runs, and held through weak
    // references: a handler may rebuild or close part of the tree.
    std::vector<wxWeakRef<wxWindow>> order;
    std::vector<std::pair<wxWindow*, bool>> stack{{root, false}};
    while (!stack.empty()) {
        auto [current, expanded] = stack.back();
        if (expanded) {
            stack.pop_back();
            order.emplace_back(current);
            continue;
        }
        stack.back().second = true;
        const wxWindowList& children = current->GetChildren();
        // Pushed last to first, so that children are visited in their order.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.emplace_back(*it, false);
    }
    for (const wxWeakRef<wxWindow>& target : order) {
        wxWindow* live = target.get();
        if (live == nullptr || live->IsBeingDeleted())
            continue;
        event.Skip(false);
        event.StopPropagation();
        live->GetEventHandler()->ProcessEvent(event);
    }
}

} // namespace zarn::gui::wx
