// FunctionTable: lookups through the breakpoints, the ZIN records and the
// data-store form.

#include "zarncom/values/FunctionTable.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>

#include <opalite5/Identifiers.h>

#include "StoreItems.h"
#include "zarn/base/Exception.h"
#include "zarn/io/ArchiveException.h"
#include "zarncom/archive/ZinArchive.h"

namespace zarncom {

namespace {

bool hasValue(const ScalarValue& value) noexcept { return value.code() != ScalarValue::kEmpty; }

} // namespace

double stepFraction(double fraction) noexcept { return fraction > 0.5 ? 1.0 : 0.0; }

FunctionTable::FunctionTable(uint32_t count, const int32_t* raws, const float* reals)
{
    if (count == 0)
        return;
    lowRaw_ = ScalarValue::fromSigned(raws[0], ScalarValue::kS32);
    highRaw_ = ScalarValue::fromSigned(raws[1], ScalarValue::kS32);
    lowReal_ = ScalarValue::fromDouble(reals[0]);
    highReal_ = ScalarValue::fromDouble(reals[1]);
    breakpoints_.reserve(count);
    for (uint32_t i = 2; i < count + 2; ++i)
        breakpoints_.push_back({ScalarValue::fromSigned(raws[i], ScalarValue::kS32), ScalarValue::fromFloat(reals[i])});
}

ScalarValue FunctionTable::outside(const ScalarValue& fallback) const noexcept
{
    if (!errorText_.empty())
        return ScalarValue();
    if (hasValue(errorValue_))
        return errorValue_;
    return fallback;
}

namespace {

// Whether fractionOf and interpolate take two ends in doubles: one is
// floating, or neither is wider than 32 bits.
bool tableDoublePair(const ScalarValue& a, const ScalarValue& b) noexcept
{
    return a.isFloating() || b.isFloating() ||
           (ScalarValue::sizeOfType(a.code()) <= 4 && ScalarValue::sizeOfType(b.code()) <= 4);
}

} // namespace

ScalarValue FunctionTable::between(size_t index, const ScalarValue& raw) const noexcept
{
    const Breakpoint& start = breakpoints_[index - 1];
    const Breakpoint& end = breakpoints_[index];
    // fractionOf and interpolate as they come out in doubles, without their
    // kind dispatch, where no end is scaled down and the raws differ.
    if (interpolate_ && tableDoublePair(start.raw, end.raw) && tableDoublePair(start.real, end.real)) {
        const double low = start.raw.toDouble();
        const double high = end.raw.toDouble();
        const double from = start.real.toDouble();
        const double to = end.real.toDouble();
        if (!(high > 1e24) && high != low && !(to > 1e24)) {
            const double real = from + (to - from) * ((raw.toDouble() - low) / (high - low));
            // A NaN's sign depends on the order the compiler gave the
            // operands: the steps below make it as they always did.
            if (!std::isnan(real))
                return ScalarValue::fromDouble(real);
        }
    }
    double fraction = ScalarValue::fractionOf(raw, start.raw, end.raw);
    if (!interpolate_)
        fraction = stepFraction(fraction);
    return start.real.interpolate(end.real, fraction);
}

ScalarValue FunctionTable::lookup(const ScalarValue& raw) const noexcept
{
    if (breakpoints_.empty())
        return outside(highReal_);
    const Breakpoint& first = breakpoints_.front();
    if (raw.equals(first.raw))
        return first.real;
    // A falling table is searched with every comparison turned round.
    const bool falling = breakpoints_.back().raw.lessThan(first.raw);
    if (falling ? raw.greaterThan(first.raw) : raw.lessThan(first.raw))
        return outside(first.real);
    for (size_t i = 1; i < breakpoints_.size(); ++i) {
        const ScalarValue& at = breakpoints_[i].raw;
        if (falling ? at.lessOrEqual(raw) : at.greaterOrEqual(raw))
            return between(i, raw);
    }
    return outside(breakpoints_.back().real);
}

namespace {

// The raw as lookup's integer comparisons see it, when it is an integer that
// int64 holds with the same order and equality: signed kinds, and unsigned
// ones (bool among them) below 2^63.
std::optional<int64_t> integerKey(const ScalarValue& raw) noexcept
{
    const uint32_t code = raw.code();
    const uint32_t size = code & ScalarValue::kSizeBits;
    const bool integer = (code & ~(ScalarValue::kSignedBit | ScalarValue::kSizeBits)) == 0 && size != 0 &&
                         (size <= 4 || size == 8);
    if (!integer && code != ScalarValue::kBool)
        return std::nullopt;
    if (!raw.isSigned() && raw.payload() >= (uint64_t(1) << 63))
        return std::nullopt;
    return static_cast<int64_t>(raw.payload());
}

} // namespace

FunctionTable::Search FunctionTable::prepareSearch() const
{
    Search search;
    if (breakpoints_.empty())
        return search;
    search.falling = breakpoints_.back().raw.lessThan(breakpoints_.front().raw);

    bool doubles = true;
    bool integers = true;
    for (const Breakpoint& point : breakpoints_) {
        if ((point.raw.code() & ScalarValue::kComCodeBit) != 0 || std::isnan(point.raw.toDouble()))
            doubles = false;
        if (!integerKey(point.raw))
            integers = false;
    }
    if (doubles) {
        search.first = breakpoints_.front().raw.toDouble();
        search.bounds.reserve(breakpoints_.size() - 1);
        for (size_t i = 1; i < breakpoints_.size(); ++i) {
            const double at = breakpoints_[i].raw.toDouble();
            search.bounds.push_back(search.bounds.empty() ? at
                                    : search.falling     ? std::min(search.bounds.back(), at)
                                                         : std::max(search.bounds.back(), at));
        }
        search.usable = true;
    }
    if (integers) {
        search.integerFirst = *integerKey(breakpoints_.front().raw);
        search.integerBounds.reserve(breakpoints_.size() - 1);
        for (size_t i = 1; i < breakpoints_.size(); ++i) {
            const int64_t at = *integerKey(breakpoints_[i].raw);
            search.integerBounds.push_back(search.integerBounds.empty() ? at
                                           : search.falling ? std::min(search.integerBounds.back(), at)
                                                            : std::max(search.integerBounds.back(), at));
        }
        search.integersUsable = true;
    }
    return search;
}

ScalarValue FunctionTable::lookup(const ScalarValue& raw, const Search& search) const noexcept
{
    if (raw.code() == ScalarValue::kDouble && search.usable && breakpoints_.size() == search.bounds.size() + 1) {
        const double x = raw.toDouble();
        if (x == search.first)
            return breakpoints_.front().real;
        // No comparison with NaN holds: the linear search ends past the last breakpoint.
        if (std::isnan(x))
            return outside(breakpoints_.back().real);
        if (search.falling ? x > search.first : x < search.first)
            return outside(breakpoints_.front().real);
        const auto& bounds = search.bounds;
        const auto found = search.falling
                               ? std::partition_point(bounds.begin(), bounds.end(), [x](double at) { return at > x; })
                               : std::partition_point(bounds.begin(), bounds.end(), [x](double at) { return at < x; });
        if (found == bounds.end())
            return outside(breakpoints_.back().real);
        return between(size_t(found - bounds.begin()) + 1, raw);
    }
    if (search.integersUsable && breakpoints_.size() == search.integerBounds.size() + 1) {
        if (const std::optional<int64_t> key = integerKey(raw)) {
            const int64_t x = *key;
            if (x == search.integerFirst)
                return breakpoints_.front().real;
            if (search.falling ? x > search.integerFirst : x < search.integerFirst)
                return outside(breakpoints_.front().real);
            const auto& bounds = search.integerBounds;
            const auto found =
                search.falling
                    ? std::partition_point(bounds.begin(), bounds.end(), [x](int64_t at) { return at > x; })
                    : std::partition_point(bounds.begin(), bounds.end(), [x](int64_t at) { return at < x; });
            if (found == bounds.end())
                return outside(breakpoints_.back().real);
            return between(size_t(found - bounds.begin()) + 1, raw);
        }
    }
    return lookup(raw);
}

ScalarValue FunctionTable::map(const ScalarValue& real) const noexcept
{
    if (breakpoints_.empty())
        return ScalarValue::fromSigned(0, ScalarValue::kS32);
    const Breakpoint& first = breakpoints_.front();
    if (breakpoints_.size() == 1 || real.equals(first.real))
        return first.raw;
    auto step = [this](double fraction) { return interpolate_ ? fraction : stepFraction(fraction); };
    for (size_t i = 0; i + 1 < breakpoints_.size(); ++i) {
        const Breakpoint& a = breakpoints_[i];
        const Breakpoint& b = breakpoints_[i + 1];
        if (a.real.equals(b.real))
            continue;
        const double fraction = ScalarValue::fractionOf(real, a.real, b.real);
        if (fraction >= 0.0 && fraction <= 1.0)
            return a.raw.interpolate(b.raw, step(fraction));
    }
    const Breakpoint& last = breakpoints_.back();
    const double fraction = std::clamp(ScalarValue::fractionOf(real, first.real, last.real), 0.0, 1.0);
    return first.raw.interpolate(last.raw, step(fraction));
}

ScalarValue FunctionTable::realMinimum() const noexcept
{
    ScalarValue result = highReal_.lessThan(lowReal_) ? highReal_ : lowReal_;
    for (const Breakpoint& point : breakpoints_)
        if (point.real.lessThan(result))
            result = point.real;
    return result;
}

ScalarValue FunctionTable::realMaximum() const noexcept
{
    ScalarValue result = highReal_.greaterThan(lowReal_) ? highReal_ : lowReal_;
    for (const Breakpoint& point : breakpoints_)
        if (point.real.greaterThan(result))
            result = point.real;
    return result;
}

void FunctionTable::updateEnds() noexcept
{
    if (breakpoints_.empty())
        return;
    lowRaw_ = highRaw_ = breakpoints_.front().raw;
    lowReal_ = highReal_ = breakpoints_.front().real;
    for (const Breakpoint& point : breakpoints_) {
        if (point.raw.lessThan(lowRaw_))
            lowRaw_ = point.raw;
        if (point.raw.greaterThan(highRaw_))
            highRaw_ = point.raw;
        if (point.real.lessThan(lowReal_))
            lowReal_ = point.real;
        if (point.real.greaterThan(highReal_))
            highReal_ = point.real;
    }
}

// --- ZIN records ---

void FunctionTable::serialize(ZinArchive& archive)
{
    const int32_t version = archive.version();
    const bool typed = version >= kZinV330;
    if (typed) {
        if (version >= kZinV332) {
            uint8_t interpolate = interpolate_ ? 1 : 0;
            archive.serialize8(&interpolate);
            interpolate_ = interpolate != 0;
            archive.serializeString(errorText_);
            errorValue_.serializeTyped(archive);
        }
        if (version >= kZinV333) {
            uint8_t isSigned = signed_ ? 1 : 0;
            archive.serialize8(&isSigned);
            signed_ = isSigned != 0;
        }
        lowRaw_.serializeTyped(archive);
        highRaw_.serializeTyped(archive);
        lowReal_.serializeTyped(archive);
        highReal_.serializeTyped(archive);
    } else {
        lowRaw_.serializeAsInt32(archive);
        highRaw_.serializeAsInt32(archive);
        lowReal_.serializeAsDouble(archive);
        highReal_.serializeAsDouble(archive);
    }

    auto transfer = [&](Breakpoint& point) {
        if (typed) {
            point.raw.serializeTyped(archive);
            point.real.serializeTyped(archive);
        } else {
            point.raw.serializeAsInt32(archive);
            point.real.serializeAsDouble(archive);
        }
    };
    if (!archive.isReading()) {
        uint32_t count = zarn::narrow_cast<uint32_t>(breakpoints_.size());
        archive.serialize32(&count);
        for (Breakpoint& point : breakpoints_)
            transfer(point);
        return;
    }
    uint32_t count = 0;
    archive.serialize32(&count);
    // Never make room for more breakpoints than the file can still hold: two
    // typed codes, or an integer and a double, each.
    const uint64_t leastBytes = typed ? 4 : 12;
    archive.requireRoom(count, leastBytes, archive.position() - sizeof count);
    std::vector<Breakpoint> points(count);
    for (Breakpoint& point : points)
        transfer(point);
    breakpoints_ = std::move(points);
}

void FunctionTable::writeLegacy(ZinArchive& archive) const
{
    uint16_t count = zarn::narrow_cast<uint16_t>(breakpoints_.size());
    archive.serialize16(&count);
    auto writeRaw = [&](ScalarValue value) { value.serializeAsInt32(archive); };
    auto writeReal = [&](const ScalarValue& value) {
        uint32_t bits = std::bit_cast<uint32_t>(static_cast<float>(value.toDouble()));
        archive.serialize32(&bits);
    };
    writeRaw(lowRaw_);
    writeRaw(highRaw_);
    for (const Breakpoint& point : breakpoints_)
        writeRaw(point.raw);
    writeReal(lowReal_);
    writeReal(highReal_);
    for (const Breakpoint& point : breakpoints_)
        writeReal(point.real);
}

zarn::RCPtr<FunctionTable> FunctionTable::readLegacy(ZinArchive& archive)
{
    uint16_t count = 0;
    archive.serialize16(&count);
    // The two ends and the breakpoints, a raw and a real of 4 bytes each.
    const size_t values = size_t(count) + 2;
    archive.requireRoom(count, 8, archive.position() - sizeof count);
    std::vector<int32_t> raws(values);
    std::vector<float> reals(values);
    for (int32_t& raw : raws) {
        uint32_t bits = 0;
        archive.serialize32(&bits);
        raw = static_cast<int32_t>(bits);
    }
    for (float& real : reals) {
        uint32_t bits = 0;
        archive.serialize32(&bits);
        real = std::bit_cast<float>(bits);
    }
    return zarn::RCPtr<FunctionTable>(new FunctionTable(count, raws.data(), reals.data()));
}

// --- data store ---

void FunctionTable::save(OP5_ITEM item) const
{
    // Checked before the item changes, so a table that cannot be stored
    // leaves the stored one as it was.
    if (breakpoints_.size() > 0xFFFF)
        zarn::throwNarrowCastError<unsigned short>(static_cast<uint64_t>(breakpoints_.size()));
    const uint8_t interpolate = interpolate_ ? 1 : 0;
    const uint8_t isSigned = signed_ ? 1 : 0;
    OP5_setValue(item, VID_INTERPOLATE, &interpolate, sizeof interpolate);
    OP5_setValue(item, VID_SIGNED, &isSigned, sizeof isSigned);
    writeStoreText(item, VID_FTO_STRING, errorText_);
    if (hasValue(errorValue_)) {
        const double error = errorValue_.toDouble();
        OP5_setValue(item, VID_FTO_DOUBLE, &error, sizeof error);
    } else {
        OP5_deleteValue(item, VID_FTO_DOUBLE);
    }
    OP5_deleteItems(item, TID_FT_IOPAIR);
    if (breakpoints_.empty())
        return;
    const auto count = static_cast<uint32_t>(breakpoints_.size());
    OP5_appendItems(item, TID_FT_IOPAIR, count);
    for (uint32_t i = 0; i < count; ++i) {
        const Breakpoint& point = breakpoints_[i];
        OP5_ITEM pair = OP5_getItem(item, TID_FT_IOPAIR, static_cast<int32_t>(i));
        const double real = point.real.toDouble();
        writeStoreWord(pair, VID_FTI_WORD, point.raw);
        OP5_setValue(pair, VID_FTO_DOUBLE, &real, sizeof real);
        point.raw.writeItem(pair, VID_RAW_DATA_TYPE, VID_RAW_VALUE_64);
    }
}

bool FunctionTable::load(OP5_ITEM item)
{
    uint8_t flag = 0;
    interpolate_ = OP5_getValueSize(item, VID_INTERPOLATE) == 1 && OP5_getValue(item, VID_INTERPOLATE, &flag, 1) == 1
                       ? flag != 0
                       : true;
    flag = 0;
    signed_ = OP5_getValueSize(item, VID_SIGNED) == 1 && OP5_getValue(item, VID_SIGNED, &flag, 1) == 1 && flag != 0;
    errorText_ = readStoreText(item, VID_FTO_STRING);
    double error = 0;
    errorValue_ = readStoreDouble(item, VID_FTO_DOUBLE, error) ? ScalarValue::fromDouble(error) : ScalarValue();

    const uint32_t count = OP5_getItemCount(item, TID_FT_IOPAIR);
    if (count == 0)
        return false;
    std::vector<Breakpoint> points;
    points.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        OP5_ITEM pair = OP5_getItem(item, TID_FT_IOPAIR, static_cast<int32_t>(i));
        Breakpoint point{ScalarValue(0, ScalarValue::kU16), ScalarValue::fromDouble(0.0)};
        readStoreWord(pair, VID_FTI_WORD, point.raw);
        double value = 0;
        if (readStoreDouble(pair, VID_FTI_DOUBLE, value))
            point.raw = ScalarValue::fromDouble(value);
        if (readStoreDouble(pair, VID_FTO_DOUBLE, value))
            point.real = ScalarValue::fromDouble(value);
        if (OP5_getValueSize(pair, VID_RAW_DATA_TYPE) == 1 && OP5_getValueSize(pair, VID_RAW_VALUE_64) == 8)
            point.raw = ScalarValue::readItem(pair, VID_RAW_DATA_TYPE, VID_RAW_VALUE_64);
        points.push_back(point);
    }
    std::stable_sort(points.begin(), points.end(),
                     [](const Breakpoint& a, const Breakpoint& b) { return sortsBefore(a.raw, b.raw); });
    breakpoints_ = std::move(points);
    updateEnds();
    return true;
}

} // namespace zarncom
