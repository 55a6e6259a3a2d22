/*
 * Turns the bytes of a calibration object into typed values and back, and works out where each of
 * its elements lies. A read or write picks a calibration, maps the indexes to an address through
 * elementOffset() and elementRef(), then decodes or encodes the raw bytes, unless the definition
 * handles the access itself. The byte orders, shifts and masks used for this are state that
 * prepare() fills from the raw type, bit mask and endian mode, so it has to run before decodeRaw()
 * and encodeRaw(). The raw type is cached and must be dropped when the data it derives from
 * changes. serialize() reads and writes the object's record with one sequence of calls, gated by
 * archive version.
 */
#include "zarncom/objects/EcuObject.h"

#include <algorithm>
#include <bit>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/io/ArchiveException.h"
#include "zarn/domain/EcuByteOrder.h"
#include "zarncom/archive/ZinArchive.h"
#include "zarncom/definition/ICalibration.h"
#include "zarncom/definition/Zin.h"
#include "zarncom/values/ByteOrderMap.h"

namespace zarncom {

namespace {

// The highest payload an unsigned value of size bytes holds; all of 8 bytes.
uint64_t bytesMask(uint32_t size) noexcept { return size >= 8 ? ~uint64_t(0) : (uint64_t(1) << (8 * size)) - 1; }

} // namespace

EcuObject::EcuObject(Zin* definition, const zarn::String& name, const DataRef& dataRef)
    : ZinItem(definition, name), dataRef_(dataRef)
{
}

void EcuObject::accept(zarn::Visitor& visitor)
{
    // A visitor that does not handle EcuObject gets the object as a plain ZinItem instead.
    if (!zarn::visitAs<EcuObject>(visitor, *this))
        ZinItem::accept(visitor);
}

uint32_t EcuObject::elementCount(ICalibration* cal)
{
    const uint32_t axes = axisCount(cal);
    // An object without axes has one element, and a missing axis makes the count 0. The product is
    // held in 64 bits and capped at UINT32_MAX after each factor, so the multiplication itself
    // can't overflow.
    uint64_t count = 1;
    for (uint32_t i = 0; i < axes; ++i) {
        Axis* axis = axisObject(i);
        count *= axis != nullptr ? static_cast<MetaObject*>(axis)->elementCount(cal) : 0;
        if (count > UINT32_MAX)
            return UINT32_MAX;
    }
    return static_cast<uint32_t>(count);
}

MetaObject* EcuObject::axisAt(uint32_t i, ICalibration*) { return axisObject(i); }

ICalibration* EcuObject::calibrationFor(ICalibration* cal) const
{
    return cal != nullptr ? cal : activeCalibration();
}

ScalarValue EcuObject::readValue(const IndexVector& idx, uint8_t* state, ICalibration* cal)
{
    ICalibration* used = calibrationFor(cal);
    if (used == nullptr) {
        if (state != nullptr)
            *state = kReadStateNoCalibration;
        return {};
    }
    Zin* root = definition();
    // The definition does the read only for its own calibration and while another is attached;
    // other reads go straight to the chosen calibration. That direct path leaves state as the
    // caller set it.
    if (root != nullptr && used == root->calibration() && root->attachedCalibration() != nullptr) {
        uint8_t itemState = 0;
        const ScalarValue value = root->readObjectValue(used, *this, idx, itemState);
        if (state != nullptr)
            *state = itemState;
        return value;
    }
    const DataRef ref = elementRef(idx, used);
    if (!ref.hasAddress())
        return {};
    // An EcuRaw carries at most 8 bytes, so a larger reference is read only in its first 8.
    EcuRaw raw(0, std::min<uint32_t>(ref.size, 8));
    if (!used->readRaw(ref, raw, true))
        return {};
    return decodeRaw(raw);
}

ScalarValue EcuObject::readValueQuietly(const IndexVector& idx, ICalibration* cal)
{
    // Takes the direct path of readValue() without going through the definition, and passes false
    // to readRaw().
    ICalibration* used = calibrationFor(cal);
    if (used == nullptr)
        return {};
    const DataRef ref = elementRef(idx, used);
    if (!ref.hasAddress())
        return {};
    EcuRaw raw(0, std::min<uint32_t>(ref.size, 8));
    if (!used->readRaw(ref, raw, false))
        return {};
    return decodeRaw(raw);
}

bool EcuObject::writeValue(const ScalarValue& raw, const IndexVector& idx, uint8_t mode, ICalibration* cal)
{
    ICalibration* used = calibrationFor(cal);
    if (used == nullptr)
        return false;
    // The value is clamped and converted first, so both write paths below receive one that fits
    // the raw type.
    const ScalarValue value = toRawType(raw, used);
    if (Zin* root = definition())
        return root->writeObjectValue(used, *this, value, idx, mode);
    const DataRef ref = elementRef(idx, used);
    if (!ref.hasAddress())
        return false;
    // writeMask_ comes from prepare(); it is an empty EcuRaw when the object has no bit mask.
    return used->writeMasked(ref, encodeRaw(value), writeMask_, mode);
}

ScalarValue EcuObject::stepRaw(const ScalarValue& raw, int64_t steps, const IndexVector& idx, ICalibration* cal)
{
    if (steps == 0)
        return raw;
    // Enumerations step in engineering values, so the raw value is converted there and back.
    if (Enumeration* names = enumeration(cal)) {
        ScalarValue stepped = static_cast<MetaObject*>(names)->stepRaw(toEngineering(raw, idx, cal), steps, idx, cal);
        // Stepping below zero leaves high bits set that an unsigned object can't hold. Cutting to
        // the object's size turns a payload of all ones into 0xFF for one byte.
        if (!signed_ && !ScalarValue::isFloating(stepped.code()))
            stepped = ScalarValue(stepped.payload() & bytesMask(dataRef_.size), stepped.code());
        return toRaw(stepped, idx, cal);
    }
    // A flag has two states, so only the direction counts: up gives the mask bit, or 1 without a
    // mask, and down gives 0.
    if (isFlag(cal)) {
        if (steps < 0)
            return ScalarValue(0, ScalarValue::kU32);
        return bitMask() != 0 ? ScalarValue(bitMask(), ScalarValue::kU64) : ScalarValue(1, ScalarValue::kU32);
    }
    const uint32_t type = rawType(cal);
    if (bitMask() == 0) {
        const ScalarValue stepped = raw.step(steps);
        // A result above raw after a downward step means the step wrapped round, so it is held at
        // the lowest value like one that fell below it. The upward case mirrors this.
        if (steps < 0) {
            const ScalarValue low = ScalarValue::lowest(type);
            return stepped.lessThan(low) || stepped.greaterThan(raw) ? low : stepped;
        }
        const ScalarValue high = ScalarValue::highest(type);
        return stepped.greaterThan(high) || stepped.lessThan(raw) ? high : stepped;
    }
    const uint64_t mask = bitMask();
    // One step must move the lowest bit of the field, not bit 0. With mask 0xF0, b is 4 and a step
    // of 1 adds 0x10, taking 0x30 to 0x40.
    const int b = std::countr_zero(mask);
    const ScalarValue s = raw.step(steps * (int64_t(1) << b));
    const bool isSignedObject = ScalarValue::isSignedInteger(type);
    // Signed fields are held at the limits from rawMinimum() and rawMaximum(). Unsigned ones stop
    // at 0 going down, when less than one field step is left or the value wrapped, and at the full
    // mask going up.
    if (steps < 0) {
        if (isSignedObject) {
            const ScalarValue low = rawMinimum(cal);
            if (s.lessThan(low))
                return low;
        } else if (s.payload() < (uint64_t(1) << b) || s.greaterThan(raw)) {
            return ScalarValue(0, raw.code());
        }
        return ScalarValue(s.payload() & mask, s.code());
    }
    if (isSignedObject) {
        const ScalarValue high = rawMaximum(cal);
        if (s.greaterThan(high))
            return high;
    } else if (s.payload() > mask) {
        return ScalarValue(mask, raw.code());
    }
    // Bits of raw outside the field are dropped here, so the result holds field bits only.
    return ScalarValue(s.payload() & mask, s.code());
}

void EcuObject::formatRaw(zarn::String& text, const ScalarValue& raw, const IndexVector&, int, ICalibration*)
{
    text = raw.toString(16);
}

ScalarValue EcuObject::parseRaw(const zarn::String& text, const IndexVector&, bool* ok, ICalibration* cal)
{
    const ScalarValue value = ScalarValue::parse(text, rawType(cal));
    // An empty value is how a failed parse shows, as no exception is caught here.
    if (ok != nullptr)
        *ok = value.code() != ScalarValue::kEmpty;
    return value;
}

void EcuObject::rawLimits(ScalarValue* min, ScalarValue* max, const IndexVector&, ICalibration* cal)
{
    if (min != nullptr)
        *min = rawMinimum(cal);
    if (max != nullptr)
        *max = rawMaximum(cal);
}

void EcuObject::limits(ScalarValue* min, ScalarValue* max, const IndexVector& idx, bool, ICalibration* cal)
{
    if (min != nullptr)
        *min = toEngineering(rawMinimum(cal), idx, cal);
    if (max != nullptr)
        *max = toEngineering(rawMaximum(cal), idx, cal);
}

uint32_t EcuObject::layoutCount(MetaObject& axis, ICalibration* cal)
{
    // With a static layout the elements are spaced by the axis's stored count, whatever its
    // current count is. A stored count of 0 means none is known, and the current count is used.
    if (staticLayout) {
        if (Axis* a = axis.asAxis(); a != nullptr && a->storedCount() != 0)
            return a->storedCount();
    }
    return axis.elementCount(cal);
}

Dimensions EcuObject::liveDimensions(ICalibration* cal)
{
    Dimensions dims;
    const uint32_t axes = std::min(axisCount(cal), 3u);
    for (uint32_t i = 0; i < axes; ++i) {
        Axis* axis = axisObject(i);
        // A missing axis is added with size 0 rather than skipped, so the number of dimensions
        // still matches the number of indexes expected.
        dims.addAxis(axis != nullptr ? layoutCount(*static_cast<MetaObject*>(axis), cal) : 0);
    }
    return dims;
}

uint64_t EcuObject::storedElementCount()
{
    const uint32_t axes = std::min(axisCount(nullptr), 3u);
    // Zero tells elementOffset() that there is no stored size to hold the offset to. It also
    // results when an axis is missing or has no stored count.
    if (axes == 0)
        return 0;
    uint64_t product = 1;
    for (uint32_t i = 0; i < axes; ++i) {
        Axis* axis = axisObject(i);
        product *= axis != nullptr ? axis->storedCount() : 0;
    }
    return product;
}

int64_t EcuObject::elementOffset(const IndexVector& idx, ICalibration* cal)
{
    // No indexes means the object as a whole, which starts at offset 0. Any other count must match
    // the dimensions exactly, or the result is -1.
    if (idx.count == 0)
        return 0;
    const Dimensions dims = liveDimensions(cal);
    if (idx.count != dims.count())
        return -1;
    int64_t k = Dimensions::toOffset(dims, idx, indexMode);
    if (k < 0)
        return -1;
    const uint64_t stored = storedElementCount();
    // An offset past the stored elements is held to the last one: with 8 stored, offset 10 becomes
    // 7.
    if (stored != 0 && uint64_t(k) >= stored)
        k = static_cast<int64_t>(stored - 1);
    return k;
}

DataRef EcuObject::elementRef(const IndexVector& idx, ICalibration* cal)
{
    const int64_t k = elementOffset(idx, cal);
    // An index beyond its axis addresses nothing (not the element before the object).
    if (k < 0 || !dataRef_.hasAddress())
        return k < 0 ? DataRef() : dataRef_;
    // Padding follows each element, so it is part of the stride. From 0x1000 with size 2 and
    // padding 2, element 3 lies at 0x100C. The sum is made in 64 bits so that an address past the
    // 32-bit range is detected instead of wrapping.
    const uint64_t address = dataRef_.address + uint64_t(k) * (uint64_t(elementPadding_) + dataRef_.size);
    if (address >= DataRef::kNoAddress)
        return {};
    DataRef ref = dataRef_;
    ref.address = static_cast<uint32_t>(address);
    return ref;
}

uint32_t EcuObject::rawTypeOf()
{
    // A communication code takes precedence over the other type settings, but only at sizes 2, 3
    // and 4, where comCodeType() is not 0.
    if (isComCode(nullptr) && comCodeType() != 0)
        return comCodeType();
    const uint32_t size = dataRef_.size;
    // A floating-point object of another size falls through to the integer types.
    if (floatingPoint) {
        if (size == 4)
            return ScalarValue::kFloat;
        if (size == 8)
            return ScalarValue::kDouble;
    }
    switch (size) {
    case 1:
        if (hasAttribute(u"bool"))
            return ScalarValue::kBool;
        return signed_ ? ScalarValue::kS8 : ScalarValue::kU8;
    case 2:
    case 3:
    case 4:
    case 8:
        // The code of these integer types is the size itself plus the sign bit, which is why other
        // methods get the byte count with kSizeBits.
        return size | (signed_ ? ScalarValue::kSignedBit : 0);
    default:
        return 0;
    }
}

uint32_t EcuObject::rawType(ICalibration*)
{
    // Zero means not worked out yet, so a size without a raw type is looked up again on each call.
    if (rawTypeCache_ == 0)
        rawTypeCache_ = rawTypeOf();
    return rawTypeCache_;
}

bool EcuObject::isFlag(ICalibration* cal)
{
    if (rawType(cal) == ScalarValue::kBool)
        return true;
    // A mask with a single bit, such as 0x08, makes the object a flag whatever its size.
    return bitMask() != 0 && std::popcount(bitMask()) == 1;
}

Enumeration* EcuObject::enumeration(ICalibration*)
{
    const int32_t index = enumerationIndex();
    Zin* root = definition();
    if (index < 0 || root == nullptr)
        return nullptr;
    return root->enumerationAt(index);
}

uint32_t EcuObject::endianModeInEffect() const
{
    // The nearest setting wins: the object's own, then its region's, then the definition's. Zero
    // means not set at the first two levels.
    if (endianMode != 0)
        return endianMode;
    Zin* root = definition();
    if (root == nullptr)
        return 0;
    if (Region* r = root->regionFor(dataRef_); r != nullptr && r->endianMode != 0)
        return r->endianMode;
    return root->byteOrder;
}

void EcuObject::prepare(ICalibration* cal)
{
    const uint32_t type = rawType(cal);
    // The byte count comes from the raw type; without one the size of the reference is used. If
    // that is 0 too, the earlier plan stays as it was.
    uint32_t n = type & ScalarValue::kSizeBits;
    if (type == 0)
        n = dataRef_.size;
    if (n == 0)
        return;
    // The byte map and EcuRaw have room for 8 bytes, so a larger size can't be planned.
    if (n > 8)
        throw std::domain_error("Invalid size for zarncom::EcuRaw");
    const std::array<uint8_t, 8> map = byteOrderMap(endianModeInEffect(), n);
    uint64_t packed = 0;
    // Entry i of the map goes to byte i, lowest first: entries 3, 2, 1, 0 give 0x00010203 in the
    // low four bytes.
    for (unsigned i = 0; i < 8; ++i)
        packed |= uint64_t(map[i]) << (8 * i);
    zarn::EcuValueLayout layout;
    layout.size = static_cast<uint8_t>(n);
    layout.byteMap = packed;
    layout.valueMask = bitMask();
    // The layout counts the shift in the opposite direction to bitShift, hence the sign change.
    layout.shift = static_cast<int16_t>(-bitShift);
    // The map already holds the byte order.
    layout.byteOrder = 0;
    layout.numericKind = ScalarValue::isFloating(type) ? 3 : ScalarValue::isSignedInteger(type) ? 2 : 1;
    const zarn::EcuByteOrder plan = zarn::EcuByteOrder::forItem(layout);
    readOrder_ = plan.byteMap;
    writeOrder_ = plan.byteMapCopy;
    valueMask_ = plan.valueMask;
    signMask_ = plan.signBit;
    shiftLeft_ = plan.leftShift;
    shiftRight_ = plan.rightShift;
    if (bitMask() != 0) {
        // The mask is planned as an unsigned number, even for a signed or floating object, since
        // it is a pattern of bits.
        layout.numericKind = 1;
        const zarn::EcuByteOrder maskPlan = zarn::EcuByteOrder::forItem(layout);
        // These are the steps of encodeRaw() applied to the mask, so its bits land in memory
        // exactly where the encoded value's bits do.
        const uint64_t bits = ((bitMask() & maskPlan.valueMask) << maskPlan.rightShift) >> maskPlan.leftShift;
        writeMask_ = EcuRaw(bytesInOrder(bits, maskPlan.byteMapCopy), n);
    } else {
        writeMask_ = EcuRaw();
    }
}

ScalarValue EcuObject::decodeRaw(const EcuRaw& raw)
{
    uint64_t value = bytesInOrder(raw.bits, readOrder_);
    // The order is fixed: bytes are arranged, shifted left, shifted right, masked, then
    // sign-extended. With a right shift of 4 and value mask 0x0F, 0xA5 decodes to 0x0A. A shift of
    // 64 or more is undefined in C++, so it is replaced by 0.
    value = shiftLeft_ < 64 ? value << shiftLeft_ : 0;
    value = shiftRight_ < 64 ? value >> shiftRight_ : 0;
    value &= valueMask_;
    return ScalarValue(signExtend(value, signMask_), rawType(nullptr));
}

EcuRaw EcuObject::encodeRaw(const ScalarValue& raw)
{
    const uint32_t type = rawType(nullptr);
    // Undoes decodeRaw() in reverse order, masking first so that excess bits can't reach
    // neighbouring fields. With the same shift of 4 and mask 0x0F, 0x0A becomes 0xA0.
    uint64_t value = raw.payload() & valueMask_;
    value = shiftRight_ < 64 ? value << shiftRight_ : 0;
    value = shiftLeft_ < 64 ? value >> shiftLeft_ : 0;
    return EcuRaw(bytesInOrder(value, writeOrder_), type & ScalarValue::kSizeBits);
}

void EcuObject::elementToIndexes(uint32_t element, uint32_t* out, uint32_t count, ICalibration* cal)
{
    const Dimensions dims = liveDimensions(cal);
    // Too small an output array is left untouched, with no other sign to the caller.
    if (count < dims.count())
        return;
    // The element is capped before the cast, which would otherwise turn large numbers negative.
    Dimensions::offsetToAxes(dims, static_cast<int32_t>(std::min<uint32_t>(element, INT32_MAX)), out, count,
                             indexMode);
}

void EcuObject::addressToIndexes(uint32_t address, std::vector<uint32_t>& out, ICalibration* cal)
{
    // An empty result tells the caller that the address could not be resolved, so out is filled
    // only at the very end.
    out.clear();
    if (address < dataRef_.address || !dataRef_.hasAddress())
        return;
    const uint64_t stride = uint64_t(elementPadding_) + dataRef_.size;
    if (stride == 0)
        return;
    const uint32_t count = std::min(axisCount(cal), 3u);
    const Dimensions dims = liveDimensions(cal);
    // An axis without elements leaves no valid index to report.
    for (uint32_t i = 0; i < dims.count(); ++i)
        if (dims.size(i) == 0)
            return;
    std::vector<uint32_t> indexes(count, 0);
    // The division rounds down, so an address inside an element or its padding belongs to that
    // element: with base 0x1000 and stride 4, 0x1007 gives element 1.
    elementToIndexes(static_cast<uint32_t>((address - dataRef_.address) / stride), indexes.data(), count, cal);
    out = std::move(indexes);
}

uint64_t EcuObject::byteSize(ICalibration* cal)
{
    const uint64_t bytes = rawType(cal) & ScalarValue::kSizeBits;
    const uint64_t count = elementCount(cal);
    // Handled apart because the formula below would go below zero when there is padding.
    if (count == 0)
        return bytes + elementPadding_;
    // No padding follows the last element: 3 elements of 2 bytes with padding 2 take 4 * 3 - 2 =
    // 10 bytes.
    return (bytes + elementPadding_) * count - elementPadding_;
}

void EcuObject::viewRange(ScalarValue* min, ScalarValue* max, ICalibration* cal)
{
    // Both view limits must be set; with only one, the full limits apply.
    if (!hasViewRange()) {
        limits(min, max, kNoIndexes, false, cal);
        return;
    }
    const ScalarValue low = rawMinimum(cal);
    const ScalarValue high = rawMaximum(cal);
    // View limits are raw values and can only narrow the raw range: -5 to 300 on an unsigned byte
    // object without a mask gives 0 to 255 before conversion.
    if (min != nullptr)
        *min = toEngineering(viewMinimum.greaterThan(low) ? viewMinimum : low, kNoIndexes, cal);
    if (max != nullptr)
        *max = toEngineering(viewMaximum.lessThan(high) ? viewMaximum : high, kNoIndexes, cal);
}

bool EcuObject::matchesProfiles(const std::vector<int32_t>& ids) const
{
    // Negative ids are special: -3 is skipped, -2 matches every object and -1 matches objects
    // without profiles. An empty list matches everything, but a list holding just -3 matches
    // nothing.
    for (const int32_t id : ids) {
        if (id == -3)
            continue;
        if (id == -2)
            return true;
        if (id == -1) {
            if (profiles.empty())
                return true;
            continue;
        }
        if (std::find(profiles.begin(), profiles.end(), id) != profiles.end())
            return true;
    }
    return ids.empty();
}

bool EcuObject::overlapsMemory(EcuObject& other)
{
    if (&other == this)
        return false;
    return wholeDataRef().overlaps(other.wholeDataRef());
}

bool EcuObject::overlapsBits(EcuObject& other)
{
    if (&other == this || !overlapsMemory(other))
        return false;
    // Two flags in one byte, say 0x01 and 0x02, share memory but no bits. If either object lacks a
    // mask it uses all its bits, so shared memory is enough.
    if (bitMask() != 0 && other.bitMask() != 0)
        return (bitMask() & other.bitMask()) != 0;
    return true;
}

DataRef EcuObject::wholeDataRef()
{
    // Without indexes the reference is that of the first element; its size is then widened to
    // cover all elements, capped at what 32 bits hold.
    DataRef ref = elementRef(kNoIndexes);
    ref.size = static_cast<uint32_t>(std::min<uint64_t>(byteSize(), UINT32_MAX));
    return ref;
}

Region* EcuObject::region(ICalibration*)
{
    Zin* root = definition();
    return root != nullptr ? root->regionFor(dataRef_) : nullptr;
}

const std::vector<EcuObject*>& EcuObject::sharingObjects()
{
    // The list is built on the first call and kept, even if it is empty. Callers get a reference
    // to the kept list, which does not follow later changes to the definition.
    if (!sharing_.objects) {
        std::vector<EcuObject*> objects;
        if (Zin* root = definition())
            objects = root->objectsAt(dataRef_);
        objects.erase(std::remove(objects.begin(), objects.end(), this), objects.end());
        sharing_.objects = std::move(objects);
    }
    return *sharing_.objects;
}

void EcuObject::renumberProfile(int32_t from, int32_t to)
{
    for (int32_t& profile : profiles)
        if (profile == from)
            profile = to;
}

bool EcuObject::hasViewRange() const noexcept
{
    return viewMinimum.code() != ScalarValue::kEmpty && viewMaximum.code() != ScalarValue::kEmpty;
}

ScalarValue EcuObject::rawMinimum(ICalibration* cal)
{
    const uint32_t type = rawType(cal);
    // Floating types use fixed limits of 1e10 either way instead of the type's own extremes.
    if (type == ScalarValue::kFloat)
        return ScalarValue::fromFloat(-1e10f);
    if (type == ScalarValue::kDouble)
        return ScalarValue::fromDouble(-1e10);
    const ScalarValue low = ScalarValue::lowest(type);
    if (bitMask() == 0)
        return low;
    // maskValue() uses the masks that prepare() leaves behind, so they are renewed first. This
    // also renews the byte orders and shifts used for reading and writing.
    prepareMasks(cal);
    return maskValue(low);
}

ScalarValue EcuObject::rawMaximum(ICalibration* cal)
{
    const uint32_t type = rawType(cal);
    if (type == ScalarValue::kFloat)
        return ScalarValue::fromFloat(1e10f);
    if (type == ScalarValue::kDouble)
        return ScalarValue::fromDouble(1e10);
    const ScalarValue high = ScalarValue::highest(type);
    if (bitMask() == 0)
        return high;
    // The top bit of a signed field is its sign, so the maximum is the mask without it. For a
    // signed byte with mask 0xF0: 0x78 & 0x7F & 0xF0 = 0x70.
    if (ScalarValue::isSignedInteger(type))
        return ScalarValue((bitMask() >> 1) & high.payload() & bitMask(), type);
    prepareMasks(cal);
    return maskValue(high);
}

void EcuObject::prepareMasks(ICalibration* cal)
{
    // The masks are those of the raw type prepared last: a type changed
    // since (a communication code dropped after reading) must not leave
    // the limits to the old one's.
    if (rawType(cal) != 0)
        prepare(cal);
}

ScalarValue EcuObject::maskValue(const ScalarValue& raw) const noexcept
{
    return ScalarValue(signExtend(raw.payload() & valueMask_, signMask_), raw.code());
}

ScalarValue EcuObject::toRawType(const ScalarValue& value, ICalibration* cal)
{
    if (value.code() == ScalarValue::kEmpty)
        return value;
    const uint32_t type = rawType(cal);
    ScalarValue result = value;
    // Clamping comes before the conversion so that a value out of range ends at the nearest limit:
    // 300 for an unsigned byte becomes 255. Without a raw type the value passes unchanged.
    if (type != ScalarValue::kDouble && type != 0) {
        const ScalarValue low = ScalarValue::lowest(type);
        const ScalarValue high = ScalarValue::highest(type);
        if (result.lessThan(low))
            result = low;
        else if (result.greaterThan(high))
            result = high;
    }
    if (type != 0)
        result.convertTo(type);
    return result;
}

uint32_t EcuObject::comCodeType() const noexcept
{
    switch (dataRef_.size) {
    case 2:
        return ScalarValue::kComCode16;
    case 3:
        return ScalarValue::kComCode24;
    case 4:
        return ScalarValue::kComCode32;
    // Zero makes rawTypeOf() go on to the ordinary types.
    default:
        return 0;
    }
}

void serializeDataRefRecord(ZinArchive& archive, DataRef& ref)
{
    const int32_t version = archive.version();
    if (!archive.isReading() && ref.addressExtension != 0 && version < kZinV332)
        archive.warn(zarn::translate(u"Address extension can't be stored in ZIN versions prior to 3.32"));
    // From this version on the address and size are stored in full, and the extension follows from
    // kZinV332. When reading a record without one it is set to 0, so that an earlier value in ref
    // does not survive.
    if (version >= kZinV316) {
        archive.serialize32(&ref.address);
        archive.serialize32(&ref.size);
        if (version >= kZinV332)
            archive.serialize16(&ref.addressExtension);
        else if (archive.isReading())
            ref.addressExtension = 0;
        return;
    }
    // The older record is five words: high and low address byte, a flag for two bytes, and two
    // words written as 1 and ignored on reading. Address 0x1234 with size 2 is stored as 0x12,
    // 0x34, 1, 1, 1.
    uint16_t words[5] = {};
    if (archive.isReading()) {
        for (uint16_t& word : words)
            archive.serialize16(&word);
        ref = DataRef(uint32_t(words[0] & 0xFF) << 8 | (words[1] & 0xFF), words[2] != 0 ? 2 : 1, 0);
        return;
    }
    // The size flag can only tell 1 byte from 2, so larger references are refused before any word
    // is written.
    if (ref.size > 2)
        throw zarn::ArchiveException(
            zarn::translate(u"Cannot write old style com code for data references that are larger than 2 bytes"));
    words[0] = static_cast<uint16_t>((ref.address >> 8) & 0xFF);
    words[1] = static_cast<uint16_t>(ref.address & 0xFF);
    words[2] = ref.size == 2 ? 1 : 0;
    words[3] = 1;
    words[4] = 1;
    for (uint16_t& word : words)
        archive.serialize16(&word);
}

void EcuObject::serializeDataRef(ZinArchive& archive)
{
    serializeDataRefRecord(archive, dataRef_);
    // The raw type depends on the size just read, so the cached one is dropped.
    rawTypeCache_ = 0;
}

void EcuObject::serialize(ZinArchive& archive)
{
    // The order of the calls below is the file format, shared by reading and writing; a new field
    // needs its own version gate. rawType() must not be asked for before the sign and floating
    // flags are read, or a type made from the old flags stays cached.
    const int32_t version = archive.version();
    const bool reading = archive.isReading();
    if (reading)
        rawTypeCache_ = 0;
    serializeItemRecord(archive);
    archive.serializeString(name_);
    serializeDataRef(archive);
    // Flags pass through a byte, and assigning them back also when writing leaves them unchanged.
    uint8_t flag = signed_;
    archive.serialize8(&flag);
    signed_ = flag != 0;
    flag = readOnly;
    archive.serialize8(&flag);
    readOnly = flag != 0;
    archive.serializeIntList(profiles);
    flag = ignoreInConversion;
    archive.serialize8(&flag);
    ignoreInConversion = flag != 0;
    archive.serializeStringList(aliases());
    // Attributes read here are set one by one, so those already on the object under other keys
    // remain.
    if (version < kZinV332) {
        std::map<zarn::String, zarn::String> attributes = this->attributes();
        archive.serializeStringMap(attributes);
        if (reading)
            for (const auto& [key, value] : attributes)
                setAttribute(key, value);
    }
    archive.serializeByteList(defaultValues);
    // Minimum and maximum alternate, and the older format below relies on it: odd positions are
    // maxima.
    ScalarValue* limits[4] = {&validMinimum, &validMaximum, &viewMinimum, &viewMaximum};
    if (version >= kZinV330) {
        for (ScalarValue* value : limits)
            value->serializeTyped(archive);
    } else {
        // Older versions store each limit as a 32-bit integer and mark a missing one with an
        // extreme value: INT32_MIN for a minimum, INT32_MAX for a maximum.
        for (int i = 0; i < 4; ++i) {
            const bool isMaximum = i % 2 == 1;
            int32_t number = 0;
            if (!reading) {
                const ScalarValue& v = *limits[i];
                if (v.code() == ScalarValue::kEmpty)
                    number = isMaximum ? INT32_MAX : INT32_MIN;
                else if (v.isFloating())
                    number = v.toDouble() >= -2147483648.0 && v.toDouble() < 2147483648.0
                                 ? static_cast<int32_t>(v.toDouble())
                                 : INT32_MIN;
                else
                    number = static_cast<int32_t>(static_cast<uint32_t>(v.payload()));
            }
            archive.serialize32(&number);
            if (reading) {
                // INT32_MIN counts as missing for both kinds, INT32_MAX only for a maximum; as a
                // minimum it is taken as a real limit.
                const bool missing = number == INT32_MIN || (isMaximum && number == INT32_MAX);
                *limits[i] = missing ? ScalarValue() : ScalarValue::fromSigned(number, ScalarValue::kS32);
            }
        }
    }
    if (version >= kZinV327) {
        flag = hidden;
        archive.serialize8(&flag);
        hidden = flag != 0;
    }
    if (version >= kZinV330) {
        flag = floatingPoint;
        archive.serialize8(&flag);
        floatingPoint = flag != 0;
    }
    if (version >= kZinV332) {
        archive.serialize16(&elementPadding_);
        flag = staticLayout;
        archive.serialize8(&flag);
        staticLayout = flag != 0;
        flag = discrete;
        archive.serialize8(&flag);
        discrete = flag != 0;
        archive.serialize16(&bitShift);
        // The endian mode takes one byte in the record, so it goes through a copy of that width.
        uint8_t mode = static_cast<uint8_t>(endianMode);
        archive.serialize8(&mode);
        endianMode = mode;
    } else if (!reading && discrete) {
        archive.warn(u"DISCRETE specifier not supported in ZIN verions < 3.32.");
    }
}

} // namespace zarncom
