// The name tables the import binds inputs through: each answers as the setup
// finds its channels by name, also for a channel that went after the table
// was made.

#include "ExchangeTestSupport.h"

#include "ExchangeChannelNames.h"

#include <setup/channels/Channel.h>
#include <setup/document/SetupModel.h>

#include <opalite5/Identifiers.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace exchangetest;

std::string scalarChannels(int count)
{
    std::string body = "<channels>";
    for (int i = 0; i < count; ++i) {
        const std::string name = "C" + std::to_string(i);
        body += "<channel type=\"Scalar\" output_type=\"1\"><name>" + name + "</name><sensor type=\"Scalar\" name=\"" +
                name + "\"><factor>1.5</factor></sensor></channel>";
    }
    return body + "</channels>";
}

// findChannelAs, else the channel of the setup item's output of the name.
Channel* expected(SetupModel& setup, const zarn::String& name, uint32_t kind)
{
    if (const zarn::GuardedPtr<Channel> found = setup.findChannelAs(name, kind))
        return found.get();
    const zarn::RCPtr<SetupItem> root = setup.rootItem();
    const zarn::RCPtr<SetupItem> output = root ? root->findShallowUtf16(TID_OUTPUT, VID_NAME, name.c_str()) : nullptr;
    return output ? setup.channelOfItem(output).get() : nullptr;
}

class ExchangeChannelNamesTest : public ExchangeTest {};

TEST_F(ExchangeChannelNamesTest, NamesFindWhatTheSetupFinds)
{
    // More channels than the tables' first size, so that they grow.
    const SetupExchangeLog log = importText(document("VX34", scalarChannels(300)));
    ASSERT_TRUE(imported) << ::testing::PrintToString(texts(log));
    SetupModel& setup = *imported;
    const exchangenames::ChannelNameIndex outputs(setup, ChannelKind::Output);
    const exchangenames::ChannelNameIndex inputs(outputs, ChannelKind::Input);
    for (const char* name : {"C0", "C1", "C17", "C150", "C299", "C300", "c1", "C", ""}) {
        SCOPED_TRACE(name);
        const zarn::String text(name);
        EXPECT_EQ(outputs.find(text).get(), expected(setup, text, ChannelKind::Output));
        EXPECT_EQ(inputs.find(text).get(), expected(setup, text, ChannelKind::Input));
    }
    EXPECT_NE(outputs.find(u"C150").get(), nullptr);
    EXPECT_EQ(outputs.find(u"C300").get(), nullptr);
}

TEST_F(ExchangeChannelNamesTest, AChannelThatWentIsNotFound)
{
    const SetupExchangeLog log = importText(document("VX34", scalarChannels(40)));
    ASSERT_TRUE(imported) << ::testing::PrintToString(texts(log));
    SetupModel& setup = *imported;
    const exchangenames::ChannelNameIndex outputs(setup, ChannelKind::Output);
    const zarn::GuardedPtr<Channel> gone = setup.findChannelAs(u"C7", ChannelKind::Output);
    ASSERT_TRUE(gone);
    gone->remove();
    setup.flushChannelChanges();
    EXPECT_EQ(outputs.find(u"C7").get(), nullptr);
    EXPECT_EQ(outputs.find(u"C8").get(), expected(setup, u"C8", ChannelKind::Output));
}

} // namespace
