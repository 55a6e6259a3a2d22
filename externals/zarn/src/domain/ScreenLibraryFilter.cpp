/*
 * Reads or writes a screen library filter through one Archive, with the same calls serving both
 * directions. Flags and the mode become attributes, the tags child elements. A raw archive ends in
 * an exception at the tags, after the attributes have been handled.
 */
#include "zarn/domain/ScreenLibraryFilter.h"

#include "zarn/io/ArchiveException.h"
#include "zarn/text/NumberText.h"

namespace zarn {

namespace {

// A flag as the words the settings files hold; a text that is no flag keeps it.
void serializeFlagAttribute(Archive& archive, const wchar_t* name, bool& flag)
{
    if (archive.isRaw()) {
        serializeAttribute(archive, name, flag);
        return;
    }
    String text = flag ? String(u"true") : String(u"false");
    if (!serializeAttribute(archive, name, text) || !archive.isReading())
        return;
    bool ok = false;
    const bool value = stringToBool(text, &ok);
    if (ok)
        flag = value;
}

void serializeTags(Archive& archive, std::set<String>& tags)
{
    if (archive.isRaw())
        throw ArchiveException(String(u"Binary serialization of std::set not implemented."));
    ArchiveElementScope element(archive, L"tags");
    if (!element)
        return;
    if (!archive.isReading()) {
        for (const String& tag : tags) {
            // Set elements are const, while serializeElement is given a variable of its own, hence
            // the copy.
            String text = tag;
            serializeElement(archive, L"item", text);
        }
        return;
    }
    // Reached only once the element was found, so a missing one leaves the old tags in place while
    // an empty one clears them.
    tags.clear();
    ArchiveItemIterator items(archive, L"item");
    while (items.next()) {
        String tag;
        serialize(archive, tag);
        tags.insert(std::move(tag));
    }
}

} // namespace

void serializeScreenLibraryFilter(Archive& archive, ScreenLibraryFilter& filter)
{
    serializeFlagAttribute(archive, L"enabled", filter.enabled);
    serializeFlagAttribute(archive, L"untagged", filter.untagged);
    serializeFlagAttribute(archive, L"favourites", filter.favourites);
    serializeEnumAttribute(archive, L"mode", filter.mode, tagFilterModeName());
    serializeTags(archive, filter.tags);
}

} // namespace zarn
