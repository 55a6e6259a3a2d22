/*
 * Checks the gauge that shows an input's value as text: its format, justification, size, preview,
 * special formats, setup checks, properties, undo and drawing. The fixture writes a small setup to
 * a file, opens it as a SetupModel and adds new gauges to page 1. Edits go through the gauge or
 * its properties, and the results are read back from the gauge, its stored item and the undo
 * history. The last tests use a page of the setup's own screen instead, which needs the parts
 * factory installed while the setup lives. They cover placement near the page edge and the
 * reloading of gauges when page 0 changes.
 */
#include "PlainGaugeTestSupport.h"

#include <screens/gauges/ValueGauge.h>

#include <channels/filters/ChannelFilterListModel.h>
#include <opalite/Session.h>
#include <screens/pages/Screen.h>
#include <screens/pages/ScreenPage.h>
#include <screens/pages/ScreenPartsFactory.h>
#include <setup/channels/InputModifierChain.h>
#include <setup/channels/SetupChannel.h>

#include "zarn/property/PropertyError.h"

#include <cmath>
#include <functional>
#include <limits>
#include <utility>

using namespace gaugetest;
using namespace plaingauges;

namespace {

// Appends an item and returns it; the new one is the last of its type, so its index is the count
// of that type less one. A null name leaves VID_NAME unset. The checks are EXPECT because ASSERT
// cannot be used in a function that returns a value.
OP5_ITEM valueGaugeChild(OP5_ITEM parent, uint16_t tid, const char* name)
{
    EXPECT_EQ(OP5_appendItems(parent, tid, 1), 0u);
    OP5_ITEM item = OP5_getItem(parent, tid, static_cast<int32_t>(OP5_getItemCount(parent, tid)) - 1);
    if (name) {
        EXPECT_EQ(OP5_setUtf8(item, VID_NAME, name), 0u);
    }
    return item;
}

// The stored width is the size of T, so callers name the type: a plain literal 1 would be written
// as an int, not as the two bytes of a uint16_t.
template <class T>
void valueGaugeSet(OP5_ITEM item, uint16_t vid, T value)
{
    EXPECT_EQ(OP5_setValue(item, vid, &value, sizeof value), 0u);
}

// A setup of the display type with the outputs "RPM" and "Lap Time" (a lap
// timer's time), page 0 and an empty page 1.
zarn::String writeValueSetup(const zarn::test::TempDir& dir, uint16_t displayType)
{
    Opalite5::LegacySession session;
    OP5_ITEM setupItem = valueGaugeChild(session.root(), 23, nullptr);
    valueGaugeSet<uint16_t>(setupItem, VID_DISPLAY_TYPE, displayType);
    valueGaugeSet<uint32_t>(setupItem, 10057, 1);
    valueGaugeChild(setupItem, TID_OUTPUT, "RPM");
    OP5_ITEM lap = valueGaugeChild(setupItem, TID_LAP_TIME_SSR, "lt");
    OP5_ITEM lapTime = valueGaugeChild(setupItem, TID_OUTPUT, "Lap Time");
    // This reference ties the output "Lap Time" to the lap timer, so both items have to exist
    // first. LapTimeInputNeedsATimeFormat depends on it.
    EXPECT_TRUE(OP5_createReference(lapTime, 65, VID_NAME, lap));
    for (uint16_t id : {uint16_t{0}, uint16_t{1}})
        valueGaugeSet<uint16_t>(valueGaugeChild(setupItem, TID_SCREEN_PAGES, nullptr), kPageIdVid, id);
    const zarn::String file = dir.at("value.zvs");
    EXPECT_EQ(session.saveToFile(file), 0u);
    return file;
}

zarn::GaugeFont valueGaugeFont()
{
    return zarn::GaugeFont(zarn::String(u"DejaVu Sans"), 16);
}

class ValueGaugeTest : public PlainGaugeTest {
protected:
    // Does not call the base SetUp: open prepares setup, history and page by itself.
    void SetUp() override { open(2); }

