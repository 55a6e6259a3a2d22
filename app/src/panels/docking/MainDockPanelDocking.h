#pragma once
// The main window's docking panel: the main dock panel with an auto-hide
// strip on each side and the docking of components dropped or handed to it.

#include <array>

#include <wx/panel.h>
#include <wx/timer.h>

#include "panels/docking/MainDockPanel.h"

namespace vantic::panels {

class DockAutoHideStrip;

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
    bool autoHideTimerRunning() const { return timer_.IsRunning(); }
    void updateStrips();
    void layoutAutoHidePopup();

private:
    void autoHideInto(DockComponent* component, DockAutoHideStrip& strip);
    void openAutoHidePopup(DockComponent* component, DockPosition side, bool slide);
    bool dockBeside(IDragDockSource* source, DockComponent* target, DockPosition position);
    bool dockInside(IDragDockSource* source, DockComponent* target);

    wxPanel* outer_ = nullptr;
    wxPanel* inner_ = nullptr;
    std::array<DockAutoHideStrip*, 4> strips_{};
    wxTimer timer_;
    // The frame that follows the pointer during a docking drag.
    wxWeakRef<wxWindow> dragFrame_;
};

} // namespace vantic::panels
