#include <gtest/gtest.h>

#include <stdexcept>

#include "ComTypeFixtures.h"
#include "zarncom/comtype/BitSelection.h"
#include "zarncom/comtype/EcuComCodeResolver.h"
#include "zarncom/testing/FakeCalibration.h"

namespace zarncom {
namespace {

using test::typedValue;

TEST(ComCodeTest, TheCodesOfTheTable)
{
    const EcuComCode reg = EcuComCode::fromCode13(0x7F12);
    EXPECT_TRUE(reg.isRegister());
    EXPECT_EQ(reg.address, 0x12u);
    EXPECT_EQ(reg.byteSize(), 1u);
    EXPECT_EQ(reg.toCode13(), 0x7F12);
    EXPECT_EQ(reg.toDataRef(), DataRef());
    EXPECT_FALSE(reg.toDataRef().hasAddress());

    const EcuComCode two = EcuComCode::fromCode13(0x2345);
    EXPECT_EQ(two.address, 0x0345u);
    EXPECT_EQ(two.byteSize(), 2u);
    bool ok = false;
    EXPECT_EQ(two.toCode13(&ok), 0x2345);
    EXPECT_TRUE(ok);

    EcuComCode four;
    four.address = 0x123456;
    four.setByteSize(4, &ok);
    EXPECT_TRUE(ok);
    four.toCode13(&ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(four.toCode32(&ok), 0x0412'3456u);
    EXPECT_TRUE(ok);
    four.address = 1u << 24;
    four.toCode32(&ok);
    EXPECT_FALSE(ok);
}

TEST(ComCodeTest, SetByteSizeAndDataReferences)
{
    const struct {
        uint32_t bytes;
        bool ok;
        uint8_t sizeCode;
    } sizes[] = {{0, true, 0}, {3, true, 3}, {4, true, 4}, {5, false, 2}, {8, true, 5}, {16, true, 6},
                 {32, true, 7}, {64, false, 2}};
    for (const auto& c : sizes) {
        EcuComCode code;
        code.flags = 0x2A;
        bool ok = !c.ok;
        code.setByteSize(c.bytes, &ok);
        EXPECT_EQ(ok, c.ok) << c.bytes;
        EXPECT_EQ(code.flags & EcuComCode::kSizeMask, c.sizeCode) << c.bytes;
        EXPECT_EQ(code.flags & EcuComCode::kQualifierMask, 0x28) << "only the size bits change";
    }
    EXPECT_THROW(EcuComCode::fromDataRef(DataRef(0x10, 5, 0)), std::domain_error);
    try {
        EcuComCode::fromDataRef(DataRef(0x10, 3 + 2, 0));
    } catch (const std::domain_error& e) {
        EXPECT_STREQ(e.what(), "EcuComCode::fromDataRef: Invalid size");
    }
    EXPECT_EQ(EcuComCode::fromDataRef(DataRef(0x10, 8, 7)).flags & 7, 5);
    EXPECT_EQ(EcuComCode::fromDataRef(DataRef(0x10, 8, 7)).toDataRef(), DataRef(0x10, 8, 0));
    EXPECT_EQ(EcuComCode::fromDataRef(DataRef()), EcuComCode());
}

TEST(ComCodeTest, BytePacks)
{
    EcuComCode code;
    code.address = 0x101;
    code.setByteSize(2);
    const DataRef object(0x100, 4, 0);
    EXPECT_EQ(EcuComCodeResolver::makeBytePack(object, code, 2), 0x0406);
    EXPECT_EQ(EcuComCodeResolver::makeBytePack(object, code, 1), 0x0406);
    code.address = 0x100;
    EXPECT_EQ(EcuComCodeResolver::makeBytePack(object, code, 2), 0x040C);
    EXPECT_EQ(EcuComCodeResolver::makeBytePack(object, code, 1), 0x0403);
    EXPECT_EQ(EcuComCodeResolver::makeBytePack(DataRef(0x100, 4, 1), code, 2), 0x0400) << "another address space";
    EXPECT_THROW(EcuComCodeResolver::makeBytePack(object, code, 0), zarn::Exception);
    EXPECT_EQ(EcuComCodeResolver::makeBytePack(DataRef(0x200, 4, 0), code, 0), 0x0400) << "no byte inside";
}

TEST(ComCodeTest, ResolveFindsTheOverlappingObjectsOwnFirst)
{
    Zin zin;
    auto* wide = zin.parameters.append(std::make_unique<Parameter>(&zin, u"wide", DataRef(0x100, 4, 0)));
    auto* own = zin.parameters.append(std::make_unique<Parameter>(&zin, u"own", DataRef(0x102, 2, 0)));
    zin.parameters.append(std::make_unique<Parameter>(&zin, u"far", DataRef(0x200, 2, 0)));
    EcuComCode code;
    code.address = 0x102;
    code.setByteSize(2);
    const auto result = EcuComCodeResolver::resolve(code, zin);
    ASSERT_EQ(result.entries.size(), 2u);
    EXPECT_EQ(result.entries[0].object, own);
    EXPECT_EQ(result.entries[0].bytePack, 0x0203);
    EXPECT_EQ(result.entries[1].object, wide);
    EXPECT_EQ(result.entries[1].bytePack, 0x0403);
    EXPECT_TRUE(EcuComCodeResolver::resolve(EcuComCode(), zin).entries.empty());
}

TEST(ComCodeTest, AValueHoldingACodeShowsTheObjectAndItsBits)
{
    Zin zin;
    zin.parameters.append(std::make_unique<Parameter>(&zin, u"Boost", DataRef(0x100, 4, 0)));
    auto pointer = typedValue(zin, 4, false);
    pointer->setComCode(true);
    pointer->setDataRef(DataRef(0x500, 4, 0));
    EcuComCode code;
    code.address = 0x101;
    code.setByteSize(2);
    ScalarValue raw(code.toCode32(), ScalarValue::kU32);
    zarn::String text;
    pointer->formatRaw(text, raw);
    EXPECT_EQ(text, u"Boost [B1-B2]");
    code.address = 0x100;
    code.setByteSize(4);
    pointer->formatRaw(text, ScalarValue(code.toCode32(), ScalarValue::kU32));
    EXPECT_EQ(text, u"Boost");
    pointer->formatRaw(text, ScalarValue(0, ScalarValue::kU32));
    EXPECT_EQ(text, u"Empty");
    bool ok = false;
    const ScalarValue parsed = pointer->parseRaw(u"boost", kNoIndexes, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(parsed.toComCode().toDataRef(), DataRef(0x100, 4, 0));
}

TEST(ComCodeTest, TheBitTexts)
{
    const struct {
        uint8_t mask;
        uint8_t bits;
        const char16_t* text;
        bool all;
        bool contiguous;
    } cases[] = {
        {0x01, 8, u"LSB", false, true},     {0x80, 8, u"MSB", false, true},   {0x08, 8, u"B3", false, true},
        {0x1C, 8, u"B2-B4", false, true},   {0x25, 8, u"B{0,2,5}", false, false},
        {0x0F, 4, u"B0-B3", true, true},    {0xFF, 8, u"B0-B7", true, true},
        {0x00, 8, u"", false, true},        {0xF0, 4, u"", false, true},
    };
    for (const auto& c : cases) {
        const BitSelection s{c.mask, c.bits};
        EXPECT_EQ(bitSelectionText(s), zarn::String(c.text)) << int(c.mask);
        EXPECT_EQ(selectsAllBits(s), c.all) << int(c.mask);
        EXPECT_EQ(selectionIsContiguous(s), c.contiguous) << int(c.mask);
    }
    EXPECT_EQ(lowestSelectedBit({0, 8}), 8);
    EXPECT_EQ(selectedBitCount({0x25, 4}), 2);
}

} // namespace
} // namespace zarncom
