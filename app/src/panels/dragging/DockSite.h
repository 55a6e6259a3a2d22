#pragma once
// The windows that give feedback during a docking drag: the dock buttons
// placed around the component under the pointer and at the main panel's
// edges, the translucent hint of where the dragged component goes, and the
// small frame that travels with the pointer. All are top-level windows
// without a task-bar entry; without a compositor they stay opaque.

#include <wx/frame.h>

#include "panels/docking/DockPosition.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/icons/Icon.h"

namespace vantic::panels {

class DockComponent;
class MainDockPanel;

// The normal and hover picture of each dock button, made on first use and
// kept while the toolkit runs.
struct DockButtonImagePair {
    zarn::gui::wx::Icon normal;
    zarn::gui::wx::Icon hover;
};

class DockButtonImages {
public:
    static DockButtonImages& instance();
    // Throws std::out_of_range "Unable to locate dock button image" outside Top to Insert.
    const DockButtonImagePair& imagesFor(DockPosition position) const;
    // At toolkit shutdown: the next use makes the set again.
    static void release();

private:
    DockButtonImages();
    DockButtonImagePair pairs_[6];
};

class DockSite : public wxFrame {
public:
    DockSite(DockComponent* component, DockPosition position);

    // The window a site for the component belongs to (none: a top-level one).
    static wxWindow* parentFor(DockComponent* component);

    DockComponent* component() const noexcept { return component_; }
    // Another component's site of the same position and parent window.
    void setComponent(DockComponent* component) noexcept { component_ = component; }
    DockPosition position() const noexcept { return position_; }
    bool hover() const noexcept { return hover_; }
    void setHover(bool on);
    // The picture it shows now.
    const zarn::gui::wx::Icon& shownImage() const;

private:
    void onPaint(wxPaintEvent& event);

    DockComponent* component_;
    DockPosition position_;
    bool hover_ = false;
    DockButtonImagePair images_;
};

class DockHintFrame : public wxFrame {
public:
    explicit DockHintFrame(MainDockPanel& mainPanel);
};

class DragFrame : public wxFrame {
public:
    explicit DragFrame(wxWindow* parent);
    void setContent(wxWindow* window);

    static DragFrame* createForImage(wxWindow* parent, const zarn::gui::wx::Icon& icon);
    static DragFrame* createForWindowInfo(wxWindow* parent, const zarn::String& title,
                                          const zarn::gui::wx::Icon& icon);
};

} // namespace vantic::panels
