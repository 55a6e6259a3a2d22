#pragma once
// zarn::RegistryHive: the keys and values of one registry root as a store keeps
// them. Key paths are below the root, parts joined by one backslash ("" is the
// root itself); a path handed in has no empty part. Paths and value names
// compare without case and keep the case they were first written with.

#include <map>

#include "platform/registry/RegistryValue.h"
#include "zarn/base/String.h"

namespace zarn {

class RegistryHive {
public:
    struct Value {
        String name;
        RegistryValue value;
    };
    struct Key {
        String path;
        // By folded name.
        std::map<String, Value> values;
    };

    // Holds the root key alone.
    RegistryHive();

    const Key* findKey(const String& path) const;
    // Null when the key or the value is missing.
    const RegistryValue* findValue(const String& keyPath, const String& name) const;

    // Creates the key and every missing key above it; true when any was made.
    bool createKey(const String& path);
    // False when the key is missing.
    bool setValue(const String& keyPath, const String& name, RegistryValue value);

    // Every key by folded path: a key comes after the keys above it.
    const std::map<String, Key>& keys() const noexcept { return keys_; }

    // Set by every change since construction or clearModified.
    bool modified() const noexcept { return modified_; }
    void clearModified() noexcept { modified_ = false; }

    // The form names are compared in: each UTF-16 unit in upper case, as the
    // system's registry compares.
    static String fold(const String& name);

private:
    std::map<String, Key> keys_;
    bool modified_ = false;
};

} // namespace zarn
