/*
 * Walks a DOM document as a stack of levels, so that archive code can read or write nested
 * elements, attributes, text and CDATA by position. A successful enter pushes a child level; one
 * that returns false raises a count of missing levels instead. leaveElement undoes whichever came
 * last, so even a failed enter needs its leave. The loading flag, set at construction, decides
 * whether entering an element by name finds an existing child or appends a new one. A selected
 * attribute redirects reads and string writes from the element's content to itself.
 */
#include "zarn/value/XmlArchiveCursor.h"

#include <memory>

#include "zarn/base/Format.h"
#include "zarn/base/Unicode.h"
#include "zarn/io/ArchiveException.h"
#include "zarn/value/XmlCursorArchive.h"

namespace zarn {

// The document must not be null, since reset reads its root at once. The parameter has been moved
// from by then, so the body works through document_.
XmlArchiveCursor::XmlArchiveCursor(DomPtr document, bool loading) : document_(std::move(document)), loading_(loading)
{
    reset();
}

// depth_ counts the levels in use, so the current one is levels_[depth_ - 1]. Entries past it are
// leftovers of elements already left, kept for push to reuse.
void XmlArchiveCursor::reset()
{
    levels_.clear();
    levels_.emplace_back(&document_->root());
    depth_ = 1;
    attribute_.clear();
    missingDepth_ = 0;
    cdataOpen_ = false;
}

// Null inside an element that was not found, so that reads there fail and writes are dropped
// instead of landing on the nearest real ancestor.
DomNode* XmlArchiveCursor::currentNode() const noexcept
{
    return missingDepth_ > 0 ? nullptr : top().node;
}

DomComposite* XmlArchiveCursor::topComposite() const noexcept
{
    DomNode* node = currentNode();
    return node != nullptr ? node->asComposite() : nullptr;
}

DomElement* XmlArchiveCursor::topElement() const noexcept
{
    DomNode* node = currentNode();
    return node != nullptr ? node->asElement() : nullptr;
}

// When writing, the answer is true for any name, so code shared by both directions goes on to
// enter the element. When reading, the search takes no account of children already entered: it can
// still be true after the last child of that name was visited.
bool XmlArchiveCursor::hasElement(const String& name) const
{
    if (!loading_)
        return true;
    const DomComposite* composite = topComposite();
    return composite != nullptr && composite->findChildElement(name) != nullptr;
}

bool XmlArchiveCursor::hasAttribute(const String& name) const
{
    if (!loading_)
        return true;
    const DomElement* element = topElement();
    return element != nullptr && element->hasAttribute(name);
}

// The parent remembers the child as its last entered one, which is where enterNextChild goes on
// from after the child is left.
void XmlArchiveCursor::push(ChildIterator child)
{
    Level& parent = top();
    parent.lastEntered = child;
    parent.entered = true;
    if (depth_ < levels_.size()) {
        // A reused level still holds the iterators and names of an earlier element at this depth.
        // They must be cleared, or lookups would start from children of another parent.
        Level& next = levels_[depth_];
        next.node = child->get();
        next.lastEntered = {};
        next.entered = false;
        next.lastByName.clear();
    } else {
        // Growing the vector may move the levels, which ends the life of the parent reference; it
        // must not be used past this point.
        levels_.emplace_back(child->get());
    }
    ++depth_;
}

// When writing, appends a new child, even if one of that name exists, and enters it. When reading,
// checkName has no effect and the call becomes a lookup.
bool XmlArchiveCursor::enterElement(const String& name, bool checkName)
{
    if (!attribute_.empty())
        throw ArchiveException(translate(u"Attribute '%1' may not have children").arg(attribute_));
    if (!loading_) {
        // An archive repeats a few names many times: one string each for
        // the document, checked when it is new.
        DomArena* arena = document_->root().arena();
        const String* shared = arena != nullptr ? arena->findName(name) : nullptr;
        // The check comes before shareName, so a refused name is never stored in the arena and no
        // element is added for it.
        if (checkName && shared == nullptr)
            checkXmlName(name);
        DomComposite* parent = topComposite();
        if (parent == nullptr) {
            ++missingDepth_;
            return false;
        }
        // The shared name is a pointer to the arena's own string, so it is used only for a parent
        // in that same arena. Otherwise the element gets the name itself.
        if (parent->arena() == arena && arena != nullptr)
            parent->appendNew<DomElement>(DomSharedName{shared != nullptr ? shared : arena->shareName(name)});
        else
            parent->appendNew<DomElement>(name);
        push(std::prev(parent->children().end()));
        return true;
    }
    return enterElementFound(name);
}

// Finds the next child of this name after the one last entered under it, so repeated calls step
// through repeated elements. With children a, b, a, the first call for "a" enters the first child,
// a call for "b" the second and another for "a" the third; one more for "a" returns false.
bool XmlArchiveCursor::enterElementFound(const String& name)
{
    if (!attribute_.empty())
        throw ArchiveException(translate(u"Attribute '%1' may not have children").arg(attribute_));
    // The two enter methods hand over to each other only on opposite values of loading_, so this
    // cannot loop.
    if (!loading_)
        return enterElement(name);
    DomComposite* parent = topComposite();
    if (parent == nullptr) {
        ++missingDepth_;
        return false;
    }
    Level& level = top();
    // Each name has its own place, so different names can be read in an order other than the
    // document's. The list is searched linearly and grows by one entry per distinct name entered.
    auto memory = level.lastByName.begin();
    while (memory != level.lastByName.end() && *memory->first != name)
        ++memory;
    const auto end = parent->children().end();
    auto it = memory != level.lastByName.end() ? std::next(memory->second) : parent->children().begin();
    for (; it != end; ++it) {
        const DomElement* element = (*it)->asElement();
        if (element != nullptr && element->name() == name)
            break;
    }
    // The remembered place stays as it was, so asking again for the same name fails again instead
    // of starting over at the first child.
    if (it == end) {
        ++missingDepth_;
        return false;
    }
    if (memory != level.lastByName.end())
        memory->second = it;
    else
        level.lastByName.emplace_back(&(*it)->asElement()->name(), it);
    push(it);
    return true;
}

// Missing levels lie on top of the real ones, so they are taken off first. After a failed enter
// and another enter inside it, missingDepth_ is 2, and two leaves bring back the node where the
// failure happened.
void XmlArchiveCursor::leaveElement()
{
    if (missingDepth_ > 0) {
        --missingDepth_;
        return;
    }
    // The document node is never left: an unbalanced leave does no harm.
    if (depth_ > 1)
        --depth_;
}

// Enters a child of whatever kind, a text node or comment included. When writing there is nothing
// to step through, so the call counts as a missing level.
bool XmlArchiveCursor::enterFirstChild()
{
    const DomComposite* parent = loading_ ? topComposite() : nullptr;
    if (parent == nullptr || !parent->hasChildren()) {
        ++missingDepth_;
        return false;
    }
    push(parent->children().begin());
    return true;
}

bool XmlArchiveCursor::enterNextChild()
{
    const DomComposite* parent = loading_ ? topComposite() : nullptr;
    if (parent == nullptr) {
        ++missingDepth_;
        return false;
    }
    const Level& level = top();
    // The step follows the child last entered by any route, by name included; with none entered
    // yet it starts at the first. At the end the place is kept, so further calls fail as well.
    const auto next = level.entered ? std::next(level.lastEntered) : parent->children().begin();
    if (next == parent->children().end()) {
        ++missingDepth_;
        return false;
    }
    push(next);
    return true;
}

String XmlArchiveCursor::elementName() const
{
    const DomElement* element = topElement();
    return element != nullptr ? element->name() : String();
}

// A failure when reading leaves the selection untouched and adds no missing level, so it needs no
// release, unlike a failed enter. An empty attribute_ stands for no selection.
bool XmlArchiveCursor::selectAttribute(const String& name)
{
    if (loading_ && !hasAttribute(name))
        return false;
    attribute_ = name;
    return true;
}

// Null means that there is no place to write, and the callers then drop the value silently.
DomComposite* XmlArchiveCursor::writeTarget() const
{
    DomComposite* parent = topComposite();
    // The document node holds no attributes: the value would be lost.
    if (parent != nullptr && !attribute_.empty() && parent->asElement() == nullptr)
        throw ArchiveException(translate(u"Attribute '%1' needs an element").arg(attribute_));
    return parent;
}

// The text must be pure ASCII: one path below widens each byte to one UTF-16 unit, which would
// garble longer UTF-8 forms.
void XmlArchiveCursor::writeAscii(std::string_view text, bool raw)
{
    DomComposite* parent = writeTarget();
    if (parent == nullptr)
        return;
    DomArena* arena = parent->arena();
    if (!attribute_.empty()) {
        parent->asElement()->setAttributeUtf8(attribute_, text);
        return;
    }
    if (cdataOpen_ || arena == nullptr) {
        writeString(String(text.begin(), text.end()), raw);
        return;
    }
    DomText* node = parent->appendNew<DomText>();
    // The bytes are copied because the caller's text may be a buffer on its stack, while the node
    // lives as long as the document.
    node->setTextUtf8InArena(arena->copyBytes(text));
    node->setRaw(raw);
}

void XmlArchiveCursor::writeString(const String& text, bool raw)
{
    DomComposite* parent = writeTarget();
    if (parent == nullptr)
        return;
    if (!attribute_.empty()) {
        DomElement* element = parent->asElement();
        utf8Scratch_.clear();
        // The UTF-8 form is taken only if the conversion reports 0; otherwise the attribute gets
        // the UTF-16 text. The scratch string is cleared first because appendUtf8 adds to what is
        // there.
        if (element->holdsAttributesUtf8() && utf8::appendUtf8(utf8Scratch_, text) == 0) {
            element->setAttributeUtf8(attribute_, utf8Scratch_);
        } else {
            element->setAttribute(attribute_, text);
        }
        return;
    }
    if (cdataOpen_) {
        // Several writes within an open section extend one node: "ab" and then "cd" give a single
        // section "abcd". Another kind of node in between starts a new one.
        DomNode* last = parent->hasChildren() ? parent->children().back().get() : nullptr;
        if (DomCDATA* section = last != nullptr ? last->asCDATA() : nullptr)
            section->setText(section->text() + text);
        else
            parent->appendNew<DomCDATA>(text);
        return;
    }
    // Kept as UTF-8 in the document's memory, as read texts are: written
    // from there, with no string of its own.
    DomText* node = parent->appendNew<DomText>();
    std::string_view bytes;
    if (DomArena* arena = parent->arena(); arena != nullptr && arena->copyAsUtf8(text, bytes))
        node->setTextUtf8InArena(bytes);
    else
        node->setText(text);
    node->setRaw(raw);
}

void XmlArchiveCursor::writeComment(const String& text)
{
    if (DomComposite* parent = topComposite())
        parent->appendNew<DomComment>(text);
}

// False means no value, and out is then left unchanged.
bool XmlArchiveCursor::readString(String& out) const
{
    const DomNode* node = currentNode();
    if (node == nullptr)
        return false;
    if (!attribute_.empty()) {
        if (node->asElement() == nullptr)
            return false;
        out = node->attribute(attribute_);
        return true;
    }
    if (const DomText* text = node->asText()) {
        text->copyText(out);
        return true;
    }
    if (const DomCDATA* section = node->asCDATA()) {
        section->copyText(out);
        return true;
    }
    const DomComposite* composite = node->asComposite();
    if (composite == nullptr)
        return false;
    // Mostly one text child: copied straight into the caller's text.
    if (composite->childCount() == 1) {
        if (const DomText* only = composite->firstChild()->asText()) {
            only->copyText(out);
            return true;
        }
    }
    // The element's text is its text and CDATA children in order, wherever
    // child elements, comments or instructions stand between them.
    String text;
    bool found = false;
    // For an element holding "a", a child element and "c", the result is "ac"; the child's own
    // text is not included.
    for (const auto& child : composite->children()) {
        if (const DomText* part = child->asText()) {
            text += part->text();
            found = true;
        } else if (const DomCDATA* section = child->asCDATA()) {
            text += section->text();
            found = true;
        }
    }
    // An empty text is written as an element without content; an element
    // with only other children holds no value.
    if (!found && composite->firstChild() != nullptr)
        return false;
    out = std::move(text);
    return true;
}

// A shortcut without a copy: out refers to bytes in the document's memory. False does not mean
// that the value is absent, since it may be held in another form or in several pieces, so callers
// must then fall back on a full read.
bool XmlArchiveCursor::readPendingUtf8(std::string_view& out) const noexcept
{
    const DomNode* node = currentNode();
    if (node == nullptr)
        return false;
    if (!attribute_.empty()) {
        const DomElement* element = node->asElement();
        return element != nullptr && element->attributeUtf8InArena(attribute_, out);
    }
    if (const DomText* text = node->asText())
        return text->textUtf8InArena(out);
    const DomComposite* composite = node->asComposite();
    if (composite == nullptr || composite->childCount() != 1)
        return false;
    const DomText* only = composite->firstChild()->asText();
    return only != nullptr && only->textUtf8InArena(out);
}

bool XmlArchiveCursor::readUtf8(std::string& out) const
{
    String text;
    if (!readString(text))
        return false;
    out = toUtf8(text);
    return true;
}

// The flag belongs to the cursor and not to a level, so entering a child element does not close
// the section.
bool XmlArchiveCursor::beginCData()
{
    if (cdataOpen_)
        throw ArchiveException(translate(u"CDATA sections may not be nested."));
    cdataOpen_ = true;
    return true;
}

} // namespace zarn
