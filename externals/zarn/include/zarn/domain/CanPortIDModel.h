#pragma once
// The list of CAN ports offered in port pickers: one column of port names.

#include <cstdint>

#include "zarn/domain/CanPortID.h"
#include "zarn/model/VectorModel.h"

namespace zarn {

struct CanPortIDTraits : ModelTraits<CanPortID> {
    CanPortIDTraits();
};

class CanPortIDModel : public VectorModel<CanPortID, CanPortIDTraits> {
public:
    // Row of the first port whose role text matches, in column 0.
    ModelIndex findRow(const String& text, int role, bool caseSensitive) const override;

private:
    [[maybe_unused]] uint64_t reserved_ = 0;
};

} // namespace zarn
