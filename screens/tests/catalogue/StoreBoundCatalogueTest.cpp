/*
 * Checks the table of store-bound property rows against a test document: vids and defaults, edits,
 * clamps, row order per owner and shared descriptors. The tests that need live values bind a row
 * with bindStoreBoundRow() to the fixture's properties and owner, then compare three places that
 * must agree: the bound property, the bound member and the owner's item. Within a test the rows
 * are bound to the same item, and several of them use the same vid, so a value written for one row
 * can be seen by a later one.
 */
#include "SetupTestDocument.h"

// The fixture names the test document's helpers unqualified.
using namespace setuptest;

#include "SetupPropertyTestFixture.h"

#include <screens/catalogue/StoreBoundCatalogue.h>
#include <screens/gauges/PropDescriptors.h>

#include <opalite5/Identifiers.h>
#include <setup/document/SetupUndoScope.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

using zarn::RCPtr;
using zarn::String;

namespace {

class StoreBoundCatalogueTest : public SetupPropertyTestFixture {
protected:
    StoreBoundCatalogueTest() : SetupPropertyTestFixture("store-bound-catalogue") {}

    void SetUp() override
    {
        SetupPropertyTestFixture::SetUp();
        // Needs model, so the base SetUp() has to run first.
        owner = std::make_unique<TestGaugeOwner>(model->rootItem()->item(kChannelTid, 0));
    }

    // Keeps the order in which storeBoundRowsOf() gives the rows, and any repeats, so that a
    // comparison with a literal list checks the order as well as the content.
    std::vector<std::string> keysOf(std::string_view name) const
    {
        std::vector<std::string> keys;
        for (const StoreBoundRow* row : storeBoundRowsOf(name))
            keys.emplace_back(row->key);
        return keys;
    }

    // Made anew for each test. The bindings get it as a raw pointer; they are locals of the test
    // bodies, so they are gone before the fixture releases it.
    std::unique_ptr<TestGaugeOwner> owner;
};

// Finds the first row with this key under the named owner. A miss throws with both names in the
// text, so a misspelt key fails the test there instead of handing on a bad reference. The
// reference is to the row itself, not to the list searched.
const StoreBoundRow& rowOf(std::string_view name, std::string_view key)
{
    for (const StoreBoundRow* row : storeBoundRowsOf(name))
        if (row->key == key)
            return *row;
    throw std::runtime_error("no row " + std::string(name) + " " + std::string(key));
}

} // namespace

