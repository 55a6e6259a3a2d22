/*
 * Keeps an icon and a label in step with the display selected in a device model. setDeviceModel
 * moves the signal connection from the old model to the new one and shows the current device at
 * once; from then on the signal calls showDevice. showDevice also runs or stops the timer, whose
 * handler asks the model's detector for another discovery.
 */
#include "frame/AttachedDisplayPanel.h"

#include <devices/detect/DeviceModel.h>
#include <devices/drivers/DriverFactory.h>
#include <devices/factories/DriverFactoryEthernet.h>
#include <devices/gui/DeviceListUI.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/icons/ImageWidget.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/resource/AppObject.h"

namespace vantic::frame {

namespace {

// Pictures need the program's resources; without them (tests of the texts)
// the panel shows none.
zarn::gui::wx::Icon attachedDisplayIcon(const zarn::String& name)
{
    if (zarn::AppObject::instance() == nullptr)
        return {};
    return zarn::gui::wx::Icon(zarn::findThemedResource(name).source(), name);
}

} // namespace

AttachedDisplayPanel::AttachedDisplayPanel(wxWindow* parent)
    : IconLabel(parent, attachedDisplayIcon(u"disconnect.png"), zarn::translate(u"Disconnected")), discovery_(this)
{
    // A display on the network is heard only while the discovery asks for it.
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        // Either may be missing at a tick: no model is followed, or the model has no detector.
        if (model_ != nullptr)
            if (Display::Detector* detector = model_->detector())
                detector->requestDiscovery();
    });
    showDevice(nullptr);
}

void AttachedDisplayPanel::setDeviceModel(Display::DeviceModel* model)
{
    // Without this the old model would go on calling showDevice and overwrite what the new one
    // shows.
    if (model_ != nullptr)
        model_->currentDeviceChanged.disconnectReceiver(this);
    model_ = model;
    if (model_ != nullptr) {
        model_->currentDeviceChanged.connect(this, &AttachedDisplayPanel::showDevice);
        showDevice(model_->currentDevice());
    } else {
        showDevice(nullptr);
    }
}

void AttachedDisplayPanel::showDevice(std::shared_ptr<Display::DriverFactory> device)
{
    // The cast of a null device gives null, so "no display" stops the timer just as a display off
    // the network does. A running timer is not started again, which would put off its next tick.
    const bool onNetwork = dynamic_cast<const Display::DriverFactoryEthernet*>(device.get()) != nullptr;
    if (!onNetwork)
        discovery_.Stop();
    else if (!discovery_.IsRunning())
        discovery_.Start(static_cast<int>(Display::DeviceListUI::kDiscoveryInterval.count()));
    setIconResource(device ? u"connect.png" : u"disconnect.png");
    const zarn::String text = device ? device->displayName() : zarn::String(zarn::translate(u"Disconnected"));
    label()->SetLabel(zarn::gui::wx::toWx(text));
    Layout();
    Refresh();
}

void AttachedDisplayPanel::setIconResource(const zarn::String& name)
{
    if (icon() == nullptr)
        return;
    icon()->setIcon(attachedDisplayIcon(name));
    icon()->Refresh();
}

} // namespace vantic::frame
