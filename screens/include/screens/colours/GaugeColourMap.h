#pragma once
// The colour map of a gauge whose colour follows an input. The map lives in
// the setup as a colour-map node in the modifier chain of one of the gauge's
// inputs; this keeps a decoded copy, reloads it when the stored map changed,
// and tells the gauge once per batch of changes.

#include <setup/document/Setup.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupNodeEvent.h>
#include <setup/sensors/ColourMap.h>

#include "zarn/base/RCPtr.h"
#include "zarn/base/Signal.h"

#include <cstdint>
#include <memory>

class GaugeColourMap final : public SetupNodeListener, public SetupUpdateListener {
public:
    GaugeColourMap() = default;
    GaugeColourMap(const GaugeColourMap&) = delete;
    GaugeColourMap& operator=(const GaugeColourMap&) = delete;
    ~GaugeColourMap() override;

    // The owning gauge's item and the reference id of the input whose chain
    // carries the map.
    void bind(const zarn::RCPtr<SetupItem>& gauge, uint16_t inputRid);
    void unbind();

    // Reloaded first when the store changed since the last read.
    const ColourMap& value();
    // Writes the map into the setup; an equal map writes nothing.
    // zarn::InternalException "GaugeColourMap::setValue gauge_ is null" while unbound.
    void setValue(const ColourMap& map);

    const zarn::RCPtr<SetupItem>& gauge() const noexcept { return gauge_; }
    uint16_t inputRid() const noexcept { return inputRid_; }

    // Once at the end of a setup update in which a listened item changed.
    zarn::Signal<> changed;

    // SetupNodeListener
    void onSetupNodeEvent(const SetupNodeEvent& event) override;
    // SetupUpdateListener
    void updateBegun() override {}
    void updateEnded() override;

private:
    void follow(zarn::RCPtr<SetupItem>& kept, const zarn::RCPtr<SetupItem>& item);
    // Listens for the end of the setup's update only while something waits
    // for it: every gauge of a large setup has a map, and one list of them
    // all made each page load pay for hundreds of thousands of entries.
    void awaitUpdateEnd();
    void stopAwaitingUpdateEnd();

    zarn::RCPtr<SetupItem> gauge_;
    uint16_t inputRid_ = 1;
    std::weak_ptr<Setup> setup_;
    bool dirty_ = false;
    bool changePending_ = false;
    ColourMap cached_;
    // The map as read before the changes of the pending batch, while held.
    ColourMap before_;
    bool beforeHeld_ = false;
    bool awaitingUpdateEnd_ = false;
    zarn::RCPtr<SetupItem> node_;
    zarn::RCPtr<SetupItem> presetItem_;
};
