/*
 * Builds the shared, immutable descriptors of gauge and filter properties, each joining help text
 * to a category. Every generated getter keeps its descriptor in a function-local static, filled on
 * the first call by makePropInfo from propHelpEntry and a propcategory getter. The help text comes
 * from a replaceable lookup guarded by a mutex, so setPropHelpLookup has to run before the first
 * getter: descriptors already built keep the text they got. findPropInfo reaches the same getters
 * by key.
 */
#include <screens/gauges/PropDescriptors.h>

#include "zarn/base/Format.h"

#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace {

struct PropHelpLookupHolder {
    std::mutex mutex;
    PropHelpLookup lookup;
};

PropHelpLookupHolder& propHelpLookupHolder()
{
    static PropHelpLookupHolder holder;
    return holder;
}

} // namespace

void setPropHelpLookup(PropHelpLookup lookup)
{
    PropHelpLookupHolder& holder = propHelpLookupHolder();
    std::lock_guard lock(holder.mutex);
    holder.lookup = std::move(lookup);
}

zarn::HelpIdData propHelpEntry(std::string_view key)
{
    PropHelpLookup lookup;
    {
        PropHelpLookupHolder& holder = propHelpLookupHolder();
        std::lock_guard lock(holder.mutex);
        // The lookup is copied under the lock and called after its release, so a slow lookup holds
        // up no other thread and one that calls setPropHelpLookup doesn't deadlock.
        lookup = holder.lookup;
    }
    if (lookup) {
        if (const zarn::HelpIdData* entry = lookup(key)) {
            // The entry is reached through a pointer the lookup hands out, so it has to stay valid
            // until this copy is made. The key then replaces whatever name the entry carried.
            zarn::HelpIdData copy = *entry;
            copy.name = std::string(key);
            return copy;
        }
    }
    // With no lookup set, or a key it doesn't know, the caller still gets an entry: the key as its
    // name, the other fields as default-constructed.
    zarn::HelpIdData empty;
    empty.name = std::string(key);
    return empty;
}

PropCategory makePropCategory(const zarn::String& key, const zarn::String& label)
{
    // The parameters come key first but PropCategory starts with the label; both have the same
    // type, so a swap would compile unnoticed.
    return PropCategory{label, key};
}

zarn::PropInfoPtr makePropInfo(const PropCategory& category, const zarn::HelpIdData& entry, int flags)
{
    return std::make_shared<const zarn::PropInfo>(entry.name, entry.title, entry.tip, category.label, category.key,
                                                  flags);
}

// The label is translated once, on the first call, so a later change of language doesn't reach a
// category already built. The key stays untranslated.
#define VANTIC_DEFINE_PROP_CATEGORY(getter, label, key)                                                              \
    const PropCategory& getter()                                                                                     \
    {                                                                                                                \
        static const PropCategory category = makePropCategory(zarn::String(key), zarn::translate(label).str());      \
        return category;                                                                                             \
    }

namespace propcategory {
VANTIC_DEFINE_PROP_CATEGORY(gradient, "Gradient", "gradient")
VANTIC_DEFINE_PROP_CATEGORY(parameters, "Parameters", "parameters")
VANTIC_DEFINE_PROP_CATEGORY(arc, "Arc", "arc")
VANTIC_DEFINE_PROP_CATEGORY(needle, "Needle", "needle")
VANTIC_DEFINE_PROP_CATEGORY(boldFont, "Bold Font", "bold_font")
VANTIC_DEFINE_PROP_CATEGORY(normalFont, "Normal Font", "normal_font")
VANTIC_DEFINE_PROP_CATEGORY(preview, "Preview", "preview")
VANTIC_DEFINE_PROP_CATEGORY(flash, "Flash", "flash")
VANTIC_DEFINE_PROP_CATEGORY(upperLimit, "Upper Limit", "upper_limit")
VANTIC_DEFINE_PROP_CATEGORY(lowerLimit, "Lower Limit", "lower_limit")
VANTIC_DEFINE_PROP_CATEGORY(colourMode, "Colour Mode", "colour_mode")
VANTIC_DEFINE_PROP_CATEGORY(onChangeTriggers, "On Change Triggers", "on_change_triggers")
VANTIC_DEFINE_PROP_CATEGORY(alarmTriggers, "Alarm Triggers", "alarm_triggers")
VANTIC_DEFINE_PROP_CATEGORY(splashScreen, "Splash Screen", "splash_screen")
VANTIC_DEFINE_PROP_CATEGORY(tags, "Tags", "tags")
VANTIC_DEFINE_PROP_CATEGORY(screen, "Screen", "screen")
VANTIC_DEFINE_PROP_CATEGORY(defaults, "Defaults", "defaults")
VANTIC_DEFINE_PROP_CATEGORY(design, "Design", "design")
VANTIC_DEFINE_PROP_CATEGORY(events, "Events", "events")
VANTIC_DEFINE_PROP_CATEGORY(buttons, "Buttons", "buttons")
VANTIC_DEFINE_PROP_CATEGORY(data, "Data", "data")
VANTIC_DEFINE_PROP_CATEGORY(cursor, "Cursor", "cursor")
VANTIC_DEFINE_PROP_CATEGORY(appearance, "Appearance", "appearance")
VANTIC_DEFINE_PROP_CATEGORY(layout, "Layout", "layout")
} // namespace propcategory

#undef VANTIC_DEFINE_PROP_CATEGORY

// The help entry is read on the first call only: start-up must have loaded
// the help index by then.
#define VANTIC_DEFINE_PROP_INFO(getter, key, category, flags)                                                        \
    zarn::PropInfoPtr getter()                                                                                       \
    {                                                                                                                \
        static const zarn::PropInfoPtr info = makePropInfo(propcategory::category(), propHelpEntry(key), flags);    \
        return info;                                                                                                 \
    }

namespace propinfo::gauge {
// Each row of the list becomes a getter here, and findPropInfo expands the same list, so a new row
// can also be found by key. Its category column has to name a propcategory getter.
VANTIC_GAUGE_PROP_INFOS(VANTIC_DEFINE_PROP_INFO)
} // namespace propinfo::gauge
namespace propinfo::filter {
VANTIC_FILTER_PROP_INFOS(VANTIC_DEFINE_PROP_INFO)
} // namespace propinfo::filter

#undef VANTIC_DEFINE_PROP_INFO

// Scans the gauge rows, then the filter rows, and returns the first match, so a filter key that
// repeats a gauge key would be hidden. An unknown key gives null.
zarn::PropInfoPtr findPropInfo(std::string_view key)
{
    using Getter = zarn::PropInfoPtr (*)();
    struct Entry {
        std::string_view key;
        Getter getter;
    };
#define VANTIC_PROP_INFO_ENTRY_GAUGE(getter, key, category, flags) Entry{key, &propinfo::gauge::getter},
#define VANTIC_PROP_INFO_ENTRY_FILTER(getter, key, category, flags) Entry{key, &propinfo::filter::getter},
    // The table holds function addresses, so building it reads no help text; a descriptor is made
    // when its own getter runs.
    static const Entry entries[] = {VANTIC_GAUGE_PROP_INFOS(VANTIC_PROP_INFO_ENTRY_GAUGE)
                                        VANTIC_FILTER_PROP_INFOS(VANTIC_PROP_INFO_ENTRY_FILTER)};
#undef VANTIC_PROP_INFO_ENTRY_GAUGE
#undef VANTIC_PROP_INFO_ENTRY_FILTER
    for (const Entry& entry : entries)
        if (entry.key == key)
            return entry.getter();
    return nullptr;
}
