#include "qmr/channels/RawSampleBlock.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace qmr {

using zarncom::ScalarValue;

namespace {

static_assert(std::endian::native == std::endian::little, "raw words are read as the host lays them out");

// Element i of N little-endian bytes, zero- or sign-extended to 64 bits.
// The map's operations as one callable: the usual short chains go without
// a loop over them.
template <typename Visit>
void visitMap(const BitFieldMap& map, Visit&& visit)
{
    switch (map.operations.size()) {
    case 0:
        visit([](uint64_t word) { return word; });
        break;
    case 1:
        // A copy, which stays in registers while the samples are written.
        visit([operation = map.operations.front()](uint64_t word) { return operation.apply(word); });
        break;
    default:
        visit([&map](uint64_t word) { return map.apply(word); });
        break;
    }
}

template <unsigned N, bool Signed, uint32_t Code>
struct FixedElement {
    static ScalarValue read(const RawSampleBlock& block, uint64_t i) noexcept
    {
        return read(block, i, [&map = block.fieldMap](uint64_t word) { return map.apply(word); });
    }

    // With apply doing what block.fieldMap.apply does.
    template <typename Apply>
    static ScalarValue read(const RawSampleBlock& block, uint64_t i, const Apply& apply) noexcept
    {
        if (i >= block.rawBytes.size() / N)
            return ScalarValue();
        return ScalarValue(apply(wordAt(block.rawBytes.data() + i * N)), Code);
    }

    static uint64_t wordAt(const uint8_t* bytes) noexcept
    {
        // One load rather than a byte at a time; the host is little-endian.
        uint64_t word = 0;
        std::memcpy(&word, bytes, N);
        if constexpr (Signed && N < 8) {
            const uint64_t sign = uint64_t(1) << (8 * N - 1);
            word = (word ^ sign) - sign;
        }
        return word;
    }

    // read of elements 0 to n - 1 into values, the bytes' place taken once:
    // every write could change it otherwise.
    template <typename Apply>
    static void readAll(const RawSampleBlock& block, uint64_t n, FlaggedSample* values, const Apply& apply) noexcept
    {
        const uint8_t* const bytes = block.rawBytes.data();
        const uint64_t held = std::min<uint64_t>(n, block.rawBytes.size() / N);
        for (uint64_t i = 0; i < held; ++i)
            values[i].set(ScalarValue(apply(wordAt(bytes + i * N)), Code));
        for (uint64_t i = held; i < n; ++i)
            values[i].set(ScalarValue());
    }
};

using ByteElement = FixedElement<1, false, ScalarValue::kU8>;

// The map's field in record i: at most a word of bytes, and only those that
// lie inside the record; empty when they lie past the raw bytes.
struct RecordField {
    static ScalarValue read(const RawSampleBlock& block, uint64_t i) noexcept
    {
        return read(block, i, [&map = block.fieldMap](uint64_t word) { return map.apply(word); });
    }