    // Can be called again within a test to change the display type. The page goes first, then the
    // old setup loses its undo handler and the history is emptied, so no step of the old setup is
    // left to undo in the new one. The handler is attached only after the setup has been created.
    void open(uint16_t displayType)
    {
        page.reset();
        if (setup)
            setup->setUndoHandler(nullptr);
        history.clear();
        path = writeValueSetup(*this, displayType);
        setup = SetupModel::create(path);
        setup->setUndoHandler(&history);
        page = loadPage(1);
    }

    zarn::GuardedPtr<SetupChannel> channel(const char* name)
    {
        // The cast gives a null pointer for a channel that is not a SetupChannel.
        return zarn::GuardedPtr<SetupChannel>(
            dynamic_cast<SetupChannel*>(setup->findChannelAs(zarn::String(name), 0).get()));
    }

    // A new gauge in a readable font, at x 100 (its anchor).
    std::shared_ptr<ValueGauge> addValue()
    {
        auto gauge = add<ValueGauge>(ValueGauge::kTypeCode, {100, 50, 30, 30});
        gauge->setFont(valueGaugeFont());
        return gauge;
    }
};

TEST_F(ValueGaugeTest, FactoryMakesTheKindForCode6)
{
    const GaugeFactory::Row* row = GaugeFactory::findRow(6);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->classKey, "gaugeClass/Value");
    EXPECT_EQ(row->iconBase, "gauge-value");
    const auto gauge = addValue();
    EXPECT_EQ(stored<uint16_t>(*gauge, VID_GAUGE), 6);
    EXPECT_EQ(u8(gauge->classTitle()), "Value");
    EXPECT_EQ(u8(gauge->classTip()), "Displays a dynamic input value in text format");
    EXPECT_EQ(gauge->svgIcon(), "gauge-value.svg");
    EXPECT_EQ(gauge->iconName(zarn::String(u"16")), "gauge-value16.png");
    EXPECT_EQ(u8(gauge->name()), "Value");
}

TEST_F(ValueGaugeTest, NewGaugeShowsTheSampleOfHashRightJustified)
{
    const auto gauge = addValue();
    EXPECT_EQ(u8(gauge->formatText()), "#");
    EXPECT_EQ(gauge->justify(), zarn::GaugeJustify::Right);
    EXPECT_EQ(u8(gauge->displayText()), "0");
    // The defaults are really written to the item, not just assumed by the gauge: the format "#"
    // and the justification, where 2 stands for Right.
    std::string format;
    gauge->item()->getUtf8(VID_FORMAT, format);
    EXPECT_EQ(format, "#");
    EXPECT_EQ(stored<uint8_t>(*gauge, VID_JUSTIFY), 2);
    EXPECT_TRUE(gauge->item()->hasValue(VID_BK_RGB));
}

TEST_F(ValueGaugeTest, FirstUseCentresTheSampleInTheRectangle)
{
    const auto gauge = add<ValueGauge>(ValueGauge::kTypeCode, {100, 50, 30, 30});
    zarn::GaugeFont font = valueGaugeFont();
    // Without a page the default font is empty: the first use takes its size from the rectangle.
    gauge->setFont(font);
    gauge->initNew({100, 50, 60, 40});
    EXPECT_EQ(gauge->textColour(), (ColourRgba{102, 128, 255, 255}));
    EXPECT_EQ(gauge->justify(), zarn::GaugeJustify::Left);
    EXPECT_EQ(gauge->font().size, 28);
    // The margins are halved as integers: a text 21 wide would start at (60 - 21) / 2 + 100 = 119.
    // The font size was 16 before initNew, so 28 shows that it was taken anew.
    const GaugeRect r = gauge->rect();
    EXPECT_GT(r.width, 0);
    EXPECT_EQ(r.x, (60 - r.width) / 2 + 100);
    EXPECT_EQ(r.y, (40 - r.height) / 2 + 50);
    // Left-justified, the gauge stores its left edge; a right-justified one stores its right edge
    // here.
    EXPECT_EQ(stored<uint16_t>(*gauge, VID_POSX), r.x);
}

