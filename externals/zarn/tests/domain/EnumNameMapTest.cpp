#include "zarn/value/EnumNameMap.h"

#include <gtest/gtest.h>

#include <sstream>
#include <thread>
#include <vector>

#include "zarn/value/ArchiveXmlDoc.h"
#include "zarn/domain/EnumNameTables.h"
#include "zarn/base/Format.h"
#include "zarn/property/PropertyPolicies.h"
#include "zarn/testing/MemorySettings.h"

using namespace zarn;

namespace {

enum class Fruit : int32_t { Apple = 1, Banana = 2, Cherry = 3 };


std::string enumDocumentText(const ArchiveXmlDoc& archive)
{
    std::string text;
    archive.toString(text);
    return text;
}

template <typename E>
std::vector<std::string> listedNames(const EnumNameMap<E>& table)
{
    std::vector<std::string> names;
    for (const auto& [name, value] : table.byName())
        names.push_back(toUtf8(name));
    return names;
}

} // namespace

TEST(EnumNameMap, NameOrderIgnoresCase)
{
    struct Case {
        std::u16string_view a;
        std::u16string_view b;
        int sign;
    } cases[] = {
        {u"abc", u"ABC", 0},
        {u"Any Edge", u"any edge", 0},
        {u"a", u"ab", -1},
        {u"Square", u"square block", -1},
        {u"Z", u"a", 1},
        // Lower-case folding puts the underscore before the letters.
        {u"_x", u"Ax", -1},
        // Pieces between NULs: the shorter piece comes first.
        {std::u16string_view(u"a\0z", 3), u"ab", -1},
        {std::u16string_view(u"ab\0c", 4), u"ab", 1},
        {std::u16string_view(u"a\0B", 3), std::u16string_view(u"A\0b", 3), 0},
        {u"", u"", 0},
        {u"", u"a", -1},
    };
    for (const Case& c : cases) {
        const int result = compareNamesNoCase(c.a, c.b);
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << toUtf8(String(c.a)) << " / " << toUtf8(String(c.b));
        const int reverse = compareNamesNoCase(c.b, c.a);
        EXPECT_EQ((reverse > 0) - (reverse < 0), -c.sign);
    }
}

TEST(EnumNameMap, InsertKeepsFirstNameAndLastValueName)
{
    EnumNameMap<Fruit> table;
    table.setDefaultValue(Fruit::Cherry);
    table.insert(Fruit::Apple, u"Apple");
    table.insert(Fruit::Banana, u"APPLE");  // name taken: the name keeps Apple
    table.insert(Fruit::Apple, u"Pomme");   // value taken: Apple is now called Pomme
    EXPECT_EQ(table.valueOf(u"apple"), Fruit::Apple);
    EXPECT_EQ(table.valueOf(u"pomme"), Fruit::Apple);
    EXPECT_EQ(table.nameOf(Fruit::Apple), u"Pomme");
    EXPECT_EQ(table.nameOf(Fruit::Banana), u"APPLE");
    EXPECT_EQ(table.nameOf(Fruit::Cherry), u"");
    EXPECT_EQ(table.byName().size(), 2u);
    ASSERT_EQ(table.entries().size(), 3u);
    EXPECT_EQ(table.entries()[1].first, u"APPLE");

    Fruit found = Fruit::Apple;
    EXPECT_FALSE(table.lookup(u"Durian", found));
    EXPECT_EQ(found, Fruit::Cherry);
    EXPECT_FALSE(table.lookup(u"", found));
    EXPECT_TRUE(table.lookup(u"POMME", found));
    EXPECT_EQ(found, Fruit::Apple);
}