    template <typename Apply>
    static ScalarValue read(const RawSampleBlock& block, uint64_t i, const Apply& apply) noexcept
    {
        const BitFieldMap& map = block.fieldMap;
        const uint64_t stride = block.rawStride;
        const uint64_t size = block.rawBytes.size();
        uint64_t offset = stride;
        uint64_t length = 0;
        if (map.byteOffset >= 0 && uint64_t(map.byteOffset) < stride) {
            offset = uint64_t(map.byteOffset);
            length = std::min<uint64_t>({uint64_t(std::max(map.byteLength, 0)), sizeof(uint64_t), stride - offset});
        }
        uint64_t recordStart = 0;
        if (stride != 0) {
            if (i > size / stride)
                return ScalarValue();
            recordStart = i * stride;
        }
        if (offset > size - recordStart || length > size - recordStart - offset)
            return ScalarValue();
        uint64_t word = 0;
        if (length != 0)
            std::memcpy(&word, block.rawBytes.data() + recordStart + offset, length);
        return ScalarValue(apply(word), ScalarValue::kU64);
    }
};

// Calls visit with the element reader of a raw storage type; false when it has none.
template <typename Visit>
bool visitElement(int32_t rawType, Visit&& visit)
{
    switch (rawType) {
    case 1:
    case 129:
        visit(ByteElement{});
        return true;
    case 2:
        visit(FixedElement<2, false, ScalarValue::kU16>{});
        return true;
    case 3:
        visit(FixedElement<3, false, ScalarValue::kU32>{});
        return true;
    case 4:
        visit(FixedElement<4, false, ScalarValue::kU32>{});
        return true;
    case 8:
        visit(FixedElement<8, false, ScalarValue::kU64>{});
        return true;
    case 68:
        visit(FixedElement<4, false, ScalarValue::kFloat>{});
        return true;
    case 130:
        visit(FixedElement<2, true, ScalarValue::kS16>{});
        return true;
    case 131:
        visit(FixedElement<3, true, ScalarValue::kS32>{});
        return true;
    case 132:
        visit(FixedElement<4, true, ScalarValue::kS32>{});
        return true;
    case 136:
        visit(FixedElement<8, true, ScalarValue::kS64>{});
        return true;
    case 0x8000:
        visit(RecordField{});
        return true;
    case 0x8001:
        visit(FixedElement<1, false, ScalarValue::kU64>{});
        return true;
    case 0x8002:
        visit(FixedElement<2, false, ScalarValue::kU64>{});
        return true;
    case 0x8003:
        visit(FixedElement<3, false, ScalarValue::kU64>{});
        return true;
    case 0x8004:
        visit(FixedElement<4, false, ScalarValue::kU64>{});
        return true;
    case 0x8005:
        visit(FixedElement<5, false, ScalarValue::kU64>{});
        return true;
    case 0x8006:
        visit(FixedElement<6, false, ScalarValue::kU64>{});
        return true;
    case 0x8007:
        visit(FixedElement<7, false, ScalarValue::kU64>{});
        return true;
    case 0x8008:
        visit(FixedElement<8, false, ScalarValue::kU64>{});
        return true;
    default:
        return false;
    }
}

template <typename Element>
ScalarValue& fetch(const RawSampleBlock& block, ScalarValue& out, uint64_t index) noexcept
{
    out = Element::read(block, index);
    return out;
}

template <typename Element>
void decodeElements(RawSampleBlock& block) noexcept
{
    const uint64_t n = std::min<uint64_t>(block.count, block.values.size());
    FlaggedSample* values = block.values.data();
    visitMap(block.fieldMap, [&](const auto& apply) {
        if (block.fieldMap.finishKeepsValues()) {
            if constexpr (requires { Element::readAll(block, n, values, apply); }) {
                Element::readAll(block, n, values, apply);
            } else {
                for (uint64_t i = 0; i < n; ++i)
                    values[i].set(Element::read(block, i, apply));
            }
            return;
        }
        for (uint64_t i = 0; i < n; ++i) {
            const ScalarValue raw = Element::read(block, i, apply);
            // A sample whose bytes are missing stays empty rather than taking the map's type.
            values[i].set(raw.code() == ScalarValue::kEmpty ? raw : block.fieldMap.finish(raw));
        }
    });
}

} // namespace

RawSampleBlock::FetchRaw RawSampleBlock::readerFor(int32_t rawType) noexcept
{
    FetchRaw reader = nullptr;
    visitElement(rawType, [&](auto element) { reader = &fetch<decltype(element)>; });
    return reader;
}

void RawSampleBlock::decode() noexcept
{
    visitElement(fieldMap.storageType, [this](auto element) { decodeElements<decltype(element)>(*this); });
}

void RawSampleBlock::decodeBytes() noexcept { decodeElements<ByteElement>(*this); }

void RawSampleBlock::decodeRecordFields() noexcept { decodeElements<RecordField>(*this); }

bool RawSampleBlock::readPayloads(uint64_t first, uint64_t count, uint64_t* out) const noexcept
{
    bool read = false;
    visitElement(fieldMap.storageType, [&](auto element) {
        using Element = decltype(element);
        // Another reader put in by hand reads its own way, one call at a time.
        if (fetchRaw != &fetch<Element>)
            return;
        visitMap(fieldMap, [&](const auto& apply) {
            for (uint64_t k = 0; k < count; ++k)
                out[k] = Element::read(*this, first + k, apply).payload();
        });
        read = true;
    });
    return read;
}

ScalarValue& RawSampleBlock::readOne(ScalarValue& out, uint64_t index) const noexcept
{
    if (fetchRaw == nullptr)
        out = ScalarValue();
    else
        fetchRaw(*this, out, index);
    return out;
}

void RawSampleBlock::freeBuffers() noexcept
{
    times.free();
    values.free();
    rawBytes.free();
    count = 0;
}

void RawSampleBlock::setFormat(const BitFieldMap& map)
{
    fieldMap = map;
    fetchRaw = readerFor(map.storageType);
    rawStride = uint64_t(std::max(map.sampleBytes, 0));
    rawBits = map.bitWidth > 0 ? uint64_t(map.bitWidth) : rawStride * 8;
}

void RawSampleBlock::swap(RawSampleBlock& other) noexcept
{
    std::swap(start, other.start);
    times.swap(other.times);
    values.swap(other.values);
    std::swap(fieldMap, other.fieldMap);
    std::swap(fetchRaw, other.fetchRaw);
    std::swap(rawStride, other.rawStride);
    std::swap(rawBits, other.rawBits);
    std::swap(count, other.count);
    rawBytes.swap(other.rawBytes);
}

void RawSampleBlock::resizeFor(uint64_t length, bool withTimes)
{
    values.resize(length);
    rawBytes.resize(fetchRaw != nullptr ? length * rawStride : 0);
    times.resize(withTimes ? length : 0);
}

void RawSampleBlock::clear() noexcept
{
    times.resize(0);
    values.resize(0);
    rawBytes.resize(0);
    count = 0;
    start = kNoBlock;
}

} // namespace qmr
