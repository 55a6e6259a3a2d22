#pragma once
// zarn::XmlCursor: walks an XmlNodeTable the way an archive reads it. A
// stack of entered nodes, the document node at the bottom. Each level remembers the child last entered
// from it and, per element name, the last child element of that name, so that
// repeated look-ups of one name walk that name's elements in document order.

#include <cstddef>
#include <string_view>
#include <vector>

#include "zarn/markup/XmlNodeTable.h"

namespace zarn {

class XmlCursor {
public:
    explicit XmlCursor(XmlNodeTable& table);

    // Back to the document node alone, memories forgotten.
    void reset();
    // Follows another table (for archives that swap documents); resets.
    void rebind(XmlNodeTable& table);
    const XmlNodeTable& table() const noexcept { return *table_; }

    // Levels on the stack, the document node included (at least 1).
    size_t depth() const noexcept { return depth_; }
    XmlNodeId top() const noexcept { return levels_[depth_ - 1].node; }
    // The node below the top; 0 when the top is the document node.
    XmlNodeId parent() const noexcept { return depth_ > 1 ? levels_[depth_ - 2].node : 0; }
    // The child last entered from the top level, 0 when none.
    XmlNodeId lastEnteredChild() const noexcept { return levels_[depth_ - 1].lastEntered; }

    // Enters the node (a child of the top) and remembers it as the top's last
    // entered child and, for an element, as its last child of that name.
    void enter(XmlNodeId node);
    // Leaves the top; the document node is never left (returns false).
    bool leave() noexcept;
    // Appends a node of the kind as the top's last child, names it (an
    // element must be named before it is entered, as it is remembered by its
    // name) and enters it.
    XmlNodeId appendAndEnter(XmlNodeKind kind, std::string_view name = {});

    // Finds the next child element of that name after the one last entered
    // under that name (from the first child when none) and enters it.
    bool enterChildNamed(std::string_view name);
    // Enters the first child of any kind.
    bool enterFirstChild();
    // Enters the child after the one last entered (the first when none).
    bool enterNextChild();
    // Enters the first CDATA child.
    bool enterFirstCData();
    // Replaces the top by its next sibling (remembered as entered).
    bool moveToNextSibling();

    // The top's newest attribute of that name, 0 when none.
    XmlNodeId findAttribute(std::string_view name) const noexcept { return table_->findAttributeUtf8(top(), name); }
    bool hasAttribute(std::string_view name) const noexcept { return findAttribute(name) != 0; }

private:
    struct Level {
        XmlNodeId node = 0;
        XmlNodeId lastEntered = 0;
        // Last element entered under each name (one entry per name).
        std::vector<XmlNodeId> lastByName;
    };
    Level& pushLevel(XmlNodeId node);

    XmlNodeTable* table_;
    std::vector<Level> levels_;
    size_t depth_ = 0;
};

} // namespace zarn
