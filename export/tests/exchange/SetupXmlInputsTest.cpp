// Channel inputs, the "leds" section, filter chains and the two binding runs.

#include "ExchangeTestSupport.h"

#include <channels/model/LEDSetup.h>

#include <setup/channels/InputModifierChain.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupModel.h>

#include <opalite5/Identifiers.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace exchangetest;

// Builds channels, LEDs and gauges that feed one another, exports them, and checks that the import
// ties them together again by name. Two helpers serve the tests: one cuts a marked stretch out of
// the exported text, so that a match cannot come from another channel, and one lists the filters
// on an input in chain order. Names are bound in two runs, so a reference that cannot be bound is
// expected twice in the log, while a filter that cannot be made is reported once. The tests need
// their setup flushed before a new CAN signal is looked up as a channel.
std::string between(const std::string& text, const std::string& from, const std::string& to)
{
    const size_t begin = text.find(from);
    if (begin == std::string::npos)
        return {};
    // The search for the end starts at the opening mark, so an earlier occurrence of the end text
    // is passed over.
    const size_t end = text.find(to, begin);
    // Both marks are part of the result: for "xaby" with "a" and "b" the marks lie at 1 and 2, the
    // length is 2 + 1 - 1, and "ab" comes back. A missing end mark gives an empty string, the same
    // as a missing start.
    return end == std::string::npos ? std::string() : text.substr(begin, end + to.size() - begin);
}

// A chain belongs to an item and one of its input numbers, so the same gauge can give different
// lists for 66 and 76. The order of the result is the order of the chain.
std::vector<std::string> filterNames(const zarn::RCPtr<SetupItem>& owner, uint16_t input)
{
    std::vector<std::string> names;
    for (const zarn::RCPtr<SetupItem>& modifier : InputModifierChain(owner, input).modifiers()) {
        std::string name;
        modifier->getUtf8(VID_NAME, name);
        names.push_back(name);
    }
    return names;
}

class SetupXmlInputsTest : public ExchangeTest {};

TEST_F(SetupXmlInputsTest, InputsTwoAnd67TravelByNameAndAreBoundAgain)
{
    const std::shared_ptr<SetupModel> setup = newSetup(4);
    channels::UnifiedChannel& a = addChannel(*setup, TID_SCALAR, "Left");
    channels::UnifiedChannel& b = addChannel(*setup, TID_SCALAR, "Right");
    channels::UnifiedChannel& sum = addChannel(*setup, TID_MATHS, "Sum");
    // Inputs 2 and 67 are filled and input 1 is left empty on purpose, so that the numbers have to
    // travel and cannot be worked out from the order.
    partOf(sum).setSource(2, zarn::GuardedPtr<Channel>(&a));
    partOf(sum).setSource(67, zarn::GuardedPtr<Channel>(&b));
    const std::string xml = exportText(*setup);
    // The inner call narrows the text to the Sum channel and the outer one to its inputs, so the
    // inputs of other channels cannot match. The tabs are part of the expected text.
    EXPECT_EQ(between(between(xml, "<name>Sum</name>", "</channel>"), "<inputs>", "</inputs>"),
              "<inputs>\n\t\t\t\t<input id=\"2\">Left</input>\n\t\t\t\t<input id=\"67\">Right</input>\n\t\t\t</inputs>");

    const SetupExchangeLog log = importText(xml);
    ASSERT_TRUE(imported);
    EXPECT_TRUE(log.empty()) << ::testing::PrintToString(texts(log));
    SetupChannel& back = partOf(*channelNamed(*imported, "Sum"));
    // Input 1 stays empty: the import puts sources on their written numbers and does not close the
    // gaps.
    EXPECT_FALSE(back.source(1));
    ASSERT_TRUE(back.source(2));
    EXPECT_EQ(zarn::toUtf8(back.source(2)->name()), "Left");
    ASSERT_TRUE(back.source(67));
    EXPECT_EQ(zarn::toUtf8(back.source(67)->name()), "Right");
}

