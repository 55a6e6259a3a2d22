#pragma once
// zarn::EnumNameMap: the name table of an enumeration that is stored, shown and
// edited by name. One process-wide table per enumeration, filled once on first
// use and only read afterwards. Names match without regard to case; an unknown
// name gives the table's default value, an unknown value the empty name.

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "zarn/io/Archive.h"
#include "zarn/base/Format.h"
#include "zarn/base/String.h"

namespace zarn {

// Case-insensitive order of names: negative, 0 or positive. Texts are compared
// piece by piece between embedded NULs; a text that is a prefix of the other
// sorts first.
int compareNamesNoCase(std::u16string_view a, std::u16string_view b) noexcept;

struct EnumNameLess {
    bool operator()(const String& a, const String& b) const noexcept { return compareNamesNoCase(a, b) < 0; }
};

template <typename E>
    requires std::is_enum_v<E>
class EnumNameMap {
public:
    using Key = std::underlying_type_t<E>;
    using NameMap = std::map<String, E, EnumNameLess>;
    using ValueMap = std::map<Key, String>;

    EnumNameMap() = default;
    // Only the getters' function-local statics are tables; callers hold references.
    EnumNameMap(const EnumNameMap&) = delete;
    EnumNameMap& operator=(const EnumNameMap&) = delete;

    // E's process-wide table: the overload `enumNameTable(E)` that the
    // enumeration's own header declares beside it, found by its namespace.
    static const EnumNameMap& instance() { return enumNameTable(E{}); }

    void setDefaultValue(E value) noexcept { defaultValue_ = value; }
    E defaultValue() const noexcept { return defaultValue_; }

    // A name already present (in any case) keeps its first value; a value
    // already present takes the new name.
    void insert(E value, const String& name)
    {
        byName_.emplace(name, value);
        byValue_[static_cast<Key>(value)] = name;
        entries_.emplace_back(name, value);
    }

    // The registration step of the gauge enumerations' tables: insert.
    void add(E value, const String& name) { insert(value, name); }

    // The empty String for a value without a name.
    String textOf(E value) const
    {
        auto it = byValue_.find(static_cast<Key>(value));
        return it == byValue_.end() ? String() : it->second;
    }
    String nameOf(E value) const { return textOf(value); }
    // The default value for an unknown or empty name.
    E valueOf(const String& name) const
    {
        E value;
        lookup(name, value);
        return value;
    }
    // False, with the default value, for an unknown name. A table that takes
    // translations also knows each name as the interface language shows it.
    bool lookup(const String& name, E& value) const
    {
        auto it = byName_.find(name);
        if (it != byName_.end()) {
            value = it->second;
            return true;
        }
        if (acceptsTranslations_) {
            for (const auto& [held, entry] : entries_) {
                if (compareNamesNoCase(translate(held).str(), name) == 0) {
                    value = entry;
                    return true;
                }
            }
        }
        value = defaultValue_;
        return false;
    }
    bool contains(E value) const { return byValue_.contains(static_cast<Key>(value)); }

    // Names are stored as written so that files read back under any language;
    // files of older versions may hold the names as some language showed them.
    void setAcceptsTranslations(bool accepts) noexcept { acceptsTranslations_ = accepts; }
    bool acceptsTranslations() const noexcept { return acceptsTranslations_; }

    // The names the generic archive layouts ask for.
    String name(E value) const { return textOf(value); }
    E value(const String& name) const { return valueOf(name); }

    bool empty() const noexcept { return byName_.empty(); }
    // In case-insensitive alphabetical order of the names: the order of the
    // enumeration combo boxes.
    const NameMap& byName() const noexcept { return byName_; }
    const ValueMap& byValue() const noexcept { return byValue_; }
    // Every insert in the order it was made.
    const std::vector<std::pair<String, E>>& entries() const noexcept { return entries_; }

private:
    E defaultValue_{};
    NameMap byName_;
    ValueMap byValue_;
    std::vector<std::pair<String, E>> entries_;
    bool acceptsTranslations_ = false;
};

// Fills a table: the default first, then the pairs in order; translated names
// go through translate() as they are stored.
template <typename E>
void fillEnumNameMap(EnumNameMap<E>& table, E defaultValue, std::initializer_list<std::pair<E, const char*>> entries,
                     bool translated)
{
    table.setDefaultValue(defaultValue);
    for (const auto& [value, name] : entries)
        table.insert(value, translated ? translate(name).str() : String(name));
}

// One value by name. Raw archives transfer the 32-bit integer; others write
// the value's name (empty for an unknown value) as a text and read a text back
// through the table (default for an unknown or empty name).
template <typename E>
void serializeEnumByName(Archive& archive, E& value, const EnumNameMap<E>& table)
{
    if (archive.isRaw()) {
        int32_t number = static_cast<int32_t>(value);
        serialize(archive, number);
        if (archive.isReading())
            value = static_cast<E>(static_cast<std::underlying_type_t<E>>(number));
        return;
    }
    String text;
    if (archive.isReading()) {
        serialize(archive, text);
        value = table.valueOf(text);
    } else {
        text = table.textOf(value);
        serialize(archive, text);
    }
}

// By name in a named child element; false (value unchanged) when reading and
// the element is missing.
template <typename E>
bool serializeEnumElement(Archive& archive, const wchar_t* name, E& value, const EnumNameMap<E>& table)
{
    ArchiveElementScope scope(archive, name);
    if (!scope)
        return false;
    serializeEnumByName(archive, value, table);
    return true;
}

// Attributes: zarn::serializeEnumAttribute (Archive.h) takes these tables as they are.

// The name tables of the gauge enumerations go by this name too.
template <class E>
using EnumNames = EnumNameMap<E>;

} // namespace zarn
