#pragma once
// A real setup with one bar of each kind on page 1, and an empty page 0
// ("All Screens") for new gauges. Display type 2 (320 x 240).
//
// Page 1 (default line 10,20,30; background 1,2,3; fill 200,100,50), in order:
// "VT" (code 1, 10,10 40x100, 0..100 by 20, input "RPM", colours stored)
// "VS" (code 3, 60,10 40x100, 0..100 by 20, fill from centre, radius 5,
//       square mode, no colours: they come from the page)
// "HS" (code 4, 110,10 100x40, a segment size of 0 stored)
// "HT" (code 2, 110,60 100x40, 0..100 by 20, input "Lap", a lap-time channel)
// Their names follow their inputs once loaded, so tests find them by these
// labels through bar(), square() and triangle().

#include "GaugeTestSetup.h"

#include <screens/gauges/BarGauges.h>

namespace bartest {

class BarSetupTest : public gaugetest::GaugeSetupTest {
protected:
    void SetUp() override;

    BarBaseGauge& bar(const char* name);
    SquareBarGauge& square(const char* name);
    TriangleBarGauge& triangle(const char* name);
    // A new gauge of the code, created in the rectangle on the page's model
    // the way the page adds one.
    std::shared_ptr<Gauge> addNew(GaugeModel& model, uint16_t code, const GaugeRect& rect);
    std::size_t steps() const { return history.entryCount(); }
    template <class T>
    T stored(Gauge& gauge, uint16_t vid, T fallback) const
    {
        T value = fallback;
        gauge.item()->getValueTP<T>(vid, &value);
        return value;
    }

    std::unique_ptr<GaugeModel> page;
};

} // namespace bartest