TEST_F(ValueGaugeTest, WidestTextSizesTheGaugeAndThePreviewKeepsTheSize)
{
    const auto gauge = addValue();
    gauge->setFormat(zarn::String(u"999.9"));
    EXPECT_EQ(u8(gauge->displayText()), "000.0");
    EXPECT_EQ(u8(gauge->text()), "000.0");
    // The size belongs to the widest text the format allows, not to the text shown, so it must
    // stay the same when the preview changes below.
    const GaugeSize widest = gauge->size();
    EXPECT_GT(widest.width, 0);
    EXPECT_EQ(stored<uint16_t>(*gauge, VID_SIZEX), widest.width);

    gauge->setPreviewValue(12.34);
    // The value is padded with zeros to the three places before the point and cut to one after it:
    // 12.34 becomes "012.3".
    EXPECT_EQ(u8(gauge->displayText()), "012.3");
    EXPECT_EQ(gauge->size(), widest);
    // Not a number means no preview, and the sample of zeros returns.
    gauge->setPreviewValue(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(u8(gauge->displayText()), "000.0");
}

// Right-justified: the stored x is the right edge, which stays while the text grows.
TEST_F(ValueGaugeTest, GrowingTextKeepsTheJustificationAnchor)
{
    const auto gauge = addValue();
    const int32_t right = gauge->rect().right();
    EXPECT_EQ(right, 100);
    gauge->setFormat(zarn::String(u"99999"));
    EXPECT_EQ(gauge->rect().right(), right);
    // Five digits need far more than 10 pixels, so with the right edge held at 100 the left edge
    // has to lie below 90.
    EXPECT_LT(gauge->rect().x, 100 - 10);
    EXPECT_EQ(stored<uint16_t>(*gauge, VID_POSX), 100);
}

TEST_F(ValueGaugeTest, LabelTemplateShowsTheInputNameAndTurnsLeftInPlace)
{
    const auto gauge = addValue();
    const GaugeRect before = gauge->rect();
    // Format, justification and position change together, yet must form one undo step. The
    // position has to change as well, since the stored x is the right edge before and the left
    // edge after.
    const std::size_t steps = history.entryCount();
    gauge->setFormat(zarn::String(u"@name"));
    EXPECT_EQ(history.entryCount(), steps + 1);
    // No input is set yet, so there is no name to show.
    EXPECT_EQ(u8(gauge->displayText()), "???");
    EXPECT_EQ(gauge->justify(), zarn::GaugeJustify::Left);
    // The text stays where it was drawn.
    EXPECT_EQ(gauge->rect().x, before.x);

    gauge->setInput(channel("RPM"));
    gauge->refreshText();
    EXPECT_EQ(u8(gauge->displayText()), "RPM");
    EXPECT_EQ(u8(gauge->text()), "RPM");
}

TEST_F(ValueGaugeTest, RefusedFormatChangesNothing)
{
    // The format has to be refused before anything is written, or a step would remain in the
    // history for an edit that failed.
    const auto gauge = addValue();
    const std::size_t steps = history.entryCount();
    EXPECT_THROW(gauge->setFormat(zarn::String(u"9..9x")), zarn::PropertyError);
    EXPECT_EQ(u8(gauge->formatText()), "#");
    EXPECT_EQ(history.entryCount(), steps);
}

TEST_F(ValueGaugeTest, SpecialFormatShowsItsSampleAndSkipsTheInputCheck)
{
    const auto gauge = addValue();
    gauge->setFormat(zarn::String(u"vs"));
    EXPECT_TRUE(gauge->usesSpecialFormat());
    EXPECT_EQ(u8(gauge->displayText()), "Serial number 25xxx");
    SetupCheckModel checks(setup.get());
    // The gauge has no input, which MissingInputIsAWarning shows to be a finding under a plain
    // format; under this special one it is not.
    EXPECT_TRUE(runCheck(*gauge, checks).empty());

    // A stored code that the format does not know is reported.
    gauge->item()->setUtf8(VID_FORMAT, "vq");
    gauge->load();
    SetupCheckModel again(setup.get());
    const auto items = runCheck(*gauge, again);
    // An ASSERT, because the next line reads the first entry. There, rfind from position 0 can
    // match only at the very start, which makes it a test of the prefix.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(u8(items[0]->text()).rfind("Format Text: ", 0), 0u) << u8(items[0]->text());
}

TEST_F(ValueGaugeTest, MissingInputIsAWarning)
{
    // addValue sets no input, and "#" is not a special format, so exactly this one finding is
    // expected.
    const auto gauge = addValue();
    SetupCheckModel checks(setup.get());
    const auto items = runCheck(*gauge, checks);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->level(), Gauge::kCheckWarning);
}

