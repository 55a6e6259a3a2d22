#pragma once
// The value policy of a stored key chosen through its display text from a
// fixed list of (key, display text) pairs. Text that is no display text of
// the list is refused with PropertyError.

#include <type_traits>
#include <utility>
#include <vector>

#include "zarn/base/String.h"
#include "zarn/property/PropertyError.h"
#include "zarn/property/PropertyPolicyBase.h"
#include "zarn/value/Variant.h"

namespace zarn {

template <typename Key>
    requires std::is_same_v<Key, String>
struct StringMapPolicy : PropertyPolicyBase {
    struct Entry {
        Key key;
        String display;
    };

    StringMapPolicy() = default;
    StringMapPolicy(int saveMode, long editorStyle, std::vector<Entry> entries)
        : PropertyPolicyBase{saveMode, editorStyle}, entries(std::move(entries))
    {
    }

    // The display text of the first entry with the key; "" when none has it.
    String displayOf(const Key& key) const
    {
        for (const Entry& entry : entries)
            if (entry.key == key)
                return entry.display;
        return String();
    }
    // The key of the first entry showing exactly this text; the empty key
    // when none does (a key typed in place of its display text included).
    Key keyOf(const String& display) const
    {
        for (const Entry& entry : entries)
            if (entry.display == display)
                return entry.key;
        return Key();
    }

    String text(const Key& key) const { return displayOf(key); }
    // A typed text must be one of the display texts: anything else, a key
    // typed in place of its display text included, is refused with the list.
    bool parse(const String& text, Key& key) const
    {
        for (const Entry& entry : entries) {
            if (entry.display == text) {
                key = entry.key;
                return true;
            }
        }
        std::vector<String> shown;
        shown.reserve(entries.size());
        for (const Entry& entry : entries)
            shown.push_back(entry.display);
        throw PropertyError::noSuchChoice(text, shown);
    }
    Variant toVariant(const Key& key) const { return Variant(displayOf(key)); }
    bool fromVariant(const Variant& variant, Key& key) const { return parse(variant.toString(), key); }
    // An archive written under another language names no entry: it reads as
    // the empty key.
    String archiveText(const Key& key) const { return displayOf(key); }
    bool parseArchiveText(const String& text, Key& key) const
    {
        key = keyOf(text);
        return true;
    }

    std::vector<Entry> entries;
};

} // namespace zarn