TEST_F(SetupXmlInputsTest, SourceChannelsAreMarked)
{
    const std::shared_ptr<SetupModel> setup = newSetup(4);
    can::CanSetupSignal rpm = can::CanSetupSignal::createNamed(*setup, 0, zarn::String(u"RPM"));
    // Has to come before channelOfItem below, which looks for the channel that belongs to the
    // signal's item.
    setup->flushChannelChanges();
    channels::UnifiedChannel& plain = addChannel(*setup, TID_SCALAR, "Plain");
    channels::UnifiedChannel& fed = addChannel(*setup, TID_MATHS, "Fed");
    channels::UnifiedChannel& other = addChannel(*setup, TID_MATHS, "Other");
    const zarn::GuardedPtr<SetupChannel> source = setup->channelOfItem(rpm.sourceItem());
    ASSERT_TRUE(source);
    partOf(fed).setSource(2, zarn::GuardedPtr<Channel>(source.get()));
    partOf(other).setSource(1, zarn::GuardedPtr<Channel>(&plain));
    const std::string xml = exportText(*setup);
    // A channel fed straight from a signal carries the source mark and is written under the name
    // "RPM - CAN", though the signal was created as "RPM". The Plain channel below has neither
    // mark nor suffix.
    EXPECT_NE(between(xml, "<name>Fed</name>", "</channel>").find("<input id=\"2\" source=\"1\">RPM - CAN</input>"),
              std::string::npos);
    EXPECT_NE(between(xml, "<name>Other</name>", "</channel>").find("<input id=\"1\">Plain</input>"),
              std::string::npos);
    const SetupExchangeLog log = importText(xml);
    ASSERT_TRUE(imported);
    EXPECT_TRUE(log.empty()) << ::testing::PrintToString(texts(log));
    EXPECT_SAME_DOCUMENT(exportText(*imported), xml);
}

TEST_F(SetupXmlInputsTest, UnresolvedInputIsReportedByBothBindingRuns)
{
    // The second input has no id, and its name is still looked up and reported like the first.
    const SetupExchangeLog log = importText(document(
        "VX34", "<channels><channel type=\"Scalar\"><name>Oil</name><inputs><input id=\"1\">Nowhere</input>"
                "<input>Sump</input></inputs></channel></channels>"));
    ASSERT_TRUE(imported);
    // Two is the number of binding runs: each one tries the name and logs its failure. A change to
    // how often inputs are bound changes these counts.
    EXPECT_EQ(countText(log, "ERROR: Oil: Input not found: Nowhere"), 2u) << ::testing::PrintToString(texts(log));
    EXPECT_EQ(countText(log, "ERROR: Oil: Input not found: Sump"), 2u);
}

TEST_F(SetupXmlInputsTest, InputsThatLoopAreRefusedOneByOne)
{
    const SetupExchangeLog log = importText(document(
        "VX34", "<channels><channel type=\"Scalar\"><name>A</name><inputs><input id=\"1\">B</input></inputs></channel>"
                "<channel type=\"Scalar\"><name>B</name><inputs><input id=\"1\">A</input></inputs></channel>"
                "</channels>"));
    ASSERT_TRUE(imported);
    // A takes B as its source first; B taking A would then close the circle, so that second link
    // is the one refused, once in each run.
    EXPECT_EQ(countText(log, "ERROR: B: Can't set a source channel that would cause a circular reference"), 2u)
        << ::testing::PrintToString(texts(log));
    // The link made before the refusal stays, so a loop costs the document only the input that
    // would have closed it.
    ASSERT_TRUE(partOf(*channelNamed(*imported, "A")).source(1));
}

TEST_F(SetupXmlInputsTest, LedInputsNameTheirChannelsAndSources)
{
    const std::shared_ptr<SetupModel> setup = newSetup(22);
    auto* leds = dynamic_cast<channels::LEDSetup*>(&setup->ledSetup());
    ASSERT_NE(leds, nullptr);
    const zarn::RCPtr<SetupItem> ledItem = leds->ledGaugeItem();
    ASSERT_TRUE(ledItem);
    can::CanSetupSignal flag = can::CanSetupSignal::createNamed(*setup, 0, zarn::String(u"Flag"));
    channels::UnifiedChannel& warn = addChannel(*setup, TID_ALARM, "Warn");
    // The LED item refers to setup items directly and not to channels: input 1 to the signal's
    // item, input 2 to the item of the Warn channel. The export has to find the channel names from
    // these.
    ledItem->setReference(1, VID_NAME, flag.sourceItem());
    ledItem->setReference(2, VID_NAME, partOf(warn).item());
    const std::string xml = exportText(*setup);
    const std::string section = between(xml, "<leds>", "</leds>");
    // The signal is marked as a source and the alarm channel is not, the same rule as for the
    // inputs of channels.
    EXPECT_NE(section.find("<input id=\"1\" source=\"1\">Flag - CAN</input>"), std::string::npos) << section;
    EXPECT_NE(section.find("<input id=\"2\">Warn</input>"), std::string::npos) << section;

    const SetupExchangeLog log = importText(xml);
    ASSERT_TRUE(imported);
    EXPECT_TRUE(log.empty()) << ::testing::PrintToString(texts(log));
    const zarn::RCPtr<SetupItem> back = dynamic_cast<channels::LEDSetup&>(imported->ledSetup()).ledGaugeItem();
    // Both halves are needed before the name is read: the LED item itself and the reference the
    // import has bound on input 2.
    ASSERT_TRUE(back && back->getReference(2));
    std::string name;
    back->getReference(2)->getUtf8(VID_NAME, name);
    EXPECT_EQ(name, "Warn");
    EXPECT_SAME_DOCUMENT(exportText(*imported), xml);
}

