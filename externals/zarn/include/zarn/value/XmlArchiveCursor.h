#pragma once
// zarn::XmlArchiveCursor: the structural half of the archives that keep their
// data in a zarn::Dom. Writing, it builds the tree (a stack of open elements
// over the document node); reading, it walks it (a stack of entered nodes,
// each level remembering the child last entered and, per name, the last
// element found, so that repeated names are visited in document order).
// Elements entered while reading that are not there only count a depth, so
// every enter, found or not, is balanced by one leave.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "zarn/base/String.h"
#include "zarn/markup/Dom.h"

namespace zarn {

class XmlArchiveCursor {
public:
    // Starts on the document node.
    XmlArchiveCursor(DomPtr document, bool loading);

    const DomPtr& document() const noexcept { return document_; }
    bool isLoading() const noexcept { return loading_; }
    // Back to the document node: levels, selection, CDATA and missing depth forgotten.
    void reset();

    // --- elements ---
    // Reading: whether the current node has a child element / attribute of
    // exactly that name. Writing: always true.
    bool hasElement(const String& name) const;
    bool hasAttribute(const String& name) const;
    // ArchiveException "Attribute '%1' may not have children" while an
    // attribute is selected. Writing: appends the element and enters it.
    // Reading: enters the next child element of that name after the one last
    // found under that name at this level; false (a missing level counted)
    // when there is none.
    // checkName: a name new to the document is checked first (checkXmlName).
    bool enterElement(const String& name, bool checkName = false);
    // The reading half of enterElement, the name only looked at.
    bool enterElementFound(const String& name);
    void leaveElement();
    // Reading only (writing counts a missing level and answers false): the
    // first child of any kind, and the child after the one last entered from
    // the current level. Each is balanced by one leaveElement.
    bool enterFirstChild();
    bool enterNextChild();
    // The current node's name when it is an element, else empty.
    String elementName() const;
    // Whether the cursor stands below an element that was not found.
    bool isMissing() const noexcept { return missingDepth_ > 0; }
    // The node the cursor stands on; null inside a missing element.
    DomNode* currentNode() const noexcept;

    // --- attributes ---
    // Writing: remembers the name; true. Reading: true, remembering the name,
    // only when the current element has that attribute.
    bool selectAttribute(const String& name);
    void releaseAttribute() noexcept { attribute_.clear(); }
    bool isAttributeSelected() const noexcept { return !attribute_.empty(); }
    const String& selectedAttribute() const noexcept { return attribute_; }

    // --- values ---
    // The selected attribute's value (replacing it; ArchiveException on the
    // document node), else text in the open CDATA section, else a new text
    // child. Raw text is written as it is. Nothing inside a missing level.
    void writeString(const String& text, bool raw = false);
    // The same for ASCII text that XML carries as it is (a number).
    void writeAscii(std::string_view text, bool raw = false);
    void writeUtf8(std::string_view text) { writeString(fromUtf8(text)); }
    void writeComment(const String& text);
    // False, out unchanged, inside a missing element or on a node without a
    // value. With an attribute selected its value (empty when the element
    // lacks it); otherwise the text of the current text or CDATA node, or of
    // the current element's first child when that is text or CDATA; an
    // element without children reads as empty.
    bool readString(String& out) const;
    bool readUtf8(std::string& out) const;
    // The value readString would give, as the UTF-8 bytes the document's
    // reader left, when it is still held that way; false otherwise.
    bool readPendingUtf8(std::string_view& out) const noexcept;
    // ArchiveException "CDATA sections may not be nested." when one is open.
    bool beginCData();
    void endCData() noexcept { cdataOpen_ = false; }
    bool isCDataOpen() const noexcept { return cdataOpen_; }

private:
    using ChildIterator = DomComposite::Children::const_iterator;
    struct Level {
        explicit Level(DomNode* at) noexcept : node(at) {}
        DomNode* node;
        // The child last entered from this level (valid when entered).
        ChildIterator lastEntered{};
        bool entered = false;
        // The last element found under each name, one entry per name; the
        // name is that element's own.
        std::vector<std::pair<const String*, ChildIterator>> lastByName;
    };

    Level& top() noexcept { return levels_[depth_ - 1]; }
    const Level& top() const noexcept { return levels_[depth_ - 1]; }
    DomComposite* topComposite() const noexcept;
    DomElement* topElement() const noexcept;
    void push(ChildIterator child);

    // The current composite when values can be written there, else null.
    DomComposite* writeTarget() const;

    DomPtr document_;
    // The UTF-8 form of the attribute value being written.
    std::string utf8Scratch_;
    // The first depth_ levels are the path; those past it are kept for
    // their memory, so that walking a document allocates once per depth.
    std::vector<Level> levels_;
    size_t depth_ = 1;
    String attribute_;
    int32_t missingDepth_ = 0;
    bool loading_;
    bool cdataOpen_ = false;
};

} // namespace zarn
