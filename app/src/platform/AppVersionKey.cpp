/*
 * Opens one registry key for the version marker and reads or writes a single string value under
 * it. open() has to succeed first: until then current() gives an empty string and setCurrent()
 * does nothing. Standard exceptions are caught in each method, so a registry that cannot be used
 * looks the same as one without a marker.
 */
#include "platform/AppVersionKey.h"

#include "platform/registry/Registry.h"
#include "platform/registry/RegistryValue.h"

using namespace zarn;

namespace {
constexpr char16_t kVendor[] = u"ZARN";
constexpr char16_t kProduct[] = u"VanticStudio";
} // namespace

bool AppVersionKey::open()
{
    opened_ = false;
    const String vendor(kVendor), product(kProduct);
    if (vendor.empty() || product.empty())
        return false;
    String path = RegistryKey::joinPath(Registry::normalizeKeyPath(u"Software"), Registry::normalizeKeyPath(vendor));
    if (!path.empty())
        path += u"\\";
    path += Registry::normalizeKeyPath(product);
    path += u"\\";
    path += Registry::normalizeKeyPath(u"version");
    try {
        // The key is built in a local and moved into key_ once createPath has succeeded, so a
        // failure leaves key_ untouched and opened_ false.
        RegistryKey key(Registry::currentUser());
        key.createPath(path, KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE);
        key_ = std::move(key);
        opened_ = true;
    } catch (const std::exception&) {
        // The marker is a convenience: no key, no marker.
    }
    return opened_;
}

String AppVersionKey::current() const
{
    if (!opened_)
        return {};
    try {
        bool found = false;
        const RegistryValue value = key_.queryValue(String(u"current"), &found);
        return found ? value.toString() : String();
    } catch (const std::exception&) {
        return {};
    }
}

void AppVersionKey::setCurrent(const String& version)
{
    if (!opened_)
        return;
    try {
        key_.setValue(String(u"current"), RegistryValue::fromString(version));
    } catch (const std::exception&) {
    }
}
