/*
 * Keeps a cached copy of the colour map held in a gauge's input modifier chain and reports changes
 * to it once per update batch. An event from the gauge, the colour-map node or the preset item
 * marks the copy stale and holds the last known map. When the setup's update ends, the map is read
 * again, and changed is emitted unless it equals the held one. Writing goes through setValue,
 * which stores the map in the chain within an undo scope and throws if no gauge is bound.
 */
#include <screens/colours/GaugeColourMap.h>

#include <setup/channels/InputModifierChain.h>
#include <setup/document/SetupModel.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"

#include <utility>

namespace {

// The colour-map node's reference to its preset item.
constexpr uint16_t kGaugeColourMapPresetRid = 65;

} // namespace

GaugeColourMap::~GaugeColourMap()
{
    unbind();
}

void GaugeColourMap::bind(const zarn::RCPtr<SetupItem>& gauge, uint16_t inputRid)
{
    unbind();
    gauge_ = gauge;
    inputRid_ = inputRid;
    dirty_ = true;
    if (!gauge_)
        return;
    gauge_->addListener(this);
    if (SetupModel* setup = gauge_->setup())
        setup_ = setup->weak_from_this();
}

void GaugeColourMap::unbind()
{
    if (gauge_)
        gauge_->removeListener(this);
    // Has to run before setup_ is reset, because it locks setup_ to take this object off the
    // update listeners.
    stopAwaitingUpdateEnd();
    setup_.reset();
    follow(node_, nullptr);
    follow(presetItem_, nullptr);
    gauge_ = nullptr;
}

void GaugeColourMap::follow(zarn::RCPtr<SetupItem>& kept, const zarn::RCPtr<SetupItem>& item)
{
    if (kept == item)
        return;
    if (kept)
        kept->removeListener(this);
    kept = item;
    if (kept)
        kept->addListener(this);
}

void GaugeColourMap::awaitUpdateEnd()
{
    if (awaitingUpdateEnd_)
        return;
    if (const std::shared_ptr<Setup> setup = setup_.lock()) {
        setup->addUpdateListener(this);
        awaitingUpdateEnd_ = true;
    }
}

void GaugeColourMap::stopAwaitingUpdateEnd()
{
    if (!std::exchange(awaitingUpdateEnd_, false))
        return;
    if (const std::shared_ptr<Setup> setup = setup_.lock())
        setup->removeUpdateListener(this);
}

const ColourMap& GaugeColourMap::value()
{
    if (!dirty_)
        return cached_;
    const InputModifierChain chain(gauge_, inputRid_);
    const zarn::RCPtr<SetupItem> node = gauge_ ? chain.colourGradientModifier() : nullptr;
    follow(node_, node);
    zarn::RCPtr<SetupItem> wanted;
    if (node_) {
        cached_.load(*node_);
        wanted = node_->getReference(kGaugeColourMapPresetRid);
    } else {
        cached_.style = colourmapstyle::None;
        cached_.applyStyle();
    }
    // The preset item is followed as well, so an edit of the preset alone marks the map stale.
    follow(presetItem_, wanted);
    dirty_ = false;
    return cached_;
}

void GaugeColourMap::setValue(const ColourMap& map)
{
    if (!gauge_)
        throw zarn::InternalException(zarn::String(u"GaugeColourMap::setValue gauge_ is null"));
    if (map == cached_)
        return;
    // cached_ is about to be overwritten, so the map that updateEnded compares with is held now;
    // an event raised by the writes below would come too late. The first map held in a batch
    // stays: going from A to B and back to A ends equal to A and emits nothing.
    if (!dirty_ && !beforeHeld_) {
        before_ = cached_;
        beforeHeld_ = true;
        awaitUpdateEnd();
    }
    cached_ = map;
    SetupModel* setup = gauge_->setup();
    if (!setup)
        throw zarn::InternalException(zarn::String(u"GaugeColourMap::setValue: the gauge has no setup"));
    // Joins the property edit's step when one is open.
    SetupUndoScope scope = SetupModel::UndoScope(*setup, "Gauge Property Change");
    InputModifierChain chain(gauge_, inputRid_);
    if (cached_.style != colourmapstyle::None) {
        const zarn::RCPtr<SetupItem> node = chain.setColourGradient();
        if (!node)
            throw zarn::InternalException(zarn::String(u"GaugeColourMap::setValue: no colour-map node"));
        cached_.save(*node);
    } else {
        chain.removeColourGradient();
    }
    gauge_->setValueT<uint8_t>(VID_BOOL, cached_.style != colourmapstyle::None ? 1 : 0);
}

// Events are ignored until value() clears dirty_, which bind also sets. A listener that does not
// read the map after a signal therefore hears of no later change made through the gauge.
void GaugeColourMap::onSetupNodeEvent(const SetupNodeEvent&)
{
    // Read again on the next value(); one signal per batch however many changes.
    if (dirty_)
        return;
    dirty_ = true;
    if (!beforeHeld_) {
        before_ = cached_;
        beforeHeld_ = true;
    }
    changePending_ = true;
    awaitUpdateEnd();
}

void GaugeColourMap::updateEnded()
{
    stopAwaitingUpdateEnd();
    const bool held = std::exchange(beforeHeld_, false);
    if (!changePending_)
        return;
    changePending_ = false;
    // The gauge's item changes with every value of the gauge: a map that reads
    // as it did is no news.
    if (held && gauge_ && gauge_->isValid()) {
        if (value() == before_)
            return;
        // Read for the comparison alone: the listeners have not read it yet.
        dirty_ = true;
    }
    changed.emit();
}
