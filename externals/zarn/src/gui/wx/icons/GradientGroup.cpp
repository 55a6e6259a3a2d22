/*
 * Keeps named gradient sources in groups and the groups in one process-wide list. Index 0 is the
 * preferences group and added groups follow from index 1, an order that the count and lookup
 * functions share. A source's key is its group's name, a slash and its own name;
 * findGradientSource takes it apart again to reach the source.
 */
#include "zarn/gui/wx/icons/GradientGroup.h"

#include <algorithm>

#include "zarn/base/Exception.h"

namespace zarn::gui::wx {

GradientGroup::~GradientGroup()
{
    // Destroys the newest source first, with the older ones still in the list.
    while (!sources_.empty())
        sources_.pop_back();
}

void GradientGroup::key(const IGradientSource* source, String& out) const
{
    String sourceName;
    source->name(sourceName);
    out = name_ + u"/" + sourceName;
}

// The group takes ownership; the returned pointer is valid until remove() or the group's end.
IGradientSource* GradientGroup::add(std::unique_ptr<IGradientSource> source)
{
    if (!source)
        throw InternalException(String(u"Null pointer in 'push_back()'"));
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

int GradientGroup::indexOfName(const String& sourceName) const
{
    String name;
    for (size_t i = 0; i < sources_.size(); ++i) {
        sources_[i]->name(name);
        if (name == sourceName)
            return static_cast<int>(i);
    }
    return -1;
}

// Compares by value, so of two equal gradients the earlier one is reported.
int GradientGroup::indexOfGradient(const Gradient& gradient) const
{
    for (size_t i = 0; i < sources_.size(); ++i)
        if (sources_[i]->gradient() == gradient)
            return static_cast<int>(i);
    return -1;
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
    // Never deleted, so it stays usable while other static objects are being destroyed.
    static GradientGroupPreferences* group = new GradientGroupPreferences;
    return *group;
}

namespace {

// Groups added after "Preferences"; they live as long as the process.
std::vector<GradientGroup*>& listedGradientGroups()
{
    static auto* groups = new std::vector<GradientGroup*>;
    return *groups;
}

} // namespace

int gradientGroupCount()
{
    return 1 + static_cast<int>(listedGradientGroups().size());
}

GradientGroup* gradientGroupAt(int index)
{
    if (index == 0)
        return &GradientGroupPreferences::instance();
    const auto& groups = listedGradientGroups();
    return index > 0 && static_cast<size_t>(index - 1) < groups.size() ? groups[static_cast<size_t>(index - 1)]
                                                                        : nullptr;
}

int findGradientGroup(const String& name)
{
    for (int i = 0, n = gradientGroupCount(); i < n; ++i)
        if (gradientGroupAt(i)->name() == name)
            return i;
    return -1;
}

// Group names are kept unique, as lookup goes by name: a duplicate gives -1 and the group passed
// in is destroyed.
int addGradientGroup(std::unique_ptr<GradientGroup> group)
{
    if (!group)
        throw InternalException(String(u"addGradientGroup: no group"));
    if (findGradientGroup(group->name()) >= 0)
        return -1;
    listedGradientGroups().push_back(group.release());
    return static_cast<int>(listedGradientGroups().size()) - 1;
}

int addCustomGradientGroup(const String& name)
{
    return addGradientGroup(std::make_unique<GradientGroupCustom>(name));
}

IGradientSource* findGradientSource(const String& key)
{
    // Split at the first slash: "a/b/c" means source "b/c" in group "a", so a group whose name
    // holds a slash cannot be reached by key.
    const size_t slash = key.find(u'/');
    if (slash == String::npos)
        return nullptr;
    const int index = findGradientGroup(key.substr(0, slash));
    return index < 0 ? nullptr : gradientGroupAt(index)->find(key.substr(slash + 1));
}

} // namespace zarn::gui::wx
