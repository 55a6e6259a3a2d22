#pragma once
// A real setup for gauge tests: written with raw store calls, opened as a
// document with an undo history. Display type 2 (320 x 240); page 0 ("All Screens") and
// page 1 hold gauge items of a kind no gauge knows (code 99), so every one
// loads as an unknown gauge.

#include <screens/gauges/GaugeModel.h>

#include <setup/document/SetupModel.h>

#include "zarn/command/CommandHistory.h"
#include "zarn/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace gaugetest {

inline constexpr uint16_t kUnknownCode = 99;
inline constexpr uint16_t kPageIdVid = 1029;

// Page 1's gauge items, in order: "Wide" (300, 10, 40 x 20), "Huge" (5, 5,
// 400 x 20), "Bare" (no position, no size), a code-10 item, an item without
// a code, "Tacho" (20, 30, 60 x 40, input "RPM", a format text and a child
// group item). Page 0 holds "Shared" (10, 10, 30 x 30).
zarn::String writeGaugeSetup(const zarn::test::TempDir& dir, const char* name = "gauges.zvs");

class GaugeSetupTest : public zarn::test::TempDirTest {
protected:
    GaugeSetupTest() : TempDirTest("screens-gauges") {}

    void SetUp() override;
    void TearDown() override;

    zarn::RCPtr<SetupItem> pageItem(uint16_t id) const;
    // A loaded model of the page.
    std::unique_ptr<GaugeModel> loadPage(uint16_t id);
    Gauge& gaugeNamed(GaugeModel& model, const char* name);
    zarn::String lastStepText() const;

    zarn::String path;
    zarn::CommandHistory history;
    std::shared_ptr<SetupModel> setup;
};

std::string u8(const zarn::String& text);

} // namespace gaugetest
