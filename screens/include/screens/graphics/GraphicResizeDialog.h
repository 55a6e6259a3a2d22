#pragma once
// Turns a graphic that does not fit into a rescaled copy of a fixed size:
// fit automatically or scale by hand, keep the aspect ratio, shift, and fill
// the rest with a colour or leave it transparent, with a live preview. The
// dialog only chooses; its caller adds the copy (GraphicModel::
// addRescaledGraphic) in its own undo step.

#include <screens/graphics/GraphicResizeSettings.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/core/Dialog.h"
#include "zarn/settings/SettingsProperty.h"

#include <memory>

class Graphic;
class Setup;
class wxCheckBox;

namespace zarn::gui::wx {
class Button;
class ColourPicker;
class LabelDivider;
class SpinBoxDouble;
}
namespace screens::view {
class ZoomControls;
class ZoomedBitmapView;
}

// What a caller hands to the dialog.
struct GraphicResizeRequest {
    zarn::GuardedPtr<Graphic> graphic;
    std::shared_ptr<Setup> setup;
    int targetWidth = 16;
    int targetHeight = 16;
};

class GraphicResizeDialog : public zarn::gui::wx::Dialog {
public:
    // A scale of 0 makes no picture: the scale boxes stay above it.
    static constexpr double kMinimumScale = 0.01;
    static constexpr double kMaximumScale = 10000.0;

    GraphicResizeDialog(wxWindow* parent, const zarn::String& title);
    ~GraphicResizeDialog() override;

    void setRequest(const GraphicResizeRequest& request);
    const GraphicResizeRequest& request() const noexcept { return request_; }
    // The controls' state with the request's target size.
    GraphicResizeSettings settings() const;

    // Applies the settings to the graphic and shows the result.
    void updatePreview();
    void updateEnabled();

    wxCheckBox* autoFitBox() const noexcept { return autoFit_; }
    wxCheckBox* aspectBox() const noexcept { return aspect_; }
    wxCheckBox* transparentBox() const noexcept { return transparent_; }
    zarn::gui::wx::SpinBoxDouble* scaleXBox() const noexcept { return scaleX_; }
    zarn::gui::wx::SpinBoxDouble* scaleYBox() const noexcept { return scaleY_; }
    zarn::gui::wx::SpinBoxDouble* offsetXBox() const noexcept { return offsetX_; }
    zarn::gui::wx::SpinBoxDouble* offsetYBox() const noexcept { return offsetY_; }
    zarn::gui::wx::ColourPicker* colourPicker() const noexcept { return colour_; }
    screens::view::ZoomedBitmapView* previewView() const noexcept { return preview_; }
    zarn::gui::wx::Button* okButton() const noexcept { return ok_; }
    zarn::gui::wx::Button* cancelButton() const noexcept { return cancel_; }

    zarn::SettingsPropertyList geometrySettings();

private:
    void buildControls();
    void buildLayout();
    void wire();
    void onScaleChanged(bool xChanged);

    GraphicResizeRequest request_;
    zarn::gui::wx::LabelDivider* optionsBox_ = nullptr;
    wxCheckBox* autoFit_ = nullptr;
    wxCheckBox* aspect_ = nullptr;
    wxWindow* labelScaleX_ = nullptr;
    zarn::gui::wx::SpinBoxDouble* scaleX_ = nullptr;
    wxWindow* labelScaleY_ = nullptr;
    zarn::gui::wx::SpinBoxDouble* scaleY_ = nullptr;
    wxWindow* labelOffsetX_ = nullptr;
    zarn::gui::wx::SpinBoxDouble* offsetX_ = nullptr;
    wxWindow* labelOffsetY_ = nullptr;
    zarn::gui::wx::SpinBoxDouble* offsetY_ = nullptr;
    wxWindow* labelColour_ = nullptr;
    zarn::gui::wx::ColourPicker* colour_ = nullptr;
    wxCheckBox* transparent_ = nullptr;
    zarn::gui::wx::LabelDivider* previewBox_ = nullptr;
    screens::view::ZoomedBitmapView* preview_ = nullptr;
    screens::view::ZoomControls* zoom_ = nullptr;
    zarn::gui::wx::Button* ok_ = nullptr;
    zarn::gui::wx::Button* cancel_ = nullptr;
    bool muted_ = false;
};
