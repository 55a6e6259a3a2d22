/*
 * Walks an XmlNodeTable as a path of levels, the root at the bottom and the current node on top.
 * Each level remembers which child was entered last, and which last under each element name, so
 * repeated calls after leave() go on through the siblings instead of starting over. Moves that
 * find no node return false and leave the path as it was.
 */
#include "zarn/markup/XmlCursor.h"

namespace zarn {

XmlCursor::XmlCursor(XmlNodeTable& table) : table_(&table)
{
    reset();
}

void XmlCursor::rebind(XmlNodeTable& table)
{
    table_ = &table;
    reset();
}

void XmlCursor::reset()
{
    depth_ = 0;
    pushLevel(XmlNodeTable::root());
}

XmlCursor::Level& XmlCursor::pushLevel(XmlNodeId node)
{
    if (depth_ == levels_.size())
        levels_.emplace_back();
    Level& level = levels_[depth_++];
    // Levels are reused: keep the list's storage, forget its content.
    level.node = node;
    // Zero means no child entered yet, so enterNextChild starts at the first one.
    level.lastEntered = 0;
    level.lastByName.clear();
    return level;
}

void XmlCursor::enter(XmlNodeId node)
{
    Level& from = levels_[depth_ - 1];
    from.lastEntered = node;
    if (table_->isElement(node)) {
        const std::string_view name = table_->name(node);
        bool replaced = false;
        // Holds one entry per name: entering a, b, then another a leaves the second a and b.
        for (XmlNodeId& known : from.lastByName) {
            if (table_->isElementNamed(known, name)) {
                known = node;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            from.lastByName.push_back(node);
    }
    pushLevel(node);
}

bool XmlCursor::leave() noexcept
{
    // The root level stays, so levels_[depth_ - 1] always exists.
    if (depth_ <= 1)
        return false;
    --depth_;
    return true;
}

XmlNodeId XmlCursor::appendAndEnter(XmlNodeKind kind, std::string_view name)
{
    const XmlNodeId node = table_->appendChild(top(), kind);
    // Must precede enter(), which files an element under its name.
    if (!name.empty())
        table_->setNameUtf8(node, name);
    enter(node);
    return node;
}

bool XmlCursor::enterChildNamed(std::string_view name)
{
    const Level& level = levels_[depth_ - 1];
    XmlNodeId after = 0;
    for (XmlNodeId known : level.lastByName) {
        if (table_->isElementNamed(known, name)) {
            after = known;
            break;
        }
    }
    // With two children named a, calls parted by leave() enter the first, then the second, then
    // return false.
    const XmlNodeId found = table_->findChildElementUtf8(level.node, name, after);
    if (found == 0)
        return false;
    enter(found);
    return true;
}

bool XmlCursor::enterFirstChild()
{
    const XmlNodeId child = table_->firstChild(top());
    if (child == 0)
        return false;
    enter(child);
    return true;
}

bool XmlCursor::enterNextChild()
{
    const Level& level = levels_[depth_ - 1];
    const XmlNodeId child =
        level.lastEntered == 0 ? table_->firstChild(level.node) : table_->nextSibling(level.lastEntered);
    if (child == 0)
        return false;
    enter(child);
    return true;
}

bool XmlCursor::enterFirstCData()
{
    const XmlNodeId child = table_->firstChildOfKind(top(), XmlNodeKind::CData);
    if (child == 0)
        return false;
    enter(child);
    return true;
}

bool XmlCursor::moveToNextSibling()
{
    if (depth_ <= 1)
        return false;
    const XmlNodeId next = table_->nextSibling(top());
    if (next == 0)
        return false;
    // Back to the parent's level, so that enter() records the sibling there and enterNextChild
    // later continues after it.
    --depth_;
    enter(next);
    return true;
}

} // namespace zarn
