/*
 * Runs an updater on a copy of the hive, so that the current one stays whole if the updater fails
 * or throws. Success with changed left empty means there is nothing to write.
 */
#include "platform/registry/RegistryStore.h"

#include "zarn/base/Exception.h"

namespace zarn {

uint32_t RegistryStore::runUpdater(const RegistryHive& current, const Updater& updater, bool readOnly,
                                   std::optional<RegistryHive>& changed)
{
    changed.emplace(current);
    // A hive cached after a write can still carry its flag; cleared, it tells of this updater's
    // changes alone.
    changed->clearModified();
    const uint32_t code = updater(*changed);
    if (code == winerror::kSuccess && changed->modified() && readOnly)
        return winerror::kAccessDenied;
    if (code != winerror::kSuccess || !changed->modified())
        changed.reset();
    return code;
}

} // namespace zarn
