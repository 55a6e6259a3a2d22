// The "unit_preferences" section: whether the setup applies its unit
// preferences by itself and the unit it prefers for each quantity, in order.
// A document without the section leaves the new setup's preferences.

#include <export/exchange/SetupXmlExchange.h>

#include "ExchangeValues.h"

#include <setup/document/SetupModel.h>

#include <opalite5/Identifiers.h>

#include "zarn/io/Archive.h"
#include "zarn/value/ArchiveXmlDoc.h"

#include <vector>

namespace {

// The same type id is used on two levels: one item under the root holds the automatic setting, and
// its children of that id are the entries, one unit each. Writing passes false for make so that
// saving never adds an item to the setup.
zarn::RCPtr<SetupItem> preferencesOf(SetupModel& setup, bool make)
{
    const zarn::RCPtr<SetupItem> root = setup.rootItem();
    if (!root)
        return nullptr;
    if (root->itemCount(TID_UNIT_PREFERENCES) > 0)
        return root->item(TID_UNIT_PREFERENCES, 0);
    return make ? root->insertItem(TID_UNIT_PREFERENCES, -1) : nullptr;
}

} // namespace

void SetupXmlExchange::writeUnitPreferences()
{
    const zarn::RCPtr<SetupItem> preferences = preferencesOf(setup_, false);
    if (!preferences)
        return;
    zarn::ArchiveElementScope section(archive_, L"unit_preferences");
    // The attribute is left out when no value is stored, which the reader turns back into no
    // stored value, so "not set" stays distinct from "off".
    if (const std::optional<uint64_t> automatic = exchangevalues::storedNumber(*preferences, VID_AUTO)) {
        bool on = *automatic != 0;
        zarn::serializeAttribute(archive_, L"auto", on);
    }
    for (int at = 0; at < preferences->itemCount(TID_UNIT_PREFERENCES); ++at)
        if (const zarn::RCPtr<SetupItem> entry = preferences->item(TID_UNIT_PREFERENCES, at)) {
            zarn::String units = exchangevalues::text(*entry, VID_UNITS);
            zarn::serializeElement(archive_, L"units", units);
        }
}

void SetupXmlExchange::readUnitPreferences()
{
    zarn::ArchiveElementScope section(archive_, L"unit_preferences");
    if (!section)
        return;
    // Made only once the section is known to exist, so reading a document without it does not
    // touch the setup.
    const zarn::RCPtr<SetupItem> preferences = preferencesOf(setup_, true);
    if (!preferences)
        return;
    bool on = false;
    if (zarn::serializeAttribute(archive_, L"auto", on))
        exchangevalues::storeNumber(*preferences, VID_AUTO, on ? 1 : 0);
    else if (preferences->hasValue(VID_AUTO))
        preferences->deleteValue(VID_AUTO);
    // The document's entries in its order, each in the entry of its place.
    std::vector<zarn::String> entries;
    zarn::ArchiveItemIterator each(archive_, L"units");
    while (each.next()) {
        zarn::String units;
        archive_.readString(units);
        entries.push_back(units);
    }
    // Existing entries are reused by position and missing ones inserted. With two entries in the
    // setup and three in the document, two are updated and one is added.
    for (size_t at = 0; at < entries.size(); ++at) {
        zarn::RCPtr<SetupItem> entry = preferences->item(TID_UNIT_PREFERENCES, static_cast<int>(at));
        if (!entry)
            entry = preferences->insertItem(TID_UNIT_PREFERENCES, -1);
        if (entry)
            entry->setStringIfChanged(VID_UNITS, entries[at]);
    }
    // Surplus entries go from the end, leaving the positions filled above unchanged: with five
    // stored and three read, index 4 is removed, then 3. An empty section removes them all. The
    // break matters, since an entry that can't be fetched would leave the count as it is and the
    // loop would never end.
    while (preferences->itemCount(TID_UNIT_PREFERENCES) > static_cast<int>(entries.size()))
        if (const zarn::RCPtr<SetupItem> extra =
                preferences->item(TID_UNIT_PREFERENCES, preferences->itemCount(TID_UNIT_PREFERENCES) - 1))
            extra->remove();
        else
            break;
}
