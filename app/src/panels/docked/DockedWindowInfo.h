#pragma once
// One tab of a docked window: the tool window, the target through which the
// framework reaches it, its title, icon, attribute flags, preferred size and
// the buttons it adds to the caption. Shared by the tab list, the tab strip
// and pending events.

#include <cstdint>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "panels/docking/DockLayout.h"
#include "panels/docked/DockedWindowTarget.h"
#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/icons/Icon.h"

namespace vantic::panels {

class DockButton;

// Closing the tab hides it instead of removing it.
inline constexpr uint32_t kDockedWindowNonDestructiveClose = 1;

class DockedWindowInfo : public zarn::thread::RCObjectBase {
public:
    // Without target: what a layout reads into.
    DockedWindowInfo();
    // A window gets a target of its own.
    DockedWindowInfo(wxWindow* window, const zarn::String& title, const zarn::gui::wx::Icon& icon,
                     uint32_t attributes, const wxSize& bestSize);
    ~DockedWindowInfo() override;

    wxWindow* window() const;
    const zarn::RCPtr<DockedWindowTarget>& target() const noexcept { return target_; }
    void setTarget(zarn::RCPtr<DockedWindowTarget> target);
    const zarn::String& title() const noexcept { return title_; }
    void setTitle(const zarn::String& title) { title_ = title; }
    const zarn::gui::wx::Icon& icon() const noexcept { return icon_; }
    void setIcon(const zarn::gui::wx::Icon& icon) { icon_ = icon; }
    uint32_t attributes() const noexcept { return attributes_; }
    void setAttributes(uint32_t attributes) noexcept { attributes_ = attributes; }
    bool hidden() const noexcept { return hidden_; }
    void setHidden(bool hidden) noexcept { hidden_ = hidden; }
    const wxSize& bestSize() const noexcept { return bestSize_; }
    void setBestSize(const wxSize& size) { bestSize_ = size; }
    std::vector<zarn::RCPtr<DockButton>>& captionButtons() noexcept { return captionButtons_; }
    const std::vector<zarn::RCPtr<DockButton>>& captionButtons() const noexcept { return captionButtons_; }

    // The target's values; (0, 0) without target.
    wxSize minSize() const;
    wxSize maxSize() const;
    wxPoint position() const;
    // Moves the target; true when its rectangle changed.
    bool moveTarget(const wxRect& rect);
    // False without target.
    bool show(bool visible);
    void activate();
    void handleContextMenu(wxContextMenuEvent& event);
    void handleDockQuery(DockQueryEvent& event);
    void handleDockInsert(DockInsertEvent& event);
    void handleNotify(NotifyDockedWindowEvent& event);
    void handleFlags(DockedWindowFlagsEvent& event);

    // The layout of a docked window made from this tab alone.
    DockLayout initialLayout() const;

    // The attributes of element "info" and its children.
    void serialize(zarn::ArchiveXmlDoc& archive);

private:
    wxWeakRef<wxWindow> window_;
    zarn::RCPtr<DockedWindowTarget> target_;
    zarn::String title_;
    zarn::gui::wx::Icon icon_;
    uint32_t attributes_ = 0;
    bool hidden_ = false;
    wxSize bestSize_{-1, -1};
    std::vector<zarn::RCPtr<DockButton>> captionButtons_;
};

using DockedWindowInfoPtr = zarn::RCPtr<DockedWindowInfo>;

} // namespace vantic::panels
