#pragma once
// The rows of the gauge palette: one sample gauge of every kind the open
// setup's display supports, in the display's order. The samples live in a
// private empty setup of the same display type, so each kind's icon, name
// and help come from the gauge class itself and never touch the user's
// document.

#include <cstdint>
#include <memory>
#include <vector>

#include "zarn/model/DequeModel.h"
#include "zarn/model/ModelTraits.h"

class Gauge;
class ScreenPage;
class SetupModel;

namespace vantic::design {

struct GaugeInfo {
    std::shared_ptr<Gauge> gauge;
    // The kind's setup type code.
    uint16_t typeCode() const;
};

using GaugeInfoPtr = std::shared_ptr<GaugeInfo>;

// One column: the kind's display name, its help text as the tip.
class GaugeListTraits : public zarn::ModelTraits<GaugeInfoPtr> {
public:
    GaugeListTraits();
};

class GaugeListModel : public zarn::DequeModel<GaugeInfoPtr, GaugeListTraits> {
public:
    GaugeListModel();
    ~GaugeListModel() override;

    // Rebuilds the rows for the setup; the same setup again does nothing.
    void setSetup(std::shared_ptr<SetupModel> setup);
    const std::shared_ptr<SetupModel>& setup() const noexcept { return setup_; }
    const std::shared_ptr<SetupModel>& sampleSetup() const noexcept { return sampleSetup_; }
    // The rows for a display type and its list of kinds, in that order:
    // what setSetup does with the setup's display.
    void fillFor(uint16_t displayType, const std::vector<uint16_t>& codes);
    // The type code of the row; 0 outside the rows.
    uint16_t typeCode(int row) const;

private:
    // Adds the row of one kind; a kind that makes no gauge is left out.
    void addGauge(uint16_t code);

    std::shared_ptr<SetupModel> setup_;
    std::shared_ptr<SetupModel> sampleSetup_;
    ScreenPage* samplePage_ = nullptr;
};

} // namespace vantic::design
