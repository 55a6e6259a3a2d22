// The entry table of a graphic selector on a real setup: its columns and
// flags, blinking, the resize rule of a row's graphic, and edits of a
// selector whose sensor another channel shares.
#include <screens/graphics/GraphicSelectorModel.h>

#include <screens/graphics/Graphic.h>
#include <screens/graphics/GraphicModel.h>
#include <screens/graphics/GraphicSource.h>
#include <screens/pages/ScreenPartsFactory.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupParts.h>

#include <opalite5/Identifiers.h>

#include "zarn/command/CommandHistory.h"
#include "zarn/image/RgbaImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

using zarn::ModelIndex;
using zarn::RCPtr;
using zarn::String;
using zarn::Variant;
using Traits = GraphicSelectorModelTraits;

namespace {

class GraphicSelectorModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setupparts::SetupPartsFactory::install(&factory);
        setup = SetupModel::createNew(1);
        ASSERT_TRUE(setup);
        setup->setUndoHandler(&history);
        graphics = dynamic_cast<GraphicModel*>(&setup->graphicModel());
        ASSERT_NE(graphics, nullptr) << "the setup has no graphic model";
        gear = addSelector(u"Gear");
        ASSERT_TRUE(gear);
        bind(gear);
        history.clear();
    }
    void TearDown() override
    {
        model.setSource({});
        Traits::setResizeAsker(nullptr);
        setup->setUndoHandler(nullptr);
        setup.reset();
        setupparts::SetupPartsFactory::install(nullptr);
    }

    RCPtr<SetupItem> addSelector(const char16_t* name)
    {
        const std::shared_ptr<setupparts::Channel> made = setup->addChannel(10, String(name)).lock();
        return made ? made->item() : RCPtr<SetupItem>();
    }
    zarn::GuardedPtr<GraphicSource> sourceOf(const RCPtr<SetupItem>& channel)
    {
        return graphicSourceForChannelItem(channel);
    }
    void bind(const RCPtr<SetupItem>& channel) { model.setSource(sourceOf(channel)); }
    GraphicSourceInput& input() { return *model.source().get()->asInput().get(); }

    // A stored graphic of that size.
    zarn::GuardedPtr<Graphic> graphicOf(int width, int height)
    {
        zarn::image::RgbaImage image(width, height, false);
        const String name = String(u"pic-") + String::number(width) + u"x" + String::number(height) + u"-" +
                            String::number(++made) + u".png";
        const zarn::GuardedPtr<GraphicSource> source = graphics->addSource(Graphic::newFromBitmap(*setup, name, image));
        return source.get()->graphicAt(0);
    }
    RCPtr<SetupItem> row(int n) { return model.item(n); }
    double stored(const RCPtr<SetupItem>& entry, uint16_t vid)
    {
        double value = 0.0;
        entry->getValueTP(vid, &value);
        return value;
    }
    String text(int r, int column) { return model.text(model.index(r, column, ModelIndex::invalid()), zarn::kDisplayRole); }
    unsigned flags(int r, int column) { return static_cast<unsigned>(model.flags(model.index(r, column, ModelIndex::invalid()))); }
    bool set(int r, int column, int role, const Variant& value)
    {
        return model.setValue(model.index(r, column, ModelIndex::invalid()), role, value);
    }
    String lastStep() const
    {
        return history.position() > 0 ? history.entryCommand(static_cast<size_t>(history.position() - 1))->text() : String();
    }

    screens::ScreenPartsFactory factory;
    std::shared_ptr<SetupModel> setup;
    zarn::CommandHistory history;
    GraphicModel* graphics = nullptr;
    RCPtr<SetupItem> gear;
    GraphicSelectorModel model;
    int made = 0;
};

// Column positions of the declared columns.
constexpr int kIndex = 0, kValue = 1, kBlink = 2, kOn = 3, kOff = 4, kMax = 5, kGraphic = 6;

