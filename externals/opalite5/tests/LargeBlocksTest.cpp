// The large blocks a big document's nodes and tables live in, and a document
// large enough that its nodes and lists reach them.

#include "opalite5/LargeBlocks.h"
#include "opalite5/op5.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "StoreTestSupport.h"

namespace {

using namespace op5test;

TEST(Op5LargeBlocksTest, BlocksAreAlignedWritableAndZeroedWhenAsked)
{
    for (const size_t size : {size_t(1), size_t(4096), op5::kLargeBlockUnit - 1, op5::kLargeBlockUnit,
                              op5::kLargeBlockUnit + 1, 5 * op5::kLargeBlockUnit + 123}) {
        SCOPED_TRACE(size);
        EXPECT_GE(op5::largeBlockSize(size), size);
        auto* zeroed = static_cast<uint8_t*>(op5::allocateZeroedLargeBlock(size));
        ASSERT_NE(zeroed, nullptr);
        // Aligned for any object that fits: the allocator gives a block of a
        // few bytes no more alignment than its size, as C and C++ allow.
        const size_t alignment = std::min(alignof(std::max_align_t), std::bit_floor(size));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(zeroed) % alignment, 0u);
        EXPECT_TRUE(std::all_of(zeroed, zeroed + size, [](uint8_t byte) { return byte == 0; }));
        std::memset(zeroed, 0xA5, size);
        op5::freeLargeBlock(zeroed, size);
        auto* plain = static_cast<uint8_t*>(op5::allocateLargeBlock(size));
        ASSERT_NE(plain, nullptr);
        std::memset(plain, 0x5A, size);
        EXPECT_EQ(plain[size - 1], 0x5A);
        op5::freeLargeBlock(plain, size);
    }
    EXPECT_EQ(op5::largeBlockSize(op5::kLargeBlockUnit + 1), 2 * op5::kLargeBlockUnit);
}

// Past a few tens of thousands of items the arenas and runs are large
// blocks: a document that large opens, reads, changes and saves as one
// built in memory does.
TEST(Op5LargeBlocksTest, ADocumentInLargeBlocksLoadsAsBuilt)
{
    constexpr uint32_t kGroups = 400;
    constexpr uint32_t kPerGroup = 300;
    Session built;
    for (uint32_t g = 0; g < kGroups; ++g) {
        OP5_ITEM parent = append(built.root(), 100);
        setNumber<uint32_t>(parent, 8000, g);
        ASSERT_EQ(OP5_appendItems(parent, 107, kPerGroup), OP5_OK);
        for (uint32_t i = 0; i < kPerGroup; i += 7)
            setNumber<uint32_t>(OP5_getItem(parent, 107, static_cast<int32_t>(i)), 8001, g * kPerGroup + i);
    }
    const std::vector<uint8_t> saved = image(built.handle());
    Session loaded;
    ASSERT_EQ(openImage(loaded.handle(), saved), OP5_OK) << loaded.error();
    EXPECT_EQ(image(loaded.handle()), saved);
    for (uint32_t g = 0; g < kGroups; g += 37) {
        OP5_ITEM parent = OP5_getItem(loaded.root(), 100, static_cast<int32_t>(g));
        EXPECT_EQ(number<uint32_t>(parent, 8000), g);
        ASSERT_EQ(OP5_getItemCount(parent, 107), kPerGroup);
        EXPECT_EQ(number<uint32_t>(OP5_getItem(parent, 107, 294), 8001), g * kPerGroup + 294);
    }
    for (Session* session : {&built, &loaded}) {
        OP5_ITEM last = OP5_getItem(session->root(), 100, kGroups - 1);
        ASSERT_EQ(OP5_appendItems(last, 107, 2000), OP5_OK);
        setNumber<uint32_t>(OP5_getItem(last, 107, kPerGroup + 1999), 8001, 7);
        ASSERT_EQ(OP5_deleteItem(OP5_getItem(session->root(), 100, 3)), OP5_OK);
    }
    EXPECT_EQ(image(loaded.handle()), image(built.handle()));
}

} // namespace