TEST_F(ValueGaugeTest, LapTimeInputNeedsATimeFormat)
{
    const auto gauge = addValue();
    gauge->setInput(channel("Lap Time"));
    // A number format is valid in itself; only together with a lap time does it become an error,
    // and not just a warning.
    gauge->setFormat(zarn::String(u"99.9"));
    SetupCheckModel checks(setup.get());
    const auto items = runCheck(*gauge, checks);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->level(), Gauge::kCheckError);
    EXPECT_EQ(u8(items[0]->text()), "Value gauge input \"Lap Time\" requires a time format (e.g. \"sff\").  For lap "
                                    "timing channels, using an intermediate channel will convert the time to seconds.");

    gauge->setFormat(zarn::String(u"sff"));
    // A fresh model, so that the finding of the first run is not counted again.
    SetupCheckModel again(setup.get());
    EXPECT_TRUE(runCheck(*gauge, again).empty());
}

TEST_F(ValueGaugeTest, ColourInputDropsTheAlarmLimit)
{
    const auto gauge = addValue();
    gauge->setValueColourMode(zarn::ValueColourMode::Limit);
    // Shown to be there first; otherwise its absence after setColourInput would prove nothing.
    ASSERT_TRUE(gauge->item()->hasValue(VID_LIMITER_START));
    gauge->setColourInput(channel("RPM"));
    EXPECT_FALSE(gauge->item()->hasValue(VID_LIMITER_START));
    EXPECT_EQ(gauge->valueColourMode(), zarn::ValueColourMode::Logic);
}

TEST_F(ValueGaugeTest, PropertiesInTheirOrder)
{
    const auto gauge = addValue();
    std::vector<std::string> keys;
    for (const PlainGaugeTest::Row& row : rows(*gauge))
        keys.push_back(row.key);
    // The whole list is compared, so a property that is added, dropped or moved fails here.
    const std::vector<std::string> expected{"gauge/name",          "gauge/input", "gauge/inputFilter", "gauge/inputPreviewValue",
                                            "gauge/left",          "gauge/top",         "gauge/textColour",
                                            "gauge/font",          "gauge/textJustify", "gauge/formatString",
                                            "gauge/specialFormat", "gauge/colourMode"};
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(u8(property(*gauge, "gauge/specialFormat")->valueText()), "None");
    // A format of numbers or of a time is no special format.
    for (const char16_t* format : {u"99.9", u"msff"}) {
        gauge->setFormat(zarn::String(format));
        EXPECT_EQ(u8(property(*gauge, "gauge/specialFormat")->valueText()), "None");
    }
    gauge->setFormat(zarn::String(u"vs"));
    EXPECT_EQ(u8(property(*gauge, "gauge/specialFormat")->valueText()), "Serial Number");
}

TEST_F(ValueGaugeTest, SpecialChoicesFollowTheDisplay)
{
    struct Case {
        uint16_t displayType;
        std::size_t count;
        bool pcbSerial;
        bool network;
    };
    // Types 2 and 3 offer the 13 common choices. Type 22 adds "vg", which makes 14, and type 21
    // adds "vn" and "vnc" as well, which makes 16.
    for (const Case& c : {Case{2, 13, false, false}, Case{3, 13, false, false}, Case{22, 14, true, false},
                         Case{21, 16, true, true}}) {
        SCOPED_TRACE(c.displayType);
        // The choices depend on the display type of the setup, so each case opens a setup of its
        // own.
        open(c.displayType);
        const auto gauge = addValue();
        const auto offered = gauge->specialFormats();
        EXPECT_EQ(offered.size(), c.count);
        auto has = [&](std::u16string_view code) {
            return std::any_of(offered.begin(), offered.end(), [&](const auto& s) { return code == s.code; });
        };
        EXPECT_EQ(has(u"vg"), c.pcbSerial);
        EXPECT_EQ(has(u"vn"), c.network);
        EXPECT_EQ(has(u"vnc"), c.network);
        EXPECT_EQ(std::u16string_view(offered.front().code), u"#");
        EXPECT_EQ(std::u16string_view(offered.back().code), u"@units");
    }
}

