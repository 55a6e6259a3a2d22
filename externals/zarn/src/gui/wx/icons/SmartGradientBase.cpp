#include "zarn/gui/wx/icons/SmartGradientBase.h"

#include <algorithm>

namespace zarn::gui::wx {

void SmartGradientBase::addObserver(IGradientObserver* observer) { observers_.push_back(observer); }

void SmartGradientBase::removeObserver(IGradientObserver* observer) { std::erase(observers_, observer); }

std::vector<IGradientObserver*> SmartGradientBase::observers() const
{
    return std::vector<IGradientObserver*>(observers_.rbegin(), observers_.rend());
}

template <typename Call>
void SmartGradientBase::forEachObserver(Call call)
{
    // Observers normally remove themselves while they are called, and may
    // remove others: walk a snapshot and skip whoever has left the list.
    const std::vector<IGradientObserver*> snapshot = observers();
    for (IGradientObserver* observer : snapshot)
        if (std::find(observers_.begin(), observers_.end(), observer) != observers_.end())
            call(observer);
}

void SmartGradientBase::notifyChanged()
{
    forEachObserver([this](IGradientObserver* o) { o->gradientChanged(this); });
}

void SmartGradientBase::notifyDestroyed(IGradientSource* replacement)
{
    forEachObserver([this, replacement](IGradientObserver* o) { o->sourceDestroyed(this, replacement); });
}

} // namespace zarn::gui::wx
