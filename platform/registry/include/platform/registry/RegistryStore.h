#pragma once
// zarn::RegistryStore: where the keys and values of one registry root live.
// The program keeps them in XML files (XmlRegistryStore); tests use an
// in-memory store. Results are Windows error codes, as the registry's own
// calls give them; a store that cannot be read as it is throws
// RegistryException instead.

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/registry/RegistryHive.h"

namespace zarn {

class RegistryStore {
public:
    using Reader = std::function<uint32_t(const RegistryHive&)>;
    using Updater = std::function<uint32_t(RegistryHive&)>;

    virtual ~RegistryStore() = default;

    // Hands the reader the stored hive as it is now; returns the reader's code,
    // or the code of a failure to read.
    virtual uint32_t read(const Reader& reader) = 0;
    // Hands the updater the stored hive, read afresh, with no other writer of
    // the store between the reading and the writing; stores the result when the
    // updater returns 0 and changed it. Returns the updater's code or the code
    // of a failure; a failure or an exception from the updater stores nothing.
    virtual uint32_t update(const Updater& updater) = 0;

protected:
    // The updater's work on a copy of current: its code, ERROR_ACCESS_DENIED
    // for a change to a read-only store, else 0 with the changed copy in
    // changed (none when nothing changed).
    static uint32_t runUpdater(const RegistryHive& current, const Updater& updater, bool readOnly,
                               std::optional<RegistryHive>& changed);
};

} // namespace zarn
