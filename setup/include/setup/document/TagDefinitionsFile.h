#pragma once
// A tag definitions file ("tags.xml"): the root element "tags" holding one
// "tag" element per definition, its name in the attribute "name". Elements
// and attributes this program does not know are kept as they are and written
// back unchanged.

#include "zarn/base/String.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zarn {
class Dom;
class DomElement;
} // namespace zarn

class TagDefinitionsFile {
public:
    inline static constexpr char16_t kFileName[] = u"tags.xml";

    // An empty document: the root "tags" alone.
    TagDefinitionsFile();
    ~TagDefinitionsFile();
    TagDefinitionsFile(const TagDefinitionsFile&) = delete;
    TagDefinitionsFile& operator=(const TagDefinitionsFile&) = delete;

    // Reads the file; a missing one reads as the empty document. The DOM
    // reader's error when it cannot be opened, "Failed to load tag
    // definitions file: %0" when it does not parse and "Tag definitions file
    // does not contain a root <tags> element: %0" without that root (%0 the
    // path); the document is then left as it was.
    void load(const zarn::String& path);
    // The same for bytes read elsewhere; path names them in the messages.
    void read(std::string_view bytes, const zarn::String& path);
    // Writes the whole document through a temporary file renamed over the
    // target: a failed write leaves the previous file whole. The DOM
    // writer's "Could not open file for writing: %0" and the like.
    void save(const zarn::String& path) const;
    std::string bytes() const;

    // The names of the "tag" elements, in document order.
    std::vector<zarn::String> names() const;
    bool contains(const zarn::String& name) const;
    // Appends a "tag" element unless one of the name exists; true when it did.
    bool define(const zarn::String& name);
    // Deletes the first "tag" element of the name; true when there was one.
    bool remove(const zarn::String& name);

private:
    zarn::DomElement* findTag(const zarn::String& name) const;
    void adopt(std::unique_ptr<zarn::Dom> dom, const zarn::String& path);

    std::unique_ptr<zarn::Dom> dom_;
    zarn::DomElement* root_ = nullptr;
};