// The comparison runs both ways: a row whose key the map lacks stops the test, and a map entry
// that no row matched shows up in the count at the end. A new row in the table therefore needs an
// entry here.
TEST_F(StoreBoundCatalogueTest, EveryRowHasItsVidAndDefault)
{
    // A null defaultText skips the text comparison only; the vid and the load are still checked.
    struct Expected {
        uint16_t vid;
        const char* defaultText;
    };
    // Defaults belong to the row, not to the vid. Vid 8003 starts at 30 as videoSeekInterval and
    // at 60 as timeBase, and 1044 starts at 20 as a needle length but at 0 as a cursor size.
    const std::map<std::string, Expected> expected = {
        {"gauge/FileExplorerGauge/buttonRepeatDelay", {1067, "500"}},
        {"gauge/FileExplorerGauge/videoSeekInterval", {8003, "30"}},
        {"gauge/FileExplorerGauge/caption", {1007, ""}},
        {"gauge/FileExplorerGauge/lineSpacing", {6048, "2"}},
        {"gauge/backgroundColour", {10002, "#000000"}},
        {"gauge/lineColour", {10003, "#000000"}},
        {"gauge/FileExplorerGauge/selectedFill", {10004, "#000000"}},
        {"gauge/FileExplorerGauge/unsupportedTextColour", {10006, "#000000"}},
        {"gauge/Graph/timeBase", {8003, "60"}},
        {"gauge/textColour", {10001, "#000000"}},
        {"gauge/Menu/selectedColour", {10006, "#000000"}},
        {"gauge/Menu/lineSpacing", {6048, "2"}},
        {"gauge/textJustify", {1107, "Left"}},
        {"gauge/fillColour", {10004, "#000000"}},
        {"gauge/cornerRadius", {8044, "0"}},
        {"gauge/Shape/borderThickness", {1106, "Thick"}},
        {"gauge/gradientDirection", {1141, "Right"}},
        {"gauge/gradientStartColour", {10046, "#FFFFFF"}},
        {"gauge/gradientEndColour", {10047, "#000000"}},
        {"gauge/borderColour", {10003, "#000000"}},
        {"gauge/TextMessage/urgentOnly", {6013, "0"}},
        {"gauge/TextMessage/newestInBold", {6052, "0"}},
        {"gauge/TextMessage/newestOnTop", {6051, "0"}},
        {"gauge/Arc/autoSize", {1086, "0"}},
        {"gauge/Arc/centreX", {8010, "20"}},
        {"gauge/Arc/centreY", {8011, "20"}},
        {"gauge/Arc/outerRadius", {1044, "20"}},
        {"gauge/Arc/innerRadius", {8012, "0"}},
        {"gauge/Arc/startAngle", {8013, "20"}},
        {"gauge/Arc/endAngle", {8014, "340"}},
        {"gauge/Needle/autoSize", {1086, "0"}},
        {"gauge/Needle/centreX", {8010, "20"}},
        {"gauge/Needle/centreY", {8011, "20"}},
        {"gauge/Needle/needleLength", {1044, "20"}},
        {"gauge/Needle/centreOffset", {8012, "0"}},
        {"gauge/Needle/startAngle", {8013, "20"}},
        {"gauge/Needle/endAngle", {8014, "340"}},
        {"gauge/Needle/baseWidth", {8022, "2"}},
        {"gauge/Needle/drawCentre", {6086, "1"}},
        {"gauge/startValue", {1005, "0"}},
        {"gauge/endValue", {1006, "1000"}},
        {"gauge/cursorPixelSize", {1044, "0"}},
        {"gauge/cursorShape", {6028, nullptr}},  // the table's name of 0
        {"gauge/cursorThickness", {6029, "0"}},
        {"gauge/minimumValueX", {1100, "0"}},
        {"gauge/maximumValueX", {1101, "0"}},
        {"gauge/minimumValueY", {1102, "0"}},
        {"gauge/maximumValueY", {1103, "0"}},
        {"gauge/Warning/flash", {6039, "0"}},
        {"gauge/cameraCropLeft", {8026, "0"}},
        {"gauge/cameraCropTop", {8028, "0"}},
        {"gauge/cameraCropRight", {8027, "0"}},
        {"gauge/cameraCropBottom", {8029, "0"}},
    };
    std::set<std::string> seen;
    for (const StoreBoundRow& row : storeBoundRows()) {
        const std::string key(row.key);
        const auto found = expected.find(key);
        // Has to stop the test, since found is dereferenced below.
        ASSERT_NE(found, expected.end()) << key;
        seen.insert(key);
        EXPECT_EQ(row.vid, found->second.vid) << key;
        StoreBoundBinding binding = bindStoreBoundRow(row, *properties, owner.get());
        EXPECT_EQ(binding.member->vid(), row.vid) << key;
        if (found->second.defaultText) {
            EXPECT_EQ(zarn::toUtf8(binding.property->stringValue()), found->second.defaultText) << key;
            EXPECT_EQ(zarn::toUtf8(binding.member->text()), found->second.defaultText) << key;
        }
        // The item lacks the value: loading keeps the default.
        const String before = binding.member->text();
        // Holds only while the item has none of the listed vids, so nothing in this loop may write
        // through a binding.
        EXPECT_FALSE(binding.member->load(*owner->item)) << key;
        EXPECT_EQ(binding.member->text(), before) << key;
    }
    // The set counts a key once however many rows carry it, so equal sizes mean that no expected
    // key was left over.
    EXPECT_EQ(seen.size(), expected.size());
}

