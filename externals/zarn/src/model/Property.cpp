#include "zarn/model/Property.h"

#include <iterator>

namespace zarn {

void Property::setPrimaryState(bool state)
{
    primaryState_ = state;
    notifyListeners();
}

void Property::updateConditionState()
{
    if (!condition_)
        return;
    const bool state = condition_();
    if (state != conditionState())
        setConditionState(state);
}

void Property::notifyListeners()
{
    struct Restore {
        Property& property;
        bool wasBusy;
        ~Restore()
        {
            property.busy_ = wasBusy;
            if (!wasBusy)
                property.unlinkClearedNodes();
        }
    } restore{*this, busy_};
    busy_ = true;
    // Nodes added meanwhile are visited too; no node goes away during the walk.
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
        if (PropertyListener* listener = *it)
            listener->propertyChanged(*this);
    }
}

void Property::addListener(PropertyListener* listener)
{
    if (listener == nullptr)
        return;
    auto last = listeners_.before_begin();
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
        last = it;
    listeners_.insert_after(last, listener);
}

void Property::removeListener(PropertyListener* listener)
{
    for (PropertyListener*& node : listeners_) {
        if (node == listener)
            node = nullptr;
    }
    if (!busy_)
        unlinkClearedNodes();
}

std::size_t Property::listenerNodeCount() const noexcept
{
    return static_cast<std::size_t>(std::distance(listeners_.begin(), listeners_.end()));
}

void Property::unlinkClearedNodes() noexcept
{
    listeners_.remove(nullptr);
}

} // namespace zarn
