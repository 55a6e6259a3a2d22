// What a shown gauge's property set does after a write through one of its
// own properties: a property declared to change its own value alone re-reads
// just that value; any other write refreshes the whole set, rebuilding it
// when the gauge now has other properties.

#include "PlainGaugeTestSupport.h"

#include <screens/gauges/GaugeFactory.h>
#include <screens/gauges/MultiProperties.h>
#include <screens/gauges/PropDescriptors.h>
#include <screens/gauges/ShapeGauge.h>
#include <screens/gauges/TextGauge.h>

#include "zarn/domain/EnumNameTables.h"
#include "zarn/property/PropertyWeakProxy.h"
#include "zarn/text/ColourText.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using gaugetest::u8;

// Counts how often each property told its listeners.
class RefreshHeard : public zarn::PropertyListener {
public:
    void propertyChanged(zarn::Property* property) override { ++told[property]; }
    std::map<zarn::Property*, int> told;
};

struct ShownRow {
    std::string key;
    std::string value;
    bool enabled = true;
    friend bool operator==(const ShownRow&, const ShownRow&) = default;
    friend std::ostream& operator<<(std::ostream& out, const ShownRow& row)
    {
        return out << row.key << "=" << row.value << (row.enabled ? "" : " (disabled)");
    }
};

std::vector<ShownRow> shownRows(const MultiProperties& set, const std::string& leaveOut = {})
{
    std::vector<ShownRow> out;
    for (const auto& row : set.flatList().rows())
        if (row->property && u8(row->property->key()) != leaveOut)
            out.push_back({u8(row->property->key()), u8(row->property->valueText()), row->property->isEnabled()});
    return out;
}

std::vector<std::string> shownKeys(const MultiProperties& set)
{
    std::vector<std::string> out;
    for (const auto& row : set.flatList().rows())
        if (row->property)
            out.push_back(u8(row->property->key()));
    return out;
}

class GaugePropertyRefreshTest : public plaingauges::PlainGaugeTest {
protected:
    void TearDown() override
    {
        link_.disconnect();
        PlainGaugeTest::TearDown();
    }
    // Defined afresh and followed, as the property form shows a gauge.
    void show(Gauge& gauge)
    {
        link_.disconnect();
        gauge.properties();
        rebuilt_ = 0;
        link_ = gauge.propertySet().changed.connect([this] { ++rebuilt_; });
    }
    // The shown set's own property under the key, without defining it again.
    static zarn::Property* shown(Gauge& gauge, const std::string& key)
    {
        for (const auto& row : gauge.propertySet().flatList().rows())
            if (row->property && u8(row->property->key()) == key)
                return row->property.get();
        return nullptr;
    }
    static void listen(MultiProperties& set, RefreshHeard& heard)
    {
        for (const auto& row : set.flatList().rows())
            if (row->property)
                row->property->addListener(&heard);
    }
    static void unlisten(MultiProperties& set, RefreshHeard& heard)
    {
        for (const auto& row : set.flatList().rows())
            if (row->property)
                row->property->removeListener(&heard);
    }

    zarn::SignalConnection link_;
    int rebuilt_ = 0;
};

// Every kind, every property declared to change its own value alone: a write
// leaves the set as a fresh definition has it, the other rows as they were.
TEST_F(GaugePropertyRefreshTest, AWriteToAnOwnValueOnlyPropertyChangesNothingElse)
{
    int written = 0;
    for (int code = 0; code < 256; ++code) {
        const GaugeFactory::Row* row = GaugeFactory::findRow(uint16_t(code));
        if (row == nullptr || code == GaugeFactory::kGroupCode || code == GaugeFactory::kNoGaugeCode)
            continue;
        SCOPED_TRACE(std::string(row->classKey));
        const std::shared_ptr<Gauge> gauge = add<Gauge>(uint16_t(code), {10, 10, 60, 40});
        ASSERT_NE(gauge, nullptr);
        std::vector<std::string> flagged;
        for (const auto& own : gauge->properties().flatList().rows())
            if (own->property && own->description && (own->description->flags & kPropInfoOwnValueOnly) != 0)
                flagged.push_back(u8(own->property->key()));
        for (const std::string& key : flagged) {
            SCOPED_TRACE(key);
            show(*gauge);
            zarn::Property* property = shown(*gauge, key);
            ASSERT_NE(property, nullptr);
            const std::vector<ShownRow> others = shownRows(gauge->propertySet(), key);
            const std::string before = u8(property->valueText());
            const char* colour = before == "#102030" ? "#405060" : "#102030";
            property->setValueText(zarn::fromUtf8(colour));
            ASSERT_EQ(u8(property->valueText()), colour);
            ++written;
            EXPECT_EQ(rebuilt_, 0);
            EXPECT_EQ(shown(*gauge, key), property) << "the same property stays";
            EXPECT_EQ(shownRows(gauge->propertySet(), key), others);
            const std::vector<std::string> keys = shownKeys(gauge->propertySet());
            link_.disconnect();
            EXPECT_EQ(shownKeys(gauge->properties()), keys) << "as a fresh definition";
            EXPECT_EQ(shownRows(gauge->propertySet(), key), others) << "as a fresh definition";
        }
    }
    EXPECT_GT(written, 40);
}