TEST_F(GraphicSelectorModelTest, TheColumnsAreDeclaredInOrderWithTheirIdsAndHelpEntries)
{
    struct Case {
        const char16_t* header;
        int id;
        const char* help;
    };
    const Case cases[] = {
        {u"Index", 0, "GraphicSelectorModel/Index"},
        {u"Channel\nValue", 1, "GraphicSelectorModel/ChannelValue"},
        {u"Enable\nBlink", 2, "GraphicSelectorModel/EnableBlink"},
        {u"On\nTime", 3, "GraphicSelectorModel/OnTime"},
        {u"Off\nTime", 4, "GraphicSelectorModel/OffTime"},
        {u"Max\nDuration", 6, "GraphicSelectorModel/MaxDuration"},
        {u"Graphic", 7, "GraphicSelectorModel/Graphic"},
    };
    ASSERT_EQ(model.columnCount(ModelIndex::invalid()), 7);
    channels::TidModel plain(gear->getReference(65)->group(TID_GROUP, 1));
    EXPECT_EQ(plain.columnCount(ModelIndex::invalid()), 1);
    for (int c = 0; c < 7; ++c) {
        const Case& expected = cases[c];
        SCOPED_TRACE(c);
        EXPECT_EQ(model.columnHeaderText(c, ModelIndex::invalid()), expected.header);
        EXPECT_EQ(model.traits().columnHeaderValue(c, zarn::kAlignmentRole).toInt(), expected.id);
        EXPECT_EQ(model.value(model.index(0, c, ModelIndex::invalid()), zarn::kAlignmentRole).toInt(), expected.id);
        EXPECT_EQ(Traits::helpEntries()[static_cast<size_t>(c)], expected.help);
        EXPECT_TRUE(model.traits().columns[static_cast<size_t>(c)].widthSample.empty());
        EXPECT_EQ(model.traits().columns[static_cast<size_t>(c)].defaultWidth, -1);
    }
}

