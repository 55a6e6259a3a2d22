#pragma once
// zarn::Dom: an XML document held as a tree of node objects, for the places
// that read or write XML as a whole tree rather than value by value. The
// document is reference-counted; it owns every node. Text goes in and out
// through zarn::XmlDoc.

#include <cstdint>

#include "zarn/io/ArchiveException.h"
#include "zarn/markup/DomComposite.h"
#include "zarn/markup/DomElement.h"
#include "zarn/markup/DomNode.h"
#include "zarn/markup/DomText.h"
#include "zarn/base/Exception.h"
#include "zarn/base/RCPtr.h"
#include "zarn/markup/XmlNodeTable.h"

namespace zarn {

class Dom : public thread::RCObjectBase {
public:
    // An empty document node.
    Dom();
    // A deep copy: the copy shares no node with the source.
    Dom(const Dom& other);
    Dom& operator=(const Dom&) = delete;
    ~Dom() override;

    // Deletes every node (pointers into the old tree die) and makes a fresh,
    // empty document node.
    void clear();
    // The document node: its children are the top-level nodes.
    DomRoot& root() noexcept { return *root_; }
    const DomRoot& root() const noexcept { return *root_; }

    // Replaces the content with the parsed text. A text that does not parse
    // gives a failed result and leaves the document as it was; never throws
    // for it.
    XmlParseResult readXml(const String& text);
    // Reads the file: as its byte-order mark says; without one UTF-8, or
    // Windows-1252 when so declared or when the bytes are not UTF-8.
    // zarn::Exception "Could not open file for reading: %0" when it cannot be
    // opened; DomXmlException "Parse failed at line: %1, column: %2" when it
    // does not parse (the document is then left as it was).
    XmlParseResult readFile(const String& path);
    // Writes the declaration and the document, without line breaks. The file
    // is replaced only once the new one is complete: zarn::Exception "Could
    // not open file for writing: %0" when it cannot be made, and the old file
    // stays whole on any failure.
    void writeFile(const String& path) const;

    // The node alone as XML text (no declaration).
    static void toString(const DomNode& node, String& out);
    // The children of a composite as XML text; "" for other nodes.
    static void childrenToString(const DomNode& node, String& out);

    // Replays the top-level nodes into an archive.
    void writeTo(Archive& archive) const { root_->writeTo(archive); }

private:
    friend class XmlDoc;
    // Deletes the content and makes the given node, made in an arena, the
    // document node.
    void replaceRoot(std::unique_ptr<DomRoot> root) noexcept;
    // Deletes the content, or lets the arena drop it whole when it can.
    void dropContent() noexcept;

    // Where the document's nodes are made; held while the document lives.
    DomArena* arena_ = nullptr;
    // The document node's own parent, so that every node in the tree has one.
    DomRoot holder_;
    DomRoot* root_ = nullptr;
};

using DomPtr = RCPtr<Dom>;

} // namespace zarn
