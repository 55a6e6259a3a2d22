#include "platform/registry/InstallationIdentity.h"

#include <optional>

#include "platform/registry/Registry.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Logger.h"

namespace zarn {

namespace {

constexpr uint32_t kIdentityKeyAccess = KEY_READ | KEY_SET_VALUE | KEY_CREATE_SUB_KEY;

// The string value of the installation key; without one in the user's key,
// the machine root's, where a package installs it. A value of another type
// throws.
std::optional<String> installerValue(const RegistryKey& userKey, const String& name)
{
    bool found = false;
    RegistryValue value = userKey.queryValue(name, &found);
    if (found)
        return value.toString();
    try {
        RegistryKey machine(HKEY_LOCAL_MACHINE);
        machine.openPath(InstallationIdentity::installationKeyPath(), KEY_READ);
        value = machine.queryValue(name, &found);
    } catch (const RegistryException&) {
        // No machine key: nothing was installed there.
        return std::nullopt;
    }
    if (found)
        return value.toString();
    return std::nullopt;
}

} // namespace

const InstallationIdentity& InstallationIdentity::instance()
{
    static InstallationIdentity identity;
    if (!identity.isRead)
        identity.read();
    return identity;
}

String InstallationIdentity::makerKeyPath()
{
    return RegistryKey::joinPath(Registry::normalizeKeyPath(u"Software"), Registry::normalizeKeyPath(u"ZARN"));
}

String InstallationIdentity::installationKeyPath()
{
    return getInstallIdentifier(RegistryKey::joinPath(makerKeyPath(), Registry::normalizeKeyPath(u"VanticStudio")));
}

void InstallationIdentity::read()
{
    isRead = true;
    try {
        RegistryKey maker(HKEY_CURRENT_USER);
        maker.createPath(makerKeyPath(), kIdentityKeyAccess);
        RegistryKey install(HKEY_CURRENT_USER);
        install.createPath(installationKeyPath(), kIdentityKeyAccess);
        getOrCreateUuid(maker, u"uuid", user);
        getOrCreateUuid(install, u"uuid", installation);
        if (const std::optional<String> value = installerValue(install, u"tag"))
            tag = *value;
        if (const std::optional<String> value = installerValue(install, u"MetricsURL"))
            metricsUrl = toUtf8(*value);
        countRun(install, runCount);
    } catch (const Exception& e) {
        // The identity is not needed to work: start-up goes on without the rest.
        logging::warning("InstallationIdentity::read: ", e.what());
    }
}

} // namespace zarn