// Follows an edit the whole way: property to member, member to item, and from the item into a
// second member.
TEST_F(StoreBoundCatalogueTest, GaugeEditsGoToTheirVid)
{
    for (const StoreBoundRow& row : storeBoundRows()) {
        // The candidates below are numbers and a colour, with nothing suited to a text row.
        if (row.factory == StoreBoundRow::Factory::Text)
            continue;
        const std::string key(row.key);
        StoreBoundBinding binding = bindStoreBoundRow(row, *properties, owner.get());
        // The first of these that is not the default: a number, a switch,
        // an enumeration's number or a colour.
        const String before = binding.member->text();
        // One number is not enough. A row that starts at 1, such as drawCentre, does not change on
        // 1 and needs the 0; baseWidth starts at 2 and turns 0 back into 2, so it needs one of the
        // others.
        const std::vector<zarn::Variant> candidates =
            row.factory == StoreBoundRow::Factory::Colour
                ? std::vector<zarn::Variant>{zarn::Variant(String(u"#102030"))}
                : std::vector<zarn::Variant>{zarn::Variant(1), zarn::Variant(0), zarn::Variant(7)};
        for (const zarn::Variant& next : candidates) {
            binding.property->setVariantValue(next);
            if (binding.member->text() != before)
                break;
        }
        // Without a changed text the checks below would prove nothing about the edit, so the test
        // stops here.
        ASSERT_NE(binding.member->text(), before) << key;
        EXPECT_TRUE(owner->item->hasValue(row.vid)) << key;
        // What was written reads back through a fresh member of the same row.
        std::unique_ptr<StoreBoundMember> fresh = row.makeMember();
        // The fresh member has never seen the edit, so a matching text can only have come from the
        // item.
        EXPECT_TRUE(fresh->load(*owner->item)) << key;
        EXPECT_EQ(fresh->text(), binding.member->text()) << key;
        // Arc and needle rows share vids, 8013 for both start angles for instance. A value left
        // behind would make hasValue() true for the next such row before it had written anything.
        owner->item->deleteValue(row.vid);
    }
    // No edit may leave a message behind; if one did, the first is printed.
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : zarn::toUtf8(messages.front()));
}

TEST_F(StoreBoundCatalogueTest, ClampsAdjustWhatIsEntered)
{
    // The owner is the name given to rowOf(); entered goes in as text, and kept is the text the
    // property shows afterwards.
    struct ClampCase {
        const char* owner;
        const char* key;
        const char16_t* entered;
        const char* kept;
    };
    // Needle length is held between 2 and 10000, so 1 becomes 2 and 12000 becomes 10000. The
    // angles stop at 360: 400 and 361 both end there.
    const ClampCase cases[] = {
        {"NeedleGauge/needle", "gauge/Needle/needleLength", u"1", "2"},
        {"NeedleGauge/needle", "gauge/Needle/needleLength", u"12000", "10000"},
        {"NeedleGauge/arc", "gauge/Arc/outerRadius", u"1", "2"},
        {"NeedleGauge/needle", "gauge/Needle/startAngle", u"400", "360"},
        {"NeedleGauge/arc", "gauge/Arc/endAngle", u"361", "360"},
        {"NeedleGauge/needle", "gauge/Needle/baseWidth", u"0", "2"},
        {"NeedleGauge/needle", "gauge/Needle/centreOffset", u"-5", "-5"},  // no clamp
        {"CameraGauge", "gauge/cameraCropLeft", u"70000", "65535"},         // the policy's bounds
    };
    for (const ClampCase& c : cases) {
        StoreBoundBinding binding = bindStoreBoundRow(rowOf(c.owner, c.key), *properties, owner.get());
        binding.property->setStringValue(c.entered);
        EXPECT_EQ(zarn::toUtf8(binding.property->stringValue()), c.kept) << c.key;
    }
    // The clamped needle length is what the item holds.
    short stored = 0;
    // Needle length and arc outer radius both write vid 1044 of the same item, and the last case
    // to do so enters 1, kept as 2. Another case on that vid added further down would change the
    // number expected here.
    ASSERT_TRUE(owner->item->getValueTP<short>(VID_SIZE, &stored));
    EXPECT_EQ(stored, 2);
}

