#include "zarn/os/Pidl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace zarn {
namespace {

// A raw list of items with the given byte counts (each count includes its own
// two bytes), filled with the item's index.
std::vector<uint8_t> rawList(const std::vector<uint16_t>& counts)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < counts.size(); ++i) {
        const size_t at = bytes.size();
        bytes.resize(at + counts[i], uint8_t(i + 1));
        std::memcpy(bytes.data() + at, &counts[i], 2);
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

TEST(PidlTest, AssignCopiesTheWholeListTerminatorIncluded)
{
    const std::vector<uint8_t> raw = rawList({20, 14});
    Pidl held;
    held.assign(raw.data());
    ASSERT_FALSE(held.isNull());
    EXPECT_NE(held.get(), raw.data());
    EXPECT_EQ(held.size(), 36u);
    EXPECT_EQ(std::memcmp(held.get(), raw.data(), 36), 0);
    EXPECT_EQ(pidl::itemCount(held.get()), 2u);
    EXPECT_EQ(held.items()[1].size(), 12u);
}

TEST(PidlTest, AssigningNullFreesAndEmpties)
{
    const std::vector<uint8_t> raw = rawList({6});
    Pidl held(raw.data());
    held.assign(nullptr);
    EXPECT_TRUE(held.isNull());
    EXPECT_EQ(held.size(), 0u);
}

TEST(PidlTest, SelfAssignmentKeepsTheList)
{
    Pidl held = Pidl::fromItems({"abc", "de"});
    const uint8_t* before = held.get();
    Pidl& same = held;
    held = same;
    held.assign(held.get());
    EXPECT_EQ(held.get(), before);
    EXPECT_EQ(held.items(), (std::vector<std::string_view>{"abc", "de"}));
}

TEST(PidlTest, CopiesAreSeparateLists)
{
    Pidl a = Pidl::fromItems({"x"});
    Pidl b;
    b = a;
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(a, b);
    a.free();
    EXPECT_EQ(b.items(), (std::vector<std::string_view>{"x"}));
}

TEST(PidlTest, EmptyListAndNullDiffer)
{
    const Pidl empty = Pidl::fromItems({});
    EXPECT_EQ(empty.size(), 2u);
    EXPECT_FALSE(empty == Pidl());
    EXPECT_EQ(empty.withoutLast(), empty);
    EXPECT_TRUE(Pidl().withoutLast().isNull());
    EXPECT_EQ(Pidl::fromItems({"a", "b"}).withoutLast(), Pidl::fromItems({"a"}));
    EXPECT_EQ(Pidl::fromItems({"a"}).withItem("b"), Pidl::fromItems({"a", "b"}));
}

} // namespace
} // namespace zarn
