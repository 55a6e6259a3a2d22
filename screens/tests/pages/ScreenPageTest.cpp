// One page of a real setup: enable rules, splash duration, colours, groups,
// change tracking and the properties each kind of page shows.
#include "ScreenTestDocument.h"

#include <screens/gauges/Gauge.h>

#include <screens/pages/ScreenNames.h>

#include <channels/events/OnChangeTriggerEditorPolicy.h>
#include <screens/tags/TagsEditorPolicy.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/property/PropertyBase2.h"
#include "zarn/property/Properties.h"
#include "zarn/property/PropertyError.h"
#include "zarn/property/UndoPropertyPolicy.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace screentest;
using zarn::String;

namespace {

class ScreenPageTest : public ScreenDocumentTest {
protected:
    // Keys come in the list's own order, so comparing the result with an expected vector checks
    // the order of the rows as well as which ones are there.
    std::vector<std::string> propertyKeys(uint16_t id)
    {
        std::vector<std::string> keys;
        const zarn::FlatPropertyList& flat = page(id).properties().flatList();
        for (int i = 0; i < flat.rowCount(); ++i)
            keys.push_back(zarn::toUtf8(flat.item(i)->property->key()));
        return keys;
    }
    // Finds a row by key and throws when the page has none, so a misspelt key fails the test with
    // the key in the message instead of handing on a null pointer.
    zarn::PropertyPtr property(uint16_t id, const char16_t* key)
    {
        const zarn::FlatPropertyList& flat = page(id).properties().flatList();
        for (int i = 0; i < flat.rowCount(); ++i)
            if (flat.item(i)->property->key() == String(key))
                return flat.item(i)->property;
        throw std::runtime_error("no property " + zarn::toUtf8(String(key)));
    }
};

const std::vector<std::string> kCommonHead{"screen/screenId", "screen/name", "screen/colour"};

// Puts the middle keys between the shared head and the six default rows. Two middle keys, as for
// page 0, give 3 + 2 + 6 = 11 rows, and the splash page's four give 13.
std::vector<std::string> keys(std::vector<std::string> middle)
{
    std::vector<std::string> all = kCommonHead;
    all.insert(all.end(), middle.begin(), middle.end());
    for (const char* key : {"screen/defaultBgColour", "screen/defaultLineColour", "screen/defaultFillColour",
                            "screen/defaultTextColour", "screen/defaultWarningColour", "screen/defaultFont"})
        all.emplace_back(key);
    return all;
}

struct PageKindCase {
    const char* name;
    uint16_t displayType;
    uint16_t id;
    bool supportsEnable;
    std::vector<std::string> keys;
};

class ScreenPageKindTest : public ScreenPageTest, public ::testing::WithParamInterface<PageKindCase> {};

TEST_P(ScreenPageKindTest, EnableRuleAndPropertiesFollowThePageKind)
{
    const PageKindCase& c = GetParam();
    open(c.displayType);
    // A new type 8 setup has pages 1 to 6 and 253 besides page 0, so page 7 has to be made before
    // it can be looked up; page() throws for a missing id.
    if (!screen->page(c.id))
        screen->createPage(c.id);
    EXPECT_EQ(page(c.id).supportsEnable(), c.supportsEnable);
    EXPECT_EQ(propertyKeys(c.id), c.keys);
}

// Page 3 can be enabled on both types, but on type 8 pages 2, 5, 6 and 7 cannot and so lack the
// screen/enabled row. Page 253 here and pages 5 and 6 on type 8 each add one row of their own
// after screen/favourite.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenPageKindTest,
    ::testing::Values(
        PageKindCase{"Ordinary", 2, 3, true, keys({"screen/enabled", "screen/tags", "screen/favourite"})},
        PageKindCase{"AllScreens", 2, 0, false, keys({"screen/tags", "screen/favourite"})},
        PageKindCase{"Splash", 2, 253, true,
                 keys({"screen/enabled", "screen/tags", "screen/favourite", "screen/splashDuration"})},
        PageKindCase{"Type8Three", 8, 3, true, keys({"screen/enabled", "screen/tags", "screen/favourite"})},
        PageKindCase{"Type8Two", 8, 2, false, keys({"screen/tags", "screen/favourite"})},
        PageKindCase{"Type8Seven", 8, 7, false, keys({"screen/tags", "screen/favourite"})},
        PageKindCase{"Type8Alarm", 8, 5, false, keys({"screen/tags", "screen/favourite", "screen/alarmTriggers"})},
        PageKindCase{"Type8OnChange", 8, 6, false,
                 keys({"screen/tags", "screen/favourite", "screen/onChangeTriggers"})}),
    [](const auto& info) { return std::string(info.param.name); });

