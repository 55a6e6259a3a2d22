#include "platform/registry/InstallIdentifier.h"

#include "platform/registry/Registry.h"
#include "platform/registry/Z85.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"

namespace zarn {

String getInstallIdentifier(const String& keyPath)
{
    return RegistryKey::joinPath(keyPath, Registry::normalizeKeyPath(u"InstallIdentifier"));
}

void readOrCreateUuid(RegistryKey& key, const String& name, IdentifierRecord& record)
{
    Uuid uuid;
    key.updateValue(name, [&](const RegistryValue* current) -> std::optional<RegistryValue> {
        // A text that is no UUID would leave the identity without one that
        // lasts: it is replaced like a missing value.
        if (current && uuidTryFromString(uuid, toAnsi(current->toString())))
            return std::nullopt;
        if (!uuidCreate(uuid))
            throw Exception(translate(u"Could not create UUID"));
        return RegistryValue::fromString(uuidToString(uuid));
    });
    record.uuid = uuid;
    encodeZ85(uuid.bytes.data(), record.text);
}

void countRun(RegistryKey& key, int32_t& counter)
{
    uint32_t runs = 0;
    key.updateValue(u"run", [&](const RegistryValue* current) {
        // Unsigned, so that the count wraps as the stored 32 bits do.
        runs = (current ? current->toDword() : static_cast<uint32_t>(counter)) + 1;
        return std::optional<RegistryValue>(RegistryValue::fromDword(runs));
    });
    counter = static_cast<int32_t>(runs);
}

} // namespace zarn
