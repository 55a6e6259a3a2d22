/*
 * Holds a gauge's transparent flag and transparent colour as two stored members. The properties
 * edit them through setters that hand the owning gauge to the member, while loading, inserting and
 * comparing work directly on a setup item. All three of those paths name both members, so a member
 * added later has to join each of them.
 */
#include <screens/gauges/BackgroundGraphic.h>

#include <screens/gauges/Gauge.h>
#include <screens/gauges/PlainGaugeSupport.h>
#include <screens/gauges/PropDescriptors.h>

#include "zarn/domain/DomainPolicies.h"
#include "zarn/property/PropertyPolicies.h"

BackgroundGraphic::BackgroundGraphic(Gauge& gauge) : gauge_(gauge) {}

void BackgroundGraphic::defineProperties(MultiProperties& set)
{
    // The accessors capture this object, so it must outlive the property set.
    set.addAccessorProperty([this] { return transparentColour(); },
                            [this](const zarn::Rgba& colour) { setTransparentColour(colour); },
                            zarn::ColourPropertyPolicy{}, propinfo::gauge::transparentColour());
    set.addAccessorProperty([this] { return isTransparent(); }, [this](const bool& on) { setTransparent(on); },
                            zarn::BoolPropertyPolicy{}, propinfo::gauge::transparent());
}

void BackgroundGraphic::setTransparentColour(const zarn::Rgba& colour)
{
    transparentColour_.set(gauge_, colour);
}

void BackgroundGraphic::setTransparent(bool on)
{
    transparent_.set(gauge_, on);
}

void BackgroundGraphic::loadValues(const SetupItem& item)
{
    transparentColour_.load(item);
    transparent_.load(item);
}

void BackgroundGraphic::addValues(SetupItem& item)
{
    transparentColour_.insert(item, transparentColour_.value);
    transparent_.insert(item, transparent_.value);
}

// Compares without changing anything, on the item or in the members.
bool BackgroundGraphic::showsStoredValues(const SetupItem& item) const
{
    return membersMatchItem(item, transparentColour_, transparent_);
}