TEST(EnumNameMap, TranslatedNamesAreStoredTranslated)
{
    Translator::instance().install(nullptr, [](void*, String& out, const String& in) { out = u"T:" + in; });
    EnumNameMap<Fruit> table;
    fillEnumNameMap(table, Fruit::Apple, {{Fruit::Apple, "Apple"}, {Fruit::Banana, "Banana"}}, true);
    EnumNameMap<Fruit> literal;
    fillEnumNameMap(literal, Fruit::Apple, {{Fruit::Apple, "Apple"}}, false);
    Translator::instance().install(nullptr, {});
    EXPECT_EQ(table.nameOf(Fruit::Banana), u"T:Banana");
    EXPECT_EQ(table.valueOf(u"t:banana"), Fruit::Banana);
    EXPECT_EQ(literal.nameOf(Fruit::Apple), u"Apple");
}

TEST(EnumNameTables, TriggerTable)
{
    FilterResetTrigger value = FilterResetTrigger::LevelOff;
    EXPECT_TRUE(triggerEdgeFromName(value, u"any edge"));
    EXPECT_EQ(value, FilterResetTrigger::AnyEdge);
    EXPECT_EQ(static_cast<int>(value), 4);
    EXPECT_FALSE(triggerEdgeFromName(value, u"Any"));
    EXPECT_EQ(value, FilterResetTrigger::RisingEdge);
    EXPECT_EQ(triggerEdgeNames().nameOf(FilterResetTrigger::LevelOn), u"Level: ON");
}

TEST(EnumNameTables, ComparatorTable)
{
    const auto& table = comparatorNames();
    EXPECT_EQ(table.valueOf(u"<="), EID_cid_enum::LessOrEqual);
    EXPECT_EQ(static_cast<int>(table.valueOf(u"<=")), 5);
    EID_cid_enum value = EID_cid_enum::Equal;
    EXPECT_FALSE(table.lookup(u"=<", value));
    EXPECT_EQ(value, EID_cid_enum::Less);
    // A combo box lists the names alphabetically, not by value.
    EXPECT_EQ(listedNames(table), (std::vector<std::string>{"<", "<=", "<>", "=", ">", ">="}));
}

TEST(EnumNameTables, ContentsAndDefaults)
{
    EXPECT_EQ(colourMapPresetName().byValue().size(), 15u);
    EXPECT_EQ(colourMapPresetName().nameOf(ColourMapPresetKind::SharedPreset), u"SharedPreset");
    EXPECT_EQ(colourMapPresetName().nameOf(static_cast<ColourMapPresetKind>(15)), u"");
    EXPECT_EQ(dockStateName().valueOf(u"autohide"), DockState::AutoHide);
    EXPECT_EQ(dockStateName().valueOf(u""), DockState::Docked);
    EXPECT_EQ(orientationName().valueOf(u"HORIZONTAL"), DockOrientation::Horizontal);
    EXPECT_EQ(dockedWindowAttributeName().valueOf(u"DockedWindowNonDestructiveClose"),
              DockedWindowAttributes::DockedWindowNonDestructiveClose);
    EXPECT_EQ(sortModeNames().nameOf(ModelSortMode::Descending), u"Descending");
    EXPECT_EQ(autoSaveLockedSetupNames().valueOf(u"onsave"), AutoSaveLockedSetup::OnSave);
    EXPECT_EQ(overwriteModeNames().valueOf(u"nonsense"), OverwriteAutoSave::AlwaysAsk);
    // One table per enumeration for the whole process.
    EXPECT_EQ(&dockStateName(), &dockStateName());
}

