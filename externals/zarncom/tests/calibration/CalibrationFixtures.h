#pragma once
// Definitions with a few regions for the calibration tests.

#include <memory>

#include "zarncom/calibration/Calibration.h"
#include "zarncom/definition/Zin.h"
#include "zarncom/kinds/Region.h"

namespace zarncom::test {

struct RegionSpec {
    uint32_t address;
    uint32_t size;
    uint16_t extension = 0;
    int32_t checksumKind = Region::kNoChecksum;
    int32_t kind = 0;
};

inline zarn::RefCountedGuardedPtr<Zin> definitionWith(std::initializer_list<RegionSpec> regions,
                                                      const char* name = "ECU1", const char* version = "1.00a")
{
    zarn::RefCountedGuardedPtr<Zin> zin(new Zin());
    zin->setEcuName(name);
    zin->setEcuVersion(version);
    int n = 0;
    for (const RegionSpec& spec : regions) {
        auto region = std::make_unique<Region>(zin.get(), DataRef(spec.address, spec.size, spec.extension), spec.kind);
        region->checksumKind = spec.checksumKind;
        region->setName(zarn::String(u"Region ") + zarn::String::number(++n));
        zin->regions.append(std::move(region));
    }
    return zin;
}

} // namespace zarncom::test
