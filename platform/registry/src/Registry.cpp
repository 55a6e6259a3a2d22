/*
 * Tidies key path text, opens keys on the roots and hands out the store each root shares in this
 * process. A store is made at its first request and kept in a table behind a mutex, so that all
 * later requests for the root get the same object until setStore puts another in its place.
 */
#include "platform/registry/Registry.h"

#include <map>
#include <mutex>

#include "platform/registry/XmlRegistryStore.h"

namespace zarn::Registry {

namespace {

struct StoreTable {
    std::mutex mutex;
    std::map<RegistryRoot, std::shared_ptr<RegistryStore>> stores;
};

StoreTable& storeTable()
{
    static StoreTable table;
    return table;
}

} // namespace

String normalizeKeyPath(const String& path)
{
    String out;
    out.reserve(path.size());
    size_t i = 0;
    // "/Software//ZARN/" becomes "Software\ZARN": the first slash is skipped here, the doubled one
    // below and the last one at the end. Blanks are dropped only at the front.
    while (i < path.size() && (path[i] == u' ' || path[i] == u'\\' || path[i] == u'/'))
        ++i;
    for (; i < path.size(); ++i) {
        const char16_t c = path[i] == u'/' ? u'\\' : path[i];
        if (c == u'\\' && !out.empty() && out.back() == u'\\')
            continue;
        out.push_back(c);
    }
    if (!out.empty() && out.back() == u'\\')
        out.pop_back();
    return out;
}

void connect(RegistryKey& key, RegistryRoot root, const String& machineName)
{
    key = RegistryKey(root, machineName);
}

const RegistryKey& classesRoot()
{
    static const RegistryKey key(HKEY_CLASSES_ROOT);
    return key;
}

const RegistryKey& currentUser()
{
    static const RegistryKey key(HKEY_CURRENT_USER);
    return key;
}

const RegistryKey& localMachine()
{
    static const RegistryKey key(HKEY_LOCAL_MACHINE);
    return key;
}

std::shared_ptr<RegistryStore> store(RegistryRoot root)
{
    StoreTable& table = storeTable();
    std::lock_guard lock(table.mutex);
    // An entry holding null counts as none, so after setStore with null the next call makes the
    // file store again.
    if (const auto it = table.stores.find(root); it != table.stores.end() && it->second)
        return it->second;
    std::shared_ptr<RegistryStore> made = XmlRegistryStore::forRoot(root);
    if (made)
        table.stores[root] = made;
    return made;
}

std::shared_ptr<RegistryStore> setStore(RegistryRoot root, std::shared_ptr<RegistryStore> store)
{
    StoreTable& table = storeTable();
    std::lock_guard lock(table.mutex);
    std::shared_ptr<RegistryStore>& slot = table.stores[root];
    // The caller gets the former store back, or null if none had been made, and can put it back
    // later.
    std::swap(slot, store);
    return store;
}

} // namespace zarn::Registry