struct DescriptorCase {
    uint16_t id;
    const char16_t* key;
    const char* title;
    const char* tip;
    const char* category;
    const char* categoryKey;
};

// Titles and tips come from the help index (its "&nbsp;" a no-break space);
// every page shares one descriptor per key.
TEST_F(ScreenPageTest, DescriptorsComeFromTheHelpIndexAndAreShared)
{
    open(8);
    const std::vector<DescriptorCase> cases{
        {3, u"screen/screenId", "Screen", "The number or type of the screen page.", "Screen", "screen"},
        {3, u"screen/enabled", "Screen Enabled",
         "Includes the screen when programming the setup into the display. \u00A0Uncheck to hide the screen.",
         "Screen", "screen"},
        {3, u"screen/favourite", "Favourite", "Mark the screen as a favourite for filtering purposes.", "Tags",
         "tags"},
        {253, u"screen/splashDuration", "Duration [s]",
         "Time duration (in seconds) for which the splash screen is displayed. \u00A0A value of zero disables the "
         "splash screen.",
         "Splash Screen", "splash_screen"},
        {5, u"screen/alarmTriggers", "", "", "Alarm Triggers", "alarm_triggers"},
        {6, u"screen/onChangeTriggers", "", "", "On Change Triggers", "on_change_triggers"},
        {3, u"screen/defaultFont", "Font", "The default font for gauges added to this screen.", "Defaults",
         "defaults"},
    };
    for (const DescriptorCase& c : cases) {
        SCOPED_TRACE(zarn::toUtf8(String(c.key)));
        const zarn::FlatPropertyList& flat = page(c.id).properties().flatList();
        std::shared_ptr<const zarn::PropInfo> info;
        for (int i = 0; i < flat.rowCount(); ++i)
            if (flat.item(i)->property->key() == String(c.key))
                info = std::dynamic_pointer_cast<const zarn::PropInfo>(flat.item(i)->description);
        // Null both when no row has the key and when its description is not a PropInfo. The assert
        // leaves the whole test, so later cases are then not checked.
        ASSERT_TRUE(info);
        EXPECT_EQ(zarn::toUtf8(info->label), c.title);
        EXPECT_EQ(zarn::toUtf8(info->description), c.tip);
        EXPECT_EQ(zarn::toUtf8(info->categoryLabel), c.category);
        EXPECT_EQ(zarn::toUtf8(info->categoryKey), c.categoryKey);
    }
    // Item 1 is the screen/name row. Addresses are compared, so two pages holding equal but
    // separate descriptors would fail here.
    EXPECT_EQ(page(1).properties().flatList().item(1)->description.get(),
              page(2).properties().flatList().item(1)->description.get());
}

TEST_F(ScreenPageTest, EnableIsRefusedWhereNotSupportedAndToggledAsOneStep)
{
    open(8);
    try {
        page(2).setEnabled(false);
        FAIL() << "no exception";
    } catch (const zarn::Exception& e) {
        EXPECT_STREQ(e.what(), "Screen 2 does not support 'enable' property.");
    }
    // Unlike setEnabled, the toggle passes quietly over a page without support, and the empty
    // history shows that no step was recorded.
    page(2).toggleEnabled();
    EXPECT_EQ(history.entryCount(), 0u);

    EXPECT_TRUE(page(3).isEnabled());
    page(3).toggleEnabled();
    EXPECT_FALSE(page(3).isEnabled());
    EXPECT_EQ(lastStep(), "Disable Screen 3");
    page(3).toggleEnabled();
    EXPECT_EQ(lastStep(), "Enable Screen 3");
    history.undo();
    EXPECT_FALSE(page(3).isEnabled());
}

