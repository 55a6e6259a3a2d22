/*
 * Shows a zoom as a fit button, a percentage text and a slider between two step buttons, and
 * passes the user's changes to a target. Steps, slider moves and typed text end in setZoomPercent,
 * which bounds the value, sets it on the target and calls syncFromTarget to show what the target
 * then reports; the fit button goes to the target directly. The zoom is read from the target
 * whenever it is needed, and without a target it counts as 100%.
 */
#include <screens/zoom/ZoomControls.h>

#include <screens/zoom/ScreenZoom.h>

#include <wx/dcscreen.h>
#include <wx/sizer.h>

#include <cmath>
#include <optional>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/button/BitmapButton.h"
#include "zarn/gui/wx/button/BitmapToggleButton.h"
#include "zarn/gui/wx/button/ToggleButtonColours.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/grid/AbstractGrid.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/gui/wx/values/Slider.h"

namespace screens::zoom {

namespace gw = zarn::gui::wx;
using namespace vantic::design;

namespace {

gw::Icon zoomIcon(const char16_t* name)
{
    return gw::Icon(zarn::findThemedResource(zarn::String(name)).source());
}

} // namespace

ZoomControls::ZoomControls(wxWindow* parent) : Panel(parent)
{
    fitButton_ = new gw::BitmapToggleButton(this);
    gw::applyToggleButtonColours(*fitButton_, u"fit-bounds.png");
    zoomText_ = new gw::TextEdit(this, u"100%");
    zoomOutButton_ = new gw::BitmapButton(this, wxID_ANY, zoomIcon(u"zoom-out.png"));
    zoomSlider_ = new gw::Slider(this);
    zoomInButton_ = new gw::BitmapButton(this, wxID_ANY, zoomIcon(u"zoom-in.png"));

    zoomInButton_->clicked().connect(this, &ZoomControls::onZoomIn);
    zoomOutButton_->clicked().connect(this, &ZoomControls::onZoomOut);
    fitButton_->clicked().connect(this, &ZoomControls::onFitToggled);
    zoomSlider_->fractionChanged.connect(this, &ZoomControls::onSliderMoved);
    zoomText_->editingFinished.connect(this, &ZoomControls::onTextCommitted);

    // Wide enough for the longest percentage the limits allow.
    const std::unique_ptr<wxScreenDC> dc = gw::createGuiFontScreenDC();
    zoomText_->SetMinSize(wxSize(dc->GetTextExtent(wxS("99999%")).x, -1));

    gw::setHelpId("ZoomControls/ZoomFit", fitButton_);
    gw::setHelpId("ZoomControls/ZoomText", zoomText_);
    gw::setHelpId("ZoomControls/ZoomOut", zoomOutButton_);
    gw::setHelpId("ZoomControls/ZoomSlider", zoomSlider_);
    gw::setHelpId("ZoomControls/ZoomIn", zoomInButton_);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    for (wxWindow* control : {static_cast<wxWindow*>(fitButton_), static_cast<wxWindow*>(zoomText_),
                              static_cast<wxWindow*>(zoomOutButton_), static_cast<wxWindow*>(zoomSlider_),
                              static_cast<wxWindow*>(zoomInButton_)})
        // The slider takes the spare width; the buttons and the text keep theirs.
        row->Add(control, control == zoomSlider_ ? 1 : 0, wxEXPAND);
    // A sizer border belongs to one item, so the whole row goes into a second sizer to get a
    // single margin round all the controls.
    auto* frame = new wxBoxSizer(wxHORIZONTAL);
    frame->Add(row, 1, wxEXPAND | wxALL, gw::standardSpacing());
    SetSizer(frame);
}

ZoomControls::~ZoomControls() = default;

void ZoomControls::setTarget(ZoomControlsTarget* target)
{
    // Null detaches the controls. They then keep what they last showed, since syncFromTarget
    // returns before it touches them.
    target_ = target;
    syncFromTarget();
}

void ZoomControls::syncFromTarget()
{
    // Puts the flag back on both ways out, the early return included. It restores the former value
    // instead of false, so a nested call does not end the outer one's protection.
    struct Restore {
        bool& flag;
        bool previous;
        ~Restore() { flag = previous; }
    } restore{syncing_, syncing_};
    syncing_ = true;
    if (target_ == nullptr)
        return;
    fitButton_->setValue(target_->fitToWindow() ? 1 : 0);
    zoomSlider_->setFraction(sliderPositionOfZoom(zoomPercent()));
    updateText();
}

int ZoomControls::zoomPercent() const
{
    return target_ == nullptr ? 100 : zoomPercentOfScale(target_->zoom());
}

double ZoomControls::zoomFactor() const
{
    return target_ == nullptr ? 1.0 : target_->zoom();
}

void ZoomControls::setZoomPercent(double percent)
{
    if (target_ == nullptr || std::isnan(percent))
        return;
    // The target takes a factor: 250 becomes 2.5. Infinities end at the limits, but fmax would
    // turn NaN into the smallest zoom, which is why NaN is refused above.
    target_->setZoom(std::fmin(std::fmax(percent, double(kMinZoomPercent)), double(kMaxZoomPercent)) / 100.0);
    syncFromTarget();
}

void ZoomControls::updateText()
{
    zoomText_->setText(gw::toWx(zarn::translate(u"%0%%").arg(zoomPercent()).str()));
}

void ZoomControls::onZoomIn()
{
    if (target_ != nullptr)
        setZoomPercent(zoomInStep(zoomPercent()));
}

void ZoomControls::onZoomOut()
{
    if (target_ != nullptr)
        setZoomPercent(zoomOutStep(zoomPercent()));
}

void ZoomControls::onFitToggled()
{
    // Both ways: a view left fitting under an off button would keep resizing.
    if (target_ != nullptr)
        target_->setFitToWindow(fitButton_->getValue() != 0);
}

void ZoomControls::onSliderMoved(double fraction)
{
    // Without this, a fraction reported while syncFromTarget sets the slider would be taken for a
    // user's move, and a zoom beyond the slider's end would be pulled back to that end.
    if (syncing_)
        return;
    setZoomPercent(zoomOfSliderPosition(fraction));
    updateText();
}

void ZoomControls::onTextCommitted(const zarn::String& text)
{
    const std::optional<double> percent = leadingNumber(text);
    // With a target set, text without a number at its start is replaced by the current percentage.
    if (!percent) {
        syncFromTarget();
        return;
    }
    // Bounded ahead of the cast, since a typed 1e300 is finite yet far beyond int.
    zoomSlider_->setFraction(sliderPositionOfZoom(int(std::fmin(std::fmax(*percent, -1e9), 1e9))));
    setZoomPercent(*percent);
}

} // namespace screens::zoom
