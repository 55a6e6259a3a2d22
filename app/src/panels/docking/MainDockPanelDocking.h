#pragma once
// The main window's docking panel: the main dock panel with an auto-hide
// strip on each side and the docking of components dropped or handed to it.

#include <array>
#include <memory>

#include <wx/panel.h>
#include <wx/eventfilter.h>
#include <wx/weakref.h>

#include "panels/docking/DockTimer.h"
#include "panels/docking/MainDockPanel.h"

namespace vantic::panels {

class DockAutoHidePanel;
class DockAutoHideStrip;
class DockDragTracker;

class MainDockPanelDocking : public MainDockPanel {
public:
    explicit MainDockPanelDocking(wxWindow* parent);
    ~MainDockPanelDocking() override;

    wxWindow* contentWindow() override { return inner_; }
    wxWindow* outerContentWindow() const noexcept { return outer_; }
    // The strips in the order left, top, right, bottom.
    const std::array<DockAutoHideStrip*, 4>& strips() const noexcept { return strips_; }
    DockAutoHideStrip* stripOf(DockPosition side) const;

    bool dockSource(IDragDockSource* source, DockComponent* target, DockPosition position) override;
    bool setAutoHide(DockComponent* component, bool on, bool resetState) override;
    void closeAutoHidePopup(bool slide) override;
    void removeFromAutoHide(DockComponent* component) override;
    bool isAutoHidden(const DockComponent* component) const override;
    void restoreAutoHidden(zarn::ArchiveXmlDoc& archive, DockComponent* component) override;
    bool isAutoHidePopupOf(const DockComponent* component) const override;
    void startAutoHideTimer(int milliseconds) override;
    void onSize(wxSizeEvent& event) override;

    void layout() override;
    void clear() override;
    void serialize(zarn::ArchiveXmlDoc& archive) override;

    void dragStarted(const wxPoint& point) override;
    void dragMoved(const wxPoint& point) override;
    bool drop(bool cancelled, const wxPoint& point) override;
    void dragFinished(bool failed, const wxPoint& point) override;
    bool startsImmediately(const wxPoint& point) override;

    // Starts the auto-hide countdown (1500 ms) unless it runs; false stops it.
    void armAutoHideTimer(bool start);
    bool autoHideTimerRunning() const { return timer_.running(); }
    void updateStrips();
    void layoutAutoHidePopup();
    // Opens the pop-up of a pinned-away docked window from its side.
    void openAutoHidePopup(DockComponent* component, DockPosition side, bool slide);
    DockAutoHidePanel* popup() const { return popup_.get(); }
    DockTimer& autoHideTimer() noexcept { return timer_; }
    // The pop-up stays while the pointer or the focus is on it or its tab.
    void checkAutoHidePointer(const wxPoint& screenPoint);
    void OnInternalIdle() override;
    DockDragTracker* dragTracker() const noexcept { return tracker_.get(); }
    wxWindow* dragFrame() const { return dragFrame_.get(); }

private:
    void autoHideInto(DockComponent* component, DockAutoHideStrip& strip);
    bool dockBeside(IDragDockSource* source, DockComponent* target, DockPosition position);
    bool dockInside(IDragDockSource* source, DockComponent* target);

    wxPanel* outer_ = nullptr;
    wxPanel* inner_ = nullptr;
    std::array<DockAutoHideStrip*, 4> strips_{};
    DockTimer timer_{[this] { closeAutoHidePopup(true); }};
    wxWeakRef<DockAutoHidePanel> popup_;
    std::unique_ptr<DockDragTracker> tracker_;
    // A press anywhere outside the pop-up closes it.
    class PressFilter : public wxEventFilter {
    public:
        explicit PressFilter(MainDockPanelDocking& owner) : owner_(owner) {}
        int FilterEvent(wxEvent& event) override;

    private:
        MainDockPanelDocking& owner_;
    };
    PressFilter pressFilter_{*this};
    // The frame that follows the pointer during a docking drag.
    wxWeakRef<wxWindow> dragFrame_;
    // Holds the keyboard while a docking drag runs, hidden otherwise; Tab
    // never reaches it.
    class DragKeySink : public wxWindow {
    public:
        explicit DragKeySink(wxWindow* parent);
        bool AcceptsFocus() const override { return IsShown(); }
        bool AcceptsFocusFromKeyboard() const override { return false; }
    };
    DragKeySink* keySink_ = nullptr;
    wxWeakRef<wxWindow> focusBefore_;
    // Hides the key window; the focus it held goes back.
    void releaseKeys();
};

} // namespace vantic::panels
