// Takes arbitrary bytes as channel layouts, a raw storage description, the
// values of a sensor's store item and the raw bytes of a block: the layouts
// become the map's operations, the block is decoded and read sample by
// sample, then a sensor loaded from the item decodes it again. No layout or
// byte count may read past the raw bytes, the block decoder gives what the
// single reader gives, and the sensor writes no sample it was not asked for.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include <opalite/Session.h>
#include <opalite/ValueAccessors.h>
#include <opalite5/Identifiers.h>

#include "FuzzSupport.h"
#include "qmr/channels/LogSensorInfo.h"
#include "qmr/channels/RawSampleBlock.h"
#include "qmr/channels/RawSampleLayout.h"
#include "zarn/base/Exception.h"

using namespace qmr;
using zarncom::ScalarValue;

namespace {

// Hands out the input's bytes in order; past its end every read is 0.
class InputReader {
public:
    InputReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    template <typename T>
    T take()
    {
        T value{};
        const size_t n = sizeof(T) < size_ - pos_ ? sizeof(T) : size_ - pos_;
        std::memcpy(&value, data_ + pos_, n);
        pos_ += n;
        return value;
    }

    const uint8_t* rest() const { return data_ + pos_; }
    size_t restSize() const { return size_ - pos_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

constexpr int32_t kRawTypes[] = {1,      2,      3,      4,      8,      68,     129,    130,    131,
                                 132,    136,    0x8000, 0x8001, 0x8002, 0x8003, 0x8004, 0x8005, 0x8006,
                                 0x8007, 0x8008, 72,     0};

RawSampleLayout takeLayout(InputReader& in)
{
    RawSampleLayout layout;
    layout.sampleBytes = in.take<int8_t>();
    const uint8_t flags = in.take<uint8_t>();
    layout.byteLaneMap = (flags & 1) ? in.take<int64_t>() : RawSampleLayout::kNoLaneMap;
    layout.bitMask = (flags & 2) ? in.take<uint64_t>() : 0;
    layout.bitShift = in.take<int16_t>();
    layout.dbcStartBit = in.take<uint8_t>();
    layout.dbcLength = in.take<uint8_t>();
    layout.byteOrder = in.take<uint8_t>() % 4;
    layout.valueKind = in.take<uint8_t>() % 5;
    if (flags & 4)
        layout.setByteMask(in.take<uint8_t>(), layout.byteLaneMap);
    if (flags & 8)
        layout.setValueKindFromCode(in.take<uint8_t>());
    return layout;
}

constexpr uint16_t kSensorTids[] = {TID_SCALAR,   TID_RATIONAL, TID_INTEGRATE,       TID_INTEGRATOR,
                                    TID_BITMASK,  TID_FUNCTION, TID_FUNCTION_STRING, TID_COMSTR,
                                    TID_BIT_STRING, TID_MATHS,  TID_SENSOR_LIBRARY,  TID_GROUP};

template <typename T>
void putIf(bool present, OP5_ITEM item, uint16_t vid, InputReader& in)
{
    if (!present)
        return;
    const T value = in.take<T>();
    OP5_setValue(item, vid, &value, sizeof value);
}

// A sensor item of a chosen kind holding the values the input gives, each
// present by its bit.
OP5_ITEM takeSensorItem(InputReader& in, OP5_ITEM parent)
{
    OP5_ITEM item = Opalite5::appendItem(parent, kSensorTids[in.take<uint8_t>() % std::size(kSensorTids)]);
    const uint16_t present = in.take<uint16_t>();
    putIf<uint16_t>(present & 0x0001, item, VID_SCALING_TYPE, in);
    putIf<uint8_t>(present & 0x0002, item, VID_GAIN, in);
    putIf<uint8_t>(present & 0x0004, item, VID_SIGNED, in);
    putIf<uint8_t>(present & 0x0008, item, VID_DATA_TYPE, in);
    putIf<uint16_t>(present & 0x0010, item, VID_BITMASK, in);
    putIf<uint32_t>(present & 0x0020, item, VID_LONG_BITMASK, in);
    putIf<uint64_t>(present & 0x0040, item, VID_BITMASK_64, in);
    putIf<uint8_t>(present & 0x0080, item, VID_LITTLE_ENDIAN, in);
    putIf<uint8_t>(present & 0x0100, item, VID_RECIPROCAL, in);
    putIf<double>(present & 0x0200, item, VID_MULTIPLIER, in);
    putIf<double>(present & 0x0400, item, VID_OFFSET, in);
    putIf<int16_t>(present & 0x0800, item, VID_COUNT, in);
    if (present & 0x1000)
        Opalite5::appendItem(item, in.take<uint8_t>() % 2 ? TID_MATHS : TID_FUNCTION);
    return item;
}

bool sameValue(const ScalarValue& a, const ScalarValue& b)
{
    return a.payload() == b.payload() && a.code() == b.code();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    InputReader in(data, size);
    RawSampleBlock block;
    BitFieldMap& map = block.fieldMap;

    const unsigned layouts = in.take<uint8_t>() % 4;
    for (unsigned i = 0; i < layouts; ++i) {
        const RawSampleLayout layout = takeLayout(in);
        const BitOperation op = BitOperation::fromLayout(layout, in.take<int8_t>());
        for (int lane = 0; lane < 8; ++lane) {
            const uint8_t value = uint8_t(op.byteLaneMap >> (8 * lane));
            if (!layout.hasByteLaneMap() && value >= 8 && value != 0xFF)
                fuzz::fail("a built lane map names a byte outside the word");
        }
        if (op.empty && op.signBit != 0)
            fuzz::fail("an empty field with a sign bit");
        map.addOperation(op);
    }

    const uint8_t typeChoice = in.take<uint8_t>();
    map.storageType = typeChoice < 0xF0 ? kRawTypes[typeChoice % std::size(kRawTypes)] : in.take<int32_t>();
    map.valueKind = in.take<uint8_t>() % 5;
    map.bitWidth = in.take<int8_t>();
    map.sampleBytes = in.take<int16_t>();
    map.byteOffset = in.take<int16_t>();
    map.byteLength = in.take<int16_t>();
    block.rawStride = map.storageType == 0x8000 ? uint64_t(int64_t(map.sampleBytes)) : in.take<uint8_t>();
    block.fetchRaw = RawSampleBlock::readerFor(map.storageType);
    block.count = in.take<uint16_t>() % 4097;
    const size_t valueCount = in.take<uint16_t>() % 4097;

    static Opalite5::Session session;
    OP5_ITEM item = takeSensorItem(in, session.root());
    LogSensorInfo sensor;
    const bool loaded = sensor.load(item);
    const ScalarValue encodeInput(in.take<uint64_t>(), kRawTypes[in.take<uint8_t>() % 11]);
    const int width = in.take<uint8_t>() % 10;

    block.rawBytes.resizeDiscard(in.restSize());
    if (in.restSize() != 0)
        std::memcpy(block.rawBytes.data(), in.rest(), in.restSize());
    block.values.resizeDiscard(valueCount);
    for (FlaggedSample& sample : block.values)
        sample.set({0x5A5A5A5A5A5A5A5Aull, 0x5A});

    if (block.fetchRaw != nullptr)
        block.decode();

    const uint64_t written = block.count < valueCount ? block.count : valueCount;
    for (uint64_t i = 0; i < valueCount; ++i) {
        const ScalarValue decoded = block.values[i].value();
        if (block.fetchRaw == nullptr || i >= written) {
            if (!sameValue(decoded, {0x5A5A5A5A5A5A5A5Aull, 0x5A}))
                fuzz::fail("the decoder wrote a value it was not asked for");
            continue;
        }
        ScalarValue one;
        block.readOne(one, i);
        const ScalarValue expected = one.code() == ScalarValue::kEmpty ? one : map.finish(one);
        if (!sameValue(decoded, expected))
            fuzz::fail("the block decoder and the single reader disagree");
    }
    // Far past the block the readers give the empty value.
    ScalarValue far(1, 1);
    block.readOne(far, ~uint64_t(0));
    if (block.fetchRaw != nullptr && far.code() != ScalarValue::kEmpty && map.storageType != 0x8000)
        fuzz::fail("a sample far past the raw bytes read as a value");

    if (loaded) {
        sensor.decodeBlock(block);
        sensor.decodeBlockInPlace(block);
        for (uint64_t i = written; i < valueCount; ++i) {
            if (!sameValue(block.values[i].value(), {0x5A5A5A5A5A5A5A5Aull, 0x5A}))
                fuzz::fail("the sensor wrote a sample past the block");
        }
        if (sensor.byteSelect == 0 && sensor.bitMask == 0 && !sensor.isLittleEndian()) {
            const int64_t word = sensor.decodeRawValue(0x8000, 2);
            if (word != (sensor.isSigned() ? -0x8000 : 0x8000))
                fuzz::fail("a whole 16-bit word decoded to another value");
        }
        sensor.decodeRawValue(encodeInput.payload(), width);
        ScalarValue encoded = encodeInput;
        sensor.encodeValue(encoded, width);

        // What the sensor saves it reads back the same.
        OP5_ITEM copy = Opalite5::appendItem(session.root(), OP5_getTid(item, nullptr));
        bool saved = true;
        try {
            sensor.save(copy);
        } catch (const zarn::Exception&) {
            saved = false; // a conversion without a gain-and-offset form
        }
        LogSensorInfo back;
        if (saved && sensor.storedTid != -1) {
            if (!back.load(copy))
                fuzz::fail("a saved sensor did not load");
            // A bit string's own mask shares the mask values, and the rational
            // form keeps no reciprocal flag.
            const bool bitString = (sensor.flags & LogSensorInfo::kBitString) != 0;
            const uint16_t compared = uint16_t(~LogSensorInfo::kReciprocal);
            if ((!bitString && back.bitMask != sensor.bitMask) || back.byteSelect != sensor.byteSelect
                || back.sampleBytes != sensor.sampleBytes || back.dataType != sensor.dataType
                || (back.flags & compared) != (sensor.flags & compared))
                fuzz::fail("a saved sensor read back different settings");
        }
        OP5_deleteItem(copy);
    }
    OP5_deleteItem(item);

    block.freeBuffers();
    if (block.valuesData() != nullptr || block.count != 0)
        fuzz::fail("freed buffers still hold samples");
    return 0;
}
