#pragma once
// A small setup file written with raw store calls, opened as a SetupModel,
// and the checks that the node tree mirrors the store exactly.

#include <setup/document/SetupGroupImpl.h>
#include <setup/document/SetupItemImpl.h>
#include <setup/document/SetupModel.h>
#include <opalite/Session.h>
#include <opalite/ValueAccessors.h>

#include "zarn/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace setuptest {

constexpr uint16_t kSetupTid = 23;
constexpr uint16_t kChannelTid = 107;
constexpr uint16_t kPageTid = 105;
constexpr uint16_t kGaugeTid = 109;
constexpr uint16_t kNoteTid = 138;
constexpr uint16_t kNameVid = 2100; // UTF-8 text
constexpr uint16_t kWideVid = 4100; // UTF-16 text
constexpr uint16_t kByteVid = 6100;
constexpr uint16_t kShortVid = 8100;
constexpr uint16_t kLongVid = 10100;

inline OP5_ITEM append(OP5_ITEM parent, uint16_t tid)
{
    EXPECT_EQ(OP5_appendItems(parent, tid, 1), 0u);
    return OP5_getItem(parent, tid, static_cast<int32_t>(OP5_getItemCount(parent, tid)) - 1);
}

inline std::string u8(const zarn::String& text)
{
    return zarn::toUtf8(std::u16string_view(text));
}

inline std::string utf8(const SetupItem& item, uint16_t vid = kNameVid)
{
    std::string text;
    item.getUtf8(vid, text);
    return text;
}

inline std::string utf8(OP5_ITEM item, uint16_t vid = kNameVid)
{
    std::string text;
    Opalite5::getUtf8(item, vid, text);
    return text;
}

// A setup item (23) of a current file of the first display type.
inline OP5_ITEM appendCurrentSetup(OP5_ITEM root)
{
    OP5_ITEM setup = append(root, kSetupTid);
    const uint16_t displayType = 1;
    const uint32_t compatibility = 1;
    EXPECT_EQ(OP5_setValue(setup, 8017, &displayType, sizeof displayType), 0u);
    EXPECT_EQ(OP5_setValue(setup, 10057, &compatibility, sizeof compatibility), 0u);
    return setup;
}

// Setup item (23) with channels "a", "b", "c" (107), pages 0 and 1 (105), page 0
// holding two gauges (109); a note (138) beside the setup item.
inline zarn::String writeSetupFile(const zarn::test::TempDir& dir, const char* name = "setup.zvs")
{
    Opalite5::LegacySession session;
    OP5_ITEM setup = appendCurrentSetup(session.root());
    append(session.root(), kNoteTid);
    for (const char* channel : {"a", "b", "c"})
        EXPECT_EQ(OP5_setUtf8(append(setup, kChannelTid), kNameVid, channel), 0u);
    for (uint16_t id : {uint16_t(0), uint16_t(1)}) {
        OP5_ITEM page = append(setup, kPageTid);
        EXPECT_EQ(OP5_setValue(page, 1029, &id, sizeof id), 0u);
        if (id != 0)
            continue;
        for (const char* gauge : {"g0", "g1"})
            EXPECT_EQ(OP5_setUtf8(append(page, kGaugeTid), kNameVid, gauge), 0u);
    }
    const zarn::String path = dir.at(name);
    EXPECT_EQ(session.saveToFile(path), 0u);
    return path;
}

// Every group object of the node below holds, in order, exactly the store's
// children of its TID, and every store TID has its group; walks with a list.
inline ::testing::AssertionResult mirrorsStore(const SetupItem& top)
{
    std::vector<const SetupItemImpl*> pending{static_cast<const SetupItemImpl*>(&top)};
    while (!pending.empty()) {
        const SetupItemImpl* node = pending.back();
        pending.pop_back();
        OP5_ITEM handle = node->storeItem();
        if (!handle)
            return ::testing::AssertionFailure() << "a detached node in the tree";
        std::vector<uint16_t> tids;
        node->typeIds(tids);
        for (uint16_t tid : tids) {
            if (OP5_getItemCount(handle, tid) > 0 && !node->findGroup(tid))
                return ::testing::AssertionFailure() << "no group for TID " << tid;
        }
        for (int g = 0; g < node->groupCount(); ++g) {
            auto* group = static_cast<SetupGroupImpl*>(node->groupAt(g).get());
            const auto count = static_cast<int>(OP5_getItemCount(handle, group->tid()));
            if (group->size() != count)
                return ::testing::AssertionFailure() << "TID " << group->tid() << ": " << group->size()
                                                     << " nodes for " << count << " items";
            for (int i = 0; i < count; ++i) {
                const zarn::RCPtr<SetupItem> child = group->item(i);
                if (!child || child->storeItem() != OP5_getItem(handle, group->tid(), i))
                    return ::testing::AssertionFailure() << "TID " << group->tid() << " index " << i
                                                         << " is another item";
                if (child->index() != i)
                    return ::testing::AssertionFailure() << "index() of " << i << " is " << child->index();
                pending.push_back(static_cast<const SetupItemImpl*>(child.get()));
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// Writes down what a node's listeners hear: "<what>:<flags>" per event, where
// what is the item's name, "group <tid>" or "item".
class EventLog : public SetupNodeListener {
public:
    void onSetupNodeEvent(const SetupNodeEvent& event) override
    {
        std::string what;
        if (const zarn::RCPtr<SetupItem> item = event.item()) {
            std::string name;
            item->getUtf8(kNameVid, name);
            what = name.empty() ? "item" : name;
        } else {
            what = "group " + std::to_string(event.tid());
        }
        lines.push_back(what + ":" + std::to_string(event.flags()));
    }
    std::vector<std::string> lines;
};

} // namespace setuptest
