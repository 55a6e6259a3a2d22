#pragma once
// zarn::RegistryKey: a key of the registry, known by its root and its path
// below it. Every chain of keys starts at a root key; sub keys are opened or
// created below it by path. Failures throw zarn::RegistryException carrying the
// Windows error code of the failure.

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/registry/RegistryValue.h"
#include "zarn/base/String.h"

namespace zarn {

// The predefined roots, numbered as the system numbers their handles.
enum class RegistryRoot : uint32_t {
    Null = 0,
    ClassesRoot = 0x80000000,
    CurrentUser = 0x80000001,
    LocalMachine = 0x80000002,
};
inline constexpr RegistryRoot HKEY_CLASSES_ROOT = RegistryRoot::ClassesRoot;
inline constexpr RegistryRoot HKEY_CURRENT_USER = RegistryRoot::CurrentUser;
inline constexpr RegistryRoot HKEY_LOCAL_MACHINE = RegistryRoot::LocalMachine;

// Access rights of a key.
inline constexpr uint32_t KEY_QUERY_VALUE = 0x0001;
inline constexpr uint32_t KEY_SET_VALUE = 0x0002;
inline constexpr uint32_t KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr uint32_t KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr uint32_t KEY_NOTIFY = 0x0010;
inline constexpr uint32_t KEY_READ = 0x20019;
inline constexpr uint32_t KEY_WRITE = 0x20006;

class RegistryKey {
public:
    // A key on no root: every operation fails with ERROR_INVALID_HANDLE.
    RegistryKey() = default;
    // A root key, access KEY_READ | KEY_WRITE, empty path. A machine name asks
    // for the root of another computer: there is no remote registry here, so
    // with a root that is not null it throws RegistryException "Failed to
    // connect to the registry on machine: %1" (ERROR_BAD_NETPATH) and never
    // touches the network. A null root stays null without an attempt.
    explicit RegistryKey(RegistryRoot root, const String& machineName = {});
    // Same root, access and path, opened again with openPath.
    RegistryKey(const RegistryKey& other);
    // The parent copied, then joinPath(parent's path, subPath) opened with the
    // parent's access.
    RegistryKey(const RegistryKey& parent, const String& subPath);
    RegistryKey& operator=(const RegistryKey& other);
    RegistryKey(RegistryKey&& other) noexcept = default;
    RegistryKey& operator=(RegistryKey&& other) noexcept = default;
    ~RegistryKey() = default;

    // Opens the key at the full path below the root and points at it. Throws
    // RegistryException "Failed to open registry path: %1"; the key is then
    // unchanged.
    void openPath(const String& fullPath, uint32_t access);
    // Creates (or opens) the key at joinPath(path, subPath), keys on the way
    // included, and points at it. Throws RegistryException "Failed to create
    // registry path: %1"; the key is then unchanged.
    void createPath(const String& subPath, uint32_t access);

    // The value of that name (no name: the key's default value). Without a
    // found flag a failure throws "Failed to query value: %1\%2" ("Failed to
    // query value for key %1" for the default value); with one, the flag tells
    // and a missing value gives type 0 and no data. A damaged store throws
    // either way.
    RegistryValue queryValue(const std::optional<String>& name, bool* found = nullptr) const;
    // Throws RegistryException "Failed to set value: %1\%2".
    void setValue(const std::optional<String>& name, const RegistryValue& value);
    // Reads the value (null when missing) and writes what change returns
    // (nothing for no value) in one step that no other writer of the store
    // comes between. An exception from change leaves the value as it was;
    // change must not use the registry itself. Needs both query and set
    // access; failures throw as setValue.
    void updateValue(const std::optional<String>& name,
                     const std::function<std::optional<RegistryValue>(const RegistryValue* current)>& change);

    // base empty: sub unchanged; else the normal form of base, a backslash and sub.
    static String joinPath(const String& base, const String& sub);

    RegistryRoot root() const noexcept { return root_; }
    // False while the key is the root itself; a key owns a handle of its own
    // once a path was opened or created.
    bool ownsHandle() const noexcept { return ownsHandle_; }
    uint32_t access() const noexcept { return access_; }
    const String& path() const noexcept { return path_; }

private:
    // The key now stands for the key at fullPath, opened with access.
    void pointAt(const String& fullPath, uint32_t access);
    void changeValue(const std::optional<String>& name, uint32_t neededAccess,
                     const std::function<std::optional<RegistryValue>(const RegistryValue* current)>& change);

    RegistryRoot root_ = RegistryRoot::Null;
    bool ownsHandle_ = false;
    uint32_t access_ = 0;
    String path_;
};

} // namespace zarn
