/*
 * Builds a setup file with four bars, saves it and loads it back, so the tests work on gauges read
 * from a file and not on hand-made objects. SetUp() appends the bars to page 1 in a fixed order,
 * and bar() relies on that order to find them again; square() and triangle() narrow what bar()
 * returns. Edits made after SetUp() go to the history it attaches.
 */
#include "BarGaugeTestSetup.h"

#include "SetupFileBuilder.h"

#include <screens/gauges/GaugeFactory.h>

#include <opalite5/Identifiers.h>

#include <stdexcept>

namespace bartest {

namespace {

OP5_ITEM barTestGauge(setuptest::FileBuilder& f, OP5_ITEM page, const char* name, uint16_t code, int x, int y,
                      int width, int height)
{
    OP5_ITEM gauge = f.append(page, TID_GAUGE, name);
    f.set<uint16_t>(gauge, VID_GAUGE, code);
    // Position and size are stored in 16 bits, so they must lie within 0..65535.
    f.set<uint16_t>(gauge, VID_POSX, static_cast<uint16_t>(x));
    f.set<uint16_t>(gauge, VID_POSY, static_cast<uint16_t>(y));
    f.set<uint16_t>(gauge, VID_SIZEX, static_cast<uint16_t>(width));
    f.set<uint16_t>(gauge, VID_SIZEY, static_cast<uint16_t>(height));
    return gauge;
}

void barTestRange(setuptest::FileBuilder& f, OP5_ITEM gauge, double start, double end, double segment)
{
    f.set<double>(gauge, VID_MIN, start);
    f.set<double>(gauge, VID_MAX, end);
    f.set<double>(gauge, VID_GRATICULE_SIZE, segment);
}

} // namespace

void BarSetupTest::SetUp()
{
    setuptest::FileBuilder f;
    f.set<uint16_t>(f.setupItem, VID_DISPLAY_TYPE, 2);
    f.set<uint32_t>(f.setupItem, 10057, 1);
    f.output("RPM");
    f.append(f.setupItem, TID_LAP_TIME_SSR, "lt");
    f.output("Lap");
    f.link("Lap", 65, "lt");

    OP5_ITEM all = f.append(f.setupItem, TID_SCREEN_PAGES, nullptr);
    f.set<uint16_t>(all, gaugetest::kPageIdVid, 0);

    OP5_ITEM page1 = f.append(f.setupItem, TID_SCREEN_PAGES, nullptr);
    f.set<uint16_t>(page1, gaugetest::kPageIdVid, 1);
    // Colours are packed with red in the lowest byte: 10, 20, 30 becomes 0x1E140A.
    f.set<uint32_t>(page1, VID_LINE_RGB, 10 | 20 << 8 | 30 << 16);
    f.set<uint32_t>(page1, VID_BK_RGB, 1 | 2 << 8 | 3 << 16);
    f.set<uint32_t>(page1, VID_FILL_RGB, 200 | 100 << 8 | 50 << 16);

    OP5_ITEM vt = barTestGauge(f, page1, "VT", 1, 10, 10, 40, 100);
    barTestRange(f, vt, 0, 100, 20);
    f.set<uint32_t>(vt, VID_LINE_RGB, 0x333333);
    f.set<uint32_t>(vt, VID_BK_RGB, 0x202020);
    f.set<uint32_t>(vt, VID_FILL_RGB, 0x33DD33);
    f.link(vt, Gauge::kInputRid, "RPM");

    OP5_ITEM vs = barTestGauge(f, page1, "VS", 3, 60, 10, 40, 100);
    barTestRange(f, vs, 0, 100, 20);
    f.set<uint8_t>(vs, VID_BOOL, 1);
    f.set<uint16_t>(vs, VID_RADIUS, 5);
    f.set<uint8_t>(vs, VID_SQUARE_TACHO, 1);

    // HS comes before HT although its code is higher; bar() counts on this order of appending.
    OP5_ITEM hs = barTestGauge(f, page1, "HS", 4, 110, 10, 100, 40);
    barTestRange(f, hs, 0, 100, 0);

    OP5_ITEM ht = barTestGauge(f, page1, "HT", 2, 110, 60, 100, 40);
    barTestRange(f, ht, 0, 100, 20);
    f.link(ht, Gauge::kInputRid, "Lap");

    path = at("bars.zvs");
    // A failed save ends SetUp() here, before a model is made from the file.
    ASSERT_EQ(f.session.saveToFile(path), 0u);
    setup = SetupModel::create(path);
    setup->setUndoHandler(&history);
    page = loadPage(1);
}

BarBaseGauge& BarSetupTest::bar(const char* name)
{
    // Names on an ordinary page follow the input, so the bars go by their order.
    const std::string wanted(name);
    // The index is the order in which SetUp() appended the bars; a name other than the first three
    // gives 3, the place of HT.
    const std::size_t index = wanted == "VT" ? 0 : wanted == "VS" ? 1 : wanted == "HS" ? 2 : 3;
    auto* found = dynamic_cast<BarBaseGauge*>(page->gauge(index));
    // An ASSERT needs a function returning void, so a wrong kind is reported by an exception,
    // which also keeps a null pointer from being dereferenced.
    if (!found)
        throw std::runtime_error(std::string(name) + " is no bar gauge");
    return *found;
}

SquareBarGauge& BarSetupTest::square(const char* name)
{
    auto* found = dynamic_cast<SquareBarGauge*>(&bar(name));
    if (!found)
        throw std::runtime_error(std::string(name) + " is no square bar");
    return *found;
}

TriangleBarGauge& BarSetupTest::triangle(const char* name)
{
    auto* found = dynamic_cast<TriangleBarGauge*>(&bar(name));
    if (!found)
        throw std::runtime_error(std::string(name) + " is no triangular bar");
    return *found;
}

std::shared_ptr<Gauge> BarSetupTest::addNew(GaugeModel& model, uint16_t code, const GaugeRect& rect)
{
    // The item must exist first, as the factory builds the gauge on it; create() then gives the
    // gauge its rectangle.
    const zarn::RCPtr<SetupItem> item = model.pageItem()->insertItem(TID_GAUGE, -1);
    std::shared_ptr<Gauge> gauge = GaugeFactory::createGauge(&model, item, code);
    if (!gauge)
        throw std::runtime_error("no gauge of code " + std::to_string(code));
    gauge->create(rect);
    return gauge;
}

} // namespace bartest
