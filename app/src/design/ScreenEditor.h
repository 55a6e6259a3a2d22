#pragma once
// The frame around the screen canvas: a scrolled window holding the canvas
// and a tool bar with page navigation, the snap-grid controls and the zoom
// controls. It keeps snap and zoom in the user settings, the zoom per
// display size.

#include <cstdint>
#include <map>
#include <memory>

#include "screens/zoom/ScreenZoom.h"
#include "zarn/base/Signal.h"
#include "zarn/gui/wx/core/Panel.h"
#include "zarn/settings/SettingsProperty.h"

class ScreenPreviewModel;
class SetupModel;
class wxButton;
class wxComboBox;
class wxSlider;
class wxTextCtrl;

namespace zarn::gui::wx {
class BitmapButton;
class BitmapToggleButton;
class ScrolledWindow;
} // namespace zarn::gui::wx

namespace vantic::design {

class CanvasSelection;
class ScreenPanel;

// Each page starts with snapping on at a grid of 5.
struct ScreenSnapSettings {
    bool enabled = true;
    unsigned size = kDefaultSnapSize;
};

class ScreenEditor : public zarn::gui::wx::Panel {
public:
    static constexpr int kSliderSteps = 1000;

    explicit ScreenEditor(wxWindow* parent);
    ~ScreenEditor() override;

    void setSetup(std::shared_ptr<SetupModel> setup);
    ScreenPanel* canvas() const noexcept { return canvas_; }
    zarn::gui::wx::ScrolledWindow* scroller() const noexcept { return scroller_; }

    void setZoomPercent(int percent);
    int zoomPercent() const;
    void zoomIn();
    void zoomOut();
    void setAutoScale(bool on);
    void setSnapEnabled(bool on);
    void setSnapSize(unsigned size);
    // The shown page's snap settings (a shared default without a page).
    const ScreenSnapSettings& snapSettings() const;
    void stepPage(int step);
    void updatePageButton(uint16_t pageId);
    void updateCanvasSize();
    void centre();
    void syncControls();
    void syncSnapControls();
    // Ctrl and wheel at the point of the scroller's client area: zooms about it.
    void wheelZoomAt(const wxPoint& clientPoint, int rotation, int delta);
    // The wheel over the page button: rolling away shows the previous page.
    void wheelPageStep(int rotation, int delta);

    // The settings list of the display size in force.
    zarn::SettingsPropertyList settings();
    void loadSettings();
    void saveSettings();

    // The controls, for the tab and for tests.
    wxButton* pageButton() const noexcept { return pageButton_; }
    zarn::gui::wx::BitmapButton* previousButton() const noexcept { return previous_; }
    zarn::gui::wx::BitmapButton* nextButton() const noexcept { return next_; }
    zarn::gui::wx::BitmapToggleButton* snapToggle() const noexcept { return snapToggle_; }
    wxComboBox* snapSizeBox() const noexcept { return snapSize_; }
    zarn::gui::wx::BitmapToggleButton* fitToggle() const noexcept { return fitToggle_; }
    wxTextCtrl* zoomText() const noexcept { return zoomText_; }
    wxSlider* zoomSlider() const noexcept { return zoomSlider_; }
    zarn::gui::wx::BitmapButton* zoomOutButton() const noexcept { return zoomOut_; }
    zarn::gui::wx::BitmapButton* zoomInButton() const noexcept { return zoomIn_; }
    ScreenPreviewModel& previews() const noexcept { return *previews_; }

    // Reads the zoom text as entered.
    void applyZoomText();
    // Reads the slider as moved.
    void applySliderPosition();

    // The canvas's own, passed on for the tab.
    zarn::Signal<CanvasSelection&> selectionChanged;
    zarn::Signal<uint16_t> pageRefreshed;
    zarn::Signal<uint16_t> pageChosen;
    zarn::Signal<> pageButtonClicked;

private:
    void buildControls();
    void connectControls();
    void onScrollerSize(wxSizeEvent& event);
    void onWheel(wxMouseEvent& event);
    ScreenSnapSettings& snapOfShownPage();
    // The canvas snaps drags and arrow keys by the shown page's settings.
    void applySnapToCanvas();

    ScreenPanel* canvas_ = nullptr;
    zarn::gui::wx::ScrolledWindow* scroller_ = nullptr;
    zarn::gui::wx::BitmapButton* previous_ = nullptr;
    wxButton* pageButton_ = nullptr;
    zarn::gui::wx::BitmapButton* next_ = nullptr;
    zarn::gui::wx::BitmapToggleButton* snapToggle_ = nullptr;
    wxComboBox* snapSize_ = nullptr;
    zarn::gui::wx::BitmapToggleButton* fitToggle_ = nullptr;
    wxTextCtrl* zoomText_ = nullptr;
    zarn::gui::wx::BitmapButton* zoomOut_ = nullptr;
    wxSlider* zoomSlider_ = nullptr;
    zarn::gui::wx::BitmapButton* zoomIn_ = nullptr;
    bool syncing_ = false;
    std::unique_ptr<ScreenPreviewModel> previews_;
    std::map<uint16_t, ScreenSnapSettings> snaps_;
    ScreenSnapSettings defaultSnap_;
};

} // namespace vantic::design
