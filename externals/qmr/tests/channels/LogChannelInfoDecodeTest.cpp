/*
 * Checks how a definition turns raw samples into values and back while it follows its chain of
 * sources. The helpers build a chain linked from each definition to the next and a block of
 * two-byte samples, and the tests run the decoding calls mostly on the chain's first element. A
 * chain that closes on itself must end in an exception, definitions without sensors must hand
 * values through as they are, and a bit field must be described relative to its root. The links
 * are weak, so the vector holding a chain must outlive the calls made on it.
 */
#include "qmr/channels/LogChannelInfo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "qmr/channels/RawSampleBlock.h"
#include "zarn/base/Exception.h"

namespace qmr {
namespace {

using testing::StrEq;
using testing::ThrowsMessage;
using zarncom::ScalarValue;
using Ptr = LogChannelInfo::Ptr;

// chain[i] reads from chain[i + 1], so index 0 is the far end and the last element is the root.
// The returned vector holds the strong references.
std::vector<Ptr> sourceChainOf(size_t length)
{
    std::vector<Ptr> chain;
    for (size_t i = 0; i < length; ++i)
        chain.push_back(LogChannelInfo::create());
    // Written as i + 1 < length, the bound also holds for length 0, where length - 1 on a size_t
    // would wrap round. A length of 1 gets no link.
    for (size_t i = 0; i + 1 < length; ++i)
        chain[i]->setSourceWeak(chain[i + 1]);
    return chain;
}

// Two-byte unsigned samples as a cursor sets them up.
RawSampleBlock blockOfWords(const std::vector<uint16_t>& words)
{
    RawSampleBlock block;
    block.fieldMap.storageType = 2;
    block.fetchRaw = RawSampleBlock::readerFor(2);
    block.rawStride = 2;
    block.start = 0;
    block.count = words.size();
    block.rawBytes.resize(words.size() * 2);
    // The low byte goes first: 300 = 0x012C is stored as 0x2C, then 0x01.
    for (size_t i = 0; i < words.size(); ++i) {
        block.rawBytes.data()[2 * i] = uint8_t(words[i]);
        block.rawBytes.data()[2 * i + 1] = uint8_t(words[i] >> 8);
    }
    block.values.resizeDiscard(words.size());
    return block;
}

// Two shapes of cycle are tried. In 0 -> 1 -> 2 -> 1 the walk never comes back to the start, so
// comparing with the start alone would miss it; 0 -> 1 -> 0 does come back. A walk without a check
// would hang here rather than fail.
TEST(LogChannelInfoDecodeTest, DecodingFailsOnADeeperCycle)
{
    const auto cyclic = ThrowsMessage<zarn::InternalException>(StrEq("Cyclic channel source graph detected."));
    struct Case {
        const char* operation;
        // Sensors on the cycle's members keep the value decoder walking.
        bool sensorsOnCycle;
        std::function<void(const LogChannelInfo&)> run;
    };
    const Case cases[] = {
        {"convertBlock", false,
         [](const LogChannelInfo& i) {
             RawSampleBlock block = blockOfWords({1, 2});
             i.convertBlock(block);
         }},
        {"decodeValue", true, [](const LogChannelInfo& i) { (void)i.decodeValue(ScalarValue::fromDouble(1.0)); }},
        {"toRawValue", false, [](const LogChannelInfo& i) { (void)i.toRawValue(ScalarValue::fromDouble(1.0)); }},
    };
    for (const Case& c : cases) {
        const std::vector<Ptr> chain = sourceChainOf(3);
        chain[2]->setSourceWeak(chain[1]);
        if (c.sensorsOnCycle) {
            chain[1]->setSensorInfo(zarn::RCPtr<LogSensorInfo>(new LogSensorInfo));
            chain[2]->setSensorInfo(zarn::RCPtr<LogSensorInfo>(new LogSensorInfo));
        }
        EXPECT_THAT([&] { c.run(*chain[0]); }, cyclic) << c.operation;
        // Closing on the start is a cycle too.
        const std::vector<Ptr> loop = sourceChainOf(2);
        loop[1]->setSourceWeak(loop[0]);
        if (c.sensorsOnCycle) {
            loop[0]->setSensorInfo(zarn::RCPtr<LogSensorInfo>(new LogSensorInfo));
            loop[1]->setSensorInfo(zarn::RCPtr<LogSensorInfo>(new LogSensorInfo));
        }
        EXPECT_THAT([&] { c.run(*loop[0]); }, cyclic) << c.operation << " back to the start";
    }
}

TEST(LogChannelInfoDecodeTest, WithoutSensorsValuesPassUnchanged)
{
    const std::vector<Ptr> chain = sourceChainOf(3);
    // Three different type codes are used because a conversion to double and back could keep the
    // number and still lose the type.
    const ScalarValue values[] = {ScalarValue::fromDouble(2.5), ScalarValue::fromSigned(-7, ScalarValue::kS32),
                                  ScalarValue(300, ScalarValue::kU16)};
    for (const ScalarValue& v : values) {
        for (const Ptr& info : chain) {
            const ScalarValue decoded = info->decodeValue(v);
            EXPECT_EQ(decoded.code(), v.code());
            EXPECT_EQ(decoded.payload(), v.payload());
            const ScalarValue raw = info->toRawValue(v);
            EXPECT_EQ(raw.code(), v.code());
            EXPECT_EQ(raw.payload(), v.payload());
        }
    }
}

TEST(LogChannelInfoDecodeTest, WithoutSensorsTheBlockUnpacksItself)
{
    struct Case {
        const char* what;
        size_t length;
        int ownDataAt; // -1: none
        int rawAt;     // -1: none
    };
    const Case cases[] = {
        {"alone", 1, -1, -1},
        {"own data", 2, 0, -1},
        {"down a chain", 3, -1, -1},
        {"raw source", 3, -1, 1},
    };
    for (const Case& c : cases) {
        const std::vector<Ptr> chain = sourceChainOf(c.length);
        if (c.ownDataAt >= 0)
            chain[size_t(c.ownDataAt)]->setFlag(ChannelSettings::kOwnData, true);
        if (c.rawAt >= 0)
            chain[size_t(c.rawAt)]->setFlag(ChannelSettings::kRaw, true);
        // convertBlock works in place, so the expected samples come from a second block with the
        // same bytes.
        RawSampleBlock block = blockOfWords({7, 65535});
        RawSampleBlock expected = blockOfWords({7, 65535});
        expected.decode();
        chain[0]->convertBlock(block);
        for (uint64_t i = 0; i < block.count; ++i) {
            EXPECT_EQ(block.values.data()[i].typeCode(), expected.values.data()[i].typeCode()) << c.what;
            EXPECT_EQ(block.values.data()[i].payload(), expected.values.data()[i].payload()) << c.what;
        }
    }
}

TEST(LogChannelInfoDecodeTest, BitOperationsRunFromTheRoot)
{
    const std::vector<Ptr> chain = sourceChainOf(2);
    // Both are references into the chain, so the assignments below change the definitions
    // themselves.
    RawSampleLayout& root = chain[1]->rawLayout;
    root.storageType = 4;
    root.sampleBytes = 4;
    RawSampleLayout& field = chain[0]->rawLayout;
    field.bitMask = 0xFF00;
    field.sampleBytes = 2;
    field.dbcStartBit = 8;
    field.dbcLength = 8;
    field.valueKind = RawSampleLayout::kSigned;

    BitFieldMap map;
    // The mask 0xFF00 covers bits 8 to 15. That is eight bits, hence a width of 8 and a length of
    // one byte.
    chain[0]->buildBitOperations(map);
    EXPECT_FALSE(map.errorFlag);
    EXPECT_EQ(map.bitWidth, 8);
    EXPECT_EQ(map.valueKind, RawSampleLayout::kSigned);
    EXPECT_EQ(map.resultType, int32_t(ScalarValue::kDouble));
    EXPECT_EQ(map.storageType, field.storageType);
    EXPECT_EQ(map.byteLength, 1);
    ASSERT_EQ(map.operations.size(), 1u);
    EXPECT_EQ(map.operations[0], BitOperation::fromLayout(field, 4));

    // Without raw bit operations the layout's type is the result.
    chain[0]->setFlag(ChannelSettings::kRawBitOps, false);
    BitFieldMap typed;
    chain[0]->buildBitOperations(typed);
    EXPECT_EQ(typed.storageType, 0);
    EXPECT_EQ(typed.resultType, field.storageType);

    // A signed field with no bits left marks the map.
    chain[0]->rawLayout.dbcStartBit = 0;
    BitFieldMap marked;
    chain[0]->buildBitOperations(marked);
    EXPECT_TRUE(marked.errorFlag);

    // A root alone: the width is its sample size.
    BitFieldMap alone;
    // The root has four sample bytes, 4 * 8 = 32 bits, and being the root it adds no operation of
    // its own.
    chain[1]->buildBitOperations(alone);
    EXPECT_EQ(alone.bitWidth, 32);
    EXPECT_TRUE(alone.operations.empty());
}

} // namespace
} // namespace qmr
