// The channel list's clipboard data: the XML text of setup and unified
// channels read back to the same channels, dead entries left out, and
// arbitrary bytes that name nothing.

#include "../model/ChannelDocument.h"

#include <channels/lists/ChannelListCopyData.h>
#include <channels/lists/NameListClipboardData.h>

#include <opalite5/Identifiers.h>

#include <wx/dataobj.h>

#include "zarn/testing/WxTestApp.h"

#include <string>
#include <vector>

namespace {

using channeltest::FileBuilder;
using channels::ChannelListCopyData;
using Handles = std::vector<zarn::GuardedPtr<Channel>>;

// Oil and Water are plain outputs fed by AN1. Gear is also linked to the bit string item, and the
// tests use it for its raw channel, which makes a third sort of entry beside unified and setup
// channels.
void copyDataDocument(FileBuilder& f)
{
    f.append(f.setupItem, TID_SOURCE, "AN1");
    for (const char* name : {"Oil", "Water"}) {
        f.output(name);
        f.link(name, 1, "AN1");
    }
    f.append(f.setupItem, TID_BIT_STRING, "t");
    f.output("Gear");
    f.set("Gear", VID_OUTPUT_TYPE, uint16_t{2});
    f.link("Gear", 65, "t");
    f.link("Gear", 1, "AN1");
}

class ChannelListCopyDataTest : public zarn::test::WxAppTest<channeltest::ChannelDocumentTest> {
protected:
    // The base class is set up first, then the document is opened, so each test starts with model
    // and channels filled.
    void SetUp() override
    {
        ChannelDocumentTest::SetUp();
        open(copyDataDocument);
    }
    // Returns the data object's own format as a string, following the wx protocol: ask for the
    // size, then let the object write into a buffer of that size.
    std::string bytesOf(const ChannelListCopyData& data)
    {
        const wxDataFormat& format = ChannelListCopyData::channelListFormat();
        // GetDataHere is given a bare pointer and no length, so the buffer must be sized by
        // GetDataSize for the very same format.
        std::string bytes(data.GetDataSize(format), '\0');
        EXPECT_TRUE(data.GetDataHere(format, bytes.data()));
        return bytes;
    }
};

TEST_F(ChannelListCopyDataTest, SetupAndUnifiedChannelsReadBackToTheSameChannels)
{
    SetupChannel* an1 = setupChannel(u"AN1");
    SetupChannel* raw = unified(u"Gear").rawChannel().get();
    // Both pointers go into the handles below and are compared by address later, so a null one
    // must stop the test here.
    ASSERT_TRUE(an1 && raw);
    // The order differs from the document's Oil, Water, Gear, so the comparison by position also
    // shows that the copied order survives.
    const Handles copied = {zarn::GuardedPtr<Channel>(&unified(u"Water")), zarn::GuardedPtr<Channel>(an1),
                            zarn::GuardedPtr<Channel>(&unified(u"Gear")), zarn::GuardedPtr<Channel>(raw)};
    ChannelListCopyData data(model.get());
    data.setChannels(copied);
    // Its own format, then the name list's three.
    EXPECT_EQ(data.GetFormatCount(), 4u);
    EXPECT_EQ(data.GetPreferredFormat(wxDataObject::Set), ChannelListCopyData::channelListFormat());
    const std::string bytes = bytesOf(data);
    // These look for fragments of the text only; the round trip below checks the content as a
    // whole.
    EXPECT_NE(bytes.find("<channel_list>"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("unified=\""), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("<tid>"), std::string::npos) << bytes;
    ChannelListCopyData pasted(model.get());
    // The second object gets the same model, so the names and tids resolve to the same Channel
    // objects and addresses can be compared.
    ASSERT_TRUE(pasted.SetData(ChannelListCopyData::channelListFormat(), bytes.size(), bytes.data()));
    ASSERT_EQ(pasted.channels().size(), copied.size());
    for (size_t i = 0; i < copied.size(); ++i)
        EXPECT_EQ(pasted.channels()[i].get(), copied[i].get()) << i;
    // The text set is the text answered.
    EXPECT_EQ(bytesOf(pasted), bytes);
}

TEST_F(ChannelListCopyDataTest, DeadEntriesAreLeftOut)
{
    Handles copied = {zarn::GuardedPtr<Channel>(&unified(u"Oil")), zarn::GuardedPtr<Channel>(&unified(u"Water")),
                      zarn::GuardedPtr<Channel>(&unified(u"Gear"))};
    ChannelListCopyData data(model.get());
    // The channels are handed over while all three are alive; Water dies afterwards, and the text
    // is asked for only then.
    data.setChannels(copied);
    zarn::ModelSelection water;
    water.add(zarn::ModelIndex(channels->rowOf(unified(u"Water")), 0));
    ASSERT_TRUE(channels->removeRows(water));
    // The guarded handle turning null proves that the channel is really gone, which is the
    // condition this test is about.
    ASSERT_FALSE(copied[1]);
    const std::string bytes = bytesOf(data);
    EXPECT_EQ(bytes.find("Water"), std::string::npos) << bytes;
    ChannelListCopyData pasted(model.get());
    ASSERT_TRUE(pasted.SetData(ChannelListCopyData::channelListFormat(), bytes.size(), bytes.data()));
    // Three copied less one dead leaves two, still in order: Oil stays at 0 and Gear, copied[2],
    // moves up to 1.
    ASSERT_EQ(pasted.channels().size(), 2u);
    EXPECT_EQ(pasted.channels()[0].get(), copied[0].get());
    EXPECT_EQ(pasted.channels()[1].get(), copied[2].get());
}

TEST_F(ChannelListCopyDataTest, TextThatIsNotAChannelListNamesNothing)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> found;
    };
    // The second case gives its length of 5 because the bytes begin with a zero, where a plain
    // literal would end. In the list of four entries the three bad ones are dropped singly and Oil
    // still comes through. The last case puts 20000 opening brackets in a row, which the reader
    // must get through without failing.
    const Case cases[] = {
        {"empty", "", {}},
        {"not xml", std::string("\x00\xff<<\x01", 5), {}},
        {"other element", "<channels><channel unified=\"true\"><name>Oil</name></channel></channels>", {}},
        {"cut short", "<channel_list><channel unified=\"true\"><name>Oil</na", {}},
        {"unknown names and a tid too large",
         "<channel_list><channel unified=\"true\"><name>Nope</name></channel>"
         "<channel><name>AN1</name><tid>99999</tid></channel>"
         "<channel unified=\"maybe\"><name>AN1</name><tid>x</tid></channel>"
         "<channel unified=\"true\"><name>Oil</name></channel></channel_list>",
         {"Oil"}},
        {"deep nesting", "<channel_list>" + std::string(20000, '<') + "a", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> found;
        // The reader is called directly first, then the same bytes go through SetData, so both
        // ways in must find the same number of channels.
        for (const auto& channel : channels::readChannelListXml(*model, c.bytes))
            found.push_back(zarn::toUtf8(channel->name()));
        EXPECT_EQ(found, c.found);
        ChannelListCopyData data(model.get());
        // The return value is left out of the test here; what counts is which channels the object
        // holds afterwards.
        data.SetData(ChannelListCopyData::channelListFormat(), c.bytes.size(), c.bytes.data());
        EXPECT_EQ(data.channels().size(), c.found.size());
    }
    // Without a setup nothing resolves; other formats are not taken.
    ChannelListCopyData detached(nullptr);
    // With a model this text names Oil, so the refusal below comes from the missing setup and not
    // from the text.
    const std::string list = "<channel_list><channel unified=\"true\"><name>Oil</name></channel></channel_list>";
    EXPECT_FALSE(detached.SetData(ChannelListCopyData::channelListFormat(), list.size(), list.data()));
    EXPECT_TRUE(detached.channels().empty());
    ChannelListCopyData data(model.get());
    EXPECT_FALSE(data.SetData(wxDataFormat(wxDF_BITMAP), list.size(), list.data()));
    // XML as text is a name list of no channel's name.
    EXPECT_TRUE(data.SetData(wxDataFormat(wxDF_UNICODETEXT), list.size(), list.data()));
    EXPECT_TRUE(data.channels().empty());
}

// The text of the data object in the given text format, read back as wx reads it.
std::string textIn(const wxDataObject& data, const wxDataFormat& format)
{
    std::string bytes(data.GetDataSize(format), '\0');
    // With no bytes there is nothing to fetch, and the text object is then set from an empty
    // buffer.
    if (!bytes.empty()) {
        EXPECT_TRUE(data.GetDataHere(format, bytes.data()));
    }
    // Letting wx decode the bytes keeps the test free of each text format's own encoding.
    wxTextDataObject text;
    text.SetData(format, bytes.size(), bytes.data());
    return text.GetText().utf8_string();
}

TEST_F(ChannelListCopyDataTest, NameListsCarryTheChannelsNamesAndPickThemBack)
{
    ChannelListCopyData data(model.get());
    data.setChannels({zarn::GuardedPtr<Channel>(&unified(u"Water")), zarn::GuardedPtr<Channel>(setupChannel(u"AN1")),
                      zarn::GuardedPtr<Channel>(&unified(u"Oil"))});
    // GetAllFormats fills a bare array, so the vector must have GetFormatCount entries beforehand.
    std::vector<wxDataFormat> formats(data.GetFormatCount());
    data.GetAllFormats(formats.data());
    ASSERT_EQ(formats.size(), 4u);
    EXPECT_EQ(formats[0], ChannelListCopyData::channelListFormat());
    EXPECT_EQ(formats[1], channels::NameListClipboardData::nameListFormat());
    EXPECT_EQ(formats[2], wxDataFormat(wxDF_TEXT));
    EXPECT_EQ(formats[3], wxDataFormat(wxDF_UNICODETEXT));
    // Names are parted by CR LF with none after the last, unlike the panel's Copy Names, which
    // ends each line with LF.
    EXPECT_EQ(textIn(data, wxDataFormat(wxDF_UNICODETEXT)), "Water\r\nAN1\r\nOil");
    const wxDataFormat& nameList = channels::NameListClipboardData::nameListFormat();
    std::string bytes(data.GetDataSize(nameList), '\0');
    ASSERT_TRUE(data.GetDataHere(nameList, bytes.data()));
    // Eight leading bytes, then five bytes and two per character for each name: Water takes 5 +
    // 10, AN1 and Oil 5 + 6 each, 45 in all.
    EXPECT_EQ(bytes.size(), 8u + (5 + 10) + (5 + 6) + (5 + 6));

    // Read back by name: the unified channels of those names, unknown ones left out.
    struct Case {
        wxDataFormat format;
        std::string bytes;
        std::vector<Channel*> found;
    };
    // Both a comma and a line break part names here, and Nope matches no channel.
    const std::string text = "Oil, Nope\r\nWater";
    // A name is looked up among the unified channels: the setup channel's name finds its unified one.
    Channel* an1 = channels->findByName(u"AN1");
    ASSERT_TRUE(an1);
    // The setup channel and the unified channel share a name but are different objects, so a name
    // list can't bring back the setup channel that was copied.
    EXPECT_NE(an1, setupChannel(u"AN1"));
    const Case cases[] = {
        {nameList, bytes, {&unified(u"Water"), an1, &unified(u"Oil")}},
        {wxDataFormat(wxDF_UNICODETEXT), text, {&unified(u"Oil"), &unified(u"Water")}},
        {wxDataFormat(wxDF_TEXT), text, {&unified(u"Oil"), &unified(u"Water")}},
    };
    for (const Case& c : cases) {
        ChannelListCopyData pasted(model.get());
        ASSERT_TRUE(pasted.SetData(c.format, c.bytes.size(), c.bytes.data()));
        // The guarded handles are reduced to plain pointers so that the whole list, order
        // included, is compared at once.
        std::vector<Channel*> found;
        for (const auto& channel : pasted.channels())
            found.push_back(channel.get());
        EXPECT_EQ(found, c.found);
    }
    // Damaged name-list bytes are refused, not thrown into the toolkit.
    ChannelListCopyData damaged(model.get());
    // Twelve of the 45 bytes hold the eight leading ones and four more, so the data breaks off
    // inside the first name's entry.
    const std::string cut = bytes.substr(0, 12);
    EXPECT_FALSE(damaged.SetData(nameList, cut.size(), cut.data()));
    EXPECT_TRUE(damaged.channels().empty());
    EXPECT_TRUE(ChannelListCopyData::isSupported(wxTextDataObject("Oil")));
}

} // namespace
