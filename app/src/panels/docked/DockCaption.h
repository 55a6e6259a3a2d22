#pragma once
// The caption bar of a docked window (and of the frame that follows a drag):
// the active tab's icon and title at the left, small icon buttons at the
// right. It draws itself and its buttons; a press on a button clicks it, a
// press anywhere else starts dragging the docked window. It shows an active
// look while the keyboard focus is inside its parent.

#include <vector>

#include <wx/window.h>

#include "panels/docked/DockButton.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/icons/Icon.h"

namespace vantic::panels {

class DockedWindow;

class DockCaption : public wxWindow, public zarn::GuardedObject {
public:
    // owner: null for the caption of a drag frame.
    DockCaption(wxWindow* parent, const zarn::String& title, DockedWindow* owner);
    ~DockCaption() override;

    DockButton* addButton(const zarn::gui::wx::Icon& icon, std::function<void()> onClick, const zarn::String& tooltip);
    DockButton* addToggleButton(const zarn::gui::wx::Icon& icon, const zarn::gui::wx::Icon& toggledIcon,
                                std::function<void(bool)> onToggle, const zarn::String& tooltip);
    // The active tab's buttons, drawn left of the caption's own.
    void setExtraButtons(const std::vector<DockButtonPtr>& buttons);
    void rebuildVisibleButtons();

    const zarn::String& title() const noexcept { return title_; }
    void setTitle(const zarn::String& title);
    const zarn::gui::wx::Icon& icon() const noexcept { return icon_; }
    void setIcon(const zarn::gui::wx::Icon& icon);
    bool isActiveLook() const noexcept { return active_; }
    void setActive(bool active);
    // Active while the focus window is the caption's parent or inside it.
    void updateActive(wxWindow* focusWindow);
    // Tall enough for the font's text, at least 16 pixels scaled.
    void fixHeight();
    // Wide enough for the title (the drag frame's caption).
    void fitTitle();
    bool SetFont(const wxFont& font) override;

    // Drawing and hit order: the visible own buttons, then the visible extra ones.
    const std::vector<DockButton*>& visibleButtons() const noexcept { return visibleButtons_; }
    DockButton* hotButton() const noexcept { return hotButton_.get(); }
    // The visible button at the point, or null.
    DockButton* buttonAt(const wxPoint& point) const;
    // Places the buttons from the right edge as painting does.
    void placeButtons(int dpiPercent);

private:
    void onPaint(wxPaintEvent& event);
    void onLeftDown(wxMouseEvent& event);
    void onMotion(wxMouseEvent& event);
    void onLeftUp(wxMouseEvent& event);
    void onLeave(wxMouseEvent& event);
    void onCaptureLost(wxMouseCaptureLostEvent& event);
    void onFocusChanged(wxWindow* previous, wxWindow* current);
    void connectButton(DockButton& button);
    void dropHot();
    void releaseMouse();

    zarn::String title_;
    bool active_ = false;
    zarn::gui::wx::Icon icon_;
    DockedWindow* owner_ = nullptr;
    std::vector<DockButtonPtr> ownButtons_;
    std::vector<DockButtonPtr> extraButtons_;
    std::vector<DockButton*> visibleButtons_;
    DockButtonPtr hotButton_;
};

} // namespace vantic::panels
