#include <setup/document/SetupNameIndex.h>

void SetupNameIndex::insert(const SetupNameEntry& entry)
{
    ++byTid_[entry.tid][entry.name];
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
