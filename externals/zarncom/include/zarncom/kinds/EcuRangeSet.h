#pragma once
// zarncom::EcuRangeSet: a sorted set of ECU address ranges kept merged (no two
// ranges of one address space overlap or touch), with insertion, subtraction
// and an overlap test; the memory an object and its dependencies read.

#include <cstddef>
#include <cstdint>
#include <map>
#include <unordered_set>
#include <vector>

namespace zarncom {

class MetaObject;

class EcuRangeSet {
public:
    struct Range {
        uint32_t address = 0;
        uint32_t size = 0;
        // The address extension, which selects an address space.
        uint16_t page = 0;

        uint64_t key() const noexcept { return (uint64_t(page) << 48) + address; }
        uint64_t endKey() const noexcept { return key() + size; }
        friend bool operator==(const Range&, const Range&) noexcept = default;
    };

    void insert(const Range& range);
    // Removes the range's bytes from the set.
    void subtract(const Range& range);
    // Whether the range shares a byte with the set; touching is not enough.
    bool overlaps(const Range& range) const;
    // The memory of object and of everything it depends on, each object once
    // (dependencies may form cycles); null adds nothing.
    void addObject(MetaObject* object);

    // The ranges in order of their keys.
    std::vector<Range> ranges() const;
    std::size_t size() const noexcept { return ends_.size(); }
    bool empty() const noexcept { return ends_.empty(); }
    void clear() noexcept { ends_.clear(); }

private:
    void addObject(MetaObject* object, std::unordered_set<MetaObject*>& visited);

    // Each range's end key by its key.
    std::map<uint64_t, uint64_t> ends_;
};

} // namespace zarncom