TEST(EnumNameTables, ByNameThroughXmlArchive)
{
    ArchiveXmlDoc writer(archiveflags::kWrite);
    DockState state = DockState::Hidden;
    ColourMapPresetKind unknownPreset = static_cast<ColourMapPresetKind>(15);
    FilterResetTrigger trigger = FilterResetTrigger::AnyEdge;
    DockOrientation orientation = DockOrientation::Vertical;
    serializeEnumElement(writer, L"state", state, dockStateName());
    serializeEnumElement(writer, L"preset", unknownPreset, colourMapPresetName());
    serializeEnumElement(writer, L"reset_type", trigger, triggerEdgeNames());
    {
        ArchiveElementScope splitter(writer, L"splitter");
        serializeEnumAttribute(writer, L"orientation", orientation, orientationName());
    }
    const std::string text = enumDocumentText(writer);
    EXPECT_NE(text.find("<state>Hidden</state>"), std::string::npos) << text;
    EXPECT_NE(text.find("<reset_type>Any Edge</reset_type>"), std::string::npos) << text;
    EXPECT_NE(text.find("orientation=\"Vertical\""), std::string::npos) << text;
    EXPECT_EQ(text.find("15"), std::string::npos) << text;

    ArchiveXmlDoc reader(archiveflags::kRead);
    reader.parse(text);
    DockState stateBack = DockState::Docked;
    ColourMapPresetKind presetBack = ColourMapPresetKind::Custom;
    FilterResetTrigger triggerBack = FilterResetTrigger::RisingEdge;
    DockOrientation orientationBack = DockOrientation::None;
    EXPECT_TRUE(serializeEnumElement(reader, L"state", stateBack, dockStateName()));
    EXPECT_TRUE(serializeEnumElement(reader, L"preset", presetBack, colourMapPresetName()));
    EXPECT_TRUE(serializeEnumElement(reader, L"reset_type", triggerBack, triggerEdgeNames()));
    {
        ArchiveElementScope splitter(reader, L"splitter");
        EXPECT_TRUE(serializeEnumAttribute(reader, L"orientation", orientationBack, orientationName()));
    }
    EXPECT_EQ(stateBack, DockState::Hidden);
    // The value without a name was written as an empty name and reads as the default.
    EXPECT_EQ(presetBack, ColourMapPresetKind::None);
    EXPECT_EQ(triggerBack, FilterResetTrigger::AnyEdge);
    EXPECT_EQ(orientationBack, DockOrientation::Vertical);
}

TEST(EnumNameTables, ReadingNamesFromXml)
{
    struct Case {
        const char* xml;
        DockState expected;
        bool found;
    } cases[] = {
        {"<state>Floating</state>", DockState::Floating, true},
        {"<state>fLOATING</state>", DockState::Floating, true},
        {"<state></state>", DockState::Docked, true},
        {"<state>Sideways</state>", DockState::Docked, true},
        {"<other>Hidden</other>", DockState::Dragging, false},
    };
    for (const Case& c : cases) {
        ArchiveXmlDoc reader(archiveflags::kRead);
        reader.parse(std::string(c.xml));
        DockState state = DockState::Dragging;
        EXPECT_EQ(serializeEnumElement(reader, L"state", state, dockStateName()), c.found) << c.xml;
        EXPECT_EQ(state, c.expected) << c.xml;
    }
}

TEST(EnumNameTables, RawArchivesCarryTheInteger)
{
    std::ostringstream out;
    {
        Archive writer(&out, archiveflags::kWrite);
        DockState state = DockState::Hidden;
        FilterResetTrigger trigger = FilterResetTrigger::LevelOff;
        serializeEnumByName(writer, state, dockStateName());
        serializeEnumByName(writer, trigger, triggerEdgeNames());
    }
    const std::string bytes = out.str();
    EXPECT_EQ(bytes, std::string("\x03\x00\x00\x00\x03\x00\x00\x00", 8));

    // Values read back whether or not the table knows them.
    std::istringstream in(std::string("\x03\x00\x00\x00\x2A\x00\x00\x00", 8));
    Archive reader(&in, archiveflags::kRead);
    DockState state = DockState::Docked;
    FilterResetTrigger trigger = FilterResetTrigger::RisingEdge;
    serializeEnumByName(reader, state, dockStateName());
    serializeEnumByName(reader, trigger, triggerEdgeNames());
    EXPECT_EQ(state, DockState::Hidden);
    EXPECT_EQ(static_cast<int>(trigger), 42);
}

TEST(EnumNameTables, TextArchivesCarryTheName)
{
    std::ostringstream out;
    {
        Archive writer(&out, archiveflags::kWrite | archiveflags::kText);
        ModelSortMode mode = ModelSortMode::Descending;
        serializeEnumByName(writer, mode, sortModeNames());
    }
    std::istringstream in(out.str());
    Archive reader(&in, archiveflags::kRead | archiveflags::kText);
    ModelSortMode mode = ModelSortMode::None;
    serializeEnumByName(reader, mode, sortModeNames());
    EXPECT_EQ(mode, ModelSortMode::Descending);
}