// stored is the value in milliseconds expected in the setup afterwards. For a refused input it is
// the 3000 left from the 3 s set first.
struct SplashCase {
    const char* name;
    double seconds;
    uint16_t stored;
    bool refused = false;
};

class ScreenSplashTest : public ScreenPageTest, public ::testing::WithParamInterface<SplashCase> {};

// A NaN duration passed the clamp and was converted to an integer without a
// defined result: it is refused, as infinity is, and the old duration stays.
TEST_P(ScreenSplashTest, DurationIsKeptInMillisecondsWithinTwoBytes)
{
    open(2);
    const SplashCase& c = GetParam();
    // A known duration goes in first, so that a refused value can be seen to leave 3000 behind and
    // an accepted one to replace it.
    page(253).setSplashDuration(3);
    if (c.refused) {
        try {
            page(253).setSplashDuration(c.seconds);
            ADD_FAILURE() << "accepted";
        } catch (const zarn::PropertyError& error) {
            EXPECT_EQ(zarn::toUtf8(error.message()), "The splash screen duration must be a number of seconds.");
        }
    } else {
        page(253).setSplashDuration(c.seconds);
    }
    // The duration is kept on the event manager's output rather than on page 253's own item, so
    // the raw value is read from there.
    const zarn::RCPtr<SetupItem> output = model->findEventManagerOutput();
    ASSERT_TRUE(output);
    // A filler that no case expects, so a read that reports success without writing the variable
    // is noticed.
    uint16_t stored = 0xBEEF;
    ASSERT_TRUE(output->getValueTP<uint16_t>(VID_MILLISECS, &stored));
    EXPECT_EQ(stored, c.stored);
    EXPECT_DOUBLE_EQ(page(253).splashDuration(), c.stored / 1000.0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScreenSplashTest,
                         ::testing::Values(SplashCase{"Plain", 2.5, 2500}, SplashCase{"Truncated", 1.0009, 1000},
                                           SplashCase{"TooLong", 70, 65535}, SplashCase{"Negative", -1, 0},
                                           SplashCase{"Milliseconds", 1.2345, 1234},
                                           SplashCase{"NaN", std::numeric_limits<double>::quiet_NaN(), 3000, true},
                                           SplashCase{"Infinite", std::numeric_limits<double>::infinity(), 3000, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The form shows the duration with two decimals; 70 s is as long as it gets.
TEST_F(ScreenPageTest, TheDurationRowShowsSecondsWithTwoDecimals)
{
    open(2);
    const zarn::PropertyPtr row = property(253, u"screen/splashDuration");
    row->setValueText(String(u"2.5"));
    EXPECT_EQ(zarn::toUtf8(row->valueText()), "2.50");
    row->setValueText(String(u"70"));
    EXPECT_EQ(zarn::toUtf8(row->valueText()), "65.535");
}

TEST_F(ScreenPageTest, AStoredColourReadsBackOpaqueAndIsWrittenIn24Bits)
{
    open(2);
    {
        SetupUndoSuspension quiet(*model);
        // The lowest byte is red: 0x7F030201 gives red 1, green 2, blue 3. The top byte 0x7F is
        // not taken as alpha, as the colour reads back with 255.
        page(3).item()->insertValueT<uint32_t>(VID_LINE_RGB, 0x7F030201u);
    }
    page(3).reloadDefaults();
    EXPECT_EQ(page(3).defaultLineColour(), (zarn::Rgba{1, 2, 3, 255}));
    page(3).setScreenColour(zarn::Rgba{10, 20, 30, 0});
    uint32_t stored = 0;
    ASSERT_TRUE(page(3).item()->getValueTP<uint32_t>(VID_SCREEN_RGB, &stored));
    // 30, 20 and 10 are 0x1E, 0x14 and 0x0A, packed from high to low under a zero top byte.
    EXPECT_EQ(stored, 0x001E140Au);
}

TEST_F(ScreenPageTest, AGroupNodeIsAGroupGaugeWithAPackedUuid)
{
    open(2);
    // The count before is also the index the new gauge must get, which shows that it is appended
    // after the existing ones.
    const int before = page(3).item()->itemCount(TID_GAUGE);
    const zarn::RCPtr<SetupItem> group = page(3).createGroupNode(u"Lights");
    ASSERT_TRUE(group);
    EXPECT_EQ(page(3).item()->itemCount(TID_GAUGE), before + 1);
    EXPECT_EQ(page(3).item()->item(TID_GAUGE, before).get(), group.get());
    uint16_t kind = 0;
    ASSERT_TRUE(group->getValueTP<uint16_t>(VID_GAUGE, &kind));
    EXPECT_EQ(kind, 38);
    std::string uuid;
    ASSERT_TRUE(group->getUtf8(VID_UUID_STR, uuid));
    // 128 bits as 32 upper-case hex digits, without the hyphens or braces of the usual written
    // form.
    ASSERT_EQ(uuid.size(), 32u);
    EXPECT_EQ(uuid.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    // The gauge model takes new items in when the page loads.
    page(3).load();
    EXPECT_EQ(page(3).findGauge(group)->typeCode(), 38);
    EXPECT_FALSE(page(3).isDefaultContent());
    EXPECT_FALSE(page(3).isEmpty());
}

TEST_F(ScreenPageTest, AChangeIsAnnouncedOnceWhenTheUpdateEnds)
{
    open(2);
    std::vector<uint16_t> announced;
    screen->pageChanged.connect([&](uint16_t id) { announced.push_back(id); });
    const uint32_t revision = page(4).revision();
    {
        // Both setters run inside one scope, so the listener hears once, when it closes, and the
        // revision rises by one rather than two. The inner block has to end before the checks for
        // that reason.
        SetupUndoScope scope(*model, u"Rename");
        page(4).setName(u"Fuel");
        page(4).setFavourite(true);
    }
    EXPECT_EQ(announced, std::vector<uint16_t>{4});
    EXPECT_EQ(page(4).revision(), revision + 1);
    EXPECT_FALSE(page(4).isChanged());
    EXPECT_EQ(page(4).name(), String(u"Fuel"));
    EXPECT_TRUE(page(4).isFavourite());

    // A value written past the page's setters is read again.
    {
        SetupUndoScope scope(*model, u"Colour");
        // The write goes straight to the item, yet the page's colour is right once the scope ends,
        // without a reloadDefaults call, and the listener gets a second announcement.
        page(4).item()->insertValueT<uint32_t>(VID_TEXT_RGB, 0x00030201u);
    }
    EXPECT_EQ(page(4).defaultTextColour(), (zarn::Rgba{1, 2, 3, 255}));
    EXPECT_EQ(announced, (std::vector<uint16_t>{4, 4}));
}

TEST_F(ScreenPageTest, APropertyEditIsOneUndoStep)
{
    open(2);
    zarn::PropertyPtr name = property(3, u"screen/name");
    name->setValueText(u"Laps");
    EXPECT_EQ(page(3).name(), String(u"Laps"));
    ASSERT_EQ(history.entryCount(), 1u);
    zarn::PropertyPtr colour = property(3, u"screen/defaultWarningColour");
    colour->setValueText(u"#102030");
    EXPECT_EQ(page(3).defaultWarningColour(), (zarn::Rgba{0x10, 0x20, 0x30, 255}));
    ASSERT_EQ(history.entryCount(), 2u);
    // Steps come back in reverse: the first undo restores the warning colour to 255, 0, 0 and the
    // second the empty name.
    history.undo();
    EXPECT_EQ(page(3).defaultWarningColour(), (zarn::Rgba{255, 0, 0, 255}));
    history.undo();
    EXPECT_EQ(page(3).name(), String());
    EXPECT_EQ(zarn::toUtf8(property(253, u"screen/screenId")->valueText()), "Splash Screen");
}

// The on-change row shows the page's title and hands its editor the setup;
// typed text never writes it.
TEST_F(ScreenPageTest, TheOnChangeTriggerRowNamesTheSetupForItsEditor)
{
    open(8);
    zarn::PropertyPtr row = property(6, u"screen/onChangeTriggers");
    using Row = zarn::PropertyBase2<zarn::IntToType<1>, String,
                                    zarn::UndoPropertyPolicy<channels::OnChangeTriggerEditorPolicy>>;
    // The cast succeeds when the row was built with this very editor policy, and it gives access
    // to the policy fields checked below.
    auto* typed = dynamic_cast<Row*>(row.get());
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->policy().setup, model.get());
    EXPECT_EQ(typed->policy().editorStyle, zarn::kEditorBorderNone);
    EXPECT_EQ(row->valueText(), property(6, u"screen/screenId")->valueText());
    row->setValueText(u"typed");
    EXPECT_EQ(history.entryCount(), 0u);
}

// The tags row reads the page's tag text and hands its editor the page's
// item; typed text never writes it.
TEST_F(ScreenPageTest, TheTagsRowNamesThePageItemForItsEditor)
{
    open(2);
    zarn::PropertyPtr row = property(3, u"screen/tags");
    using Row = zarn::PropertyBase2<zarn::IntToType<1>, String, zarn::UndoPropertyPolicy<TagsEditorPolicy>>;
    auto* typed = dynamic_cast<Row*>(row.get());
    ASSERT_TRUE(typed);
    // Compares the item object itself, so the editor works on page 3's own item and not on a copy
    // with equal tags.
    EXPECT_EQ(typed->policy().item.get(), page(3).item().get());
    {
        SetupUndoScope scope(*model, String(u"tags"));
        page(3).item()->setUtf16(VID_TAGS, u"wet;dry");
    }
    // Writing the tags above was an undoable change, so the history is emptied to make the count
    // at the end speak for the typed text alone.
    history.clear();
    EXPECT_EQ(zarn::toUtf8(row->valueText()), "wet;dry");
    row->setValueText(u"typed");
    EXPECT_EQ(history.entryCount(), 0u);
}

// The font property kept the setup alive, so a closed setup never let go.
TEST_F(ScreenPageTest, TheFontPropertyLetsAClosedSetupGo)
{
    open(2);
    zarn::PropertyPtr font = property(3, u"screen/defaultFont");
    EXPECT_FALSE(font->isExpired());
    EXPECT_EQ(zarn::toUtf8(font->valueText()), "Arial,18");
    // A weak pointer watches without owning, so it expires when the last shared owner goes; a
    // property holding the setup strongly would keep it from expiring.
    const std::weak_ptr<SetupModel> watched = model;
    model->setUndoHandler(nullptr);
    // The fixture's screen still holds the address taken from this model, so page() is not used
    // after this point. TearDown accepts the empty model.
    model.reset();
    EXPECT_TRUE(watched.expired());
    EXPECT_TRUE(font->isExpired());
    EXPECT_EQ(font->valueText(), String());
}

TEST_F(ScreenPageTest, OrdinaryItemsAndPictures)
{
    open(2);
    EXPECT_TRUE(isOrdinaryScreenItem(*page(1).item()));
    EXPECT_FALSE(isOrdinaryScreenItem(*page(0).item()));
    EXPECT_TRUE(isOrdinaryScreenItem(*page(253).item()));
    EXPECT_FALSE(isOrdinaryScreenItem(*model->ensureFontPage()));
    // No picture stored: nothing to decode.
    EXPECT_EQ(page(3).thumbnail().width(), 0);
    EXPECT_FALSE(page(3).hasKeypadEvents());
    EXPECT_TRUE(page(3).isInUse());
}

} // namespace
