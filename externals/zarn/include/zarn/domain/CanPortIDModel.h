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

    // Read by the next refresh of the rows: leave out PCAN ISA and dongle
    // channels, and Kvaser virtual channels. Both off after construction.
    bool excludePcanIsa() const noexcept { return excludePcanIsa_; }
    void setExcludePcanIsa(bool exclude) noexcept { excludePcanIsa_ = exclude; }
    bool excludeKvaserVirtual() const noexcept { return excludeKvaserVirtual_; }
    void setExcludeKvaserVirtual(bool exclude) noexcept { excludeKvaserVirtual_ = exclude; }

private:
    bool excludePcanIsa_ = false;
    bool excludeKvaserVirtual_ = false;
};

} // namespace zarn
