// The setup tree walk: depth bounds, the filters, empty groups, and every
// item once, in order, however deep the tree.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <opalite5/Identifiers.h>
#include <setup/document/SetupItemVisitor.h>
#include <setup/document/SetupModel.h>

namespace {

// The result of getUtf8 is not looked at: an item that holds no name leaves the string untouched,
// so it shows as "" in the expected lists.
std::string visitedName(const zarn::RCPtr<SetupItem>& item)
{
    std::string name;
    item->getUtf8(VID_NAME, name);
    return name;
}

class SetupItemVisitorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tree is root with the outputs a and b, and below a the group a.g and one unnamed
        // group. The start item gets a name too, because the walk visits it first at depth 0.
        setup_ = SetupModel::createNew(12);
        root_ = setup_->rootItem();
        root_->setUtf8(VID_NAME, "root");
        a_ = add(root_, TID_OUTPUT, "a");
        add(a_, TID_GROUP, "a.g");
        add(a_, TID_GROUP, "");
        b_ = add(root_, TID_OUTPUT, "b");
        // A type taken and left empty.
        root_->group(TID_SCREEN_PAGES, 1);
    }
    zarn::RCPtr<SetupItem> add(const zarn::RCPtr<SetupItem>& parent, uint16_t tid, const char* name)
    {
        // For an empty name no value is written at all, not even an empty one. That lets the
        // VID_NAME filter tell the unnamed group from a.g.
        zarn::RCPtr<SetupItem> item = parent->insertItem(tid, -1);
        if (*name != 0)
            item->setUtf8(VID_NAME, name);
        return item;
    }
    // Collects the names in visiting order, starting from root_ at depth 0. A tid or vid of 0
    // switches that filter off, as the first cases show.
    std::vector<std::string> walk(uint16_t tid, uint16_t vid, uint16_t maxDepth)
    {
        std::vector<std::string> names;
        SetupItemVisitor visitor{root_, tid, vid, 0, maxDepth};
        visitor.run([&](const zarn::RCPtr<SetupItem>& item) { names.push_back(visitedName(item)); });
        // The visitor counts its depth up and down while it moves, so it has to be back at the
        // start's level when the walk ends.
        EXPECT_EQ(visitor.depth, 0u);
        return names;
    }

    std::shared_ptr<SetupModel> setup_;
    zarn::RCPtr<SetupItem> root_, a_, b_;
};

TEST_F(SetupItemVisitorTest, DepthBoundsAndFilters)
{
    struct Case {
        const char* what;
        uint16_t tid, vid, maxDepth;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"depth 0: the start only", 0, 0, 0, {"root"}},
        {"depth 1: and its children", 0, 0, 1, {"root", "a", "b"}},
        {"whole tree, an item before its children", 0, 0, 0xFFFF, {"root", "a", "a.g", "", "b"}},
        {"a failing item's children are still walked", TID_GROUP, 0, 0xFFFF, {"a.g", ""}},
        {"only items holding the value", TID_GROUP, VID_NAME, 0xFFFF, {"a.g"}},
        {"nothing of the type", TID_GAUGE, 0, 0xFFFF, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(walk(c.tid, c.vid, c.maxDepth), c.names) << c.what;
}

// A chain as deep as the store nests items, each item once.
TEST_F(SetupItemVisitorTest, ADeepTreeIsWalkedWithoutRecursion)
{
    // The chain hangs below b, one group inside the other. a.g passes the same two filters but is
    // not called "deep", so the count is exactly 1000; an item skipped or met twice would change
    // it.
    zarn::RCPtr<SetupItem> at = b_;
    constexpr int kDepth = 1000;
    for (int i = 0; i < kDepth; ++i)
        at = add(at, TID_GROUP, "deep");
    size_t seen = 0;
    SetupItemVisitor visitor{root_, TID_GROUP, VID_NAME, 0, 0xFFFF};
    visitor.run([&](const zarn::RCPtr<SetupItem>& item) { seen += visitedName(item) == "deep" ? 1 : 0; });
    EXPECT_EQ(seen, static_cast<size_t>(kDepth));
}

TEST_F(SetupItemVisitorTest, UniqueNamesSeeEveryItemOfTheType)
{
    // The output a takes the base name, so the first free number follows the prefix. The group a.g
    // also begins with "a" but is of another type and does not count.
    EXPECT_EQ(zarn::toUtf8(setup_->makeUniqueName(TID_OUTPUT, u"a", UniqueNamePattern{"a", "", {}})), "a1");
}

} // namespace
