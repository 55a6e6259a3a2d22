#pragma once
// The property set every gauge owns. Besides its own properties it can show
// those of another set, through weak proxies, and follows that set's
// changes; the page shows a selection this way.

#include <screens/gauges/GaugePropertyInstances.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"
#include "zarn/property/Properties.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class Gauge;

class MultiProperties : public zarn::Properties {
public:
    explicit MultiProperties(zarn::PropertyUndoHost* setup = nullptr);
    ~MultiProperties() override;

    // Someone (a property panel) shows the set and must hear when it changes.
    zarn::Signal<> changed;

    // Re-emits the other set's change signal as this set's own.
    void connectTo(MultiProperties& other);
    void disconnectAll();
    // Adds a weak proxy of every property of the other set whose name this
    // set does not have yet, then follows the other set.
    void showSet(MultiProperties& other);
    // Starts again from the first set alone.
    void rebuild(MultiProperties& first);
    // No gauge: the page's own set; one gauge: that gauge's properties (a
    // group's with its members'); several: the properties all of them have,
    // each combined over the gauges.
    void showSelection(MultiProperties& pageSet, const std::vector<Gauge*>& selection);
    // A group's own properties as they are, then those its members share,
    // without the layout category and the members' names.
    void showGroup(Gauge& group);

    // --- combining the properties of several objects, by category and key ---
    void clearCombination();
    void addObject(MultiProperties& objectSet);
    // Drops excluded keys and keys whose properties are not all of one kind.
    void dropExcludedOrMixed();
    // Keeps only the keys every added object has.
    void keepCommon();
    // Adds one combined property per remaining key, in order of first appearance.
    void buildCombined();
    // Empties the flat list and the tree.
    void clearProperties();
    bool hasName(const zarn::String& key) const;

private:
    struct Connection {
        // The other set may die first.
        std::weak_ptr<zarn::Signal<>::Impl> signal;
        zarn::SignalConnectionTemporary link;
    };
    struct CombinedEntry {
        uint32_t order = 0;
        std::vector<std::shared_ptr<zarn::FlatProperty>> rows;
    };
    // (category, key) of each property, compared as a pair.
    std::map<std::pair<zarn::String, zarn::String>, CombinedEntry> combined_;
    uint32_t objectCount_ = 0;
    uint32_t nextOrder_ = 0;

    std::vector<Connection> connections_;
    // Inert slots once this set is gone.
    zarn::GuardedObject guard_;
};
