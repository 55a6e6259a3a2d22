#pragma once
// The registry side of the installation identity: where its key lies, its
// random identifiers and its run counter.

#include <cstdint>
#include <string>

#include "platform/registry/RegistryKey.h"
#include "zarn/base/String.h"
#include "zarn/crypto/Uuid.h"

namespace zarn {

// An identifier of the identity: the UUID and its Z85 text.
struct IdentifierRecord {
    Uuid uuid;
    std::string text;
};

// joinPath(keyPath, "InstallIdentifier"): the identity's key below the given one.
String getInstallIdentifier(const String& keyPath);

// The UUID kept as REG_SZ text under name in key. A missing value, or one whose
// text is no UUID, gets a new random UUID written in its place (terminating
// zero included); the reading and any writing are one step, so processes
// starting together agree on one UUID. A value that is not REG_SZ throws
// RegistryException "Incorrect type for conversion". Fills record's UUID and
// its Z85 text.
void readOrCreateUuid(RegistryKey& key, const String& name, IdentifierRecord& record);
// The same, under the name the identity's reading uses.
inline void getOrCreateUuid(RegistryKey& key, const String& name, IdentifierRecord& record)
{
    readOrCreateUuid(key, name, record);
}

// Counts one more run in the REG_DWORD value "run" of key: counter becomes the
// stored number plus one (counter plus one when there is none) and is written
// back, as one step no other process comes between. A "run" of another type
// throws RegistryException "Incorrect type for conversion" and writes nothing.
void countRun(RegistryKey& key, int32_t& counter);

} // namespace zarn