TEST_F(ValueGaugeTest, ChoosingASpecialReplacesTheFormatUnlessImporting)
{
    const auto gauge = addValue();
    // The property takes the displayed name "Frame Rate" and stores the format key "va".
    property(*gauge, "gauge/specialFormat")->setValueText(zarn::String(u"Frame Rate"));
    EXPECT_EQ(u8(gauge->formatText()), "va");
    // While the page is importing, setSpecialFormat must leave the format alone, so "va" stays.
    // The flag is taken back at the end of the test.
    page->setImporting(true);
    gauge->setSpecialFormat(zarn::String(u"vs"));
    EXPECT_EQ(u8(gauge->formatText()), "va");
    page->setImporting(false);
}

// A text that is no choice of the list, a format key typed in place of its
// name included, is refused with the list and leaves the format as it was.
TEST_F(ValueGaugeTest, ATypedSpecialThatIsNoChoiceIsRefusedWithTheChoices)
{
    const auto gauge = addValue();
    gauge->setFormat(zarn::String(u"99.9"));
    const std::size_t steps = history.entryCount();
    // A format key, a name in the wrong case and an empty text. The second shows that case counts,
    // since "Serial Number" is accepted at the end.
    for (const char16_t* typed : {u"vs", u"serial number", u""}) {
        SCOPED_TRACE(u8(zarn::String(typed)));
        // Stays empty if nothing is thrown, and then the prefix check fails, so a text accepted by
        // mistake is noticed too.
        std::string message;
        try {
            property(*gauge, "gauge/specialFormat")->setValueText(zarn::String(typed));
        } catch (const zarn::PropertyError& error) {
            message = u8(error.message());
        }
        EXPECT_EQ(message.rfind("\"" + u8(zarn::String(typed)) +
                                    "\" is not accepted: it names none of the choices \"None\", \"Serial Number\",",
                                0),
                  0u)
            << message;
        // The last choice, with the full stop that ends the sentence: the list in the message has
        // to run to its end.
        EXPECT_NE(message.find("\"Channel Units\"."), std::string::npos) << message;
        EXPECT_EQ(u8(gauge->formatText()), "99.9");
        EXPECT_EQ(history.entryCount(), steps);
    }
    property(*gauge, "gauge/specialFormat")->setValueText(zarn::String(u"Serial Number"));
    EXPECT_EQ(u8(gauge->formatText()), "vs");
}

TEST_F(ValueGaugeTest, FormatAndPreviewEditsFollowUndo)
{
    const auto gauge = addValue();
    const std::size_t steps = history.entryCount();
    property(*gauge, "gauge/formatString")->setValueText(zarn::String(u"99.99"));
    EXPECT_EQ(history.entryCount(), steps + 1);
    EXPECT_EQ(u8(gauge->displayText()), "00.00");
    // The same text again is no change and must not add a step.
    property(*gauge, "gauge/formatString")->setValueText(zarn::String(u"99.99"));
    EXPECT_EQ(history.entryCount(), steps + 1);
    history.undo();
    EXPECT_EQ(u8(gauge->formatText()), "#");
    // The undo has to refresh the drawn text as well, not only the stored format.
    EXPECT_EQ(u8(gauge->displayText()), "0");
    history.redo();
    EXPECT_EQ(u8(gauge->formatText()), "99.99");

    // The preview value changes the text shown, here padded to "01.50" by the format "99.99", but
    // the step count stays as it was: it is no undoable edit.
    property(*gauge, "gauge/inputPreviewValue")->setValueText(zarn::String(u"1.5"));
    EXPECT_EQ(u8(gauge->displayText()), "01.50");
    EXPECT_EQ(history.entryCount(), steps + 1);
}

