#include "zarn/os/Pidl.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace zarn {

namespace {

uint16_t countAt(const uint8_t* p) noexcept
{
    uint16_t count;
    std::memcpy(&count, p, sizeof count);
    return count;
}

void putCount(uint8_t* p, uint16_t count) noexcept { std::memcpy(p, &count, sizeof count); }

} // namespace

namespace pidl {

std::size_t size(const uint8_t* list) noexcept
{
    if (list == nullptr)
        return 0;
    std::size_t total = 0;
    for (uint16_t count = countAt(list); count != 0; count = countAt(list + total))
        total += count;
    return total + 2;
}

std::size_t itemCount(const uint8_t* list) noexcept
{
    std::size_t n = 0;
    if (list != nullptr)
        for (std::size_t at = 0; countAt(list + at) != 0; at += countAt(list + at))
            ++n;
    return n;
}

std::vector<std::string_view> items(const uint8_t* list)
{
    std::vector<std::string_view> result;
    if (list == nullptr)
        return result;
    for (std::size_t at = 0; countAt(list + at) != 0; at += countAt(list + at)) {
        const uint16_t count = countAt(list + at);
        result.emplace_back(reinterpret_cast<const char*>(list + at + 2), count - 2u);
    }
    return result;
}

const uint8_t* lastItem(const uint8_t* list) noexcept
{
    if (list == nullptr)
        return nullptr;
    const uint8_t* last = nullptr;
    for (const uint8_t* p = list; countAt(p) != 0; p += countAt(p))
        last = p;
    return last;
}

} // namespace pidl

std::size_t idListSize(const uint8_t* list) noexcept { return list == nullptr ? 2 : pidl::size(list); }

std::size_t idListCount(const uint8_t* list) noexcept { return pidl::itemCount(list); }

bool idListHasParent(const uint8_t* list) noexcept { return idListCount(list) > 1; }

const uint8_t* idListLast(const uint8_t* list) noexcept
{
    const uint8_t* last = pidl::lastItem(list);
    return last != nullptr ? last : list;
}

const uint8_t* idListNext(const uint8_t* item) noexcept
{
    if (item == nullptr)
        return nullptr;
    const uint16_t count = countAt(item);
    return count == 0 ? item : item + count;
}

const uint8_t* idListNextOrNull(const uint8_t* item) noexcept
{
    const uint8_t* next = idListNext(item);
    return next == nullptr || countAt(next) == 0 ? nullptr : next;
}

uint8_t* idListAlloc(std::size_t bytes) noexcept { return static_cast<uint8_t*>(std::calloc(1, bytes == 0 ? 1 : bytes)); }

uint8_t* idListClone(const uint8_t* list) noexcept
{
    if (list == nullptr)
        return nullptr;
    const std::size_t bytes = pidl::size(list);
    uint8_t* copy = idListAlloc(bytes);
    if (copy != nullptr)
        std::memcpy(copy, list, bytes);
    return copy;
}

uint8_t* idListCombine(const uint8_t* first, const uint8_t* second) noexcept
{
    if (first == nullptr)
        return idListClone(second);
    const std::size_t head = pidl::size(first) - 2;
    const std::size_t tail = idListSize(second);
    uint8_t* combined = idListAlloc(head + tail);
    if (combined == nullptr)
        return nullptr;
    std::memcpy(combined, first, head);
    if (second != nullptr)
        std::memcpy(combined + head, second, tail);  // a null second leaves the zeroed terminator
    return combined;
}

uint8_t* idListParent(const uint8_t* list) noexcept
{
    uint8_t* copy = idListClone(list);
    if (copy == nullptr)
        return nullptr;
    const uint8_t* last = pidl::lastItem(copy);
    if (last != nullptr)
        putCount(copy + (last - copy), 0);
    return copy;
}

void idListFree(uint8_t* list) noexcept
{
    if (list != nullptr)
        std::free(list);
}

Pidl Pidl::adopt(uint8_t* list) noexcept
{
    Pidl held;
    held.list_ = list;
    return held;
}

uint8_t* Pidl::release() noexcept
{
    uint8_t* list = list_;
    list_ = nullptr;
    return list;
}

Pidl& Pidl::operator=(const Pidl& other)
{
    if (this != &other)
        assign(other.list_);
    return *this;
}

Pidl& Pidl::operator=(Pidl&& other) noexcept
{
    if (this != &other) {
        free();
        list_ = other.list_;
        other.list_ = nullptr;
    }
    return *this;
}

void Pidl::free() noexcept
{
    if (list_ != nullptr) {
        std::free(list_);
        list_ = nullptr;
    }
}

void Pidl::assign(const uint8_t* list)
{
    if (list == list_)
        return;
    free();
    if (list == nullptr)
        return;
    const std::size_t bytes = pidl::size(list);
    list_ = static_cast<uint8_t*>(std::malloc(bytes));
    if (list_ != nullptr)
        std::memcpy(list_, list, bytes);
}

Pidl Pidl::fromItems(const std::vector<std::string_view>& items)
{
    std::vector<uint8_t> bytes;
    for (std::string_view item : items) {
        if (item.size() + 2 > std::numeric_limits<uint16_t>::max())
            throw std::length_error("item-id list item too long");
        const std::size_t at = bytes.size();
        bytes.resize(at + 2 + item.size());
        putCount(bytes.data() + at, static_cast<uint16_t>(item.size() + 2));
        std::memcpy(bytes.data() + at + 2, item.data(), item.size());
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return Pidl(bytes.data());
}

Pidl Pidl::withoutLast() const
{
    if (list_ == nullptr)
        return {};
    std::vector<std::string_view> parts = items();
    if (!parts.empty())
        parts.pop_back();
    return fromItems(parts);
}

Pidl Pidl::withItem(std::string_view payload) const
{
    std::vector<std::string_view> parts = items();
    parts.push_back(payload);
    return fromItems(parts);
}

bool operator==(const Pidl& a, const Pidl& b) noexcept
{
    if (a.list_ == nullptr || b.list_ == nullptr)
        return a.list_ == b.list_;
    const std::size_t n = a.size();
    return n == b.size() && std::memcmp(a.list_, b.list_, n) == 0;
}

} // namespace zarn
