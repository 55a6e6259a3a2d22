#pragma once
// The M800 data sets of one CAN port: the raw sources of a set's rows, the
// scaled row channels on top of them, the bit channels of the error and
// status words and, in Set 1, the auxiliary output duty channels. Scalers
// and bit masks are shared by every port and left in the setup on removal.

#include "zarn/base/RCPtr.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class SetupItem;
class SetupModel;

namespace can {

// One MoTeC value format: the scaler item that M800 rows of this scale share,
// found in the setup by its name.
struct MotecValueFormat {
    double scale = 1;
    // Which part of the received word the rows read (0 whole, 9 upper, 1 lower byte).
    uint8_t selector = 0;
    std::string name;
    zarn::RCPtr<SetupItem> item;

    // Named defaultName(scale) when no name is given.
    MotecValueFormat(double scale, uint8_t selector, std::string name = {});
    // "Motec x" and the scale with six decimals, in the C locale whatever
    // the process's: stored scalers are found by these names.
    static std::string defaultName(double scale);
};

// The formats the M800 data sets use, in the order of the table, and the
// setup's device item they live under.
struct MotecDataSets {
    enum Format : std::size_t {
        kUnit,
        kTenth,
        kHundredth,
        kThousandth,
        kPercent256,
        kHalf,
        kDouble,
        kUpperByte,
        kLowerByte,
        kFormatCount
    };

    explicit MotecDataSets(SetupModel& setup);

    zarn::RCPtr<SetupItem> device;
    std::array<MotecValueFormat, kFormatCount> formats;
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
        MotecValueFormat* scaler;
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
    zarn::RCPtr<SetupItem> scalerItem(MotecValueFormat& scaler);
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
    MotecDataSets sets_;
    int port_ = 0;
    std::vector<Row> set1_, set3_;
    std::array<zarn::RCPtr<SetupItem>, 16> bitmasks_;
};

} // namespace can
