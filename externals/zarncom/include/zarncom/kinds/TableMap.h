#pragma once
// zarncom::Table and zarncom::Map: typed ECU value arrays along one axis (X)
// or two (X and Y). A table may serve as another axis's breakpoint table; a
// lookup through it then runs inverted, from value to position.

#include <cstdint>
#include <memory>

#include "zarncom/comtype/ComType.h"
#include "zarncom/kinds/Axis.h"

namespace zarncom {

class Table : public ComType {
public:
    explicit Table(Zin* definition = nullptr, const zarn::String& name = {}, const DataRef& ref = {});
    Table(const Table&) = default;

    std::unique_ptr<MetaObject> clone() const override { return std::make_unique<Table>(*this); }
    void accept(zarn::Visitor& visitor) override;
    Table* asTable() override { return this; }
    int32_t kindCode() const override { return 9; }
    uint32_t axisCount(ICalibration*) override { return 1; }
    Axis* axisObject(uint32_t i) override { return i == 0 ? &xAxis : nullptr; }
    uint32_t getDependencyCount() override { return xAxis.getDependencyCount() + 3; }
    MetaObject* getDependency(uint32_t i, ICalibration* cal = nullptr) override;
    void setDefinition(Zin* definition) override;
    int32_t renumberReference(int32_t from, int32_t to) override;
    void resolveAfterLoad() override;
    // An inverted table converts through the object that feeds its axis.
    bool convertsThroughAxisSource(ICalibration* cal) override;
    ComType* axisSource(ICalibration* cal) override;

    // "invert_lookup" when set (text that is no boolean counts as true), else
    // usedAsLookup; the first answer is kept.
    bool isInvertedLookup() const override;
    // Whether a table-driven axis of the definition takes its breakpoints from this table.
    bool usedAsLookup() const;
    // Asks both questions again: objects that look the table up were added.
    void forgetLookupUse() noexcept;

    // ComType record, axis (table form), 16-bit user scalar, record tail.
    void serializeRecord(ZinArchive& archive);
    // The V3.06 record: the legacy ComType record, then the axis.
    void writeRecordV306(ZinArchive& archive);
    // The archive form: the ComType's, then the axis's.
    void serialize(ZinArchive& archive) override;

    Axis xAxis;

private:
    mutable int32_t usedAsLookupCache_ = -1;
    mutable int32_t invertLookupCache_ = -1;
};

class Map : public ComType {
public:
    explicit Map(Zin* definition = nullptr, const zarn::String& name = {}, const DataRef& ref = {});
    Map(const Map&) = default;

    std::unique_ptr<MetaObject> clone() const override { return std::make_unique<Map>(*this); }
    void accept(zarn::Visitor& visitor) override;
    Map* asMap() override { return this; }
    int32_t kindCode() const override { return 10; }
    uint32_t axisCount(ICalibration*) override { return 2; }
    Axis* axisObject(uint32_t i) override { return i == 0 ? &xAxis : i == 1 ? &yAxis : nullptr; }
    uint32_t getDependencyCount() override { return xAxis.getDependencyCount() + yAxis.getDependencyCount() + 3; }
    MetaObject* getDependency(uint32_t i, ICalibration* cal = nullptr) override;
    void setDefinition(Zin* definition) override;
    int32_t renumberReference(int32_t from, int32_t to) override;

    uint16_t mapCode() const noexcept { return mapCode_; }
    // Codes of 128 and above are refused (false).
    bool setMapCode(uint16_t code) noexcept;

    void serializeRecord(ZinArchive& archive);
    // The V3.06 record: the legacy ComType record, both axes, the map words and code.
    void writeRecordV306(ZinArchive& archive);
    void serialize(ZinArchive& archive) override;

    Axis xAxis;
    Axis yAxis;
    uint32_t mapWord1 = 0;
    uint32_t mapWord2 = 0;
    uint32_t mapWord3 = 0;

private:
    uint16_t mapCode_ = 0;
};

} // namespace zarncom