TEST_F(ValueGaugeTest, ValuesSurviveStoreAndLoad)
{
    const auto gauge = addValue();
    gauge->setFormat(zarn::String(u"99.9"));
    gauge->setTextColour(ColourRgba{1, 2, 3, 255});
    // The second gauge must get all of this from the stored values, including the right-justified
    // anchor, without which its rectangle would differ.
    const auto again = reloaded<ValueGauge>(*gauge);
    EXPECT_EQ(u8(again->formatText()), "99.9");
    EXPECT_EQ(again->textColour(), (ColourRgba{1, 2, 3, 255}));
    EXPECT_EQ(again->font(), gauge->font());
    EXPECT_EQ(again->justify(), zarn::GaugeJustify::Right);
    EXPECT_EQ(again->rect(), gauge->rect());
    EXPECT_EQ(u8(again->displayText()), "00.0");
}

TEST_F(ValueGaugeTest, DrawsTheTextAtItsJustification)
{
    const auto gauge = addValue();
    gauge->setFormat(zarn::String(u"999.9"));
    gauge->setTextColour(ColourRgba{255, 255, 0, 255});
    gauge->setPreviewValue(42.5);
    const zarn::raster::AggCanvas drawn = picture(*gauge);
    // Counts the pixels close to yellow; edge pixels blended too far into the background are left
    // out. More than 20 shows that the text was drawn in its colour, not that its shape is right.
    int yellow = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (drawn.pixel(x, y).red > 200 && drawn.pixel(x, y).green > 200 && drawn.pixel(x, y).blue < 100)
                ++yellow;
    EXPECT_GT(yellow, 20);
    EXPECT_TRUE(savePng(drawn, "ValueGauge-preview"));
}

TEST_F(ValueGaugeTest, InputIsChosenByName)
{
    const auto gauge = addValue();
    property(*gauge, "gauge/input")->setValueText(zarn::String(u"RPM"));
    ASSERT_TRUE(gauge->inputChannel());
    // The name is made from the input; without one it is just "Value".
    EXPECT_EQ(u8(gauge->name()), "Value: RPM");
}

// A filter on the input stays out of sight: the gauge names, checks and
// changes the channel the filter reads, and a new input keeps the filter.
TEST_F(ValueGaugeTest, AFilteredInputIsTheChannelTheFilterReads)
{
    const auto gauge = addValue();
    gauge->setInput(channel("RPM"));
    // The filter list works on the gauge's item and its input reference, so the filter ends up
    // between the gauge and the channel.
    ChannelFilter::ListModel filters({gauge->item(), Gauge::kInputRid});
    ASSERT_TRUE(filters.addFilter(TID_AVERAGE).isValid());
    const InputModifierChain chain(gauge->item(), Gauge::kInputRid);
    ASSERT_EQ(chain.filters().size(), 1u);
    // Makes sure that the filter is really in between; if the gauge still read the channel
    // directly, the checks below would pass without testing anything.
    ASSERT_NE(chain.head(), channel("RPM")->item()) << "the gauge reads the filter";
    // The filter was added behind the gauge's back, on its item, so the gauge is loaded again
    // before it is asked.
    gauge->load();
    EXPECT_EQ(gauge->inputChannel().get(), channel("RPM").get());
    EXPECT_EQ(u8(gauge->name()), "Value: RPM");
    EXPECT_EQ(u8(property(*gauge, "gauge/input")->valueText()), "RPM");

    const std::size_t steps = history.entryCount();
    gauge->setInput(channel("Lap Time"));
    // Only the source behind the filter is replaced, in a single step. The chain object made
    // earlier is used again to see it, and it follows the undo too.
    EXPECT_EQ(history.entryCount(), steps + 1);
    EXPECT_EQ(chain.filters().size(), 1u) << "the filter stays";
    EXPECT_EQ(chain.sourceChannel().get(), channel("Lap Time").get());
    EXPECT_EQ(gauge->inputChannel().get(), channel("Lap Time").get());
    history.undo();
    EXPECT_EQ(chain.sourceChannel().get(), channel("RPM").get());

    // A filter that reads nothing is a missing input.
    gauge->setInput({});
    EXPECT_EQ(chain.filters().size(), 1u);
    EXPECT_FALSE(gauge->inputChannel());
    SetupCheckModel checks(setup.get());
    const auto items = runCheck(*gauge, checks);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->level(), Gauge::kCheckWarning);
}

