#pragma once
// zarn::XmlRegistryStore: one registry root kept in one XML file.
//
// Files: HKEY_CURRENT_USER and HKEY_CLASSES_ROOT in the user's configuration
// folder ($XDG_CONFIG_HOME, else ~/.config) under "ZARN/registry", as
// "HKEY_CURRENT_USER.xml" and "HKEY_CLASSES_ROOT.xml"; HKEY_LOCAL_MACHINE,
// read-only, as "ZARN/registry/HKEY_LOCAL_MACHINE.xml" in the first folder of
// $XDG_CONFIG_DIRS (else /etc/xdg) that has it.
//
// Format: <registry version="1"> holds one <key path="A\B"> per key (the
// root itself as path ""), which holds one <value name="..." type="N">HEX</value>
// per value: the type as the registry numbers it and the value's bytes in
// hexadecimal, exactly as stored.
//
// A write takes an exclusive flock on "<file>.lock" beside the file, reads the
// file again, writes a temporary file, flushes it to disk and renames it over
// the file, so that processes sharing a file never lose each other's writes
// and readers always see a whole file. A file that cannot be read as a
// registry file is left as it is and every use throws RegistryException
// naming it (ERROR_BADDB).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/registry/RegistryKey.h"
#include "platform/registry/RegistryStore.h"
#include "zarn/base/String.h"

namespace zarn {

// The system's code for a registry that cannot be read.
inline constexpr uint32_t kErrorBadDb = 1009;

class XmlRegistryStore final : public RegistryStore {
public:
    enum class Mode { ReadWrite, ReadOnly };
    // Larger files are refused as damaged; writes that would make one fail.
    static constexpr size_t kMaxFileSize = size_t(64) << 20;

    explicit XmlRegistryStore(String file, Mode mode = Mode::ReadWrite);
    ~XmlRegistryStore() override;

    uint32_t read(const Reader& reader) override;
    // A read-only store hands the updater a copy and refuses any change with
    // ERROR_ACCESS_DENIED.
    uint32_t update(const Updater& updater) override;

    const String& file() const noexcept { return file_; }
    Mode mode() const noexcept { return mode_; }

    // "<configuration folder>/ZARN/registry".
    static String userFolder();
    // The file of a root (empty for the null root).
    static String fileOf(RegistryRoot root);
    // The store of a root's file, read-only for HKEY_LOCAL_MACHINE; null for
    // the null root.
    static std::shared_ptr<XmlRegistryStore> forRoot(RegistryRoot root);

    // The file format. parse gives false and the reason when the bytes are no
    // registry file; hive is then unspecified.
    static bool parse(std::string_view bytes, RegistryHive& hive, String& reason);
    static std::string serialize(const RegistryHive& hive);

private:
    // The hive as the file holds it now; parsed again only when the file's
    // bytes differ from the last ones read. Call with mutex_ held.
    uint32_t load(std::shared_ptr<const RegistryHive>& hive);
    [[noreturn]] void throwDamaged(const String& reason) const;

    String file_;
    Mode mode_;
    std::mutex mutex_;
    std::shared_ptr<const RegistryHive> cache_;
    // The bytes the cache was read from; none when it stands for a missing file.
    std::optional<std::string> cacheBytes_;
};

} // namespace zarn
