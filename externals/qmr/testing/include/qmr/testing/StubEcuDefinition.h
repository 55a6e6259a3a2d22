#pragma once
// A stand-in for the ECU definition an ECU log's owner gives an stf file:
// named objects with their memory, in list order.

#include <memory>
#include <vector>

#include "qmr/stf/File.h"
#include "zarncom/objects/ObjectKinds.h"

namespace qmr::testing {

struct StubEcuDefinition {
    void add(const zarn::String& name, uint32_t address, uint32_t size, uint16_t extension = 0)
    {
        owned.push_back(std::make_unique<zarncom::EcuRegister>(nullptr, name, zarncom::DataRef(address, size, extension)));
        objects.push_back(owned.back().get());
    }

    std::vector<std::unique_ptr<zarncom::EcuObject>> owned;
    stf::File::EcuObjects objects;
};

} // namespace qmr::testing
