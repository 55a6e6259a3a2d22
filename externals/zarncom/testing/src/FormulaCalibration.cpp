/*
 * Builds a small definition in memory and a calibration over it. The constructor sets the identity
 * and the single region, the add methods append objects to the definition, and calibrate() makes
 * the calibration that setBytes writes through. The definition owns the appended objects; the
 * pointers returned are for setting them up further.
 */
#include "zarncom/testing/FormulaCalibration.h"

#include <memory>
#include <stdexcept>
#include <vector>

#include "zarncom/kinds/Region.h"

namespace zarncom::testing {

namespace {

// The breakpoints come from start and step instead of stored cells: count 3, start 10 and step 5
// give 10, 15, 20. Callers do this before prepare().
void formulaFixedAxis(Axis& axis, uint32_t count, double start, double step)
{
    axis.setKindFlags(Axis::kLegacyFixed);
    axis.setElementCount(count);
    axis.setStart(start);
    axis.setOffset(step);
}

} // namespace

FormulaCalibration::FormulaCalibration() : zin_(new Zin())
{
    zin_->setEcuName("FORMULA");
    zin_->setEcuVersion("1.00");
    auto region = std::make_unique<Region>(zin_.get(), DataRef(kRegionStart, kRegionSize, 0), 0);
    region->setName(u"Region 1");
    zin_->regions.append(std::move(region));
}

Option* FormulaCalibration::addOption(const zarn::String& name, uint32_t address)
{
    Option* option = zin_->options.append(std::make_unique<Option>(zin_.get(), name, DataRef(address, 1, 0)));
    option->prepare();
    return option;
}

Parameter* FormulaCalibration::addParameter(const zarn::String& name, uint32_t address)
{
    Parameter* parameter =
        zin_->parameters.append(std::make_unique<Parameter>(zin_.get(), name, DataRef(address, 1, 0)));
    parameter->prepare();
    return parameter;
}

Table* FormulaCalibration::addTable(const zarn::String& name, uint32_t address, uint32_t count, double start,
                                    double step)
{
    // The 1 in the reference is the size of one cell, not of the table; the number of cells comes
    // from the axis.
    Table* table = zin_->tables.append(std::make_unique<Table>(zin_.get(), name, DataRef(address, 1, 0)));
    formulaFixedAxis(table->xAxis, count, start, step);
    table->prepare();
    return table;
}

Map* FormulaCalibration::addMap(const zarn::String& name, uint32_t address, uint32_t xCount, double xStart,
                                double xStep, uint32_t yCount, double yStart, double yStep)
{
    // With yCount 4 and address 0x1100, the cell at x index 2, y index 1 lies at 0x1100 + 2 * 4 +
    // 1 = 0x1109.
    Map* map = zin_->maps.append(std::make_unique<Map>(zin_.get(), name, DataRef(address, 1, 0)));
    formulaFixedAxis(map->xAxis, xCount, xStart, xStep);
    formulaFixedAxis(map->yAxis, yCount, yStart, yStep);
    map->prepare();
    return map;
}

// A string list is flat: its title first, then name and text in turn. Later constants join the
// list already there, so the title is added once.
void FormulaCalibration::addConstant(const std::string& name, const std::string& text)
{
    for (auto& list : zin_->stringLists) {
        if (!list.empty() && Zin::isSystemConstantsName(list.front())) {
            list.push_back(zarn::fromUtf8(name.c_str()));
            list.push_back(zarn::fromUtf8(text.c_str()));
            return;
        }
    }
    zin_->stringLists.push_back({u"SYSTEM_CONSTANTS", zarn::fromUtf8(name.c_str()), zarn::fromUtf8(text.c_str())});
}

// The text is carried as raw bytes and not parsed here.
void FormulaCalibration::addExtension(const std::string& json, const zarn::String& path)
{
    zin_->packages.push_back(
        std::make_shared<ExtensionFileSource>("", path, std::vector<uint8_t>(json.begin(), json.end())));
}

Calibration& FormulaCalibration::calibrate()
{
    calibration_ = zarn::RefCountedGuardedPtr<Calibration>(new Calibration(zin_));
    return *calibration_;
}

void FormulaCalibration::setBytes(uint32_t address, std::initializer_list<uint8_t> bytes)
{
    // Without a calibration there is nothing to write through, so a wrong call order ends in a
    // clear exception instead of a null access.
    if (!calibration_)
        throw std::logic_error("FormulaCalibration::setBytes before calibrate");
    const std::vector<uint8_t> data(bytes);
    calibration_->beginUpdate();
    // Each byte is a write of its own: {1, 2} at 0x1100 puts 1 at 0x1100 and 2 at 0x1101. The
    // surrounding update makes them one batch.
    for (size_t i = 0; i < data.size(); ++i)
        calibration_->writeBytes(DataRef(address + uint32_t(i), 1, 0), &data[i], 0);
    calibration_->endUpdate();
}

} // namespace zarncom::testing
