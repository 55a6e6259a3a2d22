#pragma once
// A strip of zoom controls (fit to window, the percentage as text, zoom out,
// a slider, zoom in) that drives any view implementing ZoomControlsTarget.
// The steps, limits and slider scale are the screen editor's (ScreenZoom).

#include "zarn/base/String.h"
#include "zarn/gui/wx/core/Panel.h"

namespace zarn::gui::wx {
class BitmapButton;
class BitmapToggleButton;
class Slider;
class TextEdit;
} // namespace zarn::gui::wx

namespace screens::zoom {

class ZoomControlsTarget {
public:
    virtual ~ZoomControlsTarget() = default;
    // 1.0 is 100 %.
    virtual double zoom() const = 0;
    // Leaves fit mode.
    virtual void setZoom(double factor) = 0;
    virtual bool fitToWindow() const = 0;
    virtual void setFitToWindow(bool on) = 0;
};

class ZoomControls : public zarn::gui::wx::Panel {
public:
    explicit ZoomControls(wxWindow* parent);
    ~ZoomControls() override;

    // Not owned: the owner keeps it alive while it is set.
    void setTarget(ZoomControlsTarget* target);
    ZoomControlsTarget* target() const noexcept { return target_; }
    // Shows the target's fit mode and zoom; owners call it again whenever the
    // target's zoom changes from elsewhere.
    void syncFromTarget();

    // Truncated; 100 without a target.
    int zoomPercent() const;
    double zoomFactor() const;
    // Clamped to the zoom limits; nothing without a target.
    void setZoomPercent(double percent);

    zarn::gui::wx::BitmapToggleButton* fitButton() const noexcept { return fitButton_; }
    zarn::gui::wx::TextEdit* zoomText() const noexcept { return zoomText_; }
    zarn::gui::wx::BitmapButton* zoomOutButton() const noexcept { return zoomOutButton_; }
    zarn::gui::wx::Slider* zoomSlider() const noexcept { return zoomSlider_; }
    zarn::gui::wx::BitmapButton* zoomInButton() const noexcept { return zoomInButton_; }

    void onZoomIn();
    void onZoomOut();
    void onFitToggled();
    void onSliderMoved(double fraction);
    void onTextCommitted(const zarn::String& text);

private:
    void updateText();

    zarn::gui::wx::BitmapToggleButton* fitButton_ = nullptr;
    zarn::gui::wx::TextEdit* zoomText_ = nullptr;
    zarn::gui::wx::BitmapButton* zoomOutButton_ = nullptr;
    zarn::gui::wx::Slider* zoomSlider_ = nullptr;
    zarn::gui::wx::BitmapButton* zoomInButton_ = nullptr;
    ZoomControlsTarget* target_ = nullptr;
    bool syncing_ = false;
};

} // namespace screens::zoom