TEST_F(SetupXmlInputsTest, GaugeChainsOnInputs66And76KeepTheirOrder)
{
    const std::shared_ptr<SetupModel> setup = newSetup(4);
    auto* screen = dynamic_cast<Screen*>(&setup->screen());
    std::shared_ptr<Gauge> gauge = addGauge(*screen->page(1), 6, 10, 10, 50, 20);
    // Two filters on input 66 show that order within a chain is kept, and one on 76 shows that the
    // chains stay apart.
    addFilter(*setup, gauge->item(), 66, TID_MIN, "First");
    addFilter(*setup, gauge->item(), 66, TID_AVERAGE, "Second");
    addFilter(*setup, gauge->item(), 76, TID_MAX, "Third");
    // Confirms the chain before the export, so that a fault in building it is not taken for one in
    // the document.
    ASSERT_EQ(filterNames(gauge->item(), 66), (std::vector<std::string>{"First", "Second"}));
    const std::string xml = exportText(*setup);
    EXPECT_NE(xml.find("<filters id=\"66\">"), std::string::npos);
    EXPECT_NE(xml.find("<filters id=\"76\">"), std::string::npos);
    EXPECT_LT(xml.find("<filters id=\"66\">"), xml.find("<filters id=\"76\">"));

    const SetupExchangeLog log = importText(xml);
    ASSERT_TRUE(imported);
    EXPECT_TRUE(log.empty()) << ::testing::PrintToString(texts(log));
    ScreenPage* page = dynamic_cast<Screen&>(imported->screen()).page(1);
    ASSERT_TRUE(page && !page->gaugeModel().gauges().empty());
    // Relies on the gauge added above coming back as the last one on page 1.
    const zarn::RCPtr<SetupItem> back = page->gaugeModel().gauges().back()->item();
    EXPECT_EQ(filterNames(back, 66), (std::vector<std::string>{"First", "Second"}));
    EXPECT_EQ(filterNames(back, 76), (std::vector<std::string>{"Third"}));
}

TEST_F(SetupXmlInputsTest, FiltersWithoutIdSitOnInputOne)
{
    // The filters element has no id here, and the channel also has a source on input 1, so the
    // chain and the source meet on the same input.
    const SetupExchangeLog log = importText(document(
        "VX34", "<channels><channel type=\"Scalar\"><name>Raw</name></channel>"
                "<channel type=\"Scalar\"><name>Oil</name><inputs><input id=\"1\">Raw</input></inputs>"
                "<filters><filter type=\"Minimum\"><name>Oil Min</name><modifier_type>1</modifier_type></filter>"
                "</filters></channel></channels>"));
    ASSERT_TRUE(imported);
    EXPECT_TRUE(log.empty()) << ::testing::PrintToString(texts(log));
    const zarn::RCPtr<SetupItem> oil = partOf(*channelNamed(*imported, "Oil")).item();
    EXPECT_EQ(filterNames(oil, 1), std::vector<std::string>{"Oil Min"});
    // The filter does not take the source's place: input 1 still answers with Raw while its chain
    // holds Oil Min.
    ASSERT_TRUE(partOf(*channelNamed(*imported, "Oil")).source(1));
    EXPECT_EQ(zarn::toUtf8(partOf(*channelNamed(*imported, "Oil")).source(1)->name()), "Raw");
}

TEST_F(SetupXmlInputsTest, FilterThatCannotBeMadeIsLeftOutOfItsChain)
{
    // The filter shares the name of the channel read before it. Channel names are unique across
    // the setup and filters are channels too, so it is refused.
    const SetupExchangeLog log = importText(document(
        "VX34", "<channels><channel type=\"Scalar\"><name>Taken</name></channel>"
                "<channel type=\"Scalar\"><name>Oil</name><filters id=\"1\">"
                "<filter type=\"Minimum\"><name>Taken</name><modifier_type>1</modifier_type></filter>"
                "<filter type=\"Maximum\"><name>Oil Max</name><modifier_type>1</modifier_type></filter>"
                "</filters></channel></channels>"));
    ASSERT_TRUE(imported);
    EXPECT_EQ(texts(log), std::vector<std::string>{"ERROR: Taken: Another channel of the same name already exists."});
    // The chain closes up around the refused filter, and the one after it is still made and
    // attached to input 1.
    EXPECT_EQ(filterNames(partOf(*channelNamed(*imported, "Oil")).item(), 1), std::vector<std::string>{"Oil Max"});
}


} // namespace
