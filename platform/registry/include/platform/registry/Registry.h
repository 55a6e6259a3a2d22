#pragma once
// The registry as a whole: path rules, the process-wide root keys and the
// store behind each root.

#include <memory>

#include "platform/registry/RegistryKey.h"
#include "platform/registry/RegistryStore.h"
#include "zarn/base/String.h"

namespace zarn::Registry {

// Slashes become backslashes; leading blanks and backslashes go; runs of
// backslashes become one; one backslash at the end goes. Trailing blanks stay.
String normalizeKeyPath(const String& path);

// key becomes the root key of root on the named machine (RegistryKey's root
// constructor).
void connect(RegistryKey& key, RegistryRoot root, const String& machineName);

// The process-wide root keys, made on first use with no machine name.
const RegistryKey& classesRoot();
const RegistryKey& currentUser();
const RegistryKey& localMachine();

// The store of a root: the one installed, else the XML file store of the root
// (XmlRegistryStore::forRoot), made on first use. Null for a root without one.
std::shared_ptr<RegistryStore> store(RegistryRoot root);
// Installs a store for a root and gives the one it replaces (null when none
// was made yet); null goes back to the XML file store, made afresh (from the
// environment of that moment) on next use.
std::shared_ptr<RegistryStore> setStore(RegistryRoot root, std::shared_ptr<RegistryStore> store);

} // namespace zarn::Registry
