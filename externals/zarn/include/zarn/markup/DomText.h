#pragma once
// zarn::DomText, zarn::DomCDATA and zarn::DomComment: the DOM's leaves, each
// holding one text.

#include <utility>

#include "zarn/markup/DomNode.h"

namespace zarn {

class DomText : public DomNode {
public:
    explicit DomText(String text = {}) : text_(std::move(text)) {}

    DomNodeKind kind() const noexcept override { return DomNodeKind::Text; }
    void clear() override { text_.clear(); }

    const String& text() const noexcept { return text_; }
    void setText(String text) { text_ = std::move(text); }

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
    String text_;
    bool raw_ = false;
    bool protectSpaces_ = true;
};

class DomCDATA : public DomNode {
public:
    explicit DomCDATA(String text = {}) : text_(std::move(text)) {}

    DomNodeKind kind() const noexcept override { return DomNodeKind::CDATA; }
    void clear() override { text_.clear(); }

    const String& text() const noexcept { return text_; }
    void setText(String text) { text_ = std::move(text); }

protected:
    std::unique_ptr<DomNode> cloneShallow(DomArena* arena) const override;

private:
    String text_;
};

class DomComment : public DomNode {
public:
    explicit DomComment(String text = {}) : text_(std::move(text)) {}

    DomNodeKind kind() const noexcept override { return DomNodeKind::Comment; }
    void clear() override { text_.clear(); }

    const String& text() const noexcept { return text_; }
    void setText(String text) { text_ = std::move(text); }

protected:
    std::unique_ptr<DomNode> cloneShallow(DomArena* arena) const override;

private:
    String text_;
};

} // namespace zarn
