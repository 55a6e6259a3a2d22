#include <screens/gauges/MultiProperties.h>

#include <screens/gauges/Gauge.h>

#include "zarn/property/PropertyWeakProxy.h"

MultiProperties::MultiProperties(zarn::PropertyUndoHost* setup) : zarn::Properties(setup) {}

MultiProperties::~MultiProperties()
{
    disconnectAll();
}

void MultiProperties::connectTo(MultiProperties& other)
{
    // The slot is guarded by this set: it stays inert once the set is gone.
    zarn::SignalConnectionTemporary link = other.changed.connect(&guard_, [this] { changed.emit(); });
    connections_.push_back({other.changed.weakImpl(), link});
}

void MultiProperties::disconnectAll()
{
    for (Connection& connection : connections_) {
        const std::shared_ptr<zarn::Signal<>::Impl> signal = connection.signal.lock();
        if (signal && connection.link.signal() == signal.get())
            signal->disconnectSlot(connection.link.slot());
    }
    connections_.clear();
}

void MultiProperties::clearProperties()
{
    tree().clear();
    flatList().clear();
}

bool MultiProperties::hasName(const zarn::String& key) const
{
    for (const std::shared_ptr<zarn::FlatProperty>& row : flatList().rows())
        if (row->description && row->description->key == key)
            return true;
    return false;
}

void MultiProperties::showSet(MultiProperties& other)
{
    // A copy: adding to this set must not disturb the walk when both are one.
    const auto rows = other.flatList().rows();
    for (const std::shared_ptr<zarn::FlatProperty>& row : rows) {
        if (!row->description || !row->property || hasName(row->description->key))
            continue;
        addProperty(zarn::PropertyPtr(new zarn::PropertyWeakProxy(row->property.get())), row->description);
    }
    connectTo(other);
}

void MultiProperties::rebuild(MultiProperties& first)
{
    disconnectAll();
    clearProperties();
    showSet(first);
    changed.emit();
}

void MultiProperties::showSelection(MultiProperties& pageSet, const std::vector<Gauge*>& selection)
{
    if (selection.empty() || !selection.front())
        showSet(pageSet);
    else
        showSet(selection.front()->properties());
}