TEST(EnumNameTables, AutoSaveSettingsAreStoredByName)
{
    MemorySettings settings;
    // Nothing stored reads as 0.
    EXPECT_EQ(autoSaveLockedSetup(settings), AutoSaveLockedSetup::Never);
    EXPECT_EQ(autoSaveLockedSetupOverwrite(settings), OverwriteAutoSave::AlwaysAsk);

    setAutoSaveLockedSetup(settings, AutoSaveLockedSetup::WhenProgramming);
    setAutoSaveLockedSetupOverwrite(settings, OverwriteAutoSave::Never);
    EXPECT_EQ(settings.value(u"auto_save_locked_setup", Variant()), Variant(String(u"WhenProgramming")));
    EXPECT_EQ(settings.value(u"auto_save_locked_setup_overwrite", Variant()), Variant(String(u"Never")));
    EXPECT_EQ(autoSaveLockedSetup(settings), AutoSaveLockedSetup::WhenProgramming);
    EXPECT_EQ(autoSaveLockedSetupOverwrite(settings), OverwriteAutoSave::Never);

    settings.setValue(u"auto_save_locked_setup", Variant(String(u"onsave")));
    EXPECT_EQ(autoSaveLockedSetup(settings), AutoSaveLockedSetup::OnSave);
    settings.setValue(u"auto_save_locked_setup", Variant(String(u"Sometimes")));
    EXPECT_EQ(autoSaveLockedSetup(settings), AutoSaveLockedSetup::Never);
}

TEST(EnumNameTables, WordsReadBackInAnyCase)
{
    struct Case {
        int value;      // valueOf(word)
        int expected;
    } cases[] = {
        {int(gaugeDirectionName().valueOf(u"rOTATE cw")), 6},
        {int(gaugeDirectionName().valueOf(u"ROTATE 180")), 8},
        {int(justifyName().valueOf(u"centre")), 1},
        {int(justifyName().valueOf(u"Middle")), 0},
        {int(tagFilterModeName().valueOf(u"ALL")), 1},
        {int(tagFilterModeName().valueOf(u"Some")), 0},
        {int(canMultiplexModeName().valueOf(u"index")), 2},
        {int(canMultiplexModeName().valueOf(u"")), 0},
        {int(colourMapPresetName().valueOf(u"sHAREDpRESET")), 14},
        {int(colourMapPresetName().valueOf(u"Plasma")), 0},
        {int(screenLibrarySortModeName().valueOf(u"filenamedesc")), 6},
        {int(textColourModeName().valueOf(u"DIRECT")), 2},
        {int(crossHairTypeName().valueOf(u"open plus")), 7},
        {int(fourWayPositionName().valueOf(u"pos 0 bottom")), 3},
        {int(orientationName().valueOf(u"vertical")), 1},
        {int(orientationName().valueOf(u"diagonal")), 0},
        // The tables whose default is not their first entry.
        {int(shapeGaugeShapeName().valueOf(u"Triangle")), 1},
        {int(shapeGaugeThicknessName().valueOf(u"Medium")), 1},
        {int(shapeGaugeThicknessName().valueOf(u"thin")), 0},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].value, cases[i].expected) << "case " << i;
}

