#pragma once
// The docking surface's base: a panel that registers itself process-wide,
// owns the root of its dock components and lays them out when allowed.
// findDockComponent asks every registered panel which component holds a window.

#include <memory>
#include <vector>

#include <wx/event.h>
#include <wx/panel.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"
#include "zarn/gui/wx/support/DockComponent.h"

namespace vantic::panels {

// The top of a panel's components: it holds the docked components, in the
// order they were docked.
class DockRootComponent : public DockComponent {
public:
    void add(std::unique_ptr<DockComponent> component);
    // Removes and destroys the component.
    void remove(DockComponent* component);
    const std::vector<std::unique_ptr<DockComponent>>& children() const noexcept { return children_; }
    void children(std::vector<DockComponent*>& out) override;

    DockComponent* findComponent(const wxWindow* content) override;
    zarn::RCPtr<DockedWindowInfo> windowInfo(const wxWindow* content) const override;
    // Brings the content window forward when a component holds it.
    bool showWindow(wxWindow* content);

private:
    std::vector<std::unique_ptr<DockComponent>> children_;
};

class DockPanel : public wxPanel, public zarn::GuardedObject {
public:
    DockPanel(wxWindow* parent, const wxString& name);
    ~DockPanel() override;

    DockRootComponent& root() noexcept { return root_; }
    // The component holding the window, or null.
    DockComponent* findComponent(const wxWindow* window) { return root_.findComponent(window); }

    // Off while a workspace loads; turning it on again lays out at once.
    void setLayoutEnabled(bool on);
    bool layoutEnabled() const noexcept { return layoutEnabled_; }
    void setLayoutAllowed(bool on) noexcept { layoutAllowed_ = on; }
    bool layoutAllowed() const noexcept { return layoutAllowed_; }
    void refreshLayout();
    int layoutRefreshCount() const noexcept { return layoutRefreshes_; }

    // The panels alive, in the order they were made.
    static const std::vector<DockPanel*>& registeredPanels();

private:
    DockRootComponent root_;
    bool layoutEnabled_ = true;
    bool layoutAllowed_ = true;
    int layoutRefreshes_ = 0;
};

// The first component of the registered panels that holds the window; null
// when none does.
DockComponent* findDockComponent(const wxWindow* window);
// The same for the window or the nearest of its parents that has one.
DockComponent* findDockComponentAbove(wxWindow* window);

// A component holding one window as it is (the main document).
class DockDocument : public DockComponent {
public:
    explicit DockDocument(wxWindow* window);
};

// A tool window's holder: its content and the record of its title and icon.
// The record goes to the content window as a NotifyDockedWindowEvent.
class DockedWindow : public DockComponent {
public:
    DockedWindow(wxWindow* content, const zarn::String& title, const zarn::gui::wx::Icon& icon, int attributes);

    void setInfo(zarn::RCPtr<DockedWindowInfo> info);
    const zarn::RCPtr<DockedWindowInfo>& info() const noexcept { return info_; }

    zarn::RCPtr<DockedWindowInfo> windowInfo(const wxWindow* content) const override;

private:
    zarn::RCPtr<DockedWindowInfo> info_;
};

// A docked window announces its content window and record.
class NotifyDockedWindowEvent : public wxEvent {
public:
    NotifyDockedWindowEvent(DockComponent* dockedWindow = nullptr, zarn::RCPtr<DockedWindowInfo> info = {});
    wxEvent* Clone() const override { return new NotifyDockedWindowEvent(*this); }

    DockComponent* dockedWindow() const noexcept { return dockedWindow_; }
    const zarn::RCPtr<DockedWindowInfo>& info() const noexcept { return info_; }

private:
    DockComponent* dockedWindow_ = nullptr;
    zarn::RCPtr<DockedWindowInfo> info_;
};

wxDECLARE_EVENT(EVT_NOTIFY_DOCKED_WINDOW, NotifyDockedWindowEvent);

} // namespace vantic::panels
