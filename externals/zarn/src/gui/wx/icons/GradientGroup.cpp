#include "zarn/gui/wx/icons/GradientGroup.h"

#include <algorithm>

namespace zarn::gui::wx {

GradientGroup::~GradientGroup()
{
    while (!sources_.empty())
        sources_.pop_back();
}

void GradientGroup::key(const IGradientSource* source, String& out) const
{
    String sourceName;
    source->name(sourceName);
    out = name_ + u"/" + sourceName;
}

IGradientSource* GradientGroup::add(std::unique_ptr<IGradientSource> source)
{
    sources_.push_back(std::move(source));
    return sources_.back().get();
}

IGradientSource* GradientGroup::find(const String& sourceName) const
{
    String name;
    for (const auto& source : sources_) {
        source->name(name);
        if (name == sourceName)
            return source.get();
    }
    return nullptr;
}

bool GradientGroup::remove(IGradientSource* source)
{
    const auto it = std::find_if(sources_.begin(), sources_.end(), [source](const auto& s) { return s.get() == source; });
    if (it == sources_.end())
        return false;
    // Out of the list before it dies, so that its followers never find it here.
    std::unique_ptr<IGradientSource> doomed = std::move(*it);
    sources_.erase(it);
    return true;
}

GradientGroupPreferences& GradientGroupPreferences::instance()
{
    static GradientGroupPreferences* group = new GradientGroupPreferences;
    return *group;
}

} // namespace zarn::gui::wx
