/*
 * Walks a DOM tree with a stack of levels, each made of a composite, a position among its children
 * and the per-name search memory of findNext(). reset() starts the stack, open() adds a level, and
 * working_ is the level in use. leave() steps working_ back but keeps the level it left, so
 * enterNext() and findChild() can carry on there. DomNamedChildIterator is separate and steps
 * through the same-named element children of one composite.
 */
#include "zarn/markup/DomCursor.h"

#include <algorithm>

#include "zarn/markup/DomElement.h"

namespace zarn {

namespace {

bool isElementNamed(const DomNode& node, const String& name) noexcept
{
    const DomElement* element = node.asElement();
    return element != nullptr && element->name() == name;
}

} // namespace

void DomCursor::open(DomComposite& composite, Position position)
{
    dropKept();
    levels_.push_back(Level{&composite, position, {}});
    working_ = levels_.size() - 1;
}

// The bottom level stands on the first child of root, not on root itself. With an empty root,
// node() is null from the start.
void DomCursor::reset(DomComposite& root)
{
    levels_.clear();
    levels_.push_back(Level{&root, root.children().begin(), {}});
    working_ = 0;
}

DomNode* DomCursor::node() const noexcept
{
    const Level* level = workingLevel();
    return level == nullptr || level->atEnd() ? nullptr : level->position->get();
}

DomNode* DomCursor::enclosingNode() const noexcept
{
    if (working_ == 0 || working_ > levels_.size())
        return nullptr;
    const Level& level = levels_[working_ - 1];
    return level.atEnd() ? nullptr : level.position->get();
}

bool DomCursor::isValid() const noexcept
{
    const Level* level = workingLevel();
    if (level == nullptr)
        return false;
    // At the bottom level there is no enclosing node, so the cursor counts as valid even past the
    // last child; deeper down it must stand on a node.
    if (enclosingNode() == nullptr)
        return true;
    return !level->atEnd();
}

bool DomCursor::equals(const DomCursor& other) const noexcept
{
    if (!isValid() && !other.isValid())
        return true;
    return node() == other.node();
}

void DomCursor::enter()
{
    if (workingLevel() == nullptr)
        return;
    // Done even when the current node turns out to be a leaf, so that a later enterNext() cannot
    // resume a level kept from before. An empty composite is still entered: its level starts at
    // the end, and leave() brings the cursor back.
    dropKept();
    if (DomNode* current = node(); current != nullptr)
        if (DomComposite* composite = current->asComposite())
            open(*composite, composite->children().begin());
}

void DomCursor::enterLastChild()
{
    DomNode* current = node();
    DomComposite* composite = current != nullptr ? current->asComposite() : nullptr;
    // Unlike enter(), this does not go into an empty composite, since std::prev needs at least one
    // child.
    if (composite == nullptr || !composite->hasChildren())
        return;
    open(*composite, std::prev(composite->children().end()));
}

// Resumes the level that leave() kept and moves it one child on, so a loop of enterNext() and
// leave() visits the children in turn. Without a kept level it starts at the first child.
void DomCursor::enterNext()
{
    if (working_ + 1 < levels_.size()) {
        ++working_;
        Level& level = levels_[working_];
        if (!level.atEnd())
            ++level.position;
        return;
    }
    enter();
}

void DomCursor::leave()
{
    if (working_ == 0)
        return;
    // The level left is the only one kept.
    levels_.resize(std::min(levels_.size(), working_ + 1));
    --working_;
}

void DomCursor::append(std::unique_ptr<DomNode> child)
{
    DomNode* current = node();
    DomComposite* composite = current != nullptr ? current->asComposite() : nullptr;
    if (composite == nullptr)
        return; // the node dies here
    composite->appendChild(std::move(child));
    open(*composite, std::prev(composite->children().end()));
}

void DomCursor::findChild(const String& name)
{
    if (working_ + 1 < levels_.size())
        ++working_;
    else
        enter();
    if (workingLevel() != nullptr)
        findNext(name);
}

// The search goes on from the last match for this name, not from the current position. With
// children a, b, a, searches for "a" give the first, then the third, then false; a search for "b"
// in between still finds the second.
bool DomCursor::findNext(const String& name)
{
    Level* level = workingLevel();
    if (level == nullptr || level->composite == nullptr)
        return false;
    const auto end = level->composite->children().end();
    auto memory = std::find_if(level->memory.begin(), level->memory.end(),
                               [&](const Memory& m) { return m.name == name; });
    Position scan = level->composite->children().begin();
    if (memory != level->memory.end()) {
        level->position = memory->position;
        // A name that has run out stays so for this level: its remembered position is the end.
        if (level->position == end)
            return false;
        scan = std::next(level->position);
    }
    scan = std::find_if(scan, end, [&](const std::unique_ptr<DomNode>& n) { return isElementNamed(*n, name); });
    level->position = scan;
    const bool found = scan != end;
    // A name that was never found is not remembered, so the next search for it starts again at the
    // first child.
    if (memory != level->memory.end())
        memory->position = scan;
    else if (found)
        level->memory.push_back(Memory{name, scan});
    return found;
}

bool DomCursor::hasAttribute(const String& name) const
{
    const DomNode* current = node();
    bool found = false;
    if (current != nullptr && current->asElement() != nullptr)
        current->attribute(name, &found);
    return found;
}

bool DomCursor::hasChild(const String& name) const
{
    const DomNode* current = node();
    const DomComposite* composite = current != nullptr ? current->asComposite() : nullptr;
    return composite != nullptr && composite->findChildElement(name) != nullptr;
}

// The end position means that there is no node yet, and started_ tells this state from a finished
// search. The composite is held by pointer and must outlive the iterator.
DomNamedChildIterator::DomNamedChildIterator(const DomComposite& composite, String name)
    : composite_(&composite), name_(std::move(name)), position_(composite.children().end())
{
}

bool DomNamedChildIterator::next()
{
    if (name_.empty())
        return false;
    const auto end = composite_->children().end();
    auto it = started_ && position_ != end ? std::next(position_) : composite_->children().begin();
    if (started_ && position_ == end)
        it = end;
    started_ = true;
    it = std::find_if(it, end, [&](const std::unique_ptr<DomNode>& n) { return isElementNamed(*n, name_); });
    position_ = it;
    if (it == end) {
        // An empty name marks the search as finished, so further calls return false at once.
        name_.clear();
        return false;
    }
    return true;
}

const DomNode* DomNamedChildIterator::node() const noexcept
{
    return position_ != composite_->children().end() ? position_->get() : nullptr;
}

} // namespace zarn
