#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include <screens/gauges/PropDescriptors.h>

#include "help/HelpIdentifiers.h"
#include "help/HelpTables.h"
#include "vantic/resources/helpResources.h"
#include "zarn/markup/XmlNodeTable.h"

namespace vantic::help {
namespace {

namespace gw = zarn::gui::wx;

std::string_view builtInHelpIndex()
{
    for (const auto& row : resources::helpResources())
        if (std::string_view(row.name) == "help-default.xml")
            return {reinterpret_cast<const char*>(row.data), row.size};
    ADD_FAILURE() << "no built-in help index";
    return {};
}

TEST(HelpIdentifiersTest, TheIndexHoldsOneItemPerDeclaredIdentifier)
{
    const HelpIdentifiers& ids = registerHelpIdentifiers();
    EXPECT_EQ(&registerHelpIdentifiers(), &ids);
    std::set<std::string> declared;
    for (const auto& [name, record] : gw::HelpIdRegistry::instance().entries())
        declared.insert(name);

    zarn::XmlNodeTable table;
    const std::string_view index = builtInHelpIndex();
    ASSERT_TRUE(table.parse(index.data(), index.size()));
    const zarn::XmlNodeId resources = table.findChildElementUtf8(zarn::XmlNodeTable::root(), "resources");
    std::set<std::string> items;
    size_t count = 0;
    for (zarn::XmlNodeId item = table.findChildElementUtf8(resources, "item"); item != 0;
         item = table.findChildElementUtf8(resources, "item", item), ++count)
        items.insert(table.textUtf8(table.findAttributeUtf8(item, "id")));
    EXPECT_EQ(count, items.size());
    EXPECT_EQ(items, declared);
    EXPECT_EQ(items.size(), 1327u);
}

TEST(HelpIdentifiersTest, PropertyDescriptorsReadTheProgramsRegistry)
{
    registerHelpIdentifiers();
    auto& registry = gw::HelpIdRegistry::instance();
    const std::string_view index = builtInHelpIndex();
    registry.load(index.data(), index.data() + index.size());
    const zarn::HelpIdData entry = propHelpEntry("gauge/segmentSize");
    EXPECT_EQ(zarn::toUtf8(std::u16string_view(entry.title)), "Segment Size");
    EXPECT_EQ(zarn::toUtf8(std::u16string_view(entry.tip)), "Value range of indiviual segments (graticule frequency)");
}

TEST(HelpIdentifiersTest, BlanksAndTabsAtTheEndAreKept)
{
    const HelpIdentifiers& ids = registerHelpIdentifiers();
    EXPECT_EQ(ids.lEDRuleDialog.ledMask.name, "LEDRuleDialog/ledMask    ");
    EXPECT_EQ(ids.graphicBitmapPanel.mergeButton.name, "GraphicBitmapPanel/mergeButton ");
    EXPECT_EQ(ids.appMainFrame.main_.name, "AppMainFrame/main\t");
    gw::HelpIdRegistry registry;
    const std::string_view index = builtInHelpIndex();
    registry.load(index.data(), index.data() + index.size());
    for (const char* name : {"LEDRuleDialog/ledMask    ", "GraphicBitmapPanel/filenameLabel ", "AppMainFrame/main\t"})
        EXPECT_NO_THROW(registry.find(name)) << name;
    for (const char* name : {"LEDRuleDialog/ledMask", "GraphicBitmapPanel/filenameLabel", "AppMainFrame/main"})
        EXPECT_THROW(registry.find(name), zarn::HelpIdNotFoundException) << name;
}

struct HelpCommandText {
    const char* id;
    const char16_t* title;
    const char16_t* status;
    const char16_t* tip;
};

class HelpCommandTextTest : public testing::TestWithParam<HelpCommandText> {};

TEST_P(HelpCommandTextTest, BuiltInTexts)
{
    gw::HelpIdRegistry registry;
    const std::string_view index = builtInHelpIndex();
    registry.load(index.data(), index.data() + index.size());
    const gw::HelpEntry& entry = registry.find(GetParam().id);
    EXPECT_EQ(entry.title, GetParam().title);
    EXPECT_EQ(entry.status, GetParam().status);
    EXPECT_EQ(entry.tip, GetParam().tip);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, HelpCommandTextTest,
    testing::Values(
        HelpCommandText{"actions/fileSave", u"&Save Setup\tCtrl-S", u"Save setup to disk", u""},
        HelpCommandText{"actions/selectNone", u"Select &None\tESC", u"Select None", u""},
        HelpCommandText{"actions/exportLockedSetup", u"Export Compiled / Locked Setup...", u"",
                        u"Export locked setup package that may progammed into displays but not modified. \u00a0May be "
                        u"programmed by external tools or used by external simulators."},
        HelpCommandText{"actions/context/configureView", u"Configure View\tCtrl-Q", u"Configure view", u""},
        HelpCommandText{"DeviceList/refresh", u"&Refresh", u"", u""},
        HelpCommandText{"gaugeClass/Needle", u"Needle", u"",
                        u"Rotating tachometer needle with an optional background bitmap."}));

TEST(HelpTablesTest, AMalformedOverrideKeepsTheBuiltInTexts)
{
    gw::HelpIdRegistry registry;
    registry.parseEntry("a", gw::HelpEntry{"a", u"Built in", u"Tip", u"", u"", -1});
    for (std::string_view broken : {"<resources><item id=\"a\"><title>New", 
                                    "<resources><item id=\"a\"><title>New</title></item><item/></resources>",
                                    "<nothing/>"}) {
        EXPECT_FALSE(loadHelpOverride(registry, broken).empty()) << broken;
        EXPECT_EQ(registry.find("a").title, u"Built in") << broken;
    }
    EXPECT_TRUE(loadHelpOverride(registry, "<resources><item id=\"a\"><tip>New</tip></item><item id=\"n\"/></resources>")
                    .empty());
    EXPECT_EQ(registry.find("a").title, u"Built in");
    EXPECT_EQ(registry.find("a").tip, u"New");
    EXPECT_NO_THROW(registry.find("n"));
}

} // namespace
} // namespace vantic::help
