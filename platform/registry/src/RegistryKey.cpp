/*
 * Opens, creates, reads and changes keys by path on top of the store of their root. A key holds no
 * system handle, just its root, path and access bits, so each operation checks the path again and
 * looks it up in the store afresh. Failures inside are gathered as one system code and turned into
 * a RegistryException at the end of the method. Single values and read-modify-write changes both
 * go through changeValue.
 */
#include "platform/registry/RegistryKey.h"

#include "RegistryPaths.h"
#include "platform/registry/Registry.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"

namespace zarn {

using registrypaths::checkValueName;
using registrypaths::hivePath;

namespace {

// The store of a root, or null when the root has none (a null root).
std::shared_ptr<RegistryStore> storeOf(RegistryRoot root)
{
    return root == RegistryRoot::Null ? nullptr : Registry::store(root);
}

} // namespace

RegistryKey::RegistryKey(RegistryRoot root, const String& machineName)
    : root_(root), access_(KEY_READ | KEY_WRITE)
{
    // No remote registry here: refuse at once rather than reach for the network.
    if (!machineName.empty() && root != RegistryRoot::Null)
        throw RegistryException(translate(u"Failed to connect to the registry on machine: %1").arg(machineName),
                                registrypaths::kErrorBadNetPath);
}

// Copying looks the path up again, so it throws when the key no longer exists in the store.
RegistryKey::RegistryKey(const RegistryKey& other) : root_(other.root_), access_(other.access_), path_(other.path_)
{
    // A key on no root has nothing to open again.
    if (root_ != RegistryRoot::Null)
        openPath(other.path_, other.access_);
}

RegistryKey::RegistryKey(const RegistryKey& parent, const String& subPath) : RegistryKey(parent)
{
    openPath(joinPath(path_, subPath), access_);
}

RegistryKey& RegistryKey::operator=(const RegistryKey& other)
{
    // The copy is made in full before this key is touched, so this key stays as it was when the
    // copy throws.
    if (this != &other)
        *this = RegistryKey(other);
    return *this;
}

// The path counts from the root, not from the key's present path as in createPath. The access bits
// are not checked here, only recorded for the value operations to test.
void RegistryKey::openPath(const String& fullPath, uint32_t access)
{
    String path;
    uint32_t code = hivePath(fullPath, path);
    if (code == winerror::kSuccess) {
        const auto store = storeOf(root_);
        if (!store)
            code = winerror::kInvalidHandle;
        else if (!path.empty())
            code = store->read([&](const RegistryHive& hive) {
                return hive.findKey(path) ? winerror::kSuccess : winerror::kFileNotFound;
            });
    }
    if (code != winerror::kSuccess)
        throw RegistryException(translate(u"Failed to open registry path: %1").arg(fullPath), code);
    // Reached only on success: after a failure the key still points where it did before.
    pointAt(fullPath, access);
}

void RegistryKey::createPath(const String& subPath, uint32_t access)
{
    const String fullPath = joinPath(path_, subPath);
    String path;
    uint32_t code = hivePath(fullPath, path);
    if (code == winerror::kSuccess) {
        const auto store = storeOf(root_);
        // The root itself always exists.
        if (!store)
            code = winerror::kInvalidHandle;
        else if (!path.empty())
            code = store->update([&](RegistryHive& hive) {
                // Whether the key was new does not matter. If it existed, the hive stays
                // unmodified and nothing is written, so this also succeeds on a read-only store.
                hive.createKey(path);
                return winerror::kSuccess;
            });
    }
    if (code != winerror::kSuccess)
        throw RegistryException(translate(u"Failed to create registry path: %1").arg(fullPath), code);
    pointAt(fullPath, access);
}

void RegistryKey::pointAt(const String& fullPath, uint32_t access)
{
    ownsHandle_ = true;
    access_ = access;
    path_ = fullPath;
}

RegistryValue RegistryKey::queryValue(const std::optional<String>& name, bool* found) const
{
    // No name and an empty name reach the same value, stored under the empty name; only the error
    // text differs.
    const String valueName = name.value_or(String());
    RegistryValue result;
    // The steps return a code rather than throw, so that found can turn a missing key, a missing
    // value or lacking access alike into false. What the store itself throws, as for a damaged
    // file, passes through even with found given.
    const uint32_t code = [&] {
        String path;
        if (const uint32_t bad = hivePath(path_, path))
            return bad;
        const auto store = storeOf(root_);
        if (!store)
            return winerror::kInvalidHandle;
        if (!(access_ & KEY_QUERY_VALUE))
            return winerror::kAccessDenied;
        return store->read([&](const RegistryHive& hive) {
            if (!hive.findKey(path))
                return winerror::kFileNotFound;
            const RegistryValue* value = hive.findValue(path, valueName);
            if (!value)
                return winerror::kFileNotFound;
            // Copied while the store runs the reader, because the pointer leads into a hive that a
            // later write may replace.
            result = *value;
            return winerror::kSuccess;
        });
    }();
    if (code != winerror::kSuccess) {
        if (found) {
            *found = false;
            return RegistryValue();
        }
        if (name)
            throw RegistryException(translate(u"Failed to query value: %1\\%2").arg(path_).arg(*name), code);
        throw RegistryException(translate(u"Failed to query value for key %1").arg(path_), code);
    }
    if (found)
        *found = true;
    return result;
}

void RegistryKey::setValue(const std::optional<String>& name, const RegistryValue& value)
{
    changeValue(name, KEY_SET_VALUE, [&](const RegistryValue*) { return std::optional<RegistryValue>(value); });
}

void RegistryKey::updateValue(const std::optional<String>& name,
                              const std::function<std::optional<RegistryValue>(const RegistryValue*)>& change)
{
    changeValue(name, KEY_QUERY_VALUE | KEY_SET_VALUE, change);
}

// The old value is read and the new one written within one store update, so no other writer can
// slip in between; a counter raised this way loses no step.
void RegistryKey::changeValue(const std::optional<String>& name, uint32_t neededAccess,
                              const std::function<std::optional<RegistryValue>(const RegistryValue*)>& change)
{
    const String valueName = name.value_or(String());
    const uint32_t code = [&] {
        String path;
        if (const uint32_t bad = hivePath(path_, path))
            return bad;
        if (const uint32_t bad = checkValueName(valueName))
            return bad;
        const auto store = storeOf(root_);
        if (!store)
            return winerror::kInvalidHandle;
        // Every needed bit must be there: updateValue on a key opened with KEY_READ alone is
        // refused, since KEY_SET_VALUE is missing.
        if ((access_ & neededAccess) != neededAccess)
            return winerror::kAccessDenied;
        return store->update([&](RegistryHive& hive) {
            if (!hive.findKey(path))
                return winerror::kFileNotFound;
            // The callback gets null for a missing value and may return nothing to leave all as it
            // is. XmlRegistryStore calls it with its mutex held, and that mutex is not recursive,
            // so the callback must not use a key on the same root. An exception from it passes out
            // before anything is written.
            if (std::optional<RegistryValue> next = change(hive.findValue(path, valueName)))
                hive.setValue(path, valueName, std::move(*next));
            return winerror::kSuccess;
        });
    }();
    if (code != winerror::kSuccess)
        throw RegistryException(translate(u"Failed to set value: %1\\%2").arg(path_).arg(valueName), code);
}

String RegistryKey::joinPath(const String& base, const String& sub)
{
    // With an empty base the other part comes back as it is, not normalized: "" and "A/B" give
    // "A/B", while "X" and "A/B" give "X\A\B".
    if (base.empty())
        return sub;
    return Registry::normalizeKeyPath(base + u"\\" + sub);
}

} // namespace zarn
