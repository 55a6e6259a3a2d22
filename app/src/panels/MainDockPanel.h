#pragma once
// The main window's docking surface: the dock operation, and the auto-hide
// strips along its four edges. Docked components are laid out in the content
// area in the order they were docked; the strips are made and stay hidden
// until tool windows can be auto-hidden.

#include <array>
#include <memory>

#include <wx/panel.h>
#include <wx/timer.h>

#include "panels/DockPanel.h"

namespace vantic::panels {

class MainDockPanel : public DockPanel {
public:
    // Dock positions: the document goes to the centre.
    static constexpr int kPositionLeft = 2;
    static constexpr int kPositionCentre = 3;

    MainDockPanel(wxWindow* parent, const wxString& name);

    // Takes the component and shows its window in the content area; false
    // (and nothing kept) for a component without a window.
    bool dock(std::unique_ptr<DockComponent> component, int position, DockComponent* target = nullptr);
    // Docks a document window (the configure tab) and gives its component;
    // null when the window is null.
    DockDocument* dockDocument(wxWindow* window, int position = kPositionCentre);

    // Where docked windows live; this panel itself by default.
    virtual wxWindow* contentArea() { return this; }
};

// One edge's strip of auto-hidden tool windows. Sides: 1 top, 2 left,
// 3 right, 4 bottom.
class DockAutoHideStrip : public wxPanel {
public:
    DockAutoHideStrip(DockPanel* panel, int side);

    int side() const noexcept { return side_; }
    // The docked window of the strip whose target is the content window.
    DockComponent* findDockedWindow(const wxWindow* content) const;
    void slideOut(DockComponent& dockedWindow);

private:
    int side_ = 0;
};

class MainDockPanelDocking : public MainDockPanel {
public:
    explicit MainDockPanelDocking(wxWindow* parent);
    ~MainDockPanelDocking() override;

    // Brings the docked window of the content window forward; false (with
    // only the layout refreshed) when the window was never docked.
    bool showWindow(wxWindow* content);
    wxWindow* contentArea() override { return inner_; }
    // The strips in the order left, top, right, bottom.
    const std::array<DockAutoHideStrip*, 4>& strips() const noexcept { return strips_; }
    wxTimer& slideTimer() noexcept { return timer_; }
    // The docked window slid out of a strip, or null.
    DockComponent* slidOutWindow() const noexcept { return slidOut_.get(); }
    // A mouse press anywhere in the program: outside the slid-out window it
    // slides back in.
    void onMousePressed(wxWindow* target);

private:
    class SlideInFilter;
    void slideIn();

    zarn::GuardedPtr<DockComponent> slidOut_;
    wxPanel* outer_ = nullptr;
    wxPanel* inner_ = nullptr;
    std::array<DockAutoHideStrip*, 4> strips_{};
    wxTimer timer_;
    std::unique_ptr<SlideInFilter> filter_;
};

} // namespace vantic::panels
