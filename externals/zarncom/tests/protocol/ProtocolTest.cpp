#include <gtest/gtest.h>

#include "zarncom/protocol/Protocol.h"

namespace zarncom {
namespace {

TEST(ProtocolTest, DefaultReferencesAndTheirIndexes)
{
    const struct {
        const ProtocolRef& ref;
        const IProtocol* object;
        int32_t index;
        uint32_t read;
        uint32_t write;
    } cases[] = {
        {IProtocolInvalid::instance(), &IProtocolInvalid::object(), -1, 0, 0},
        {IProtocolZarn13bit::instance(), &IProtocolZarn13bit::object(), 0, 2, 1},
        {IProtocolZarnExtended::instance(), &IProtocolZarnExtended::object(), 1, 2, 1},
        {IProtocolXcp::instance(), &IProtocolXcp::object(), 2, 2, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.ref.protocol, c.object);
        EXPECT_EQ(c.ref.index(), c.index);
        EXPECT_EQ(c.ref.maxReadBlock, c.read);
        EXPECT_EQ(c.ref.maxWriteBlock, c.write);
        EXPECT_TRUE(c.ref.shortFramesAllowed);
        EXPECT_EQ(ProtocolRef::byIndex(c.index), c.ref);
    }
    EXPECT_EQ(ProtocolRef{}.index(), -1) << "a pointer to none of the four";
}

TEST(ProtocolTest, ByIndexRefusesOtherIndexes)
{
    for (int32_t index : {3, -2, 100}) {
        try {
            ProtocolRef::byIndex(index);
            FAIL() << index;
        } catch (const InvalidProtocolException& e) {
            EXPECT_EQ(e.message(), u"Invalid ZarnComms Protocol");
        }
    }
}

TEST(ProtocolTest, TheInvalidProtocolAnswersNothing)
{
    const ProtocolRef& ref = IProtocolInvalid::instance();
    const IProtocol& p = *ref.protocol;
    ProtocolCommand command;
    command.kind = 5;
    std::vector<uint8_t> out = {1, 2};
    p.encodeRequest(ref, out, command);
    EXPECT_EQ(out.size(), 2u);
    uint32_t missing = 77;
    EXPECT_FALSE(p.replyIncomplete(ref, command, {}, missing));
    EXPECT_EQ(missing, 77u);
    EXPECT_EQ(p.replyLength(ref, command), 0u);
    EXPECT_FALSE(p.replyCheck(ref, command));
    EXPECT_EQ(p.highestAddress(), 0u);
    const uint8_t frame[] = {0x46, 0, 0, 0};
    EXPECT_EQ(ref.decodeReply(frame, command), 0u);
    EXPECT_EQ(command.kind, 5);
}

TEST(ProtocolTest, CommandsCopyAndMoveTheirExtra)
{
    ProtocolCommand command;
    command.kind = 22;
    command.extra = uint32_t(3);
    const uint8_t bytes[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    command.data.assign(bytes, 10);
    ProtocolCommand copy = command;
    EXPECT_EQ(std::any_cast<uint32_t>(copy.extra), 3u);
    EXPECT_TRUE(command.extra.has_value());
    ProtocolCommand moved = std::move(command);
    EXPECT_FALSE(command.extra.has_value());
    EXPECT_EQ(std::any_cast<uint32_t>(moved.extra), 3u);
    EXPECT_EQ(moved.data.size(), 10u);
}

} // namespace
} // namespace zarncom