// Row 0 is the default entry: nothing about blinking or durations applies.
TEST_F(GraphicSelectorModelTest, TheDefaultRowShowsDefaultAndGreysWhatDoesNotApply)
{
    ASSERT_EQ(model.rowCount(), 2);
    struct Case {
        int column;
        const char16_t* row0;
        unsigned flags0;
        unsigned flags1;
    };
    const Case cases[] = {
        {kIndex, u"Default", 7u, 7u},
        {kValue, nullptr, 7u, 7u},
        {kBlink, u"-", 0x41u, 0x21u},
        {kOn, u"-", 0x41u, 0x41u},
        {kOff, u"-", 0x41u, 0x41u},
        {kMax, u"-", 0x41u, 0x03u},
        {kGraphic, u"", 7u, 7u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        if (c.row0 != nullptr) {
            EXPECT_EQ(text(0, c.column), c.row0);
        }
        EXPECT_EQ(flags(0, c.column), c.flags0);
        EXPECT_EQ(flags(1, c.column), c.flags1);
    }
    EXPECT_EQ(text(1, kIndex), u"1");
    EXPECT_EQ(text(1, kMax), u"0");
    EXPECT_EQ(model.text(model.index(1, kMax, ModelIndex::invalid()), zarn::kToolTipRole),
              u"A value of 0 disables Max Duration");
    // Not even a set from code gives the default entry a blink or a limit.
    EXPECT_FALSE(set(0, kBlink, zarn::kCheckStateRole, Variant(true)));
    EXPECT_FALSE(set(0, kOn, zarn::kEditRole, Variant(2.0)));
    EXPECT_FALSE(set(0, kMax, zarn::kEditRole, Variant(3.0)));
    EXPECT_FALSE(set(1, kOff, zarn::kEditRole, Variant(3.0))) << "row 1 does not blink";
    EXPECT_EQ(stored(row(0), VID_ON_TIME), 0.0);
    EXPECT_EQ(stored(row(0), VID_DURATION), 0.0);
    EXPECT_EQ(stored(row(1), VID_OFF_TIME), 0.0);
    EXPECT_EQ(history.position(), 0);
    // No editor either.
    EXPECT_EQ(model.createEditor(nullptr, model, model.index(0, kIndex, ModelIndex::invalid()), Variant(), nullptr),
              nullptr);
}

TEST_F(GraphicSelectorModelTest, BlinkFollowsEitherTimeAndSetsBothInOneStep)
{
    struct Case {
        std::optional<double> on;
        std::optional<double> off;
        bool blinks;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {std::nullopt, std::nullopt, false}, {0.0, 0.0, false}, {0.0, 2.5, true},
        {1.5, 0.0, true},                    {nan, 0.0, true},  {std::nullopt, 3.0, true},
    };
    for (const Case& c : cases) {
        row(1)->deleteValue(VID_ON_TIME);
        row(1)->deleteValue(VID_OFF_TIME);
        if (c.on)
            row(1)->insertValueT<double>(VID_ON_TIME, *c.on);
        if (c.off)
            row(1)->insertValueT<double>(VID_OFF_TIME, *c.off);
        EXPECT_EQ(Traits::isBlinkEnabled(row(1)), c.blinks);
        EXPECT_EQ(model.value(model.index(1, kBlink, ModelIndex::invalid()), zarn::kCheckStateRole).toBool(), c.blinks);
        EXPECT_EQ(flags(1, kOn), c.blinks ? 0x03u : 0x41u);
    }

    row(1)->insertValueT<double>(VID_ON_TIME, 0.0);
    row(1)->insertValueT<double>(VID_OFF_TIME, 0.0);
    history.clear();
    ASSERT_TRUE(set(1, kBlink, zarn::kCheckStateRole, Variant(true)));
    EXPECT_EQ(stored(row(1), VID_ON_TIME), 1.0);
    EXPECT_EQ(stored(row(1), VID_OFF_TIME), 1.0);
    EXPECT_EQ(flags(1, kOn), 0x03u);
    EXPECT_EQ(flags(1, kOff), 0x03u);
    EXPECT_EQ(history.position(), 1);
    EXPECT_EQ(lastStep(), u"Modify Graphic Selector");

    EXPECT_FALSE(set(1, kBlink, zarn::kCheckStateRole, Variant(String(u"perhaps")))) << "no bool, no change";
    EXPECT_EQ(history.position(), 1);
    ASSERT_TRUE(set(1, kBlink, zarn::kCheckStateRole, Variant(false)));
    EXPECT_EQ(stored(row(1), VID_ON_TIME), 0.0);
    EXPECT_EQ(stored(row(1), VID_OFF_TIME), 0.0);
    EXPECT_EQ(text(1, kOn), u"-");
    EXPECT_EQ(history.position(), 2);
    history.undo();
    EXPECT_EQ(stored(row(1), VID_ON_TIME), 1.0);
}

TEST_F(GraphicSelectorModelTest, NumberCellsTakeNumbersOnlyEachAsOneStep)
{
    struct Case {
        int column;
        uint16_t vid;
        Variant value;
        bool taken;
        double expected;
    };
    row(1)->insertValueT<double>(VID_ON_TIME, 1.0);
    const Case cases[] = {
        {kValue, VID_DOUBLE, Variant(static_cast<unsigned long long>(7)), true, 7.0},
        {kValue, VID_DOUBLE, Variant(String(u"gear")), false, 7.0},
        {kOn, VID_ON_TIME, Variant(0.25), true, 0.25},
        {kOff, VID_OFF_TIME, Variant(0.5), true, 0.5},
        {kMax, VID_DURATION, Variant(3.0), true, 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        const int before = history.position();
        EXPECT_EQ(set(1, c.column, zarn::kEditRole, c.value), c.taken);
        EXPECT_EQ(stored(row(1), c.vid), c.expected);
        EXPECT_EQ(history.position(), before + (c.taken ? 1 : 0));
        if (c.taken) {
            EXPECT_EQ(lastStep(), u"Modify Graphic Selector");
        }
    }
    // No row past the end: nothing is made for it, and it has no editor.
    EXPECT_FALSE(set(2, kValue, zarn::kEditRole, Variant(1.0)));
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.createEditor(nullptr, model, model.index(2, kValue, ModelIndex::invalid()), Variant(), nullptr),
              nullptr);
}

// The first graphic, and a new one for the only row that has one, set the
// selector's size; any other graphic of another size asks for a resize.
TEST_F(GraphicSelectorModelTest, AGraphicOfAnotherSizeAsksForAResizeUnlessItSetsTheSize)
{
    input().setEntryCount(3);
    struct Case {
        const char* what;
        std::optional<std::pair<int, int>> row1;
        std::optional<std::pair<int, int>> row2;
        int target;
        std::pair<int, int> chosen;
        bool asks;
    };
    const Case cases[] = {
        {"first graphic, any size", std::nullopt, std::nullopt, 1, {32, 16}, false},
        {"same size as the others", std::pair{16, 16}, std::nullopt, 2, {16, 16}, false},
        {"another size on row 2", std::pair{16, 16}, std::nullopt, 2, {32, 16}, true},
        {"the only row with a graphic", std::pair{16, 16}, std::nullopt, 1, {40, 20}, false},
        {"another size, two rows have graphics", std::pair{16, 16}, std::pair{16, 16}, 2, {8, 8}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int n = 0; n < 3; ++n)
            input().setGraphicAt(n, {});
        if (c.row1)
            input().setGraphicAt(1, graphicOf(c.row1->first, c.row1->second));
        if (c.row2)
            input().setGraphicAt(2, graphicOf(c.row2->first, c.row2->second));
        std::optional<std::pair<int, int>> asked;
        Traits::setResizeAsker([&](wxWindow*, const zarn::GuardedPtr<Graphic>&, ::Setup&, std::pair<int, int> target,
                                   GraphicResizeSettings&) {
            asked = target;
            return false;
        });
        const zarn::GuardedPtr<Graphic> chosen = graphicOf(c.chosen.first, c.chosen.second);
        const bool stored = model.traits().setRowGraphic(row(c.target), chosen, nullptr);
        EXPECT_EQ(asked.has_value(), c.asks);
        if (c.asks) {
            EXPECT_EQ(*asked, (std::pair{16, 16}));
            // Cancel: the row keeps what it had.
            EXPECT_FALSE(stored);
            EXPECT_NE(model.traits().rowGraphic(row(c.target)).get(), chosen.get());
        } else {
            EXPECT_TRUE(stored);
            EXPECT_EQ(model.traits().rowGraphic(row(c.target)).get(), chosen.get());
        }
    }
}

TEST_F(GraphicSelectorModelTest, AnAcceptedResizeStoresTheRescaledCopy)
{
    input().setGraphicAt(0, graphicOf(16, 16));
    const zarn::GuardedPtr<Graphic> wide = graphicOf(32, 16);
    Traits::setResizeAsker([](wxWindow*, const zarn::GuardedPtr<Graphic>&, ::Setup&, std::pair<int, int> target,
                              GraphicResizeSettings& settings) {
        settings.autoFit = true;
        settings.maintainAspectRatio = false;
        settings.scaleX = 0.5;
        settings.targetWidth = target.first;
        settings.targetHeight = target.second;
        return true;
    });
    history.clear();
    ASSERT_TRUE(model.traits().setRowGraphic(row(1), wide, nullptr));
    const Graphic* shown = model.traits().rowGraphic(row(1)).get();
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown, wide.get());
    EXPECT_EQ(shown->width(), 16);
    EXPECT_EQ(shown->height(), 16);
    EXPECT_EQ(history.position(), 1);
    EXPECT_EQ(lastStep(), u"Modify Graphic Selector");
    history.undo();
    EXPECT_EQ(model.traits().rowGraphic(row(1)).get(), nullptr);
}

