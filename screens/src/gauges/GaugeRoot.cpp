/*
 * Acts as the parentless top group of gauges, as large as the display, which refuses to be added,
 * loaded or removed itself and numbers its members' depth from zero.
 */
#include <screens/gauges/GaugeRoot.h>

#include "zarn/base/Exception.h"

GaugeRoot::GaugeRoot(GaugeModel* model) : GaugeGroup(model, nullptr)
{
    resizable_ = true;
    place({GaugePoint{}, displaySize()});
}

void GaugeRoot::removeFromSetup()
{
    throw zarn::Exception(zarn::String(u"GaugeRoot::removeFromSetup invalid operation"));
}

void GaugeRoot::addToSetup(const GaugeRect&)
{
    throw zarn::Exception(zarn::String(u"GaugeRoot::add invalid operation"));
}

void GaugeRoot::loadFromSetup()
{
    throw zarn::Exception(zarn::String(u"GaugeRoot::load invalid operation"));
}

void GaugeRoot::renumberDepthOrders()
{
    numberFrom(0);
}

void GaugeRoot::applyDepthOrders()
{
    // Renumbering comes first, because the members then store their order.
    renumberDepthOrders();
    for (const std::shared_ptr<Gauge>& member : members_)
        member->storeDepthOrder();
}

void GaugeRoot::clearChildren()
{
    // Other shared owners can keep a member alive, so its parent link is cut before the list is
    // emptied.
    for (const std::shared_ptr<Gauge>& member : members_) {
        member->setParent(nullptr);
        member->setDetached(true);
    }
    members_.clear();
    membersEdited(nullptr);
}
