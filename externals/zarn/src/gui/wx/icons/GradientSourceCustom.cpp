/*
 * Wraps a gradient as a named source: it observes the inner gradient, passes its changes on to its
 * own observers, and builds its key from a group's name where there is one.
 */
#include "zarn/gui/wx/icons/GradientSourceCustom.h"

#include "zarn/gui/wx/icons/GradientGroup.h"

namespace zarn::gui::wx {

GradientSourceCustomBase::GradientSourceCustomBase(const SmartGradient& gradient, const String& name,
                                                   GradientGroup* group)
    : inner_(gradient), name_(name), group_(group)
{
    inner_.addObserver(this);
}

GradientSourceCustomBase::~GradientSourceCustomBase()
{
    // Its own observers are told first; the inner gradient must then forget this object before it
    // is gone.
    notifyDestroyed(nullptr);
    inner_.removeObserver(this);
}

bool GradientSourceCustomBase::dependsOn(const IGradientSource* other) const
{
    return other == this || inner_.dependsOn(other);
}

void GradientSourceCustomBase::gradientChanged(IGradientSource* source)
{
    if (source == &inner_)
        notifyChanged();
}

void GradientSourceCustom::key(String& out) const
{
    if (group() != nullptr)
        group()->key(this, out);
    else
        name(out);
}

void GradientSourcePreference::key(String& out) const { GradientGroupPreferences::instance().key(this, out); }

} // namespace zarn::gui::wx