TEST_F(StoreBoundCatalogueTest, OwnersMakeTheirRowsInOrder)
{
    // Vectors compare element by element, so a moved row fails as surely as a missing one.
    EXPECT_EQ(keysOf("NeedleGauge/arc"),
              (std::vector<std::string>{"gauge/Arc/autoSize", "gauge/Arc/centreX", "gauge/Arc/centreY",
                                        "gauge/Arc/outerRadius", "gauge/Arc/innerRadius", "gauge/Arc/startAngle",
                                        "gauge/Arc/endAngle", "gauge/startValue", "gauge/endValue"}));
    EXPECT_EQ(keysOf("NeedleGauge/needle"),
              (std::vector<std::string>{"gauge/Needle/autoSize", "gauge/Needle/centreX", "gauge/Needle/centreY",
                                        "gauge/Needle/centreOffset", "gauge/Needle/needleLength",
                                        "gauge/Needle/startAngle", "gauge/Needle/endAngle", "gauge/Needle/baseWidth",
                                        "gauge/Needle/drawCentre", "gauge/startValue", "gauge/endValue"}));
    // The order is left, top, right, bottom although the vids run 8026, 8028, 8027, 8029, so
    // sorting the rows by vid would break it.
    EXPECT_EQ(keysOf("CameraGauge"), (std::vector<std::string>{"gauge/cameraCropLeft", "gauge/cameraCropTop",
                                                               "gauge/cameraCropRight", "gauge/cameraCropBottom"}));
    // The same makeMember means that these owners share one definition of the corner radius. An
    // owner without the row makes rowOf() throw.
    for (const char* name : {"WarningGauge", "VSBarGauge", "HSBarGauge", "BitGauge", "ShapeGauge"})
        EXPECT_EQ(rowOf(name, "gauge/cornerRadius").makeMember, rowOf("ShapeGauge", "gauge/cornerRadius").makeMember)
            << name;
}

// Compares addresses, not contents: one key must give one descriptor object whichever owner asks.
TEST_F(StoreBoundCatalogueTest, DescriptorsAreSharedPerKey)
{
    const zarn::PropInfoPtr explorer = storeBoundDescriptor(rowOf("FileExplorerGauge", "gauge/backgroundColour"));
    const zarn::PropInfoPtr graph = storeBoundDescriptor(rowOf("GraphGauge", "gauge/backgroundColour"));
    const zarn::PropInfoPtr menu = storeBoundDescriptor(rowOf("MenuGauge", "gauge/backgroundColour"));
    EXPECT_EQ(explorer.get(), graph.get());
    EXPECT_EQ(explorer.get(), menu.get());
    // The three pointers are equal, so checking the fields through one of them covers the others.
    EXPECT_EQ(explorer->key, u"gauge/backgroundColour");
    EXPECT_EQ(explorer->label, u"Background");
    EXPECT_EQ(explorer->categoryLabel, u"Appearance");
    EXPECT_EQ(explorer->categoryKey, u"appearance");
    EXPECT_EQ(explorer->flags, kPropInfoOwnValueOnly);
    EXPECT_EQ(explorer.get(), propinfo::gauge::backgroundColour().get()) << "one descriptor with the gauges'";

    // Letters go to lower case and spaces to underscores; the second label has two spaces, which
    // shows that more than the first is replaced.
    EXPECT_EQ(storeBoundCategoryKey(u"Normal Font"), u"normal_font");
    EXPECT_EQ(storeBoundCategoryKey(u"On Change Triggers"), u"on_change_triggers");
}
