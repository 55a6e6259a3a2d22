// The outline of a file: the items an open builds, in file order, with their
// groups and value records; and no outline wherever the open fails.

#include "opalite5/FileOutline.h"
#include "opalite5/op5.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SampleDocument.h"
#include "StoreTestSupport.h"

namespace {

using namespace op5test;

class Op5FileOutlineTest : public ::testing::Test {
protected:
    // Nested groups whose children have groups of their own, so that an
    // item's groups and its children's stand apart in the file; an inline
    // value, a payload and one that stays on disk.
    std::vector<uint8_t> save(const std::string& name)
    {
        Session writer;
        OP5_ITEM root = writer.root();
        setNumber<uint16_t>(root, 8000, 7);
        for (int a = 0; a < 3; ++a) {
            OP5_ITEM outer = append(root, 40);
            setNumber<uint32_t>(outer, 10000, static_cast<uint32_t>(a));
            for (int b = 0; b < 2; ++b) {
                setBytes(append(append(outer, 41), 112), 4000, bytesOf("key " + std::to_string(a) + std::to_string(b)));
                append(outer, 42);
            }
        }
        insertData(append(root, 30), pattern(5000, 1));
        insertData(append(root, 30), pattern(70000, 2));
        append(root, 40);
        path_ = widen((dir_ / name).string());
        const OP5_PARAMS params = pathParams(path_);
        EXPECT_EQ(OP5_save(writer.handle(), &params), OP5_OK) << writer.error();
        return readFile(dir_ / name);
    }

    TempDir dir_;
    std::u16string path_;
};

TEST_F(Op5FileOutlineTest, ListsTheItemsAnOpenBuildsInFileOrder)
{
    save("outline.op5");
    const auto outline = op5::FileOutline::read(path_.c_str());
    ASSERT_NE(outline, nullptr);
    Session opened;
    const OP5_PARAMS params = pathParams(path_);
    ASSERT_EQ(OP5_open(opened.handle(), &params), OP5_OK) << opened.error();

    // The session's items in pre-order, each with its parent's position.
    struct Met {
        OP5_ITEM item;
        uint32_t parent;
        int32_t index;
    };
    std::vector<Met> order;
    std::vector<Met> pending{{opened.root(), op5::FileOutline::kNone, -1}};
    while (!pending.empty()) {
        const Met met = pending.back();
        pending.pop_back();
        const auto at = static_cast<uint32_t>(order.size());
        order.push_back(met);
        const std::vector<uint16_t> tids = typeList(met.item);
        for (size_t g = tids.size(); g-- > 0;)
            for (uint32_t i = OP5_getItemCount(met.item, tids[g]); i-- > 0;)
                pending.push_back({OP5_getItem(met.item, tids[g], static_cast<int32_t>(i)), at, static_cast<int32_t>(i)});
    }
    ASSERT_EQ(outline->itemCount(), order.size());
    for (uint32_t i = 0; i < order.size(); ++i) {
        SCOPED_TRACE(i);
        const op5::FileOutline::Item& item = outline->item(i);
        EXPECT_EQ(item.tid, i == 0 ? 0 : OP5_getTid(order[i].item, nullptr));
        EXPECT_EQ(item.parent, order[i].parent);
        EXPECT_EQ(item.index, order[i].index);
        const std::vector<uint16_t> tids = typeList(order[i].item);
        ASSERT_EQ(item.groupCount, tids.size());
        for (uint32_t g = 0; g < item.groupCount; ++g) {
            const op5::FileOutline::Group& group = outline->group(item.firstGroup + g);
            EXPECT_EQ(group.tid, tids[g]);
            ASSERT_EQ(group.count, OP5_getItemCount(order[i].item, tids[g]));
            // The children follow one another's subtrees.
            uint32_t child = group.first;
            for (uint32_t c = 0; c < group.count; ++c) {
                EXPECT_EQ(order[child].item, OP5_getItem(order[i].item, tids[g], static_cast<int32_t>(c)));
                child = outline->item(child).next;
            }
        }
        uint32_t count = 0;
        const OP5_VALUE_INFO* values = outline->values(item, count);
        const std::vector<uint16_t> vids = valueList(order[i].item);
        ASSERT_EQ(count, vids.size());
        for (uint32_t v = 0; v < count; ++v) {
            EXPECT_EQ(values[v].vid, vids[v]);
            const std::vector<uint8_t> stored = bytes(order[i].item, vids[v]);
            EXPECT_EQ(values[v].size, stored.size());
            // Payloads are not kept: their bytes are null.
            if (stored.size() < 4096) {
                ASSERT_NE(values[v].bytes, nullptr);
                EXPECT_EQ(std::memcmp(values[v].bytes, stored.data(), stored.size()), 0);
            } else {
                EXPECT_EQ(values[v].bytes, nullptr);
            }
            const std::optional<OP5_VALUE_INFO> one = outline->value(item, vids[v]);
            ASSERT_TRUE(one.has_value());
            EXPECT_EQ(one->bytes, values[v].bytes);
        }
        EXPECT_FALSE(outline->value(item, 999).has_value());
    }
}

// The outline reads exactly where the open does: a damaged payload that an
// open reads or a damaged structure stops both; a damaged value that stays on
// disk is found only when it is read, by neither.
TEST_F(Op5FileOutlineTest, ReadsExactlyWhereTheOpenDoes)
{
    struct Case {
        const char* name;
        bool missing;
        long at; // the byte changed, from the end when negative; 0: none
        bool opens;
    };
    const std::vector<uint8_t> good = save("good.op5");
    uint64_t payloads = 0;
    std::memcpy(&payloads, good.data() + 32, sizeof payloads);
    const Case cases[] = {
        {"undamaged", false, 0, true},
        {"no file", true, 0, false},
        {"a damaged payload", false, 96 + 2500, false},
        {"a damaged value on disk", false, 96 + 5000 + 35000, true},
        {"a damaged structure", false, -20, false},
        {"a damaged header", false, 40, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = good;
        if (c.at != 0)
            bytes.at(static_cast<size_t>(c.at > 0 ? c.at : static_cast<long>(bytes.size()) + c.at)) ^= 0x10;
        const std::string name = std::string(c.name) + ".op5";
        if (!c.missing)
            writeFile(dir_ / name, bytes);
        const std::u16string path = widen((dir_ / name).string());
        Session session;
        const OP5_PARAMS params = pathParams(path);
        EXPECT_EQ(OP5_open(session.handle(), &params) == OP5_OK, c.opens);
        EXPECT_EQ(op5::FileOutline::read(path.c_str()) != nullptr, c.opens);
    }
    EXPECT_EQ(payloads, 75000u);
}

} // namespace
