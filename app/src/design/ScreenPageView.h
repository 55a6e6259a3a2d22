#pragma once
// The least canvas the screen editor needs until the editing canvas joins it:
// one page of the setup drawn at the editor's zoom, with its shadow, at the
// offsets and scroll origin that the editor gives.

#include <cstdint>
#include <memory>

#include <wx/bitmap.h>

#include "zarn/base/Signal.h"
#include "zarn/gui/wx/core/Panel.h"

class ScreenImage;
class ScreenPage;
class SetupModel;

namespace vantic::design {

class ScreenPageView : public zarn::gui::wx::Panel {
public:
    explicit ScreenPageView(wxWindow* parent);
    ~ScreenPageView() override;

    void setSetup(std::shared_ptr<SetupModel> setup);
    const std::shared_ptr<SetupModel>& setup() const noexcept { return setup_; }
    // Ignores an unknown page and the page already shown; emits pageIdChanged.
    void setPageId(uint16_t id);
    uint16_t pageId() const noexcept { return pageId_; }
    ScreenPage* page() const;
    // The display's size in pixels; 0 by 0 without a setup.
    wxSize displaySize() const;

    // The scale in force: the fitted one while scaling automatically.
    double zoomScale() const noexcept { return scale_; }
    // Turns automatic scaling off.
    void setZoomScale(double scale);
    // The scale in force while scaling automatically.
    void setFitScale(double scale);
    bool autoScale() const noexcept { return autoScale_; }
    void setAutoScale(bool on);
    // The scale that fits the page into the size.
    double fitScale(const wxSize& client) const;
    void setZoomOffsets(double x, double y);
    void setScrollOrigin(const wxPoint& origin);

    // Page and window coordinates under the view in force.
    wxRealPoint pagePointOf(const wxPoint& windowPoint) const;
    wxPoint windowPointOf(const wxRealPoint& pagePoint) const;
    // Draws the page again from its gauges.
    void refreshPage();

    zarn::Signal<> zoomChanged;
    zarn::Signal<uint16_t> pageIdChanged;
    // The page point under the pointer, or (-1, -1) when it left the page.
    zarn::Signal<wxPoint> pointerMoved;

private:
    void onPaint(wxPaintEvent& event);
    void onMotion(wxMouseEvent& event);
    void ensurePicture();

    std::shared_ptr<SetupModel> setup_;
    std::unique_ptr<ScreenImage> image_;
    wxBitmap picture_;
    uint32_t pictureRevision_ = 0;
    uint16_t pageId_ = 0;
    double scale_ = 1.0;
    // The chosen zoom, in force again when the fit goes off.
    double zoom_ = 1.0;
    bool autoScale_ = false;
    wxRealPoint offset_;
    wxPoint origin_;
};

} // namespace vantic::design
