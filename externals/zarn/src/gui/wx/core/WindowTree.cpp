#include "zarn/gui/wx/core/WindowTree.h"

#include <wx/app.h>
#include <wx/panel.h>
#include <wx/weakref.h>
#include <wx/window.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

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

void refreshKeyboardOrder(wxWindow& root)
{
#ifdef __WXGTK__
    std::vector<wxWindow*> stack{&root};
    while (!stack.empty()) {
        wxWindow* window = stack.back();
        stack.pop_back();
        window->m_dirtyTabOrder = true;
        bool childTakesKeys = false;
        for (wxWindow* child : window->GetChildren()) {
            if (child->IsTopLevel())
                continue;
            stack.push_back(child);
            childTakesKeys = childTakesKeys || child->CanAcceptFocusFromKeyboard();
        }
        // A panel whose children could not take the keyboard when it was
        // last counted took it itself; now they can, Tab goes into them. A
        // window that asks for every key is a control, not a container.
        if (childTakesKeys && dynamic_cast<wxPanel*>(window) != nullptr && !window->HasFlag(wxWANTS_CHARS) &&
            window->GetHandle() != nullptr &&
            gtk_widget_get_can_focus(window->GetHandle()) && !window->HasFocus())
            window->SetCanFocus(false);
    }
    for (wxWindow* parent = root.GetParent(); parent != nullptr && !root.IsTopLevel(); parent = parent->GetParent()) {
        parent->m_dirtyTabOrder = true;
        if (parent->IsTopLevel())
            break;
    }
    wxWakeUpIdle();
#else
    (void)root;
#endif
}

} // namespace zarn::gui::wx
