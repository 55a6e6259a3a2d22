/*
 * Answers calibration calls from two maps, one of single bytes by address and one of log-map
 * cells, so a test can lay out contents and then see what was asked for. Numbers are split into
 * bytes and put together again lowest byte first. Each change made here advances the change
 * counter, while reads leave it alone.
 */
#include "zarncom/testing/FakeCalibration.h"

namespace zarncom::testing {

// The call is counted before the lookup, so a failed read counts too. One absent byte fails the
// whole read and leaves out as it was. Bytes 0x34, 0x12 from the address on read as 0x1234.
bool FakeCalibration::readRaw(const DataRef& ref, EcuRaw& out, bool notify)
{
    (notify ? reads : quietReads) += 1;
    uint64_t bits = 0;
    const uint32_t count = ref.size < 8 ? ref.size : 8;
    for (uint32_t i = 0; i < count; ++i) {
        const auto found = bytes_.find(ref.address + i);
        if (found == bytes_.end())
            return false;
        bits |= uint64_t(found->second) << (8 * i);
    }
    out = EcuRaw(bits, count);
    return true;
}

bool FakeCalibration::readItem(const DataRef& ref, EcuRaw& out, uint8_t& state)
{
    state = 0;
    return readRaw(ref, out, true);
}

// Set mask bits take the new value and clear ones keep the old: 0xF0 stored, value 0xAB and mask
// 0x0F give 0xFB. A mask of no bytes replaces everything.
bool FakeCalibration::writeMasked(const DataRef& ref, const EcuRaw& value, const EcuRaw& mask, uint8_t)
{
    ++writes;
    for (uint32_t i = 0; i < value.byteCount; ++i) {
        const uint8_t keep = mask.byteCount == 0 ? 0 : static_cast<uint8_t>(~(mask.bits >> (8 * i)));
        const uint8_t old = byteAt(ref.address + i);
        bytes_[ref.address + i] = static_cast<uint8_t>((old & keep) | ((value.bits >> (8 * i)) & ~keep));
    }
    ++counter_;
    return true;
}

void FakeCalibration::setBytes(uint32_t address, uint64_t value, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        bytes_[address + i] = static_cast<uint8_t>(value >> (8 * i));
    ++counter_;
}

// An address never set gives 0 here, where readRaw fails.
uint8_t FakeCalibration::byteAt(uint32_t address) const
{
    const auto found = bytes_.find(address);
    return found != bytes_.end() ? found->second : 0;
}

} // namespace zarncom::testing

namespace zarncom::testing {

bool FakeCalibration::logMapCell(LogMap& map, uint32_t row, uint32_t column, float& x, float& y, uint8_t* state)
{
    const auto it = cells_.find({&map, row, column});
    if (it == cells_.end())
        return false;
    x = it->second.x;
    y = it->second.y;
    if (state != nullptr)
        *state = it->second.state;
    return true;
}

// A cell made by setLogMapCell alone has no target yet, which is reported like an absent cell.
bool FakeCalibration::logMapTargetValue(LogMap& map, uint32_t row, uint32_t column, ScalarValue& value)
{
    const auto it = cells_.find({&map, row, column});
    if (it == cells_.end() || !it->second.hasTarget)
        return false;
    value = it->second.target;
    return true;
}

bool FakeCalibration::setLogMapCell(LogMap& map, uint32_t row, uint32_t column, float x, float y, uint8_t state)
{
    Cell& cell = cells_[{&map, row, column}];
    cell.x = x;
    cell.y = y;
    cell.state = state;
    ++counter_;
    return true;
}

// This may create the cell, and logMapCell then finds it with x, y and state at zero.
bool FakeCalibration::setLogMapTargetValue(LogMap& map, uint32_t row, uint32_t column, const ScalarValue& value)
{
    Cell& cell = cells_[{&map, row, column}];
    cell.target = value;
    cell.hasTarget = true;
    ++counter_;
    return true;
}

} // namespace zarncom::testing
