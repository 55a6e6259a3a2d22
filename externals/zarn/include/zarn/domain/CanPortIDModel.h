#pragma once
// The list of CAN ports offered in port pickers: one column of port names.

#include <cstdint>
#include <functional>
#include <vector>

#include "zarn/domain/CanPortID.h"
#include "zarn/model/VectorModel.h"

namespace zarn {

struct CanPortIDTraits : ModelTraits<CanPortID> {
    CanPortIDTraits();
};

// What the CAN adapter libraries offer at this moment. The core lists no
// hardware itself: platform/canports installs the lister that asks them.
struct CanPortListing {
    struct Channel {
        // The PCAN channel handle, the Kvaser channel number or the adapter's
        // device index.
        int number = 0;
        String name;
        // Kvaser only: the card type is the virtual one.
        bool virtualChannel = false;
    };
    std::vector<Channel> pcan;
    std::vector<Channel> kvaser;
    std::vector<Channel> shiftec;
};
using CanPortLister = std::function<CanPortListing()>;

// Replaces the process-wide lister (empty: no adapter is listed). Any thread.
void setCanPortLister(CanPortLister lister);

class CanPortIDModel : public VectorModel<CanPortID, CanPortIDTraits> {
public:
    // Row of the first port whose role text matches, in column 0.
    ModelIndex findRow(const String& text, int role, bool caseSensitive) const override;

    // Rebuilds the rows from the adapters present now: PCAN channels (type
    // 6), Kvaser channels (11), Shiftec adapters (8), then "CAN over UDP"
    // (12), which is always there. Blocks until the libraries have answered;
    // call it on the thread of the model's views.
    void refresh();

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
