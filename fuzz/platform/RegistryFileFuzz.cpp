// Reads arbitrary bytes as a registry file. A file that reads must write a
// file that reads back to the same keys and values and writes the same bytes;
// a file that does not read must say why.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "platform/registry/RegistryHive.h"
#include "platform/registry/XmlRegistryStore.h"
#include "zarn/base/Exception.h"

using namespace zarn;

namespace {

bool sameHive(const RegistryHive& a, const RegistryHive& b)
{
    if (a.keys().size() != b.keys().size())
        return false;
    for (auto left = a.keys().begin(), right = b.keys().begin(); left != a.keys().end(); ++left, ++right) {
        if (left->first != right->first || left->second.path != right->second.path ||
            left->second.values.size() != right->second.values.size())
            return false;
        for (auto l = left->second.values.begin(), r = right->second.values.begin(); l != left->second.values.end();
             ++l, ++r)
            if (l->first != r->first || l->second.name != r->second.name || !(l->second.value == r->second.value))
                return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    RegistryHive hive;
    String reason;
    if (!XmlRegistryStore::parse(bytes, hive, reason)) {
        if (reason.empty())
            fuzz::fail("a refused file without a reason");
        return 0;
    }
    for (const auto& [folded, key] : hive.keys())
        for (const auto& [name, value] : key.values) {
            try {
                (void)value.value.toString();
            } catch (const RegistryException&) {
                // Not a REG_SZ value.
            }
        }
    const std::string written = XmlRegistryStore::serialize(hive);
    RegistryHive again;
    if (!XmlRegistryStore::parse(written, again, reason))
        fuzz::fail("a written file does not read back");
    if (!sameHive(hive, again))
        fuzz::fail("a written file reads back to other keys or values");
    if (XmlRegistryStore::serialize(again) != written)
        fuzz::fail("a file read back writes other bytes");
    return 0;
}
