#pragma once
// zarn::MemoryRegistryStore: a registry root held in memory, for tests.

#include <cstddef>
#include <mutex>

#include "platform/registry/RegistryStore.h"

namespace zarn {

class MemoryRegistryStore final : public RegistryStore {
public:
    enum class Mode { ReadWrite, ReadOnly };

    explicit MemoryRegistryStore(Mode mode = Mode::ReadWrite) : mode_(mode) {}

    uint32_t read(const Reader& reader) override;
    // A read-only store refuses any change with ERROR_ACCESS_DENIED.
    uint32_t update(const Updater& updater) override;

    // A copy of what the store holds.
    RegistryHive hive() const;
    void setHive(RegistryHive hive);
    // How many updates changed the hive.
    size_t writeCount() const;

private:
    mutable std::mutex mutex_;
    Mode mode_;
    RegistryHive hive_;
    size_t writes_ = 0;
};

} // namespace zarn
