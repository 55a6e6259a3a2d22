/*
 * Runs SetupItemAdaptor over its two kinds of backing: a real store item, and a Nested node that
 * counts the virtual calls reaching it. The fixture attaches an adaptor to a new child of the
 * session root, and the store tests compare the adaptor's answers with direct store calls on the
 * same items. The recording node gives answers of its own, so a test can tell whether a question
 * was forwarded or settled by the adaptor. Child walks come in two forms, the next() iterator and
 * the begin/end range, and both finish on an adaptor that is not valid.
 */
#include <opalite/Session.h>
#include <opalite/SetupItemAdaptor.h>
#include <opalite/ValueAccessors.h>
#include <opalite5/Identifiers.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr uint16_t kAdaptorTid = 150;
constexpr uint16_t kAdaptorU8Vid = 6000;
constexpr uint16_t kAdaptorU32Vid = 10000;

class SetupItemAdaptorTest : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared, and each initialiser uses the member
    // above it: item needs session, adaptor needs item. Reordering them would read an unset
    // member.
    Opalite5::Session session;
    OP5_ITEM item = Opalite5::appendItem(session.root(), kAdaptorTid);
    SetupItemAdaptor adaptor{item};
};

TEST_F(SetupItemAdaptorTest, ReadsAndWritesTheStoreItem)
{
    const uint32_t value = 0x01020304;
    EXPECT_TRUE(adaptor.setValue(kAdaptorU32Vid, &value, sizeof value));
    uint32_t read = 0;
    EXPECT_TRUE(adaptor.getValue(kAdaptorU32Vid, &read, sizeof read));
    EXPECT_EQ(read, value);
    EXPECT_TRUE(adaptor.hasValue(kAdaptorU32Vid));
    EXPECT_EQ(adaptor.valueSize(kAdaptorU32Vid), 4u);
    EXPECT_EQ(adaptor.vidSize(kAdaptorU32Vid, 0), 4u);

    EXPECT_TRUE(adaptor.setUtf8(VID_NAME, "Speed"));
    std::string name;
    EXPECT_TRUE(adaptor.getUtf8(VID_NAME, name));
    EXPECT_EQ(name, "Speed");
    char buffer[16] = {};
    // The returned size includes the terminator: five letters and a zero make 6.
    EXPECT_EQ(adaptor.getUtf8Buffer(VID_NAME, buffer, sizeof buffer), 6u);
    EXPECT_STREQ(buffer, "Speed");

    std::vector<uint16_t> vids;
    EXPECT_TRUE(adaptor.valueList(vids));
    // Values are listed in the order they were first written, so the number comes before the name.
    EXPECT_EQ(vids, (std::vector<uint16_t>{kAdaptorU32Vid, VID_NAME}));

    EXPECT_TRUE(adaptor.deleteValue(kAdaptorU32Vid));
    EXPECT_FALSE(adaptor.hasValue(kAdaptorU32Vid));
    // A marker value: a failed read must leave the caller's buffer untouched.
    read = 7;
    EXPECT_FALSE(adaptor.getValue(kAdaptorU32Vid, &read, sizeof read));
    EXPECT_EQ(read, 7u);

    const uint8_t bytes[3] = {1, 2, 3};
    EXPECT_TRUE(adaptor.insertData(sizeof bytes, bytes));
    // Read through the store and not through the adaptor, which shows that insertData writes to
    // the item's data block.
    EXPECT_EQ(Opalite5::getData(item, OP5_VID_DATA), (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(SetupItemAdaptorTest, StoreFailuresComeBackAsFalse)
{
    // A default-constructed adaptor has no item behind it; its calls must answer false instead of
    // failing harder.
    SetupItemAdaptor none;
    const uint8_t value = 1;
    EXPECT_FALSE(none.isValid());
    EXPECT_FALSE(none.setValue(kAdaptorU8Vid, &value, 1));
    EXPECT_FALSE(none.hasValue(kAdaptorU8Vid));
    EXPECT_FALSE(none.setUtf8(VID_NAME, "x"));

    // The adaptor still holds the handle of the deleted item, and the store's refusal has to come
    // out as false.
    ASSERT_EQ(OP5_deleteItem(item), 0u);
    EXPECT_FALSE(adaptor.setValue(kAdaptorU8Vid, &value, 1));
}

TEST_F(SetupItemAdaptorTest, FindsOnlyDirectChildGaugesByName)
{
    OP5_ITEM gauge = Opalite5::appendItem(item, TID_GAUGE);
    ASSERT_EQ(OP5_setUtf8(gauge, VID_NAME, "LOGGER"), 0u);
    OP5_ITEM group = Opalite5::appendItem(item, TID_GROUP);
    OP5_ITEM nested = Opalite5::appendItem(group, TID_GAUGE);
    ASSERT_EQ(OP5_setUtf8(nested, VID_NAME, "Inner"), 0u);

    EXPECT_EQ(adaptor.findGaugeByName("LOGGER").item(), gauge);
    // "Inner" exists, but below a group and so two levels down. The search looks at direct
    // children and answers with an adaptor whose item is null.
    const SetupItemAdaptor missing = adaptor.findGaugeByName("Inner");
    EXPECT_EQ(missing.item(), nullptr);
    EXPECT_FALSE(missing.isValid());
}

TEST_F(SetupItemAdaptorTest, ChildIteratorWalksOneTidInOrder)
{
    auto empty = adaptor.childIterator(TID_SOURCE);
    EXPECT_EQ(empty.count(), 0);
    // With no child of the type the position is -1, not 0.
    EXPECT_EQ(empty.position(), -1);
    EXPECT_FALSE(empty.next().isValid());

    OP5_ITEM first = Opalite5::appendItem(item, TID_SOURCE);
    Opalite5::appendItem(item, TID_GAUGE);
    OP5_ITEM second = Opalite5::appendItem(item, TID_SOURCE);
    // A new iterator, because the first one was made before these children existed. The gauge
    // between the two sources must be skipped.
    auto children = adaptor.childIterator(TID_SOURCE);
    EXPECT_EQ(children.count(), 2);
    EXPECT_EQ(children.next().item(), first);
    EXPECT_EQ(children.current().item(), first);
    EXPECT_EQ(children.next().item(), second);
    // The position runs one ahead of the index of the current child: after two steps the current
    // child has index 1 and the position is 2.
    EXPECT_EQ(children.position(), 2);
    EXPECT_FALSE(children.next().isValid());
    EXPECT_FALSE(children.current().isValid());
    // Stepping again past the end stays at the end and does not start over.
    EXPECT_FALSE(children.next().isValid());
}

TEST_F(SetupItemAdaptorTest, ChildIteratorWalksMoreChildrenThanSixteenBitsCount)
{
    // Above 65535, so a count or position kept in 16 bits would wrap: 70000 - 65536 leaves 4464,
    // and the walk would end there.
    constexpr uint32_t kMany = 70000;
    ASSERT_EQ(OP5_appendItems(item, TID_SOURCE, kMany), 0u);
    auto children = adaptor.childIterator(TID_SOURCE);
    EXPECT_EQ(children.count(), int32_t(kMany));
    uint32_t walked = 0;
    while (children.next().isValid())
        ++walked;
    EXPECT_EQ(walked, kMany);
}

TEST_F(SetupItemAdaptorTest, KnowsItsPlaceInTheTree)
{
    Opalite5::appendItem(session.root(), kAdaptorTid);
    SetupItemAdaptor third(Opalite5::appendItem(session.root(), kAdaptorTid));
    // The fixture's own item is index 0 and the unnamed one above is index 1, so this one is index
    // 2 of 3.
    EXPECT_EQ(third.indexInGroup(), 2);
    EXPECT_EQ(third.tid(), kAdaptorTid);
    EXPECT_EQ(third.parent().item(), session.root());
    EXPECT_EQ(SetupItemAdaptor(session.root()).childCount(kAdaptorTid), 3u);
}

// Records the operations that reach it.
class SetupItemAdaptorRecordingNode : public SetupItemAdaptor::Nested {
public:
    // Mutable because the const overrides count their calls too.
    mutable std::map<std::string, int> calls;

    bool getValue(uint16_t, void*, uint32_t) const override { return note("getValue"); }
    bool setValue(uint16_t, const void*, uint32_t) override { return note("setValue"); }
    bool hasValue(uint16_t) const override { return note("hasValue"); }
    bool valueList(std::vector<uint16_t>&) const override { return note("valueList"); }
    // 99 is deliberately no real width of an identifier the tests use, so an answer that came from
    // the node stands out.
    uint32_t vidSize(uint16_t, uint32_t) const override { return note("vidSize") ? 99 : 0; }
    uint32_t valueSize(uint16_t) const override { return note("valueSize") ? 5 : 0; }
    bool isTextVid(uint16_t) const override { return note("isTextVid"); }
    bool isLongTextVid(uint16_t) const override { return note("isLongTextVid"); }
    bool deleteValue(uint16_t) override { return note("deleteValue"); }
    bool setText(uint16_t, const char*) override { return note("setText"); }
    bool setUtf8(uint16_t, const char*) override { return note("setUtf8"); }
    bool setUtf16(uint16_t, const char16_t*) override { return note("setUtf16"); }
    bool insertData(uint32_t, const void*) override { return note("insertData"); }
    bool insertDataFromFile(const zarn::String&) override { return note("insertDataFromFile"); }
    bool getRawString(uint16_t, std::string&) const override { return note("getRawString"); }
    bool getUtf8(uint16_t, std::string&) const override { return note("getUtf8"); }
    bool getUtf16(uint16_t, std::u16string&) const override { return note("getUtf16"); }
    uint32_t getUtf8Buffer(uint16_t, char*, uint32_t) const override { return note("getUtf8Buffer") ? 3 : 0; }
    uint32_t getUtf16Buffer(uint16_t, char16_t*, uint32_t) const override
    {
        return note("getUtf16Buffer") ? 3 : 0;
    }
    // Counts the search and then reports no match, so an adaptor asking for a gauge gets nothing
    // to wrap.
    zarn::RCPtr<Nested> findShallowUtf8(uint16_t, uint16_t, const char*) override
    {
        note("findShallowUtf8");
        return nullptr;
    }
    // note() runs for its count alone. Either way the node reports no children, so an iterator
    // made over it is empty.
    int itemCount(uint16_t) const override { return note("itemCount") ? 0 : 0; }
    zarn::RCPtr<Nested> item(uint16_t, int) const override
    {
        note("item");
        return nullptr;
    }
    // These last three answer with fixed values and leave no trace in calls.
    zarn::RCPtr<Nested> parentNode() const override { return nullptr; }
    uint16_t tid() const override { return 0; }
    int index() const override { return -1; }

private:
    // Returns true in every case, so an override can count the call and report success in one
    // expression.
    bool note(const char* name) const
    {
        ++calls[name];
        return true;
    }
};

TEST(SetupItemAdaptorNestedTest, ForwardsEverySlotButTheIdentifierQuestions)
{
    // The test keeps its own pointer so that it can read the counts while the adaptor shares the
    // node.
    zarn::RCPtr<SetupItemAdaptorRecordingNode> node(new SetupItemAdaptorRecordingNode);
    SetupItemAdaptor adaptor{zarn::RCPtr<SetupItemAdaptor::Nested>(node)};
    uint8_t byte = 0;
    std::vector<uint16_t> vids;
    std::string narrow;
    std::u16string wide;
    // Left uninitialised, since the node ignores the buffers it is given.
    char buffer[4];
    char16_t wideBuffer[4];

    // Pairs the name that note() records with an adaptor call that must reach that slot. Counts
    // are not reset between entries, so a call that also touched a slot further down the list
    // would make that slot show 2.
    const std::vector<std::pair<std::string, std::function<void()>>> forwarded{
        {"getValue", [&] { adaptor.getValue(6000, &byte, 1); }},
        {"setValue", [&] { adaptor.setValue(6000, &byte, 1); }},
        {"hasValue", [&] { adaptor.hasValue(6000); }},
        {"valueList", [&] { adaptor.valueList(vids); }},
        {"valueSize", [&] { adaptor.valueSize(6000); }},
        {"deleteValue", [&] { adaptor.deleteValue(6000); }},
        {"setText", [&] { adaptor.setText(VID_NAME, "x"); }},
        {"setUtf8", [&] { adaptor.setUtf8(VID_NAME, "x"); }},
        {"setUtf16", [&] { adaptor.setUtf16(4000, u"x"); }},
        {"insertData", [&] { adaptor.insertData(1, &byte); }},
        {"insertDataFromFile", [&] { adaptor.insertDataFromFile(zarn::String(u"/nowhere")); }},
        {"getRawString", [&] { adaptor.getRawString(VID_NAME, narrow); }},
        {"getUtf8", [&] { adaptor.getUtf8(VID_NAME, narrow); }},
        {"getUtf16", [&] { adaptor.getUtf16(4000, wide); }},
        {"getUtf8Buffer", [&] { adaptor.getUtf8Buffer(VID_NAME, buffer, 4); }},
        {"getUtf16Buffer", [&] { adaptor.getUtf16Buffer(4000, wideBuffer, 4); }},
        {"findShallowUtf8", [&] { adaptor.findGaugeByName("LOG"); }},
        {"itemCount", [&] { adaptor.childIterator(TID_SOURCE); }},
    };
    for (const auto& [name, call] : forwarded) {
        call();
        // operator[] inserts a zero for a name that is absent, so a slot that was not reached
        // fails as 0 against 1.
        EXPECT_EQ(node->calls[name], 1) << name;
    }

    // The width and the text classes belong to the identifier.
    EXPECT_EQ(adaptor.vidSize(6000, 0), 1u);
    // The node would say true here as well, so this line alone proves little; the missing
    // "isTextVid" entry below shows who answered.
    EXPECT_TRUE(adaptor.isTextVid(VID_NAME));
    EXPECT_FALSE(adaptor.isLongTextVid(6000));
    // count() looks without inserting, unlike operator[], which would create the very entry whose
    // absence is tested.
    EXPECT_EQ(node->calls.count("vidSize"), 0u);
    EXPECT_EQ(node->calls.count("isTextVid"), 0u);
    EXPECT_EQ(node->calls.count("isLongTextVid"), 0u);
    // An adaptor over a node has no store item to show.
    EXPECT_EQ(adaptor.item(), nullptr);
}

TEST(SetupItemAdaptorNestedTest, CopiesShareTheNode)
{
    zarn::RCPtr<SetupItemAdaptorRecordingNode> node(new SetupItemAdaptorRecordingNode);
    {
        SetupItemAdaptor adaptor{zarn::RCPtr<SetupItemAdaptor::Nested>(node)};
        // The temporary pointer passed to the constructor is gone by now, which leaves the test's
        // pointer and the adaptor's.
        EXPECT_EQ(node->referenceCount(), 2);
        SetupItemAdaptor copy = adaptor;
        EXPECT_EQ(node->referenceCount(), 3);
        EXPECT_TRUE(copy.sameItem(adaptor));
    }
    EXPECT_EQ(node->referenceCount(), 1);
}

// A parent of three children whose middle one cannot be fetched.
class SetupItemAdaptorGappedNode : public SetupItemAdaptorRecordingNode {
public:
    // Claims three children whatever item() can deliver, which is the mismatch the walk has to
    // cope with.
    int itemCount(uint16_t) const override { return 3; }
    zarn::RCPtr<Nested> item(uint16_t, int index) const override
    {
        if (index == 1)
            return nullptr;
        // Each fetch makes a new node owned by the returned pointer, so fetching the same index
        // twice does not give the same node.
        return zarn::RCPtr<Nested>(new SetupItemAdaptorRecordingNode);
    }
};

TEST_F(SetupItemAdaptorTest, ChildRangeWalksWithBeginAndEnd)
{
    struct Case {
        const char* what;
        int sources;
        int gauges;
    };
    // The second case lays children out as source, gauge three times and then one more gauge, so a
    // walk that does not filter by type would return 7 items instead of 3. The first case has
    // gauges but no source.
    const Case cases[] = {{"no child of the type", 0, 2}, {"three children", 3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OP5_ITEM parent = Opalite5::appendItem(session.root(), kAdaptorTid);
        std::vector<OP5_ITEM> expected;
        for (int i = 0; i < c.sources; ++i) {
            expected.push_back(Opalite5::appendItem(parent, TID_SOURCE));
            for (int g = 0; g < c.gauges; ++g)
                Opalite5::appendItem(parent, TID_GAUGE);
        }
        for (int g = 0; g < c.gauges; ++g)
            Opalite5::appendItem(parent, TID_GAUGE);
        // The adaptor that makes the range is a temporary and is gone after this statement, so the
        // range must not depend on it.
        const SetupItemAdaptor::ChildRange range = SetupItemAdaptor(parent).children(TID_SOURCE);
        EXPECT_EQ(range.begin() == range.end(), c.sources == 0);
        EXPECT_EQ(range.end().position(), c.sources);
        std::vector<OP5_ITEM> walked;
        for (const SetupItemAdaptor& child : range)
            walked.push_back(child.item());
        EXPECT_EQ(walked, expected);
        // Past the last child the position holds nothing and equals the end.
        auto at = range.begin();
        for (int i = 0; i < c.sources; ++i)
            ++at;
        // Dereferencing the position past the last child is allowed and gives an adaptor that is
        // not valid.
        EXPECT_FALSE(at->isValid());
        EXPECT_TRUE(at == range.end());
        EXPECT_EQ(at.position(), c.sources);
    }
}

TEST(SetupItemAdaptorNestedTest, AChildThatCannotBeFetchedEndsTheWalk)
{
    zarn::RCPtr<SetupItemAdaptorGappedNode> node(new SetupItemAdaptorGappedNode);
    const SetupItemAdaptor parent{zarn::RCPtr<SetupItemAdaptor::Nested>(node)};
    const SetupItemAdaptor::ChildRange range = parent.children(TID_SOURCE);
    // The count is what the node claims, not how many children can be reached.
    EXPECT_EQ(range.count(), 3);
    int walked = 0;
    for (const SetupItemAdaptor& child : range) {
        EXPECT_TRUE(child.isValid());
        ++walked;
    }
    // The child at index 2 could be fetched, but the walk stops at the gap at index 1 and does not
    // skip over it.
    EXPECT_EQ(walked, 1);
    auto at = range.begin();
    ++at;
    EXPECT_FALSE(at->isValid());
    // One step leads to the gap, and that position already equals the end although the range
    // counts 3. Otherwise a range-based for would hand out an invalid child.
    EXPECT_TRUE(at == range.end());
}

} // namespace
