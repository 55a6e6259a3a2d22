#include "Session.h"

#include "Error.h"

namespace op5 {

Session::Session() : references_(*this)
{
    root_ = items_.make(this, nullptr, uint16_t(0), 0u);
}

Session::~Session()
{
    for (ValueNode* value : owners_)
        value->keep_.reset();
    // Nothing is left for the others' destructors to do: their blocks go unread.
    values_.releaseUnvisited();
}

uint32_t Session::release() noexcept
{
    uint32_t count = refs_.load(std::memory_order_relaxed);
    // A session made and never counted is ended by its first release.
    while (count > 0 && !refs_.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel))
        ;
    return count == 0 ? 0 : count - 1;
}

void Session::setError(uint32_t code, std::string text) noexcept
{
    lastError_ = code;
    lastErrorText_ = std::move(text);
}

void Session::valueChanged(Item& item, uint16_t vid)
{
    ++revision_;
    if (references_.active())
        references_.valueChanged(item, vid);
}

void Session::itemsShown(Item& item)
{
    if (references_.active())
        references_.itemsShown(item);
}

bool Session::used() const noexcept
{
    return opened_ || root_->valueCount() != 0 || !root_->groups().empty();
}

void Session::resetRoot()
{
    // Whatever a failed load made goes, so nothing still counts as on disk
    // and no value points into the dropped image.
    const std::vector<Group*> groups(root_->groups().begin(), root_->groups().end());
    for (Group* group : groups)
        while (!group->items().empty())
            group->items().back()->remove();
    root_->deleteAllValues();
    image_.reset();
    references_.clear();
    protected_ = false;
    keyDigest_ = {};
    opened_ = false;
    touch();
}

void Session::moveToRam()
{
    if (diskValues_ == 0)
        return;
    // Every live value, also those of detached items.
    values_.forEach([this](ValueNode& value) {
        if (!value.isDeleted())
            value.load(*this);
    });
}

int32_t Session::createBookmark(Item* item)
{
    item->requireLive();
    if (bookmarks_.size() >= static_cast<size_t>(INT32_MAX))
        fail(OP5_E_NOT_ALLOWED, "No bookmark numbers left");
    bookmarks_.push_back(item);
    return static_cast<int32_t>(bookmarks_.size() - 1);
}

Item* Session::bookmark(int32_t number) const noexcept
{
    if (number < 0 || static_cast<size_t>(number) >= bookmarks_.size())
        return nullptr;
    Item* item = bookmarks_[static_cast<size_t>(number)];
    return item && !item->isDeleted() ? item : nullptr;
}

void Session::removeBookmark(int32_t number)
{
    if (number < 0 || static_cast<size_t>(number) >= bookmarks_.size())
        fail(OP5_E_RANGE, "No bookmark " + std::to_string(number));
    bookmarks_[static_cast<size_t>(number)] = nullptr;
}

} // namespace op5
