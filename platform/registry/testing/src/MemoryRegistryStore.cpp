/*
 * Keeps one hive behind a mutex that is not recursive: callbacks run under the lock, so they must
 * not call back into the same store.
 */
#include "platform/registry/MemoryRegistryStore.h"

#include "zarn/base/Exception.h"

namespace zarn {

uint32_t MemoryRegistryStore::read(const Reader& reader)
{
    std::lock_guard lock(mutex_);
    return reader(hive_);
}

uint32_t MemoryRegistryStore::update(const Updater& updater)
{
    std::lock_guard lock(mutex_);
    std::optional<RegistryHive> changed;
    // Success without a changed hive also returns here, leaving the write count as it was.
    if (const uint32_t code = runUpdater(hive_, updater, mode_ == Mode::ReadOnly, changed); code || !changed)
        return code;
    hive_ = std::move(*changed);
    ++writes_;
    return winerror::kSuccess;
}

RegistryHive MemoryRegistryStore::hive() const
{
    std::lock_guard lock(mutex_);
    return hive_;
}

void MemoryRegistryStore::setHive(RegistryHive hive)
{
    std::lock_guard lock(mutex_);
    hive_ = std::move(hive);
}

size_t MemoryRegistryStore::writeCount() const
{
    std::lock_guard lock(mutex_);
    return writes_;
}

} // namespace zarn