TEST(EnumNameTables, TextOfGivesTheWordOrNothing)
{
    EXPECT_EQ(justifyName().textOf(GaugeJustify::Right), u"Right");
    EXPECT_EQ(justifyName().textOf(static_cast<GaugeJustify>(3)), u"");
    EXPECT_EQ(tagFilterModeName().textOf(static_cast<TagFilterMode>(5)), u"");
    EXPECT_EQ(tagFilterModeName().textOf(TagFilterMode::Any), u"Any");
    EXPECT_EQ(textColourModeName(TextColourMode::Logic), u"Logic");
    EXPECT_EQ(textColourModeName(static_cast<TextColourMode>(9)), u"");
    EXPECT_EQ(shapeGaugeShapeName().textOf(ShapeGaugeShape::RoundedRectangle), u"Rounded Rectangle");
    EXPECT_EQ(shapeGaugeShapeName().textOf(static_cast<ShapeGaugeShape>(0)), u"");
    EXPECT_EQ(fourWayPositionName().textOf(FourWayPosition::Top), u"Pos 0 Top");
    EXPECT_EQ(screenLibrarySortModeName().byValue().size(), 7u);
    EXPECT_EQ(crossHairTypeName().byValue().size(), 10u);
}

TEST(EnumNameTables, ChoiceListsAreInWordOrder)
{
    EXPECT_EQ(listedNames(gaugeDirectionName()), (std::vector<std::string>{"Down", "Flip X", "Flip Y", "Left", "Right",
                                                                           "Rotate 180", "Rotate CCW", "Rotate CW",
                                                                           "Up"}));
    EXPECT_EQ(listedNames(shapeGaugeShapeName()),
              (std::vector<std::string>{"Ellipse", "Rectangle", "Rounded Rectangle"}));
}

TEST(EnumNameTables, FirstUseFromManyThreadsFillsOnce)
{
    // Only this test touches the table, so the threads race for its first fill.
    std::vector<std::thread> threads;
    std::vector<size_t> sizes(8);
    for (size_t i = 0; i < sizes.size(); ++i)
        threads.emplace_back([&sizes, i] { sizes[i] = fourWayPositionName().entries().size(); });
    for (std::thread& t : threads)
        t.join();
    for (size_t size : sizes)
        EXPECT_EQ(size, 4u);
}

TEST(EnumNameTables, DockedWindowAttributeTexts)
{
    struct Parse {
        const char16_t* text;
        uint32_t flags;
    } parses[] = {
        {u"DockedWindowNonDestructiveClose | Unknown", 1},
        {u"  dockedwindownondestructiveclose  ", 1},
        {u" | ", 0},
        {u"", 0},
        {u"DockedWindowAttributesNone", 0},
        {u"Unknown||DockedWindowNonDestructiveClose", 1},
    };
    for (const Parse& p : parses)
        EXPECT_EQ(parseDockedWindowAttributes(p.text), p.flags) << toUtf8(String(p.text));

    struct Format {
        uint32_t flags;
        const char16_t* text;
    } formats[] = {
        {1, u"DockedWindowNonDestructiveClose"},
        {0, u""},
        {2, u""},
        {0x80000003u, u"DockedWindowNonDestructiveClose"},
    };
    for (const Format& f : formats)
        EXPECT_EQ(formatDockedWindowAttributes(f.flags), String(f.text)) << f.flags;
}

TEST(EnumNameTables, FlagTextsFromManyThreads)
{
    // The conversions keep no shared working lists.
    std::vector<std::thread> threads;
    std::vector<int> wrong(8, 0);
    for (size_t i = 0; i < wrong.size(); ++i)
        threads.emplace_back([&wrong, i] {
            for (int n = 0; n < 2000; ++n) {
                if (parseDockedWindowAttributes(u"DockedWindowNonDestructiveClose|x|y") != 1 ||
                    formatDockedWindowAttributes(3) != u"DockedWindowNonDestructiveClose")
                    ++wrong[i];
            }
        });
    for (std::thread& t : threads)
        t.join();
    for (int w : wrong)
        EXPECT_EQ(w, 0);
}

