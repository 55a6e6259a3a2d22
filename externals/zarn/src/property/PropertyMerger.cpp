/*
 * Combines several property models into one whose rows stand for the properties with the same key.
 * Call add for each source model, which groups properties by category key and then by property
 * key, and then writeTo, which fills the target. Order of first appearance is kept at both levels,
 * because the maps hold only positions in the entry and list sequences.
 */
#include "zarn/property/PropertyMerger.h"

#include "zarn/property/PropertyModel.h"

namespace zarn {

PropertyMerger::PropertyMerger()
{
    // The first entry takes the properties outside a category, so entries_.front() always exists
    // and its rows are written before the later categories.
    entryFor(std::string());
}

PropertyMerger::Entry& PropertyMerger::entryFor(const std::string& key)
{
    // The size before insertion is the position the new entry gets. A known key leaves the map
    // unchanged and returns the entry made earlier.
    const auto [it, inserted] = byKey_.try_emplace(key, entries_.size());
    if (inserted)
        entries_.emplace_back();
    return entries_[it->second];
}

void PropertyMerger::append(Entry& entry, Property* property)
{
    const auto [it, inserted] = entry.byKey.try_emplace(toUtf8(property->key()), entry.lists.size());
    if (inserted)
        entry.lists.emplace_back();
    PropertyList& list = entry.lists[it->second];
    list.properties.emplace_back(property);
    // The pointers mirror the owning list in the same order, since makeMulti takes a plain array.
    list.pointers.push_back(property);
}

void PropertyMerger::add(const PropertyModel& model)
{
    for (const RCPtr<PropertyNode>& node : model.root()->children) {
        Property* property = node->property.get();
        if (property == nullptr)
            continue;
        if (PropertyCategory* category = property->asCategory()) {
            Entry& entry = entryFor(toUtf8(category->key()));
            // The first model to bring a category supplies the object shown; later ones with the
            // same key add only their children.
            if (!entry.category)
                entry.category = RefCountedGuardedPtr<PropertyCategory>(category);
            // Only direct children are merged; deeper levels are not visited.
            for (const RCPtr<PropertyNode>& child : node->children)
                if (child->property)
                    append(entry, child->property.get());
        } else {
            append(entries_.front(), property);
        }
    }
}

void PropertyMerger::writeTo(PropertyModel& target) const
{
    for (const Entry& entry : entries_) {
        Property* under = nullptr;
        if (entry.category) {
            // The category must be in the target first, because addProperty throws for a parent it
            // cannot find.
            target.addProperty(PropertyPtr(entry.category.get()));
            under = entry.category.get();
        }
        for (const PropertyList& list : entry.lists) {
            if (list.pointers.empty())
                continue;
            // A key found once keeps its own property. With key x in two models the list holds two
            // pointers, and both go into one multi property.
            if (list.pointers.size() == 1) {
                target.addProperty(list.properties.front(), under);
                continue;
            }
            // Rows whose properties cannot be combined leave the key out
            // rather than show one row's value as everyone's.
            const PropertyPtr multi = list.pointers.front()->makeMulti(list.pointers.data(), list.pointers.size());
            if (multi)
                target.addProperty(multi, under);
        }
    }
}

} // namespace zarn
