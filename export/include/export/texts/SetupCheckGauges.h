#pragma once
// The gauges of a setup against its display: warns about gauges of kinds the
// display cannot show, runs every other gauge's own check, and, on displays
// that may draw vector fonts, warns about text channels shown in both kinds
// of font. Changes nothing but what the gauges' own checks repair.

#include <setup/checks/SetupCheckAlgorithm.h>

#include <memory>
#include <vector>

class Gauge;
class SetupCheckModel;

class ScreenPage;

class SetupCheckGauges final : public SetupCheckAlgorithm {
public:
    explicit SetupCheckGauges(SetupCheckModel& model);

    void run() override;

    // Registers the class as the model's gauges check.
    static void registerCheck();

    void checkPage(ScreenPage& page);
    void reportUnsupported(const std::vector<std::shared_ptr<Gauge>>& gauges);
    void checkCharsets();

private:
    SetupCheckModel& model_;
};
