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
#include <vector>

namespace gaugetest {

inline constexpr uint16_t kUnknownCode = 99;
inline constexpr uint16_t kPageIdVid = 1029;

// Page 1's gauge items, in order: "Wide" (300, 10, 40 x 20), "Huge" (5, 5,
// 400 x 20), "Bare" (no position, no size), a code-10 item, an item without
// a code, "Tacho" (20, 30, 60 x 40, input "RPM", a format text and a child
// group item). Page 0 holds "Shared" (10, 10, 30 x 30).
zarn::String writeGaugeSetup(const zarn::test::TempDir& dir, const char* name = "gauges.zvs");

// Groups. Page 2, in store order: "A" (10, 10, 20 x 20), group "G", "B" (50,
// 50, 20 x 20) in G, group "H" in G, "C" (100, 60, 30 x 30) in H, "D" (200,
// 100, 40 x 40), then a code-10 item. Page 3, hand-made damage: group "L"
// whose link names itself and "M" (5, 5, 10 x 10) in L; groups "Q1" and "Q2"
// sharing one UUID, Q2 linked to it; group "K1" and group "K2" in K1 with "J"
// (60, 60, 10 x 10) in K2; group "N" with the null UUID and "P" (150, 150,
// 10 x 10) linked to it.
zarn::String writeGroupSetup(const zarn::test::TempDir& dir, const char* name = "groups.zvs");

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

// The same fixture over the group setup.
class GaugeGroupSetupTest : public GaugeSetupTest {
protected:
    void SetUp() override;
    // The loaded gauge of that name anywhere in the page's tree.
    Gauge& named(GaugeModel& model, const char* name);
};

std::string u8(const zarn::String& text);
// The names of the page's top-level gauges, in depth order.
std::vector<std::string> topLevelNames(const GaugeModel& model);

} // namespace gaugetest
