#pragma once
// The dock panel of the main window: the root of its layout and the one
// object that docks. Every dock request of a component of its tree ends in
// its dockSource. It keeps the document component, announces layout
// changes and takes docking drags.

#include <functional>
#include <vector>

#include "panels/docking/DockPanel.h"
#include "zarn/base/Signal.h"
#include "zarn/gui/wx/drag/IDragHandler.h"

namespace vantic::panels {

class MainDockPanel : public DockPanel, public zarn::gui::wx::IDragHandler {
public:
    MainDockPanel(wxWindow* parent, const wxString& name);
    ~MainDockPanel() override;

    // The window the docked windows and the document live in.
    virtual wxWindow* contentWindow() = 0;
    wxWindow* window() override { return contentWindow(); }
    // The area the sizer adapter lays out, on screen and in client coordinates.
    virtual wxRect dockAreaScreenRect();
    virtual wxRect dockAreaRect();
    // Docks an existing component at the target (the panel itself when
    // none), as if it had been dragged there.
    virtual bool dockComponent(const DockComponentPtr& component, DockPosition position,
                               DockComponent* target = nullptr);
    virtual bool dockSource(IDragDockSource* source, DockComponent* target, DockPosition position) = 0;
    virtual bool setAutoHide(DockComponent* component, bool on, bool resetState);
    virtual void closeAutoHidePopup(bool slide);
    virtual void removeFromAutoHide(DockComponent* component);
    virtual bool isAutoHidden(const DockComponent* component) const;
    virtual void restoreAutoHidden(zarn::ArchiveXmlDoc& archive, DockComponent* component);
    virtual bool isAutoHidePopupOf(const DockComponent* component) const;
    virtual void startAutoHideTimer(int milliseconds);
    virtual void onSize(wxSizeEvent& event);
    // The frame that follows the pointer while a tool window is dragged.
    wxWindow* makeCaptionDragFrame(const zarn::String& title, const zarn::gui::wx::Icon& icon);

    void notifyLayoutChanged() override;
    bool dock(IDragDockSource* source, DockPosition position) override;
    void pruneEmpty() override;
    void serialize(zarn::ArchiveXmlDoc& archive) override;

    DockComponent* document() const noexcept { return document_.get(); }
    void setDocument(DockComponent* document) { document_ = document; }
    const std::vector<DockComponentPtr>& panels() const noexcept { return panels_; }

    // A tool window a layout must never lose: after a layout is read, one
    // that lives but sits in no component of the tree is docked at home.
    void addToolWindowHome(std::function<wxWindow*()> window, std::function<void(wxWindow&)> dockAtHome);
    void redockLeftOutToolWindows();

    zarn::Signal<> layoutChanged;

private:
    struct ToolWindowHome {
        std::function<wxWindow*()> window;
        std::function<void(wxWindow&)> dockAtHome;
    };

    zarn::GuardedPtr<DockComponent> document_;
    std::vector<DockComponentPtr> panels_;
    std::vector<ToolWindowHome> homes_;
};

} // namespace vantic::panels
