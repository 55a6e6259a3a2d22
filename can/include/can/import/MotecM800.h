#pragma once
// The M800 data sets of one CAN port: the raw sources of a set's rows, the
// scaled row channels on top of them, the bit channels of the error and
// status words and, in Set 1, the auxiliary output duty channels. Scalers
// and bit masks are shared by every port and left in the setup on removal.

#include "zarn/base/RCPtr.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class SetupItem;
class SetupModel;

namespace can {

struct MotecM800Scaler {
    double multiplier = 1;
    uint8_t gain = 0;
    std::string name;
    zarn::RCPtr<SetupItem> item;

    // Named "Motec x" with the multiplier when no name is given.
    MotecM800Scaler(double multiplier, uint8_t gain, std::string name = {});
};

class MotecM800 {
public:
    explicit MotecM800(SetupModel& setup);
    MotecM800(const MotecM800&) = delete;
    MotecM800& operator=(const MotecM800&) = delete;

    int port() const noexcept { return port_; }
    void setPort(int port) noexcept { port_ = port; }

    // The data set stored for the port, 0 without one.
    int dataSet() const;
    // The base identifier of the port's raw sources, 256 without any.
    int baseId() const;
    // Replaces the port's items by those of Set 1 or Set 3; 0 only removes.
    // An unknown set, an identifier that is not a standard 11-bit one, or an
    // item of another owner under a name the set makes is refused before
    // anything changes.
    void setDataSet(int dataSet, int baseId);
    void removeDataSet();
    // Re-addresses the port's raw sources; channels are not touched.
    void setBaseId(int baseId);

    // The stored code of an 11-bit identifier: shifted left by 5, bytes swapped.
    static uint16_t baseIdCode(int baseId);

private:
    struct Row {
        std::string name;
        MotecM800Scaler* scaler;
    };
    struct Made {
        std::vector<zarn::RCPtr<SetupItem>> sources;
        std::vector<zarn::RCPtr<SetupItem>> channels;
        zarn::RCPtr<SetupItem> channel(const std::string& rowName) const;
        zarn::RCPtr<SetupItem> source(const std::string& rowName) const;
        const std::vector<Row>* rows = nullptr;
    };

    std::string suffix() const;
    std::vector<zarn::RCPtr<SetupItem>> portSources() const;
    // The port's raw sources and the channels whose input chain ends at one.
    void portItems(std::vector<zarn::RCPtr<SetupItem>>& sources, std::vector<zarn::RCPtr<SetupItem>>& channels) const;
    void checkNames(const std::vector<Row>& rows) const;
    zarn::RCPtr<SetupItem> scalerItem(MotecM800Scaler& scaler);
    zarn::RCPtr<SetupItem> bitmaskItem(int bit);
    zarn::RCPtr<SetupItem> appendChannel(const std::string& name, const zarn::RCPtr<SetupItem>& input,
                                         const zarn::RCPtr<SetupItem>& conversion);
    void addBitOutputs(const Made& made, const std::string& word, const char* prefix,
                       const std::vector<int>& groups);
    void addDiagOutputs(const Made& made, int dataSet);
    void addStatusOutputs(const Made& made, int dataSet);
    void addAuxDutyOutputs(const Made& made);
    static void checkBaseId(int baseId);

    SetupModel& setup_;
    zarn::RCPtr<SetupItem> deviceItem_;
    int port_ = 0;
    MotecM800Scaler unit_, tenth_, hundredth_, thousandth_, percent256_, half_, double_, upperByte_, lowerByte_;
    std::vector<Row> set1_, set3_;
    std::array<zarn::RCPtr<SetupItem>, 16> bitmasks_;
};

} // namespace can
