#include <gtest/gtest.h>

#include <memory>

#include "qmr/logger/LoggerSetupXcpGroup.h"
#include "zarn/base/Exception.h"
#include "zarn/settings/ISettings.h"
#include "zarn/testing/MemorySettings.h"
#include "zarn/value/Variant.h"

namespace {

using qmr::ChannelSettings;
using qmr::LogChannelInfo;
using qmr::LoggerSetupXcpGroupList;

constexpr uint32_t kXcpTestExtended = 1u << 29;

LogChannelInfo::Ptr xcpTestChannel(bool ccp, uint32_t dto, uint32_t master, uint16_t station = 0)
{
    LogChannelInfo::Ptr channel = LogChannelInfo::create();
    channel->setFlag(ccp ? ChannelSettings::kCcpSource : ChannelSettings::kXcpSource, true);
    channel->canCode = int32_t(dto);
    channel->ecuCode = int32_t(master);
    channel->ecuIdNumber = int16_t(station);
    return channel;
}

// The user's hexadecimal choice for the test's span.
class XcpTestHexSetting {
public:
    explicit XcpTestHexSetting(bool on)
    {
        settings_.setValueForKey(u"app/hex_can_ids", zarn::Variant(on));
        zarn::setAppUserSettingsSource([this] { return &settings_; });
    }
    ~XcpTestHexSetting() { zarn::setAppUserSettingsSource(nullptr); }

private:
    zarn::MemorySettings settings_;
};

zarn::String xcpGroupText(const LoggerSetupXcpGroupList& list, int row)
{
    return list.groups.text(list.groups.index(row, 0, zarn::ModelIndex::invalid()), zarn::kDisplayRole);
}

TEST(LoggerSetupXcpGroupTest, ChannelsOfOneDtoFrameShareAGroup)
{
    LoggerSetupXcpGroupList list(nullptr, LoggerSetupXcpGroupList::kXcp, 0);
    const auto a = xcpTestChannel(false, 0x300, 0x7E0);
    const auto b = xcpTestChannel(false, 0x301, 0x7E0);
    const auto c = xcpTestChannel(false, 0x300, 0x7E0);
    list.addChannel(a);
    list.addChannel(b);
    list.addChannel(c);
    list.addChannel(a);
    ASSERT_EQ(list.groups.rows().size(), 2u);
    EXPECT_EQ(list.masterCanId, 0x7E0u);
    EXPECT_EQ(list.groups.item(0)->canId, 0x300u);
    EXPECT_EQ(list.groups.item(0)->channels.rows().size(), 2u);
    EXPECT_EQ(list.groups.item(1)->canId, 0x301u);
}

TEST(LoggerSetupXcpGroupTest, CcpGroupsTellStationsApart)
{
    struct Case {
        bool hex;
        const char16_t* first;
        const char16_t* second;
    };
    const Case cases[] = {{false, u"ID 291 (1)", u"ID 291 (2)"}, {true, u"ID 0x123 (1)", u"ID 0x123 (2)"}};
    for (const Case& c : cases) {
        XcpTestHexSetting hex(c.hex);
        LoggerSetupXcpGroupList list(nullptr, LoggerSetupXcpGroupList::kCcp, 1);
        list.addChannel(xcpTestChannel(true, 0x123, 0x7E0, 1));
        list.addChannel(xcpTestChannel(true, 0x123, 0x7E0, 2));
        ASSERT_EQ(list.groups.rows().size(), 2u);
        EXPECT_EQ(xcpGroupText(list, 0), c.first);
        EXPECT_EQ(xcpGroupText(list, 1), c.second);
        EXPECT_EQ(list.groups.columnHeaderText(0, zarn::ModelIndex::invalid()), u"Name");
    }
}

TEST(LoggerSetupXcpGroupTest, XcpGroupsShowTheirDtoIdentifier)
{
    LoggerSetupXcpGroupList list(nullptr, LoggerSetupXcpGroupList::kXcp, 0);
    list.addChannel(xcpTestChannel(false, 0x12345 | kXcpTestExtended, 0x7E0));
    {
        XcpTestHexSetting hex(true);
        EXPECT_EQ(xcpGroupText(list, 0), u"DTO 0x00012345");
    }
    {
        XcpTestHexSetting hex(false);
        EXPECT_EQ(xcpGroupText(list, 0), u"DTO 74565");
    }
}

TEST(LoggerSetupXcpGroupTest, ASecondMasterIdentifierIsRefusedAndChangesNothing)
{
    LoggerSetupXcpGroupList list(nullptr, LoggerSetupXcpGroupList::kCcp, 0);
    const auto first = xcpTestChannel(true, 0x300, 0x7E1);
    EXPECT_TRUE(list.acceptsMaster(*xcpTestChannel(true, 0x300, 0x7E0)));
    list.addChannel(first);
    const auto other = xcpTestChannel(true, 0x300, 0x7E0);
    EXPECT_FALSE(list.acceptsMaster(*other));
    try {
        list.addChannel(other);
        ADD_FAILURE() << "no refusal";
    } catch (const zarn::Exception& error) {
        EXPECT_EQ(error.message(), u"XCP: Multiple master CAN IDs not supported");
    }
    EXPECT_EQ(list.masterCanId, 0x7E1u);
    ASSERT_EQ(list.groups.rows().size(), 1u);
    EXPECT_EQ(list.groups.item(0)->channels.rows().size(), 1u);
}

TEST(LoggerSetupXcpGroupTest, RemovingTheLastChannelKeepsTheGroup)
{
    LoggerSetupXcpGroupList list(nullptr, LoggerSetupXcpGroupList::kXcp, 0);
    const auto channel = xcpTestChannel(false, 0x300, 0x7E0);
    list.addChannel(channel);
    list.removeChannel(channel);
    ASSERT_EQ(list.groups.rows().size(), 1u);
    EXPECT_TRUE(list.groups.item(0)->channels.rows().empty());
    // The master stays while the list has groups.
    EXPECT_FALSE(list.acceptsMaster(*xcpTestChannel(false, 0x300, 0x7E5)));
}

TEST(LoggerSetupXcpGroupTest, ACopyOfTheGroupListHoldsTheSameGroupsAndColumns)
{
    LoggerSetupXcpGroupList list(nullptr, LoggerSetupXcpGroupList::kXcp, 0);
    list.addChannel(xcpTestChannel(false, 0x300, 0x7E0));
    list.addChannel(xcpTestChannel(false, 0x301, 0x7E0));
    const qmr::LoggerSetupXcpGroupModel copy(list.groups);
    ASSERT_EQ(copy.rows().size(), 2u);
    EXPECT_EQ(copy.item(1).get(), list.groups.item(1).get());
    EXPECT_EQ(copy.item(1)->referenceCount(), 2);
    EXPECT_EQ(copy.columnCount(zarn::ModelIndex::invalid()), 1);
    EXPECT_EQ(copy.columnHeaderText(0, zarn::ModelIndex::invalid()), u"Name");
    // A column without a setter leaves the group alone.
    EXPECT_FALSE(list.groups.setValue(list.groups.index(0, 0, zarn::ModelIndex::invalid()), zarn::kEditRole,
                                      zarn::Variant(zarn::String(u"x"))));
}

} // namespace
