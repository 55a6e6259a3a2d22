#pragma once
// The machine's loopback network alone, with no address changes: the one
// adapter over which a program's discovery reaches a simulated display, and
// the only network a test may use.

#include <cstdint>
#include <vector>

#include "zarn/net/NetworkAdapterSource.h"

namespace Display::simdisplay {

class SimLoopbackAdapters final : public zarn::NetworkAdapterSource {
public:
    bool getAdapterList(std::vector<zarn::NetworkAdapter>& adapters) override
    {
        adapters = {{0x7F000001u, 0xFF000000u, 0x7FFFFFFFu}};
        return true;
    }
    uint32_t createChangeEvent() override { return 0; }
    uint32_t requestChangeNotification() override { return 0; }
    bool waitForChange(int) override { return false; }
    void resetChangeEvent() override {}
    void cancelChangeRequest() override {}
    void closeChangeEvent() override {}
};

} // namespace Display::simdisplay
