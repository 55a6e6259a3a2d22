#pragma once
// zarn::Pidl owns one item-id list: a run of items, each starting with its
// 16-bit byte count (the count included), ended by a count of 0. Shell paths,
// shell nodes and the file browser pass positions around in this form.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace zarn {

// Raw helpers over a list in memory. Counts are stored in native byte order.
namespace pidl {
// 2 (the terminator) plus the byte counts of the items; 0 for null.
std::size_t size(const uint8_t* list) noexcept;
std::size_t itemCount(const uint8_t* list) noexcept;
// The payload bytes (count excluded) of each item, in order.
std::vector<std::string_view> items(const uint8_t* list);
// The last item, or null for null or an empty list.
const uint8_t* lastItem(const uint8_t* list) noexcept;
} // namespace pidl

// The list functions of the shell's own form, over raw lists allocated with
// idListAlloc and freed with idListFree (malloc/free, as Pidl does).
// Byte size with the terminator; 2 for null.
std::size_t idListSize(const uint8_t* list) noexcept;
// 0 for null.
std::size_t idListCount(const uint8_t* list) noexcept;
bool idListHasParent(const uint8_t* list) noexcept;
// The last item; the list itself when it is empty, null for null.
const uint8_t* idListLast(const uint8_t* list) noexcept;
// The item after the given one (the terminator after the last).
const uint8_t* idListNext(const uint8_t* item) noexcept;
// The same, but null when that is the terminator.
const uint8_t* idListNextOrNull(const uint8_t* item) noexcept;
// Zero-filled; null when the allocation fails.
uint8_t* idListAlloc(std::size_t bytes) noexcept;
// Null for null or when the allocation fails.
uint8_t* idListClone(const uint8_t* list) noexcept;
// The first list without its terminator, then the whole second; a null first
// list gives a copy of the second.
uint8_t* idListCombine(const uint8_t* first, const uint8_t* second) noexcept;
// A copy without the last item; null for null.
uint8_t* idListParent(const uint8_t* list) noexcept;
void idListFree(uint8_t* list) noexcept;

class Pidl {
public:
    Pidl() noexcept = default;
    // Copies the list.
    explicit Pidl(const uint8_t* list) { assign(list); }
    Pidl(const Pidl& other) { assign(other.list_); }
    Pidl(Pidl&& other) noexcept : list_(other.list_) { other.list_ = nullptr; }
    Pidl& operator=(const Pidl& other);
    Pidl& operator=(Pidl&& other) noexcept;
    ~Pidl() { free(); }

    // A list of the given items' payloads (the empty list for none).
    static Pidl fromItems(const std::vector<std::string_view>& items);

    // Takes ownership of a list made by the idList functions.
    static Pidl adopt(uint8_t* list) noexcept;
    // Gives the list up to the caller (free it with idListFree).
    uint8_t* release() noexcept;

    void free() noexcept;
    // Frees the held list (unless it is the given one) and holds a copy of the
    // given list, or null; an allocation failure leaves the holder empty.
    void assign(const uint8_t* list);

    const uint8_t* get() const noexcept { return list_; }
    bool isNull() const noexcept { return list_ == nullptr; }
    std::size_t size() const noexcept { return pidl::size(list_); }
    std::vector<std::string_view> items() const { return pidl::items(list_); }
    // A copy without the last item; null for null, the empty list stays empty.
    Pidl withoutLast() const;
    // A copy with one more item.
    Pidl withItem(std::string_view payload) const;

    // Same bytes; two null lists are equal.
    friend bool operator==(const Pidl& a, const Pidl& b) noexcept;

private:
    uint8_t* list_ = nullptr;
};

} // namespace zarn
