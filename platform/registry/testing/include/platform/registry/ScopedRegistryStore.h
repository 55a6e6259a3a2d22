#pragma once
// zarn::ScopedRegistryStore: a store installed for one registry root for the
// scope; the store it replaced comes back at the end.

#include <memory>

#include "platform/registry/Registry.h"

namespace zarn {

class ScopedRegistryStore {
public:
    ScopedRegistryStore(RegistryRoot root, std::shared_ptr<RegistryStore> store)
        : root_(root), previous_(Registry::setStore(root, std::move(store)))
    {
    }
    ~ScopedRegistryStore() { Registry::setStore(root_, std::move(previous_)); }
    ScopedRegistryStore(const ScopedRegistryStore&) = delete;
    ScopedRegistryStore& operator=(const ScopedRegistryStore&) = delete;

private:
    RegistryRoot root_;
    std::shared_ptr<RegistryStore> previous_;
};

} // namespace zarn
