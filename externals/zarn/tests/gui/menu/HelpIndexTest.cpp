/*
 * Checks how HelpIndex::load reads a resources document into a registry: text decoding, line
 * breaks, overriding, faults and translation. Each test loads into a local registry and then looks
 * entries up by id. Items are stored as they are met, so a fault partway keeps the earlier ones.
 * Translation goes through the process-wide Translator, which the last fixture sets and clears
 * around each test.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "zarn/base/BadStringConversion.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"
#include "zarn/testing/TestSupport.h"

namespace zarn {
namespace {

namespace gw = gui::wx;

void loadIndex(gw::HelpIdRegistry& registry, std::string_view text)
{
    HelpIndex::load(registry, text.data(), text.data() + text.size());
}

TEST(HelpIndexTest, ItemsFillTextsAndBreaksBecomeLineFeeds)
{
    gw::HelpIdRegistry registry;
    // Covers most text rules at once. Each "<br/>" in the tip gives one line feed, so two give
    // "A\n\nB". In the status "&amp;nbsp;" is decoded twice and ends as U+00A0, and "<b>" is
    // dropped while its text stays. The blank before 12 does not hinder the number. Elements with
    // other names are passed over, and of two tips in one item the last one wins.
    loadIndex(registry, R"(<?xml version="1.0" encoding="UTF-8"?>
<resources>
  <other id="skipped"/>
  <item id="a">
    <title>&amp;amp;Save&amp;tab;Ctrl-S</title>
    <tip>A<br/><br/>B</tip>
    <status>Saved.&amp;nbsp;It&amp;apos;s <b>done</b></status>
    <unknown>x</unknown>
    <context> 12</context>
  </item>
  <item id="empty"/>
  <item id="trail  "><tip>first</tip><tip>second</tip></item>
</resources>)");
    const gw::HelpEntry& a = registry.find("a");
    EXPECT_EQ(a.title, u"&Save\tCtrl-S");
    EXPECT_EQ(a.tip, u"A\n\nB");
    EXPECT_EQ(a.status, u"Saved.\u00a0It's done");
    EXPECT_EQ(a.context, 12);
    const gw::HelpEntry& empty = registry.find("empty");
    EXPECT_TRUE(empty.title.empty() && empty.tip.empty() && empty.status.empty());
    // An item without children is still registered, with empty texts and the context at its
    // default of -1.
    EXPECT_EQ(empty.context, -1);
    // Blanks at the end of an id are part of it.
    EXPECT_EQ(registry.find("trail  ").tip, u"second");
    EXPECT_THROW(registry.find("trail"), HelpIdNotFoundException);
    EXPECT_EQ(registry.entries().size(), 3u);
}

TEST(HelpIndexTest, HelpKeepsTheElementAsXml)
{
    gw::HelpIdRegistry registry;
    loadIndex(registry, R"(<resources><item id="h"><help kind="x">See<br/><i>this</i></help></item></resources>)");
    // Unlike a tip, the help text keeps its own tag, attributes and nested markup, so "<br/>"
    // stays an element here.
    EXPECT_EQ(registry.find("h").help, u"<help kind=\"x\">See<br/><i>this</i></help>");
}

TEST(HelpIndexTest, LaterItemsOverrideOnlyWhatTheyGive)
{
    gw::HelpIdRegistry registry;
    loadIndex(registry, R"(<resources><item id="a"><title>T</title><tip>Tip</tip><context>4</context></item></resources>)");
    // An empty title counts as not given, so "T" stays. The missing context likewise leaves the 4.
    loadIndex(registry, R"(<resources><item id="a"><title></title><tip>New</tip></item><item id="b"/></resources>)");
    EXPECT_EQ(registry.find("a").title, u"T");
    EXPECT_EQ(registry.find("a").tip, u"New");
    EXPECT_EQ(registry.find("a").context, 4);
    EXPECT_NO_THROW(registry.find("b"));
}

struct HelpIndexFault {
    const char* text;
    // Only the beginning of the expected message, so a case can leave out the column that follows.
    const char* message;
};

class HelpIndexFaultTest : public testing::TestWithParam<HelpIndexFault> {};

TEST_P(HelpIndexFaultTest, ReportsTheFault)
{
    gw::HelpIdRegistry registry;
    const std::string message = test::thrownText([&] { loadIndex(registry, GetParam().text); });
    EXPECT_EQ(message.rfind(GetParam().message, 0), 0u) << message;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, HelpIndexFaultTest,
    testing::Values(HelpIndexFault{"<resources>\n<item id=\"x\">\n<tip>t</title>", "Failed to parse help xml line 3 col "},
                    HelpIndexFault{"<other/>", "Failed to parse help xml: resources section not found"},
                    HelpIndexFault{"<resources><item><title>x</title></item></resources>",
                                   "Help system parse error: <item> is missing id attibute"}));

TEST(HelpIndexTest, ItemsBeforeAMissingIdStay)
{
    gw::HelpIdRegistry registry;
    // Nothing is rolled back: a is stored before the item without an id throws, and c comes after
    // it and is not reached.
    EXPECT_THROW(loadIndex(registry, R"(<resources><item id="a"/><item/><item id="c"/></resources>)"), Exception);
    EXPECT_NO_THROW(registry.find("a"));
    EXPECT_THROW(registry.find("c"), HelpIdNotFoundException);
}

TEST(HelpIndexTest, ANonNumericContextThrows)
{
    gw::HelpIdRegistry registry;
    EXPECT_THROW(loadIndex(registry, R"(<resources><item id="a"><context>x</context></item></resources>)"),
                 BadStringConversion);
}

struct HelpIndexTranslateCase {
    const char* attribute;
    bool translated;
};

class HelpIndexTranslateTest : public testing::TestWithParam<HelpIndexTranslateCase> {
protected:
    void SetUp() override
    {
        // The function translates just "Open" and returns other texts unchanged, so a translated
        // title can be told from an untouched one.
        Translator::instance().install(nullptr, [](void*, String& out, const String& in) {
            out = in == u"Open" ? String(u"Ouvrir") : in;
        });
    }
    // An empty function takes the translation out again. Without this, later tests in the process
    // would see "Ouvrir" too.
    void TearDown() override { Translator::instance().install(nullptr, {}); }
};

TEST_P(HelpIndexTranslateTest, TheResourcesFlagDecides)
{
    gw::HelpIdRegistry registry;
    const std::string text = std::string("<resources") + GetParam().attribute +
                             "><item id=\"a\"><title>Open</title></item></resources>";
    loadIndex(registry, text);
    EXPECT_EQ(registry.find("a").title, GetParam().translated ? u"Ouvrir" : u"Open");
}

// A missing attribute or "yes" translates; "maybe" shows that another value is treated like "no".
INSTANTIATE_TEST_SUITE_P(Flags, HelpIndexTranslateTest,
                         testing::Values(HelpIndexTranslateCase{"", true},
                                         HelpIndexTranslateCase{" translate=\"yes\"", true},
                                         HelpIndexTranslateCase{" translate=\"no\"", false},
                                         HelpIndexTranslateCase{" translate=\"maybe\"", false}));

} // namespace
} // namespace zarn
