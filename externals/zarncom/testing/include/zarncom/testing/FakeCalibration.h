#pragma once
// A calibration held in memory for tests: bytes by address (extension 0), a
// change counter, and counts of the reads and writes it served.

#include <cstdint>
#include <map>
#include <tuple>

#include "zarncom/definition/ICalibration.h"

namespace zarncom::testing {

class FakeCalibration : public ICalibration {
public:
    bool readRaw(const DataRef& ref, EcuRaw& out, bool notify) override;
    bool readItem(const DataRef& ref, EcuRaw& out, uint8_t& state) override;
    bool writeMasked(const DataRef& ref, const EcuRaw& value, const EcuRaw& mask, uint8_t mode) override;
    int32_t changeCounter() const override { return counter_; }

    // Log-map cells and target values by (log map, row, column); every cell can be held.
    bool logMapCell(LogMap& map, uint32_t row, uint32_t column, float& x, float& y, uint8_t* state) override;
    bool logMapTargetValue(LogMap& map, uint32_t row, uint32_t column, ScalarValue& value) override;
    bool setLogMapCell(LogMap& map, uint32_t row, uint32_t column, float x, float y, uint8_t state) override;
    bool setLogMapTargetValue(LogMap& map, uint32_t row, uint32_t column, const ScalarValue& value) override;

    // Stores the low count bytes of value from address on, first byte lowest.
    void setBytes(uint32_t address, uint64_t value, uint32_t count);
    uint8_t byteAt(uint32_t address) const;
    void touch() noexcept { ++counter_; }

    int reads = 0;
    int quietReads = 0;
    int writes = 0;

private:
    struct Cell {
        float x = 0;
        float y = 0;
        uint8_t state = 0;
        ScalarValue target;
        bool hasTarget = false;
    };
    using CellKey = std::tuple<const LogMap*, uint32_t, uint32_t>;
    std::map<CellKey, Cell> cells_;
    std::map<uint32_t, uint8_t> bytes_;
    int32_t counter_ = 0;
};

} // namespace zarncom::testing
