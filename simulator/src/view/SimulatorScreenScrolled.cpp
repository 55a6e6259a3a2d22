/*
 * Wraps the simulator screen in a zoomable, scrollable window and keeps zoom and fit mode in the
 * user settings. The screen child fills the client area; a changed view only repaints it, and its
 * sizeChanged signal updates the content size that zoom and scrolling work on.
 */
#include "simulator/view/SimulatorScreenScrolled.h"

#include <cmath>

#include "simulator/view/SimulatorScreen.h"
#include "zarn/settings/ISettings.h"

namespace simulator {

SimulatorScreenScrolled::SimulatorScreenScrolled(wxWindow* parent, const zarn::TimerClock& clock)
    : ZoomedWindow(parent)
{
    screen_ = new SimulatorScreen(this, clock);
    setTarget(screen_);
    SetScrollRate(16, 16);
    SetBackgroundColour(screen_->GetBackgroundColour());
    // The screen follows the theme; the margins around it go with it.
    screen_->Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& event) {
        SetBackgroundColour(screen_->GetBackgroundColour());
        event.Skip();
    });
    setContentSize(screen_->displaySize());
    viewChanged().connect(this, [this] { screen_->Refresh(false); });
    screen_->sizeChanged.connect(this, [this] { setContentSize(screen_->displaySize()); });
    // The screen is the whole visible area; the scrolling moves what it shows.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        screen_->SetSize(GetClientSize());
        event.Skip();
    });
    // Loaded last, when target, content size and the viewChanged connection are in place for a
    // stored zoom to act on.
    settings(true);
}

SimulatorScreenScrolled::~SimulatorScreenScrolled()
{
    // The ZoomedWindow base is destroyed after this body, so its scale and fit mode can still be
    // read here.
    settings(false);
}

void SimulatorScreenScrolled::settings(bool load)
{
    zarn::ISettings* store = zarn::appUserSettings();
    if (!store)
        return;
    if (!load) {
        store->setValueForKey(kScaleKey, zarn::Variant(requested().scale));
        store->setValueForKey(kAutofitKey, zarn::Variant(ZoomedWindow::fitToWindow()));
        return;
    }
    const zarn::Variant scale = store->valueForKey(kScaleKey, zarn::Variant());
    bool isNumber = false;
    switch (scale.type()) {
    case zarn::Variant::TypeInt:
    case zarn::Variant::TypeUInt:
    case zarn::Variant::TypeInt64:
    case zarn::Variant::TypeUInt64:
    case zarn::Variant::TypeDouble:
    case zarn::Variant::TypeFloat:
        isNumber = true;
        break;
    default:
        break;
    }
    // A stored scale that is no positive finite number is left alone.
    if (isNumber && std::isfinite(scale.toDouble()) && scale.toDouble() > 0)
        ZoomedWindow::setZoom(scale.toDouble());
    const zarn::Variant fit = store->valueForKey(kAutofitKey, zarn::Variant());
    // Anything but a Bool, such as a key never stored, leaves the fit mode unchanged.
    if (fit.type() == zarn::Variant::TypeBool)
        ZoomedWindow::setFitToWindow(fit.toBool());
}

} // namespace simulator
