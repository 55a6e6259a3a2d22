/*
 * Keeps the keys and values of one root in maps looked up by names folded to upper case, so that
 * names differing only in case meet the same entry while the spelling first written is kept.
 * Creating a key creates the keys above it too, but setting a value needs its key to exist
 * already. Both raise the modified flag only for a real change, and runUpdater decides by that
 * flag whether there is anything to write.
 */
#include "platform/registry/RegistryHive.h"

#include <clocale>
#include <cwctype>
#include <locale.h>

namespace zarn {

namespace {

// Unicode case mapping that does not depend on the process's own locale.
locale_t caseLocale()
{
    static const locale_t locale = [] {
        locale_t l = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
        return l ? l : ::newlocale(LC_CTYPE_MASK, "C", locale_t(0));
    }();
    return locale;
}

char16_t upper(char16_t unit, locale_t locale)
{
    if (unit < 0x80)
        return (unit >= u'a' && unit <= u'z') ? char16_t(unit - 0x20) : unit;
    // Surrogates are compared as they are, as the system does.
    if ((unit >= 0xD800 && unit <= 0xDFFF) || !locale)
        return unit;
    // A mapping that does not fit one UTF-16 unit is dropped and the unit kept, so folding never
    // changes a name's length.
    const wint_t mapped = ::towupper_l(static_cast<wint_t>(unit), locale);
    return mapped <= 0xFFFF ? static_cast<char16_t>(mapped) : unit;
}

} // namespace

RegistryHive::RegistryHive()
{
    // The root key, with the empty path, exists from the start: its values can be set without a
    // createKey.
    keys_.emplace(String(), Key{});
}

String RegistryHive::fold(const String& name)
{
    const locale_t locale = caseLocale();
    String folded(name);
    for (char16_t& unit : folded)
        unit = upper(unit, locale);
    return folded;
}

const RegistryHive::Key* RegistryHive::findKey(const String& path) const
{
    const auto it = keys_.find(fold(path));
    return it == keys_.end() ? nullptr : &it->second;
}

const RegistryValue* RegistryHive::findValue(const String& keyPath, const String& name) const
{
    const Key* key = findKey(keyPath);
    if (!key)
        return nullptr;
    const auto it = key->values.find(fold(name));
    return it == key->values.end() ? nullptr : &it->second.value;
}

bool RegistryHive::createKey(const String& path)
{
    bool made = false;
    // Every key above the path first, the path itself last.
    for (size_t from = 0;;) {
        const size_t separator = path.find(u'\\', from);
        const String part = separator == String::npos ? path : path.substr(0, separator);
        // For "A\B\C" the parts are "A", "A\B" and "A\B\C". A key that exists keeps its values and
        // spelling, as try_emplace leaves it alone.
        if (keys_.try_emplace(fold(part), Key{part, {}}).second)
            made = true;
        if (separator == String::npos)
            break;
        from = separator + 1;
    }
    modified_ = modified_ || made;
    return made;
}

bool RegistryHive::setValue(const String& keyPath, const String& name, RegistryValue value)
{
    const auto key = keys_.find(fold(keyPath));
    if (key == keys_.end())
        return false;
    auto& values = key->second.values;
    const String folded = fold(name);
    // Writing an equal value again leaves the flag down, which spares the store a rewrite of the
    // file.
    if (auto it = values.find(folded); it != values.end()) {
        // The name keeps the case it was first written with.
        if (it->second.value != value) {
            it->second.value = std::move(value);
            modified_ = true;
        }
    } else {
        values.emplace(folded, Value{name, std::move(value)});
        modified_ = true;
    }
    return true;
}

} // namespace zarn