// A gauge added on a page of the setup's own screen, which brings the page's
// default font, so that the new gauge has its width while it is created.
class ValueGaugeOnPageTest : public ValueGaugeTest {
protected:
    void SetUp() override
    {
        // Installed before the base SetUp opens the setup, so that the setup finds this factory
        // from the start.
        setupparts::SetupPartsFactory::install(&factory);
        ValueGaugeTest::SetUp();
    }
    void TearDown() override
    {
        ValueGaugeTest::TearDown();
        // The factory is a member of this class and is destroyed before the base's page and setup.
        // Both are therefore let go here, while the factory is still alive and installed, and only
        // then is it uninstalled.
        page.reset();
        setup.reset();
        setupparts::SetupPartsFactory::install(nullptr);
    }

    std::shared_ptr<ValueGauge> addOnPage(const GaugeRect& rect)
    {
        auto* screen = dynamic_cast<Screen*>(&setup->screen());
        // Thrown because ASSERT cannot be used in a function that returns a value; the exception
        // ends the test as a failure.
        if (!screen)
            throw std::runtime_error("the setup has no screen");
        ScreenPage& screenPage = *screen->page(1);
        // Set before the gauge is created: create needs the font to know the width of the text and
        // so whether it fits on the page.
        screenPage.setDefaultFont(valueGaugeFont());
        // Joins the new item and what create writes to it into one undo step.
        SetupUndoScope scope(*setup, zarn::String(u"Add"));
        const zarn::RCPtr<SetupItem> item = screenPage.item()->insertItem(TID_GAUGE, -1);
        auto gauge = std::dynamic_pointer_cast<ValueGauge>(
            GaugeFactory::createGauge(&screenPage.gaugeModel(), item, ValueGauge::kTypeCode));
        if (!gauge)
            throw std::runtime_error("the factory made another kind");
        gauge->create(rect);
        scope.close();
        return gauge;
    }

    screens::ScreenPartsFactory factory;
};

// A new gauge is right-justified, so the corner it is dropped at is its right
// edge; near the left edge of the page that anchor moves right until the
// whole text fits on the page.
TEST_F(ValueGaugeOnPageTest, NewGaugeNearTheLeftEdgeStaysOnThePage)
{
    struct Case {
        int32_t x;
        bool moves;
    };
    for (const Case c : {Case{0, true}, Case{4, true}, Case{100, false}}) {
        SCOPED_TRACE(c.x);
        const auto gauge = addOnPage({c.x, 4, 60, 40});
        const GaugeRect r = gauge->rect();
        // Needed for the case x = 4 to mean anything: a text no wider than 4 would fit to the left
        // of that anchor and not have to move.
        ASSERT_GT(r.width, 4);
        EXPECT_GE(r.x, 0);
        // With a text 30 wide, the anchors 0 and 4 both move to 30, which puts the left edge at 0.
        // The anchor 100 stays, with the left edge at 70.
        EXPECT_EQ(r.right(), c.moves ? r.width : c.x);
        EXPECT_EQ(stored<uint16_t>(*gauge, VID_POSX), r.right());
    }
}