TEST(EnumNameTables, MultiplexModeArchiveForms)
{
    ArchiveXmlDoc writer(archiveflags::kWrite);
    writer.setPrettyPrint(false);
    CanMultiplexMode mode = CanMultiplexMode::Index;
    CanMultiplexMode unnamed = static_cast<CanMultiplexMode>(7);
    {
        ArchiveElementScope scope(writer, L"mode");
        ArchiveXmlDoc::serializeEnumName(writer, mode, canMultiplexModeName());
    }
    {
        ArchiveElementScope scope(writer, L"other");
        ArchiveXmlDoc::serializeEnumName(writer, unnamed, canMultiplexModeName());
    }
    const std::string text = enumDocumentText(writer);
    EXPECT_NE(text.find("<mode>Index</mode>"), std::string::npos) << text;
    EXPECT_EQ(text.find('7'), std::string::npos) << text;

    for (const char* xml : {"<mode>Index</mode>", "<mode>index</mode>", "<mode>Bogus</mode>", "<mode/>"}) {
        ArchiveXmlDoc reader(archiveflags::kRead);
        reader.parse(std::string(xml));
        ArchiveElementScope scope(reader, L"mode");
        CanMultiplexMode back = CanMultiplexMode::Multiplexor;
        ArchiveXmlDoc::serializeEnumName(reader, back, canMultiplexModeName());
        EXPECT_EQ(back, std::string(xml).find("ndex") != std::string::npos ? CanMultiplexMode::Index
                                                                            : CanMultiplexMode::Off)
            << xml;
    }

    // Raw archives keep the number, a number without a word included.
    std::ostringstream out;
    {
        Archive raw(&out, archiveflags::kWrite);
        ArchiveXmlDoc::serializeEnumName(raw, mode, canMultiplexModeName());
        ArchiveXmlDoc::serializeEnumName(raw, unnamed, canMultiplexModeName());
    }
    EXPECT_EQ(out.str(), std::string("\x02\x00\x00\x00\x07\x00\x00\x00", 8));
    std::istringstream in(out.str());
    Archive raw(&in, archiveflags::kRead);
    CanMultiplexMode first = CanMultiplexMode::Off, second = CanMultiplexMode::Off;
    ArchiveXmlDoc::serializeEnumName(raw, first, canMultiplexModeName());
    ArchiveXmlDoc::serializeEnumName(raw, second, canMultiplexModeName());
    EXPECT_EQ(first, CanMultiplexMode::Index);
    EXPECT_EQ(static_cast<int>(second), 7);
}

TEST(ChoicePolicy, TextOfTheFirstChoiceWithTheValue)
{
    ChoicePolicy<int32_t> policy({{u"Normal", 0}, {u"Logic", 1}, {u"Also Logic", 1}}, 0);
    EXPECT_EQ(policy.textOf(1), u"Logic");
    EXPECT_EQ(policy.textOf(2), u"");
    EXPECT_EQ(ChoicePolicy<int32_t>{}.textOf(0), u"");
}

// The gauge enumerations' tables: unknown names give the default, values
// without a name give no text, a name registered twice keeps its first value.
TEST(EnumNames, TheGaugeTablesAnswerUnknownsWithTheDefaultAndNoText)
{
    EXPECT_EQ(EnumNames<Direction>::instance().valueOf(u"Centre"), Direction::Right);
    EXPECT_EQ(directionName().valueOf(u"Down"), Direction::Down);
    EXPECT_EQ(gaugeDirectionName().textOf(static_cast<GaugeDirection>(9)), u"");
    EXPECT_EQ(gaugeDirectionName().textOf(GaugeDirection::Rotate180), u"Rotate 180");
    EXPECT_EQ(gaugeDirectionName().entries().size(), 9u);
    EXPECT_EQ(valueColourModeName().textOf(ValueColourMode::Direct), u"Direct");
    EXPECT_EQ(valueColourModeName().valueOf(u"Nowhere"), ValueColourMode::Normal);

    EnumNames<ValueColourMode> table;
    table.add(ValueColourMode::Normal, u"Normal");
    table.add(ValueColourMode::Limit, u"Normal");
    table.add(ValueColourMode::Limit, u"Limit");
    EXPECT_EQ(table.valueOf(u"Normal"), ValueColourMode::Normal) << "the first registration of a name wins";
    EXPECT_EQ(table.textOf(ValueColourMode::Limit), u"Limit") << "the last registration of a value wins";
    EXPECT_EQ(table.entries().size(), 3u);
}
