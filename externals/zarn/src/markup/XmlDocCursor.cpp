#include "zarn/markup/XmlDocCursor.h"

namespace zarn {

XmlDocCursor::XmlDocCursor(const XmlNodeTable& table) : table_(&table)
{
    reset();
}

void XmlDocCursor::rebind(const XmlNodeTable& table)
{
    table_ = &table;
    reset();
}

void XmlDocCursor::reset()
{
    depth_ = 0;
    pushLevel(XmlNodeTable::root());
}

XmlDocCursor::Level& XmlDocCursor::pushLevel(XmlNodeId node)
{
    if (depth_ == levels_.size())
        levels_.emplace_back();
    Level& level = levels_[depth_++];
    // Levels are reused: keep the list's storage, forget its content.
    level.node = node;
    level.lastEntered = 0;
    level.lastByName.clear();
    return level;
}

void XmlDocCursor::push(XmlNodeId node)
{
    Level& from = levels_[depth_ - 1];
    from.lastEntered = node;
    if (table_->isElement(node)) {
        const std::string_view name = table_->name(node);
        bool replaced = false;
        for (XmlNodeId& known : from.lastByName) {
            if (table_->name(known) == name) {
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

bool XmlDocCursor::pop() noexcept
{
    if (depth_ <= 1)
        return false;
    --depth_;
    return true;
}

bool XmlDocCursor::findChildElementUtf8(std::string_view name)
{
    const Level& level = levels_[depth_ - 1];
    XmlNodeId after = 0;
    for (XmlNodeId known : level.lastByName) {
        if (table_->name(known) == name) {
            after = known;
            break;
        }
    }
    const XmlNodeId found = table_->findChildElementUtf8(level.node, name, after);
    if (found == 0)
        return false;
    push(found);
    return true;
}

bool XmlDocCursor::enterFirstChild()
{
    const XmlNodeId child = table_->firstChild(top());
    if (child == 0)
        return false;
    push(child);
    return true;
}

bool XmlDocCursor::enterNextChild()
{
    const Level& level = levels_[depth_ - 1];
    const XmlNodeId child =
        level.lastEntered == 0 ? table_->firstChild(level.node) : table_->nextSibling(level.lastEntered);
    if (child == 0)
        return false;
    push(child);
    return true;
}

bool XmlDocCursor::enterFirstCData()
{
    const XmlNodeId child = table_->firstChildOfKind(top(), XmlNodeKind::CData);
    if (child == 0)
        return false;
    push(child);
    return true;
}

bool XmlDocCursor::replaceTopByNextSibling()
{
    if (depth_ <= 1)
        return false;
    const XmlNodeId next = table_->nextSibling(top());
    if (next == 0)
        return false;
    --depth_;
    push(next);
    return true;
}

} // namespace zarn