// A colour written through the shown set of each kind: that row alone tells
// its listeners and the set stays; undo and redo give the old and the new
// colour. A warning light is square whatever width its item holds, and its
// colour map reads as before: neither makes the write read every row again.
TEST_F(GaugePropertyRefreshTest, AColourWriteRereadsThatRowAloneAndUndoes)
{
    struct Case {
        const char* name;
        uint16_t code;
        const char* other;
    };
    const Case cases[] = {
        {"bar", 1, "gauge/fillColour"},      {"needle", 28, "gauge/left"},      {"warning", 12, "gauge/fillColour"},
        {"shape", 14, "gauge/fillColour"},  {"menu", 31, "gauge/left"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto gauge = add<Gauge>(c.code, {10, 10, 60, 40});
        {
            // An item as a file may hold it: wider than high.
            SetupUndoScope scope(*setup, zarn::String(u"Wide"));
            gauge->item()->setValueT<uint16_t>(VID_SIZEX, 90);
        }
        history.clear();
        show(*gauge);
        RefreshHeard heard;
        listen(gauge->propertySet(), heard);
        zarn::Property* line = shown(*gauge, "gauge/lineColour");
        zarn::Property* other = shown(*gauge, c.other);
        ASSERT_TRUE(line && other);
        const std::string old = u8(line->valueText());
        ASSERT_NE(old, "#102030");
        // Every row read once, as a form shows them.
        const std::vector<ShownRow> read = shownRows(gauge->propertySet());
        ASSERT_FALSE(read.empty());
        const size_t steps = history.entryCount();

        line->setValueText(zarn::String(u"#102030"));
        EXPECT_EQ(history.entryCount(), steps + 1);
        EXPECT_EQ(u8(line->valueText()), "#102030");
        EXPECT_EQ(rebuilt_, 0);
        EXPECT_GE(heard.told[line], 1);
        EXPECT_EQ(heard.told[other], 0) << "the other rows are not read again";
        EXPECT_EQ(shown(*gauge, "gauge/lineColour"), line);

        history.undo();
        EXPECT_EQ(u8(line->valueText()), old);
        EXPECT_EQ(rebuilt_, 0);
        history.redo();
        EXPECT_EQ(u8(line->valueText()), "#102030");
        unlisten(gauge->propertySet(), heard);
    }
}

// A gauge nobody showed yet, then renamed, moved and partly undone: its set,
// first asked for now, is what a fresh load of the item defines, and an edit
// through it is one undo step.
TEST_F(GaugePropertyRefreshTest, ASetFirstAskedForAfterEditsShowsTheGaugeAsItIs)
{
    const auto text = add<TextGauge>(TextGauge::kTypeCode, {10, 10, 80, 30});
    {
        SetupUndoScope scope(*setup, zarn::String(u"Rename"));
        text->setName(zarn::String(u"Lap"));
    }
    {
        SetupUndoScope scope(*setup, zarn::String(u"Move"));
        text->setPosition({40, 50});
    }
    {
        SetupUndoScope scope(*setup, zarn::String(u"Colour"));
        text->setTextColour(zarn::Rgba{0x10, 0x20, 0x30, 255});
    }
    history.undo();
    show(*text);
    const std::vector<ShownRow> rows = shownRows(text->propertySet());
    EXPECT_EQ(rows, shownRows(reloaded<TextGauge>(*text)->properties()));
    const auto value = [&rows](const std::string& key) {
        const auto row = std::find_if(rows.begin(), rows.end(), [&key](const ShownRow& r) { return r.key == key; });
        return row == rows.end() ? std::string("(none)") : row->value;
    };
    EXPECT_EQ(value("gauge/name"), "Lap");
    EXPECT_EQ(value("gauge/left"), std::to_string(text->x().value));
    EXPECT_EQ(value("gauge/top"), std::to_string(text->y().value));

    zarn::Property* colour = shown(*text, "gauge/textColour");
    ASSERT_NE(colour, nullptr);
    const std::string before = u8(colour->valueText());
    const auto steps = history.position();
    colour->setValueText(zarn::String(u"#405060"));
    EXPECT_EQ(history.position(), steps + 1);
    EXPECT_EQ(u8(colour->valueText()), "#405060");
    history.undo();
    EXPECT_EQ(u8(shown(*text, "gauge/textColour")->valueText()), before);
}

// The shape's pick turns its gradient off: a write that changes another row's
// value re-reads that row too.
TEST_F(GaugePropertyRefreshTest, AWriteThatChangesAnotherRowRereadsIt)
{
    const auto shape = add<ShapeGauge>(ShapeGauge::kTypeCode, {10, 10, 60, 40});
    show(*shape);
    zarn::Property* gradient = shown(*shape, "gauge/gradientFillEnable");
    ASSERT_NE(gradient, nullptr);
    gradient->setValueText(zarn::String(u"true"));
    ASSERT_TRUE(shape->hasGradient());
    RefreshHeard heard;
    listen(shape->propertySet(), heard);

    zarn::Property* pick = shown(*shape, "gauge/Shape/shape");
    ASSERT_NE(pick, nullptr);
    pick->setValueText(zarn::String(u"Ellipse"));
    ASSERT_EQ(shape->shape(), ShapeGaugeShape::Ellipse);
    EXPECT_FALSE(shape->hasGradient());
    EXPECT_GE(heard.told[gradient], 1) << "the gradient row shows its new value";
    unlisten(shape->propertySet(), heard);
}

// A colour mode picked through the shown set adds the mode's rows and says
// so; undo takes them away again.
TEST_F(GaugePropertyRefreshTest, AColourModePickRebuildsTheSetWithItsRows)
{
    const auto text = add<TextGauge>(TextGauge::kTypeCode, {10, 10, 80, 30});
    show(*text);
    const std::vector<std::string> normal = shownKeys(text->propertySet());
    ASSERT_EQ(shown(*text, "gauge/colourModeInput"), nullptr);
    zarn::Property* mode = shown(*text, "gauge/colourMode");
    ASSERT_NE(mode, nullptr);
    mode->setValueText(zarn::textColourModeName(zarn::TextColourMode::Logic));
    ASSERT_EQ(text->textColourMode(), zarn::TextColourMode::Logic);
    EXPECT_EQ(rebuilt_, 1);
    EXPECT_NE(shown(*text, "gauge/colourModeInput"), nullptr);
    EXPECT_EQ(shownKeys(text->propertySet()), shownKeys(text->properties()));

    show(*text);
    history.undo();
    EXPECT_EQ(text->textColourMode(), zarn::TextColourMode::Normal);
    EXPECT_EQ(rebuilt_, 1);
    EXPECT_EQ(shownKeys(text->propertySet()), normal);
}

// Asking a shown gauge for its set keeps the properties the form is bound
// to; a set of another shape is rebuilt and announced.
TEST_F(GaugePropertyRefreshTest, AskingAShownGaugeForItsSetKeepsWhatIsShown)
{
    const auto text = add<TextGauge>(TextGauge::kTypeCode, {10, 10, 80, 30});
    show(*text);
    zarn::Property* colour = shown(*text, "gauge/textColour");
    ASSERT_NE(colour, nullptr);
    const zarn::PropertyPtr bound(new zarn::PropertyWeakProxy(colour));

    text->properties();
    EXPECT_EQ(shown(*text, "gauge/textColour"), colour);
    EXPECT_FALSE(bound->isExpired()) << "the form's row still writes the gauge";
    bound->setValueText(zarn::String(u"#405060"));
    EXPECT_EQ(u8(colour->valueText()), "#405060");
    EXPECT_EQ(rebuilt_, 0);

    // Another shape: rebuilt and announced once, and the next ask keeps it.
    {
        SetupUndoScope scope(*setup, zarn::String(u"Logic"));
        text->setTextColourMode(zarn::TextColourMode::Logic);
    }
    EXPECT_EQ(rebuilt_, 1);
    zarn::Property* input = shown(*text, "gauge/colourModeInput");
    ASSERT_NE(input, nullptr);
    text->properties();
    EXPECT_EQ(rebuilt_, 1);
    EXPECT_EQ(shown(*text, "gauge/colourModeInput"), input);
}

} // namespace
