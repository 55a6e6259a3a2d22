#pragma once
// The small ECU definition the calibration_file seeds were written for: three
// regions (one in address space 1) and a log map.

#include <memory>

#include "zarncom/definition/Zin.h"
#include "zarncom/kinds/Region.h"
#include "zarncom/objects/ObjectKinds.h"

namespace fuzz {

inline zarn::RefCountedGuardedPtr<zarncom::Zin> calibrationDefinition()
{
    using namespace zarncom;
    zarn::RefCountedGuardedPtr<Zin> zin(new Zin());
    zin->setEcuName("ECU1");
    zin->setEcuVersion("1.00a");
    const DataRef ranges[] = {DataRef(0x1000, 64, 0), DataRef(0x2000, 16, 1), DataRef(0x3000, 8, 0)};
    int n = 0;
    for (const DataRef& range : ranges) {
        auto region = std::make_unique<Region>(zin.get(), range);
        region->setName(zarn::String(u"Region ") + zarn::String::number(++n));
        zin->regions.append(std::move(region));
    }
    zin->logMaps.append(std::make_unique<LogMap>(zin.get(), u"Lambda log"));
    return zin;
}

} // namespace fuzz
