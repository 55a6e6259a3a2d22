#include "panels/DockPanel.h"

#include <algorithm>

#include <wx/window.h>

namespace vantic::panels {

wxDEFINE_EVENT(EVT_NOTIFY_DOCKED_WINDOW, NotifyDockedWindowEvent);

namespace {

std::vector<DockPanel*>& dockPanelRegistry()
{
    static std::vector<DockPanel*> panels;
    return panels;
}

} // namespace

void DockRootComponent::add(std::unique_ptr<DockComponent> component)
{
    if (!component)
        return;
    component->setParent(this);
    children_.push_back(std::move(component));
}

void DockRootComponent::remove(DockComponent* component)
{
    std::erase_if(children_, [component](const auto& child) { return child.get() == component; });
}

void DockRootComponent::children(std::vector<DockComponent*>& out)
{
    out.clear();
    for (const auto& child : children_)
        out.push_back(child.get());
}

DockComponent* DockRootComponent::findComponent(const wxWindow* content)
{
    if (content == nullptr)
        return nullptr;
    for (const auto& child : children_)
        if (DockComponent* found = child->findComponent(content))
            return found;
    return DockComponent::findComponent(content);
}

zarn::RCPtr<DockedWindowInfo> DockRootComponent::windowInfo(const wxWindow* content) const
{
    for (const auto& child : children_)
        if (auto info = child->windowInfo(content))
            return info;
    return {};
}

bool DockRootComponent::showWindow(wxWindow* content)
{
    DockComponent* holder = findComponent(content);
    if (holder == nullptr || holder == this)
        return false;
    if (wxWindow* window = holder->getWindow()) {
        window->Show();
        window->Raise();
    }
    return true;
}

DockPanel::DockPanel(wxWindow* parent, const wxString& name)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, name)
{
    root_.setWindow(this, this);
    dockPanelRegistry().push_back(this);
}

DockPanel::~DockPanel()
{
    std::erase(dockPanelRegistry(), this);
}

void DockPanel::setLayoutEnabled(bool on)
{
    layoutEnabled_ = on;
    if (on && layoutAllowed_)
        refreshLayout();
}

void DockPanel::refreshLayout()
{
    ++layoutRefreshes_;
    Layout();
}

const std::vector<DockPanel*>& DockPanel::registeredPanels()
{
    return dockPanelRegistry();
}

DockComponent* findDockComponent(const wxWindow* window)
{
    if (window == nullptr)
        return nullptr;
    for (DockPanel* panel : dockPanelRegistry())
        if (DockComponent* component = panel->findComponent(window))
            return component;
    return nullptr;
}

DockComponent* findDockComponentAbove(wxWindow* window)
{
    for (; window != nullptr; window = window->GetParent())
        if (DockComponent* component = findDockComponent(window))
            return component;
    return nullptr;
}

DockDocument::DockDocument(wxWindow* window)
{
    setWindow(window, nullptr);
}

DockedWindow::DockedWindow(wxWindow* content, const zarn::String& title, const zarn::gui::wx::Icon& icon,
                           int attributes)
{
    const wxSize best = content != nullptr ? content->GetBestSize() : wxDefaultSize;
    setInfo(zarn::RCPtr<DockedWindowInfo>(new DockedWindowInfo(content, title, icon, attributes, best)));
}

void DockedWindow::setInfo(zarn::RCPtr<DockedWindowInfo> info)
{
    info_ = std::move(info);
    wxWindow* content = info_ ? info_->content() : nullptr;
    setWindow(content, nullptr);
    if (content != nullptr) {
        NotifyDockedWindowEvent event(this, info_);
        event.SetEventObject(content);
        content->GetEventHandler()->ProcessEvent(event);
    }
}

zarn::RCPtr<DockedWindowInfo> DockedWindow::windowInfo(const wxWindow* content) const
{
    if (info_ && content != nullptr && info_->content() == content)
        return info_;
    return {};
}

NotifyDockedWindowEvent::NotifyDockedWindowEvent(DockComponent* dockedWindow, zarn::RCPtr<DockedWindowInfo> info)
    : wxEvent(wxID_ANY, EVT_NOTIFY_DOCKED_WINDOW), dockedWindow_(dockedWindow), info_(std::move(info))
{
}

} // namespace vantic::panels
