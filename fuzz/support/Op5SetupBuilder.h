#pragma once
// A setup store built item by item from fuzz input, for targets that open a
// setup file the input describes rather than parse the input as a file.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "opalite5/Identifiers.h"
#include "opalite5/op5.h"

namespace fuzz {

class Op5SetupBuilder {
public:
    // A session holding one setup item of the display type.
    Op5SetupBuilder(const uint8_t* data, size_t size, uint16_t displayType = 8) : data_(data), size_(size)
    {
        session_ = OP5_newSession();
        OP5_addRefCount(session_);
        OP5_ITEM root = OP5_getRoot(session_);
        OP5_appendItems(root, 23, 1);
        setup_ = OP5_getItem(root, 23, 0);
        OP5_setValue(setup_, VID_DISPLAY_TYPE, &displayType, sizeof displayType);
    }
    ~Op5SetupBuilder() { OP5_remRefCount(session_); }
    Op5SetupBuilder(const Op5SetupBuilder&) = delete;
    Op5SetupBuilder& operator=(const Op5SetupBuilder&) = delete;

    // The input's next byte; -1 once it is used up.
    int next() { return at_ < size_ ? data_[at_++] : -1; }
    size_t position() const noexcept { return at_; }

    OP5_ITEM setup() const noexcept { return setup_; }

    // A new last child of the tid under the parent.
    static OP5_ITEM appendChild(OP5_ITEM parent, uint16_t tid)
    {
        OP5_appendItems(parent, tid, 1);
        return OP5_getItem(parent, tid, static_cast<int32_t>(OP5_getItemCount(parent, tid)) - 1);
    }

    // The same, kept among the items made.
    OP5_ITEM append(OP5_ITEM parent, uint16_t tid)
    {
        OP5_ITEM item = appendChild(parent, tid);
        made_.push_back(item);
        return item;
    }
    const std::vector<OP5_ITEM>& made() const noexcept { return made_; }

    // Reads a value id (an index into the list) and a size, then, when there
    // is an item and both were there, that many bytes (0 to 11) written as the
    // value: sizes the readers do not expect included.
    void writeValue(OP5_ITEM item, std::span<const uint16_t> vids)
    {
        const int vid = next();
        const int length = next();
        if (item == nullptr || vid < 0 || length < 0)
            return;
        std::vector<uint8_t> bytes;
        for (int i = 0; i < length % 12; ++i) {
            const int byte = next();
            bytes.push_back(static_cast<uint8_t>(byte < 0 ? 0 : byte));
        }
        OP5_setValue(item, vids[static_cast<size_t>(vid) % vids.size()], bytes.data(),
                     static_cast<uint32_t>(bytes.size()));
    }

    // Reads a reference kind and a target, then refers the newest item made
    // to that earlier one (by reference 65 or 1).
    void referNewest()
    {
        const int rid = next();
        const int target = next();
        if (rid < 0 || target < 0 || made_.empty())
            return;
        OP5_createReference(made_.back(), rid % 2 ? 65 : 1, VID_NAME,
                            made_[static_cast<size_t>(target) % made_.size()]);
    }

    void save(const std::filesystem::path& path)
    {
        const std::u16string wide = path.u16string();
        OP5_PARAMS params{OP5_KIND_PATH, 0, 0, reinterpret_cast<uintptr_t>(wide.c_str())};
        OP5_save(session_, &params);
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
    OP5_SESSION session_ = nullptr;
    OP5_ITEM setup_ = nullptr;
    std::vector<OP5_ITEM> made_;
};

} // namespace fuzz