// Page 0 holds what every page shows: its changes load every value gauge of
// the setup again, a second model's too; a gauge deleted or let go of hears
// them no more, and a model that is gone leaves page 0 alone.
TEST_F(ValueGaugeOnPageTest, PageZerosChangesLoadTheValueGaugesThatStillFollowIt)
{
    const auto first = addOnPage({100, 4, 60, 40});
    const auto second = addOnPage({120, 50, 60, 40});
    const auto deleted = addOnPage({140, 100, 60, 40});
    auto& screen = dynamic_cast<Screen&>(setup->screen());
    screen.page(1)->gaugeModel().deleteGauge(*deleted);
    std::unique_ptr<GaugeModel> otherModel = loadPage(1);
    // Two, because the deleted gauge is gone from the setup and the second model finds only the
    // others.
    ASSERT_EQ(otherModel->size(), 2u);
    // A shared pointer of its own, so that the gauge outlives its model when that is reset further
    // down.
    const std::shared_ptr<Gauge> otherCopy = otherModel->gauge(0)->shared_from_this();
    const zarn::RCPtr<SetupItem> pageZero = setup->screenPageItem(0);
    ASSERT_TRUE(pageZero);
    const auto touchPageZero = [&](const char* name) {
        SetupUndoScope scope(*setup, zarn::String(u"Page 0"));
        pageZero->setUtf8(VID_NAME, name);
    };
    // Written past the document, so only a load shows them.
    const auto storeX = [](const Gauge& gauge, uint16_t x) {
        valueGaugeSet<uint16_t>(gauge.item()->storeItem(), VID_POSX, x);
    };

    storeX(*first, 140);
    storeX(*second, 150);
    // The new name does not concern the gauges; any change to page 0 makes them load. The copy in
    // the second model reads the same item as the first gauge and so shows 140 too.
    touchPageZero("one");
    EXPECT_EQ(first->x().value, 140);
    EXPECT_EQ(second->x().value, 150);
    EXPECT_EQ(otherCopy->x().value, 140);

    // The copy is still alive but no longer belongs to a model. It must miss the next change and
    // keep 140, while the first gauge goes on to 141.
    otherModel.reset();
    EXPECT_EQ(otherCopy->model(), nullptr);
    storeX(*first, 141);
    touchPageZero("two");
    EXPECT_EQ(first->x().value, 141);
    EXPECT_EQ(otherCopy->x().value, 140);
}

// A step's changes of page 0 go out together after it: every value gauge
// reads the step's end state, and what a listener changes on page 0 while
// they go out reaches the gauges in the next batch of notices.
TEST_F(ValueGaugeOnPageTest, APageZeroChangeMadeWhileAStepsNoticesGoOutLoadsTheGaugesAgain)
{
    const auto gauge = addOnPage({100, 4, 60, 40});
    const zarn::RCPtr<SetupItem> pageZero = setup->screenPageItem(0);
    ASSERT_TRUE(pageZero);
    const auto storeX = [&](uint16_t x) { valueGaugeSet<uint16_t>(gauge->item()->storeItem(), VID_POSX, x); };

    // Heard after the gauges' own relay, which page 0 had first.
    struct LateWriter final : SetupNodeListener {
        std::function<void()> once;
        void onSetupNodeEvent(const SetupNodeEvent&) override
        {
            // The function is taken out before it runs, because it changes page 0 itself and would
            // otherwise be called again by its own notice.
            if (once)
                std::exchange(once, nullptr)();
        }
    } writer;
    writer.once = [&] {
        // Stored first, so that the notice caused by the new name finds 150 already in place.
        storeX(150);
        pageZero->setUtf8(VID_NAME, "during");
    };
    pageZero->addListener(&writer);

    // The step ends with 140 in the store, and the gauge reads that with the first notices. The
    // writer then stores 150 and renames page 0. Without a further batch of notices the gauge
    // would stay at 140.
    storeX(140);
    {
        SetupUndoScope scope(*setup, zarn::String(u"Page 0"));
        pageZero->setUtf8(VID_NAME, "one");
        pageZero->setValueT<uint16_t>(VID_POSX, 7);
    }
    // Removed before the changes below and before the writer, a local object, goes out of scope.
    pageZero->removeListener(&writer);
    EXPECT_FALSE(writer.once) << "the listener heard nothing";
    EXPECT_EQ(gauge->x().value, 150);

    // Outside a step each change is told at once.
    storeX(160);
    pageZero->setUtf8(VID_NAME, "after");
    EXPECT_EQ(gauge->x().value, 160);
    // A second change in a row shows that the gauge still follows page 0 after the nested notices
    // and the first single one.
    storeX(170);
    pageZero->setUtf8(VID_NAME, "again");
    EXPECT_EQ(gauge->x().value, 170);
}

} // namespace
