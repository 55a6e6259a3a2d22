// The "order" section: the order in which the setup keeps its channels,
// inputs, sensors, pages and each page's gauges. The sections make them in
// an order of their own (the CAN channels first, the new setup's own ahead
// of the document's, a page's events before its gauges); the channel list
// and the pages show them in the setup's, so the import puts them back in it.

#include <export/exchange/SetupXmlExchange.h>

#include "ExchangeChannelNames.h"
#include "ExchangeValues.h"

#include <setup/channels/ChannelTypeInfo.h>
#include <setup/document/SetupModel.h>

#include <opalite5/Identifiers.h>

#include "zarn/io/Archive.h"
#include "zarn/value/ArchiveXmlDoc.h"

#include <deque>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

namespace {

constexpr struct {
    uint16_t tid;
    const char16_t* name;
} kInputGroups[] = {{TID_A2D, u"Analogue"}, {TID_SPEED_SSR, u"Speed"}, {TID_SOURCE, u"Input"}};

// The attribute and its text that name a group of the setup item, if the
// document orders it.
std::optional<std::pair<const wchar_t*, zarn::String>> rootGroupName(uint16_t tid)
{
    if (tid == TID_OUTPUT)
        return std::pair{L"channels", zarn::String(u"1")};
    if (tid == TID_SCREEN_PAGES)
        return std::pair{L"pages", zarn::String(u"1")};
    for (const auto& input : kInputGroups)
        if (input.tid == tid)
            return std::pair{L"inputs", zarn::String(input.name)};
    const ChannelTypeInfo& kind = ChannelTypeInfo::fromTid(tid);
    if (kind.tid != 0 && kind.tid == tid)
        return std::pair{L"sensors", kind.name};
    return std::nullopt;
}

uint16_t pageIdOf(const SetupItem& page)
{
    return exchangevalues::storedOr<uint16_t>(page, VID_IDNUM, 0);
}

// What an item is known by in the group's list: a page its id, anything else its name.
zarn::String keyOf(const SetupItem& item, bool pages)
{
    return pages ? zarn::String::number(static_cast<long long>(pageIdOf(item))) : exchangevalues::name(item);
}

// The keys of the group's items that travel, in the store's order.
std::vector<zarn::String> travellingKeys(const zarn::RCPtr<SetupGroup>& group, bool pages,
                                         const std::set<const SetupItem*>& left)
{
    std::vector<zarn::String> keys;
    if (group)
        for (const zarn::RCPtr<SetupItem>& item : group->items())
            if (item && !left.contains(item.get()))
                keys.push_back(keyOf(*item, pages));
    return keys;
}

// A group of fewer than two items that travel has no order to tell.
bool writeGroup(zarn::ArchiveXmlDoc& archive, const wchar_t* attribute, zarn::String value,
                const std::vector<zarn::String>& keys)
{
    if (keys.size() < 2)
        return false;
    zarn::ArchiveElementScope element(archive, L"group");
    zarn::serializeAttribute(archive, attribute, value);
    for (zarn::String key : keys)
        zarn::serializeElement(archive, L"entry", key);
    return true;
}

zarn::RCPtr<SetupItem> pageItemOf(SetupItem& root, uint16_t id)
{
    for (int at = 0; at < root.itemCount(TID_SCREEN_PAGES); ++at)
        if (const zarn::RCPtr<SetupItem> page = root.item(TID_SCREEN_PAGES, at); page && pageIdOf(*page) == id)
            return page;
    return nullptr;
}

} // namespace

void SetupXmlExchange::writeStoreOrder()
{
    const zarn::RCPtr<SetupItem> root = setup_.rootItem();
    if (!root)
        return;
    zarn::ArchiveElementScope section(archive_, L"order");
    for (int g = 0; g < root->groupCount(); ++g) {
        const zarn::RCPtr<SetupGroup> group = root->groupAt(g);
        const auto named = group ? rootGroupName(group->tid()) : std::nullopt;
        if (named)
            writeGroup(archive_, named->first, named->second,
                       travellingKeys(group, group->tid() == TID_SCREEN_PAGES, notTravelling_));
    }
    for (int at = 0; at < root->itemCount(TID_SCREEN_PAGES); ++at) {
        const zarn::RCPtr<SetupItem> page = root->item(TID_SCREEN_PAGES, at);
        const zarn::RCPtr<SetupGroup> gauges = page ? page->group(TID_GAUGE, 0) : nullptr;
        if (gauges)
            writeGroup(archive_, L"page", zarn::String::number(static_cast<long long>(pageIdOf(*page))),
                       travellingKeys(gauges, false, notTravelling_));
    }
    // The sources of each CAN port's signals, which the signals' names find.
    for (int port = 0; port < static_cast<int>(setup_.displayTypeInfo().nCAN); ++port) {
        const zarn::RCPtr<SetupItem> equipment = setup_.externalEquipmentItem(port);
        const zarn::RCPtr<SetupGroup> sources = equipment ? equipment->group(TID_SOURCE, 0) : nullptr;
        if (sources)
            writeGroup(archive_, L"port", zarn::String::number(static_cast<long long>(port)),
                       travellingKeys(sources, false, notTravelling_));
    }
}