TEST_F(GraphicSelectorModelTest, AnEmptyGraphicDropsTheRowsReference)
{
    const zarn::GuardedPtr<Graphic> shown = graphicOf(16, 16);
    input().setGraphicAt(1, shown);
    ASSERT_TRUE(gear->getReference(1000));
    // The cell names the row's graphic by its display path, and nothing without one.
    EXPECT_EQ(model.text(model.index(1, kGraphic, ModelIndex::invalid()), zarn::kToolTipRole),
              shown.get()->path().displayPath);
    EXPECT_FALSE(shown.get()->path().displayPath.empty());
    EXPECT_EQ(model.text(model.index(0, kGraphic, ModelIndex::invalid()), zarn::kToolTipRole), u"");
    EXPECT_EQ(text(1, kGraphic), u"");
    EXPECT_TRUE(model.traits().setRowGraphic(row(1), {}, nullptr));
    EXPECT_FALSE(gear->getReference(1000));
    EXPECT_EQ(lastStep(), u"Modify Graphic Selector");
}

// Two channels share one sensor: an edit through one copies the sensor for
// it, the table follows the copy and the other channel keeps its values.
TEST_F(GraphicSelectorModelTest, EditingASharedSelectorCopiesItsSensorFirst)
{
    const RCPtr<SetupItem> other = addSelector(u"Flag");
    ASSERT_TRUE(other);
    const zarn::GuardedPtr<SetupChannel> gearChannel = setup->channelOfItem(gear);
    const zarn::GuardedPtr<SetupChannel> otherChannel = setup->channelOfItem(other);
    ASSERT_TRUE(gearChannel && otherChannel);
    otherChannel->shareSensorOf(zarn::GuardedPtr<Channel>(gearChannel.get()));
    const RCPtr<SetupItem> shared = gear->getReference(65);
    ASSERT_EQ(other->getReference(65).get(), shared.get());
    bind(gear);
    ASSERT_EQ(model.group().get(), shared->group(TID_GROUP, 1).get());

    struct Case {
        int column;
        int role;
        Variant value;
        uint16_t vid;
        double expected;
    };
    const Case cases[] = {
        {kValue, zarn::kEditRole, Variant(9.0), VID_DOUBLE, 9.0},
        {kBlink, zarn::kCheckStateRole, Variant(true), VID_ON_TIME, 1.0},
        {kMax, zarn::kEditRole, Variant(4.0), VID_DURATION, 4.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        ASSERT_TRUE(set(1, c.column, c.role, c.value));
        const RCPtr<SetupItem> own = gear->getReference(65);
        EXPECT_NE(own.get(), shared.get());
        EXPECT_EQ(other->getReference(65).get(), shared.get());
        EXPECT_EQ(stored(own->item(TID_GROUP, 1), c.vid), c.expected);
        EXPECT_EQ(stored(shared->item(TID_GROUP, 1), c.vid), 0.0 + (c.vid == VID_DOUBLE ? 1.0 : 0.0));
        // The table now shows the channel's own entries.
        EXPECT_EQ(model.group().get(), own->group(TID_GROUP, 1).get());
        EXPECT_EQ(stored(row(1), c.vid), c.expected);
    }
}

TEST_F(GraphicSelectorModelTest, TheRowColourMovesOnePercentAwayFromTheBackground)
{
    struct Case {
        wxColour background;
        wxColour expected;
    };
    const Case cases[] = {
        {wxColour(255, 255, 255, 255), wxColour(252, 252, 252, 255)},
        {wxColour(0, 0, 0, 255), wxColour(2, 2, 2, 255)},
        {wxColour(40, 44, 52, 255), wxColour(42, 46, 54, 255)},
        {wxColour(200, 100, 50, 100), wxColour(200, 101, 52, 101)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.background.Red()));
        model.traits().updateRowColour(c.background);
        const wxColour& made = model.traits().rowColour;
        EXPECT_EQ(made.Red(), c.expected.Red());
        EXPECT_EQ(made.Green(), c.expected.Green());
        EXPECT_EQ(made.Blue(), c.expected.Blue());
        EXPECT_EQ(made.Alpha(), c.expected.Alpha());
    }
}

TEST_F(GraphicSelectorModelTest, WithoutASourceTheTableIsEmptyAndEditsChangeNothing)
{
    model.setSource({});
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(set(0, kValue, zarn::kEditRole, Variant(1.0)));
    EXPECT_EQ(model.traits().rowGraphic(gear->getReference(65)->item(TID_GROUP, 1)).get(), nullptr);
    EXPECT_EQ(history.position(), 0);
}

} // namespace
