#pragma once
// zarn::DomCursor: walks a DOM by levels. Levels stay alive after the cursor
// leaves them, so the next descent continues where the last one stopped; each
// level remembers, per element name, where the last lookup of that name
// stopped, which is how runs of equally named elements are read back in order.

#include <cstddef>
#include <memory>
#include <vector>

#include "zarn/base/String.h"
#include "zarn/markup/DomComposite.h"

namespace zarn {

class DomCursor {
public:
    using Position = DomComposite::Children::const_iterator;

    DomCursor() = default;

    // One level over the document's children, standing on its first child.
    void reset(DomComposite& root);

    // False without a working level; true at the top; otherwise whether the
    // working level stands on a node.
    bool isValid() const noexcept;
    // Same working node (two invalid cursors are equal).
    bool equals(const DomCursor& other) const noexcept;
    void assign(const DomCursor& other) { *this = other; }

    // The node the working level stands on, or null.
    DomNode* node() const noexcept;
    // The node the level above stands on (the composite being walked), or null.
    DomNode* enclosingNode() const noexcept;
    size_t depth() const noexcept { return working_; }

    // Into the working node's children, on the first (the last) child.
    void enter();
    void enterLastChild();
    // Back into the kept level, one child on; else enter().
    void enterNext();
    // Up one level; the level left is kept.
    void leave();
    // Takes the node, appends it to the working node and stands on it; the
    // node is dropped when there is no working node to take it.
    void append(std::unique_ptr<DomNode> node);

    // Into the kept level (or enter()), then findNext(name) there.
    void findChild(const String& name);
    // The next child element of that name on the working level.
    bool findNext(const String& name);

    bool hasAttribute(const String& name) const;
    bool hasChild(const String& name) const;

private:
    struct Memory {
        String name;
        Position position;
    };
    struct Level {
        DomComposite* composite = nullptr;
        Position position;
        std::vector<Memory> memory;
        bool atEnd() const noexcept { return composite == nullptr || position == composite->children().end(); }
    };

    Level* workingLevel() noexcept { return working_ < levels_.size() ? &levels_[working_] : nullptr; }
    const Level* workingLevel() const noexcept { return working_ < levels_.size() ? &levels_[working_] : nullptr; }
    void dropKept() { levels_.resize(std::min(levels_.size(), working_ + 1)); }
    void open(DomComposite& composite, Position position);

    std::vector<Level> levels_;
    size_t working_ = 0;
};

// Walks the child elements of one name, in order.
class DomNamedChildIterator {
public:
    DomNamedChildIterator(const DomComposite& composite, String name);
    // Onto the next child element of the name; false at the end (the name is
    // then forgotten, so later calls stay false).
    bool next();
    const DomNode* node() const noexcept;

private:
    const DomComposite* composite_;
    String name_;
    DomComposite::Children::const_iterator position_;
    bool started_ = false;
};

} // namespace zarn