void SetupXmlExchange::readStoreOrder()
{
    zarn::ArchiveElementScope section(archive_, L"order");
    if (!section)
        return;
    zarn::ArchiveItemIterator each(archive_, L"group");
    while (each.next()) {
        StoreOrder order;
        zarn::String channels;
        zarn::String pages;
        zarn::String inputs;
        zarn::String sensors;
        const bool onPage = zarn::serializeAttribute(archive_, L"page", order.page);
        uint32_t port = 0;
        const bool onPort = zarn::serializeAttribute(archive_, L"port", port);
        zarn::serializeAttribute(archive_, L"channels", channels);
        zarn::serializeAttribute(archive_, L"pages", pages);
        zarn::serializeAttribute(archive_, L"inputs", inputs);
        zarn::serializeAttribute(archive_, L"sensors", sensors);
        if (onPage) {
            order.tid = TID_GAUGE;
        } else if (onPort) {
            order.tid = TID_SOURCE;
            order.port = static_cast<int>(port);
        } else if (!channels.empty()) {
            order.tid = TID_OUTPUT;
        } else if (!pages.empty()) {
            order.tid = TID_SCREEN_PAGES;
        } else if (!inputs.empty()) {
            for (const auto& input : kInputGroups)
                if (inputs == input.name)
                    order.tid = input.tid;
        } else if (!sensors.empty()) {
            order.tid = ChannelTypeInfo::fromName(sensors).tid;
        }
        if (order.tid == 0)
            continue;
        zarn::ArchiveItemIterator key(archive_, L"entry");
        while (key.next()) {
            zarn::String text;
            archive_.readString(text);
            order.keys.push_back(std::move(text));
        }
        storeOrder_.push_back(std::move(order));
    }
}

void SetupXmlExchange::applyStoreOrder()
{
    // The channels' helpers (a text channel's number twin) are made first.
    setup_.flushChannelChanges();
    const zarn::RCPtr<SetupItem> root = setup_.rootItem();
    if (!root)
        return;
    for (const StoreOrder& order : storeOrder_) {
        const zarn::RCPtr<SetupItem> parent = order.port >= 0        ? setup_.externalEquipmentItem(order.port)
                                              : order.tid == TID_GAUGE ? pageItemOf(*root, order.page)
                                                                       : root;
        if (!parent)
            continue;
        const bool pages = order.tid == TID_SCREEN_PAGES;
        // Each key takes the first item it names that is not taken yet; the
        // items the document does not name stay behind them, in their order.
        std::unordered_map<zarn::String, std::deque<zarn::RCPtr<SetupItem>>, exchangenames::StringHash> byKey;
        const int count = parent->itemCount(order.tid);
        for (int at = 0; at < count; ++at)
            if (const zarn::RCPtr<SetupItem> item = parent->item(order.tid, at))
                byKey[keyOf(*item, pages)].push_back(item);
        std::vector<zarn::RCPtr<SetupItem>> wanted;
        std::set<const SetupItem*> named;
        for (const zarn::String& key : order.keys)
            if (const auto found = byKey.find(key); found != byKey.end() && !found->second.empty()) {
                wanted.push_back(found->second.front());
                named.insert(found->second.front().get());
                found->second.pop_front();
            }
        for (int at = 0; at < count; ++at)
            if (const zarn::RCPtr<SetupItem> item = parent->item(order.tid, at); item && !named.contains(item.get()))
                wanted.push_back(item);
        // Moved only where the store stands otherwise: most imports move nothing.
        for (size_t at = 0; at < wanted.size(); ++at)
            if (parent->item(order.tid, static_cast<int>(at)) != wanted[at])
                wanted[at]->moveTo(static_cast<int>(at));
    }
    setup_.flushChannelChanges();
}
