/*
 * Builds the property rows shown for a selection of gauges. A single gauge is shown through weak
 * proxies, while several are gathered in combined_ by category and key, filtered, and turned into
 * one multi property per remaining entry. A group shows its own rows first and then those combined
 * from its members. Source sets are connected, so their changes are passed on as changes of this
 * set. A combination must start with clearCombination, as entries, object count and order numbers
 * carry over between the steps.
 */
#include <screens/gauges/MultiProperties.h>

#include <screens/gauges/Gauge.h>

#include "zarn/property/PropertyWeakProxy.h"

#include <algorithm>
#include <typeinfo>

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
        // A source set may be gone by now. Its signal is touched only while it still lives and is
        // the one the link was made on.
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
    // Names noted in the shape count as taken too, although no row stands for them yet.
    for (const zarn::FlatProperty& noted : notedShape())
        if (noted.description->key == key)
            return true;
    return false;
}

void MultiProperties::showSet(MultiProperties& other)
{
    // A copy: adding to this set must not disturb the walk when both are one.
    const auto rows = other.flatList().rows();
    for (const std::shared_ptr<zarn::FlatProperty>& row : rows) {
        // The first row with a key wins, and later ones with the same key are skipped.
        if (!row->description || !row->property || hasName(row->description->key))
            continue;
        addProperty(zarn::PropertyPtr(new zarn::PropertyWeakProxy(row->property.get())), row->description);
    }
    connectTo(other);
}

void MultiProperties::rebuild(MultiProperties& first)
{
    // Old links go first, otherwise a rebuild on the same set would make one change arrive twice.
    disconnectAll();
    clearProperties();
    showSet(first);
    changed.emit();
}

void MultiProperties::showSelection(MultiProperties& pageSet, const std::vector<Gauge*>& selection)
{
    // Null entries are dropped before counting, so a selection of one gauge and a null is treated
    // as a single gauge.
    std::vector<Gauge*> gauges;
    for (Gauge* gauge : selection)
        if (gauge)
            gauges.push_back(gauge);
    if (gauges.empty()) {
        showSet(pageSet);
        return;
    }
    if (gauges.size() == 1) {
        if (gauges.front()->asGroup())
            showGroup(*gauges.front());
        else
            showSet(gauges.front()->properties());
        return;
    }
    clearCombination();
    for (Gauge* gauge : gauges) {
        MultiProperties& set = gauge->properties();
        addObject(set);
        connectTo(set);
    }
    // Filtering needs the final object count, so it waits until the last gauge has been added.
    keepCommon();
    buildCombined();
}

void MultiProperties::showGroup(Gauge& group)
{
    showSet(group.properties());
    clearCombination();
    for (int index = 0; index < group.childCount(); ++index)
        if (Gauge* member = group.child(index)) {
            MultiProperties& set = member->properties();
            addObject(set);
            connectTo(set);
        }
    // Unlike a plain selection, a group keeps entries that only some of its members have.
    dropExcludedOrMixed();
    buildCombined();
}

// --- combination ---

void MultiProperties::clearCombination()
{
    combined_.clear();
    objectCount_ = 0;
    nextOrder_ = 0;
}

void MultiProperties::addObject(MultiProperties& objectSet)
{
    ++objectCount_;
    for (const std::shared_ptr<zarn::FlatProperty>& row : objectSet.flatList().rows()) {
        if (!row->description || !row->property)
            continue;
        if (row->description->flags & zarn::PropertyDescription::kNoMulti)
            continue;
        // The category is part of the key, so equal property keys in two categories stay separate
        // entries.
        auto key = std::make_pair(row->description->categoryKey, row->property->key());
        auto [entry, made] = combined_.try_emplace(std::move(key));
        // The map sorts by key, so the place of first appearance is noted for buildCombined.
        // Numbers may skip, since only their order counts: the first two new rows get 0 and 2.
        if (made)
            entry->second.order = nextOrder_++;
        entry->second.rows.push_back(row);
        ++nextOrder_;
    }
}

void MultiProperties::dropExcludedOrMixed()
{
    // Members keep their own place and name: a group edits neither for them.
    static const zarn::String kExcludedCategory(u"layout");
    static const zarn::String kExcludedKey(u"gauge/name");
    std::erase_if(combined_, [](const auto& item) {
        const auto& [key, entry] = item;
        if (key.first == kExcludedCategory || key.second == kExcludedKey)
            return true;
        // The first row's property builds the multi property for the entry, so entries whose rows
        // differ in concrete type are removed.
        const zarn::Property& first = *entry.rows.front()->property;
        return std::any_of(entry.rows.begin(), entry.rows.end(), [&first](const auto& row) {
            return typeid(*row->property) != typeid(first);
        });
    });
}

void MultiProperties::keepCommon()
{
    // An entry found in two of three gauges has two rows against a count of three and is dropped.
    std::erase_if(combined_, [this](const auto& item) { return item.second.rows.size() != objectCount_; });
}

void MultiProperties::buildCombined()
{
    std::vector<const CombinedEntry*> entries;
    for (const auto& [key, entry] : combined_)
        entries.push_back(&entry);
    std::sort(entries.begin(), entries.end(), [](const auto* a, const auto* b) { return a->order < b->order; });
    for (const CombinedEntry* entry : entries) {
        std::vector<zarn::Property*> properties;
        for (const std::shared_ptr<zarn::FlatProperty>& row : entry->rows)
            properties.push_back(row->property.get());
        // makeMulti may return null, in which case the entry gets no row.
        zarn::PropertyPtr made = properties.front()->makeMulti(properties.data(), properties.size());
        if (made)
            addProperty(made, entry->rows.front()->description);
    }
}
