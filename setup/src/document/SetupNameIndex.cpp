#include <setup/document/SetupNameIndex.h>

void SetupNameIndex::insert(const SetupNameEntry& entry)
{
    const auto names = byTid_.find(entry.tid);
    if (names != byTid_.end())
        ++names->second[entry.name];
}

void SetupNameIndex::erase(const SetupNameEntry& entry)
{
    const auto names = byTid_.find(entry.tid);
    if (names == byTid_.end())
        return;
    const auto name = names->second.find(entry.name);
    if (name == names->second.end())
        return;
    if (--name->second == 0)
        names->second.erase(name);
}

uint32_t SetupNameIndex::count(uint16_t tid, std::string_view name) const
{
    const auto names = byTid_.find(tid);
    if (names == byTid_.end())
        return 0;
    const auto found = names->second.find(name);
    return found == names->second.end() ? 0 : found->second;
}
