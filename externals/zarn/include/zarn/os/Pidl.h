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
