#include "zarn/gui/wx/core/SmartColourBase.h"

#include <algorithm>
#include <vector>

namespace zarn::gui::wx {

void SmartColourBase::addObserver(IColourObserver* observer)
{
    observers_.push_front(observer);
}

void SmartColourBase::removeObserver(IColourObserver* observer)
{
    removeObserverEntries(observer);
}

size_t SmartColourBase::removeObserverEntries(IColourObserver* observer)
{
    return observers_.remove(observer);
}

size_t SmartColourBase::observerCount() const noexcept
{
    return static_cast<size_t>(std::distance(observers_.begin(), observers_.end()));
}

template <typename F>
void SmartColourBase::forEachObserver(F&& f)
{
    // An observer may leave, or make others leave, while it is told: walk a
    // snapshot and skip whoever is no longer registered.
    const std::vector<IColourObserver*> snapshot(observers_.begin(), observers_.end());
    for (IColourObserver* observer : snapshot) {
        if (std::find(observers_.begin(), observers_.end(), observer) != observers_.end())
            f(observer);
    }
}

void SmartColourBase::notifyObservers()
{
    forEachObserver([this](IColourObserver* o) { o->colourChanged(this); });
}

void SmartColourBase::notifySourceReplaced(IColourSource* replacement)
{
    forEachObserver([this, replacement](IColourObserver* o) { o->sourceReplaced(this, replacement); });
}

} // namespace zarn::gui::wx
