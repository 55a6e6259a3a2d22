/*
 * Works on tag lists kept as one text with semicolons between the tags, and holds the rules for a
 * tag name. contains() and remove() scan the text without splitting it and match whole parts
 * exactly, so "red" is not found in "dark red;blue".
 */
#include <setup/document/TagText.h>

#include <cwctype>

namespace tagtext {

std::vector<zarn::String> split(const zarn::String& text)
{
    std::vector<zarn::String> parts;
    zarn::splitString(parts, text, u';', false);
    return parts;
}

zarn::String join(const std::vector<zarn::String>& tags)
{
    return zarn::String::join(tags, zarn::String(u";"));
}

namespace {

// Calls found(start, end) for each part equal to the tag; stops when it
// answers false.
template <class Found>
void forEachMatch(const std::u16string& text, const std::u16string& tag, Found&& found)
{
    // An empty tag would equal the empty part between two adjoining separators, so it is refused
    // up front.
    if (tag.empty())
        return;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(u';', start);
        if (end == std::u16string::npos)
            end = text.size();
        if (end - start == tag.size() && text.compare(start, tag.size(), tag) == 0 && !found(start, end))
            return;
        start = end + 1;
    }
}

} // namespace

bool contains(const zarn::String& text, const zarn::String& tag)
{
    bool hit = false;
    forEachMatch(text, tag, [&](size_t, size_t) {
        hit = true;
        return false;
    });
    return hit;
}

bool remove(zarn::String& text, const zarn::String& tag)
{
    std::u16string kept;
    const std::u16string& source = text;
    // Marks how far the source has been dealt with. Removing b from "a;b;c" matches 2 to 3, keeps
    // "a;" and moves this to 4; the tail then adds "c", giving "a;c".
    size_t copied = 0;
    bool removed = false;
    forEachMatch(source, tag, [&](size_t start, size_t end) {
        kept.append(source, copied, start - copied);
        // The separator after the part goes with it.
        copied = end < source.size() ? end + 1 : end;
        removed = true;
        return true;
    });
    if (!removed)
        return false;
    kept.append(source, copied, std::u16string::npos);
    // Assigned only after the scan, because source refers to this same text.
    text = zarn::String(std::move(kept));
    return true;
}

bool isValidName(const zarn::String& name)
{
    const std::u16string& units = name;
    if (units.size() > static_cast<size_t>(kMaxTagNameLength) || zarn::trim(name).empty())
        return false;
    // A semicolon is refused, since it would split the name in a stored list. Which letters pass
    // iswalnum() depends on the C locale in force.
    for (const char16_t unit : units) {
        const bool allowed = std::iswalnum(static_cast<wint_t>(unit)) != 0 || unit == u' ' || unit == u'+' ||
                             unit == u'-' || unit == u'.' || unit == u'_';
        if (!allowed)
            return false;
    }
    return true;
}

int validateName(const zarn::String& text)
{
    // Blank text is tested first because isValidName() refuses it too, and it would then give 0
    // like a wrong character.
    if (zarn::trim(text).empty())
        return 1;
    return isValidName(text) ? 2 : 0;
}

} // namespace tagtext
