#pragma once
// One node of a dock layout: a splitter dividing an area in two, a docked
// window holding tool windows as tabs, the document holding the main tab
// strip, or the dock panel at the root. Parents own their children through
// reference-counted guarded pointers; every other link is a guarded pointer
// that reads as empty once its object is gone. The node keeps its rectangle
// and size rules, its state in the layout and the states it returns to.

#include <cstdint>
#include <vector>

#include "panels/docking/DockLayout.h"
#include "panels/docking/DockPosition.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/base/String.h"
#include "zarn/domain/EnumNameTables.h"

class wxRect;
class wxWindow;

namespace zarn {
class ArchiveXmlDoc;
}
namespace zarn::gui::wx {
class Icon;
}

namespace vantic::panels {

class DockComponent;
class DockedWindow;
class DockedWindowInfo;
class DockedWindowTabs;
class DockedWindowTarget;
class DockPalette;
class DockPanel;
class DockPanelHost;
class IDragDockSource;
class MainDockPanel;

using DockState = zarn::DockState;
using DockComponentPtr = zarn::RefCountedGuardedPtr<DockComponent>;

class DockComponent : public zarn::RefCountedGuardedObject {
public:
    DockComponent() = default;
    DockComponent(const DockComponent&) = delete;
    DockComponent& operator=(const DockComponent&) = delete;
    ~DockComponent() override;

    // The colours of the docked windows' tab strips, one set for the program.
    static const DockPalette& palette();

    // The direct children, replacing what the list held.
    virtual void children(std::vector<DockComponent*>& out) = 0;
    virtual void serialize(zarn::ArchiveXmlDoc& archive) = 0;
    // After every archive pass, on the root; containers pass it down.
    virtual void restoreAfterLoad(zarn::ArchiveXmlDoc& archive) = 0;
    virtual void updateSizeHints() = 0;
    virtual void layout() = 0;
    // Stores both axes, truncated toward zero; mode 0 follows a window or
    // sizer resize, mode 2 a moved sash (containers only).
    virtual void setRect(double x, double y, double width, double height, int mode);
    virtual DockedWindow* asDockedWindow();
    virtual void panelChanged(DockPanel* oldPanel, DockPanel* newPanel) = 0;
    virtual void updateFlags() = 0;
    virtual void setChild(const DockComponentPtr& child) = 0;
    virtual void replaceChild(DockComponent* old, const DockComponentPtr& replacement) = 0;
    virtual bool acceptsDock(DockPosition position, IDragDockSource* source, wxRect& rectOut) = 0;
    virtual bool dock(IDragDockSource* source, DockPosition position) = 0;
    virtual void stateChanged(DockState newState, DockState oldState);
    virtual void pruneEmpty();
    virtual void collectWindowInfos(DockedWindowTabs& tabs) = 0;
    // This component when the point lies in its rectangle and it is not the
    // excluded one.
    virtual DockComponent* hitTest(int x, int y, const DockComponent* excluded);
    virtual zarn::String title() const;
    // Fills out with the component's icon; the base leaves it empty.
    virtual void icon(zarn::gui::wx::Icon& out) const;
    virtual void show(bool visible) = 0;
    virtual void activate() = 0;
    virtual bool activateWindow(wxWindow* window);
    virtual bool activateInfo(DockedWindowInfo* info);
    virtual bool isEmpty() const;
    virtual void setInfoTitle(DockedWindowInfo* info, const zarn::String& title);
    virtual DockedWindowInfo* findInfoByWindow(const wxWindow* window);
    virtual DockComponent* findComponentByInfo(const DockedWindowInfo* info);
    virtual DockComponent* findComponentByWindow(const wxWindow* window);
    virtual DockComponent* findComponentByTarget(const DockedWindowTarget* target);
    // Replaces the parent link when it differs.
    virtual void setParent(DockComponent* parent);
    virtual int orientation() const;
    virtual int indexOf(const DockComponent* child) const;
    virtual void setShowTitleBar(bool on);
    virtual void setShowBorder(bool on);
    virtual bool getShowTitleBar() const;
    virtual bool getShowBorder() const;
    virtual void raise();
    virtual wxWindow* getPanel();
    virtual void setPlacedFlag(bool on);
    virtual bool getPlacedFlag() const;
    virtual DockedWindowInfo* findInfoByTitle(const zarn::String& title);
    virtual void* getExtra();
    virtual void setFrameFlag(bool on);

    // The dock panel this component is, and its services; none for others.
    virtual DockPanel* asDockPanel();
    virtual DockPanelHost* panelHost();

    DockComponent* parent() const noexcept { return parent_.get(); }
    // The dock panel in whose window the component's windows live, or null.
    DockPanel* getHostPanel() const;
    DockComponent* hostComponent() const noexcept { return hostPanel_.get(); }
    // That panel's services, or null.
    DockPanelHost* host() const;
    // Points the link at the panel and reports the move (also when it stays).
    void setHostPanel(DockComponent* panel);
    // The host panel's main dock panel while the panel lives, else null.
    MainDockPanel* getMainDockPanel() const;
    // The side of the document on which the component sits, relative to
    // their nearest common ancestor; None when it cannot be told.
    DockPosition dockSideOf(const DockComponent* component) const;

    DockLayout& dockLayout() noexcept { return layout_; }
    const DockLayout& dockLayout() const noexcept { return layout_; }

    DockState state() const noexcept { return state_; }
    DockState previousState() const noexcept { return previousState_; }
    // The last state that was not Dragging.
    DockState lastState() const noexcept { return lastState_; }
    // Nothing for the same state. Leaving Dragging or Hidden keeps the
    // previous state; leaving AutoHide remembers Docked.
    void setState(DockState state);
    void hideComponent();
    // Shown again, a hidden component also takes back its previous state.
    void showComponent(bool on);
    void rememberAutoHideSize() noexcept;
    bool containsPoint(int x, int y) const noexcept;
    // The parent's replaceChild with an empty pointer for the child.
    void removeChild(DockComponent* child);
    bool frameFlag() const noexcept { return frameFlag_; }

    // The common part of every component's archive: element "size" and the
    // attributes "state" and "unhidden".
    void serializeBase(zarn::ArchiveXmlDoc& archive);

private:
    zarn::GuardedPtr<DockComponent> parent_;
    // The panel's own component part.
    zarn::GuardedPtr<DockComponent> hostPanel_;
    DockLayout layout_;
    DockState state_ = DockState::Docked;
    DockState previousState_ = DockState::Docked;
    DockState lastState_ = DockState::Docked;
    bool placedFlag_ = false;
    bool frameFlag_ = false;
};

// Archives one owned child as element "component" with its "class". Reading
// makes the component by class name, links it to parent and host and lets it
// read itself; an unknown name leaves the link empty. A failure while
// reading goes to the archive's warning signal as "Failed to read
// component: %1", the component is left out and the answer is false.
bool serializeDockComponent(zarn::ArchiveXmlDoc& archive, DockComponentPtr& child, DockComponent* host,
                            DockComponent* parent);

// Components nested deeper than this in a layout file are left out.
inline constexpr int kDockMaxNesting = 64;

// Whether a layout is being read: the tree is laid out once it is whole.
bool dockLayoutBeingRead() noexcept;

} // namespace vantic::panels
