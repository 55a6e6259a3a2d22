#pragma once
// A definition with one region at 0x1000 (4096 bytes) and a calibration of
// it, for formulas that read objects: options and parameters of one byte,
// tables and maps of one-byte cells over fixed axes, system constants and
// extension documents.
// Objects and constants are added before calibrate().

#include <initializer_list>
#include <string>
#include <utility>

#include "zarncom/calibration/Calibration.h"
#include "zarncom/comtype/Parameter.h"
#include "zarncom/definition/Zin.h"
#include "zarncom/kinds/TableMap.h"
#include "zarncom/objects/ObjectKinds.h"

namespace zarncom::testing {

class FormulaCalibration {
public:
    static constexpr uint32_t kRegionStart = 0x1000;
    static constexpr uint32_t kRegionSize = 0x1000;

    FormulaCalibration();

    Option* addOption(const zarn::String& name, uint32_t address);
    Parameter* addParameter(const zarn::String& name, uint32_t address);
    // count cells at address over an axis of breakpoints start, start + step, ...
    Table* addTable(const zarn::String& name, uint32_t address, uint32_t count, double start, double step);
    // Cell (x index i, y index j) at address + i * yCount + j.
    Map* addMap(const zarn::String& name, uint32_t address, uint32_t xCount, double xStart, double xStep,
                uint32_t yCount, double yStart, double yStep);
    void addConstant(const std::string& name, const std::string& text);
    // An extension document the definition carries, read before the
    // calibration's own.
    void addExtension(const std::string& json, const zarn::String& path);

    // Makes the calibration; the definition is the calibration's from then on.
    Calibration& calibrate();
    Calibration& calibration() { return *calibration_; }
    Zin& definition() { return *zin_; }
    // One byte each, from address on, in one change batch.
    void setBytes(uint32_t address, std::initializer_list<uint8_t> bytes);

private:
    zarn::RefCountedGuardedPtr<Zin> zin_;
    zarn::RefCountedGuardedPtr<Calibration> calibration_;
};

} // namespace zarncom::testing
