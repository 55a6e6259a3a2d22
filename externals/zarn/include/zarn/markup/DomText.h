#pragma once
// zarn::DomText, zarn::DomCDATA and zarn::DomComment: the DOM's leaves, each
// holding one text.

#include <string_view>
#include <utility>

#include "zarn/markup/DomNode.h"

namespace zarn {

// The text of a node: a String, or UTF-8 bytes held by the node's arena
// (zarn::DomArena) that become the String when first asked for. Reading a
// large document thus converts only the texts that are used. Asking for the
// text changes the node's memory, so a tree is read by one thread at a time,
// as it is changed.
class DomNodeText {
public:
    DomNodeText() noexcept = default;
    explicit DomNodeText(String text) : text_(std::move(text)) {}

    // The text of the node that holds it; a text converted or set is the
    // node's own memory from then on (see DomArena).
    const String& get(const DomNode& owner) const
    {
        if (pending_ != nullptr) {
            owner.ownMemory();
            convertPending();
        }
        return text_;
    }
    void set(const DomNode& owner, String text) noexcept
    {
        owner.ownMemory();
        set(std::move(text));
    }
    void set(String text) noexcept
    {
        text_ = std::move(text);
        pending_ = nullptr;
    }
    // UTF-8 bytes that outlive the node (its arena's).
    void setPendingUtf8(std::string_view bytes) noexcept
    {
        text_.clear();
        pending_ = bytes.empty() ? nullptr : bytes.data();
        pendingLength_ = bytes.size();
    }
    void clear() noexcept { set(String()); }
    // The text into out, without keeping a converted copy.
    void copyTo(String& out) const;
    // The UTF-8 bytes of a text not converted yet; false once it is a String
    // (or empty).
    bool pendingUtf8(std::string_view& out) const noexcept
    {
        if (pending_ == nullptr)
            return false;
        out = std::string_view(pending_, pendingLength_);
        return true;
    }

private:
    void convertPending() const;

    mutable String text_;
    mutable const char* pending_ = nullptr;
    mutable size_t pendingLength_ = 0;
};

class DomText : public DomNode {
public:
    DomText() noexcept : DomNode(DomNodeKind::Text) {}
    explicit DomText(String text) : DomNode(DomNodeKind::Text), text_(std::move(text)) {}

    void clear() override { text_.clear(); }

    const String& text() const { return text_.get(*this); }
    void setText(String text) { text_.set(*this, std::move(text)); }
    // The text as UTF-8 bytes that the node's arena holds (DomArena::copyBytes),
    // converted when first asked for: how the reader fills its nodes.
    void setTextUtf8InArena(std::string_view bytes) noexcept { text_.setPendingUtf8(bytes); }
    // The text into out; a text not asked for yet is not kept converted.
    void copyText(String& out) const { text_.copyTo(out); }
    // The text as the reader left it, when not converted yet.
    bool textUtf8InArena(std::string_view& out) const noexcept { return text_.pendingUtf8(out); }

    // Raw: written into XML text exactly as stored (the text is markup of its
    // own). Off at construction.
    bool isRaw() const noexcept { return raw_; }
    void setRaw(bool raw) noexcept { raw_ = raw; }
    // Protected spaces: blanks at the ends and in runs, tabs and line breaks
    // are written as references, so the text reads back exactly. On at
    // construction; off writes them plainly, and readers fold them.
    bool protectSpaces() const noexcept { return protectSpaces_; }
    void setProtectSpaces(bool on) noexcept { protectSpaces_ = on; }

protected:
    std::unique_ptr<DomNode> cloneShallow(DomArena* arena) const override;

private:
    // The flags first: they fit in the padding the node's fields leave.
    bool raw_ = false;
    bool protectSpaces_ = true;
    DomNodeText text_;
};

class DomCDATA : public DomNode {
public:
    DomCDATA() noexcept : DomNode(DomNodeKind::CDATA) {}
    explicit DomCDATA(String text) : DomNode(DomNodeKind::CDATA), text_(std::move(text)) {}

    void clear() override { text_.clear(); }

    const String& text() const { return text_.get(*this); }
    void setText(String text) { text_.set(*this, std::move(text)); }
    // The text as UTF-8 bytes that the node's arena holds (DomArena::copyBytes),
    // converted when first asked for: how the reader fills its nodes.
    void setTextUtf8InArena(std::string_view bytes) noexcept { text_.setPendingUtf8(bytes); }
    // The text into out; a text not asked for yet is not kept converted.
    void copyText(String& out) const { text_.copyTo(out); }

protected:
    std::unique_ptr<DomNode> cloneShallow(DomArena* arena) const override;

private:
    DomNodeText text_;
};

class DomComment : public DomNode {
public:
    DomComment() noexcept : DomNode(DomNodeKind::Comment) {}
    explicit DomComment(String text) : DomNode(DomNodeKind::Comment), text_(std::move(text)) {}

    void clear() override { text_.clear(); }

    const String& text() const { return text_.get(*this); }
    void setText(String text) { text_.set(*this, std::move(text)); }
    // The text as UTF-8 bytes that the node's arena holds (DomArena::copyBytes),
    // converted when first asked for: how the reader fills its nodes.
    void setTextUtf8InArena(std::string_view bytes) noexcept { text_.setPendingUtf8(bytes); }
    // The text into out; a text not asked for yet is not kept converted.
    void copyText(String& out) const { text_.copyTo(out); }

protected:
    std::unique_ptr<DomNode> cloneShallow(DomArena* arena) const override;

private:
    DomNodeText text_;
};

} // namespace zarn
