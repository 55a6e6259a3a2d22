/*
 * Indexes resource data by type, name and scale, and keeps a separate process-wide registry of raw
 * data by name. addResourceTable() joins the two: it looks up each table row's data in the
 * registry and adds what it finds to the index. The raw data must therefore be registered before
 * the table is added. The registry has a lock; the index has none of its own.
 */
#include "zarn/resource/ResourceIndex.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace zarn {

void ResourceIndex::add(const ResourceEntry& entry)
{
    auto type = types_.find(entry.type);
    if (type == types_.end())
        type = types_.emplace(entry.type, std::map<std::string, EntryList, std::less<>>{}).first;
    auto& names = type->second;
    auto name = names.find(entry.name);
    if (name == names.end())
        name = names.emplace(entry.name, EntryList{}).first;
    EntryList& list = name->second;
    // Keeps the list sorted by scale with one entry per scale, which the binary search in find()
    // depends on. Adding the same scale again replaces the entry.
    auto at = std::lower_bound(list.begin(), list.end(), entry.scale,
                               [](const ResourceEntry& e, int32_t scale) { return e.scale < scale; });
    if (at != list.end() && at->scale == entry.scale)
        *at = entry;
    else
        list.insert(at, entry);
}

const ResourceIndex::EntryList* ResourceIndex::find(std::string_view type, std::string_view name) const
{
    const auto t = types_.find(type);
    if (t == types_.end())
        return nullptr;
    const auto n = t->second.find(name);
    return n == t->second.end() ? nullptr : &n->second;
}

// Picks the smallest scale that is not below the wanted one, else the largest there is. With
// entries for 100 and 200, asking for 150 gives 200, and so does 300. A later add() for the same
// scale overwrites the entry behind the returned pointer.
const ResourceEntry* ResourceIndex::find(std::string_view type, std::string_view name, int32_t scale) const
{
    const EntryList* list = find(type, name);
    if (list == nullptr || list->empty())
        return nullptr;
    const auto at = std::lower_bound(list->begin(), list->end(), scale,
                                     [](const ResourceEntry& e, int32_t s) { return e.scale < s; });
    return at == list->end() ? &list->back() : &*at;
}

namespace {

struct RawResources {
    std::mutex lock;
    std::unordered_map<String, RawResourceData> byName;
};

RawResources& rawResources()
{
    static RawResources resources;
    return resources;
}

} // namespace

// Stores the pointer and not the bytes, so the data must stay valid as long as it can be looked
// up. A second registration under the same name replaces the first.
void registerRawResource(const String& name, const void* data, size_t size)
{
    auto& raw = rawResources();
    std::lock_guard guard(raw.lock);
    raw.byName[name] = RawResourceData{static_cast<const uint8_t*>(data), size};
}

bool loadRawResource(const String& name, RawResourceData& out)
{
    auto& raw = rawResources();
    std::lock_guard guard(raw.lock);
    const auto it = raw.byName.find(name);
    // A name registered with null data counts as not found, and out is left untouched.
    if (it == raw.byName.end() || it->second.data == nullptr)
        return false;
    out = it->second;
    return true;
}

size_t addResourceTable(ResourceIndex& index, const ResourceTableRow* rows, size_t count)
{
    size_t added = 0;
    for (size_t i = 0; i < count; ++i) {
        const ResourceTableRow& row = rows[i];
        RawResourceData raw;
        // Rows without registered data are skipped and not counted, so a result below count shows
        // that some were missing.
        if (!loadRawResource(fromUtf8(row.resourceName), raw))
            continue;
        index.add(ResourceEntry{row.type, row.name, row.scale, raw.data, raw.size});
        ++added;
    }
    return added;
}

} // namespace zarn
