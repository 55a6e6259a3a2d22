// The channel-name list's data object: its formats, the private bytes and
// the two text forms it answers, and what it takes and refuses when set.

#include <channels/lists/NameListClipboardData.h>

#include <wx/dataobj.h>

#include "zarn/testing/WxTestApp.h"

#include <string>
#include <vector>

namespace {

using channels::NameListClipboardData;
using ListedNames = std::vector<zarn::String>;

// Names go into a data object through setNames or through SetData in one of its three formats, and
// the tests compare what it then gives back. Reading follows the wxDataObject order, GetDataSize
// before GetDataHere, which bytesIn wraps. The text forms are checked by decoding them rather than
// by spelling out their bytes. Refused private bytes are tried on an object that already holds a
// name, so a lost name would show.
class NameListClipboardDataTest : public zarn::test::WxAppTest<> {
protected:
    // A size of zero skips GetDataHere, so an empty answer comes back as an empty string and not
    // as a failed expectation.
    static std::string bytesIn(const wxDataObject& data, const wxDataFormat& format)
    {
        std::string bytes(data.GetDataSize(format), '\0');
        if (!bytes.empty()) {
            EXPECT_TRUE(data.GetDataHere(format, bytes.data()));
        }
        return bytes;
    }
    // wxTextDataObject does the decoding because the bytes behind wxDF_UNICODETEXT differ between
    // platforms.
    static std::string textOf(const std::string& bytes, const wxDataFormat& format)
    {
        wxTextDataObject text;
        text.SetData(format, bytes.size(), bytes.data());
        return text.GetText().utf8_string();
    }
    const wxDataFormat privateFormat = NameListClipboardData::nameListFormat();
    const wxDataFormat narrow{wxDF_TEXT};
    const wxDataFormat wide{wxDF_UNICODETEXT};
};

TEST_F(NameListClipboardDataTest, OffersThePrivateFormatFirstThenBothTexts)
{
    NameListClipboardData data;
    EXPECT_EQ(privateFormat.GetId(), wxS("ZarnDataAnalysisNameList"));
    for (const auto dir : {wxDataObject::Get, wxDataObject::Set}) {
        // The assertion has to stop the test here: GetAllFormats takes no length and would write
        // past the three-element array.
        ASSERT_EQ(data.GetFormatCount(dir), 3u);
        wxDataFormat formats[3];
        data.GetAllFormats(formats, dir);
        EXPECT_EQ(formats[0], privateFormat);
        EXPECT_EQ(formats[1], narrow);
        EXPECT_EQ(formats[2], wide);
        EXPECT_EQ(data.GetPreferredFormat(dir), privateFormat);
    }
    EXPECT_TRUE(NameListClipboardData::isOffered(data));
    // A plain text object is not enough, although the list accepts text when set.
    EXPECT_FALSE(NameListClipboardData::isOffered(wxTextDataObject("Oil")));
    // Other formats: nothing to give.
    char buffer[4] = {};
    EXPECT_EQ(data.GetDataSize(wxDataFormat(wxDF_BITMAP)), 0u);
    EXPECT_FALSE(data.GetDataHere(wxDataFormat(wxDF_BITMAP), buffer));
    EXPECT_FALSE(data.SetData(wxDataFormat(wxDF_BITMAP), 0, buffer));
}

TEST_F(NameListClipboardDataTest, AnswersTheBytesAndTheTextOfItsNames)
{
    struct Case {
        ListedNames names;
        size_t privateSize;
        std::string text;
    };
    // The sizes are an 8-byte header plus, for each name, 5 bytes and 2 per UTF-16 unit. "Speed"
    // takes 5 + 10 = 15 and "RPM" 5 + 6 = 11. In the last row the text ends in a line break
    // because it separates the empty second name.
    const Case cases[] = {
        {{}, 8, ""},
        {{u"abc"}, 19, "abc"},
        {{u"Speed", u"RPM"}, 8 + 15 + 11, "Speed\r\nRPM"},
        {{u"\u00D6l", u""}, 8 + 9 + 5, "\xC3\x96l\r\n"},
    };
    for (const Case& c : cases) {
        NameListClipboardData data;
        data.setNames(c.names);
        EXPECT_EQ(bytesIn(data, privateFormat).size(), c.privateSize);
        const std::string unicode = bytesIn(data, wide);
        EXPECT_EQ(textOf(unicode, wide), c.text);
        // No terminator counted, no separator after the last name.
        EXPECT_EQ(data.GetDataSize(wide) == 0, c.text.empty());
        EXPECT_TRUE(unicode.empty() || unicode.back() != '\0');
    }
}

TEST_F(NameListClipboardDataTest, TextSetSplitsIntoNames)
{
    for (const wxDataFormat& format : {narrow, wide}) {
        // Neighbouring separators make no empty names and the final tab adds none, while the space
        // inside "Oil Temp" stays.
        wxTextDataObject source(wxS("Speed, RPM\r\n\r\nOil Temp\t"));
        const std::string bytes = bytesIn(source, format);
        NameListClipboardData data;
        ASSERT_TRUE(data.SetData(format, bytes.size(), bytes.data()));
        EXPECT_EQ(data.names(), (ListedNames{u"Speed", u"RPM", u"Oil Temp"}));
        // The private bytes are those of the names now held.
        NameListClipboardData copy;
        const std::string binary = bytesIn(data, privateFormat);
        ASSERT_TRUE(copy.SetData(privateFormat, binary.size(), binary.data()));
        EXPECT_EQ(copy.names(), data.names());
    }
}

TEST_F(NameListClipboardDataTest, PrivateBytesOfALaterVersionOrDamagedLeaveTheNames)
{
    struct Case {
        const char* name;
        std::string bytes;
        bool answer;
    };
    // Lengths are passed explicitly because the bytes contain zeros, which would end a plain
    // literal. Version 1 is answered with true even though its name is not taken over; the other
    // cases answer false.
    const Case cases[] = {
        {"version 1", std::string("\x01\0\0\0\x01\0\0\0\x01\0\0\0\x01x\0", 15), true},
        {"cut short", std::string("\0\0\0\0\x02\0\0\0\x01\0\0\0\x01x", 14), false},
        {"count past the end", std::string("\0\0\0\0\xFF\xFF\xFF\xFF", 8), false},
        {"length past the end", std::string("\0\0\0\0\x01\0\0\0\xFF\xFF\xFF\x0F\x01x\0", 15), false},
        {"empty", std::string(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NameListClipboardData data;
        data.setNames({u"kept"});
        EXPECT_EQ(data.SetData(privateFormat, c.bytes.size(), c.bytes.data()), c.answer);
        EXPECT_EQ(data.names(), ListedNames{u"kept"});
    }
    NameListClipboardData data;
    // The literal is split before "a" because that letter is a hex digit and would otherwise
    // become part of the \x01 escape.
    const std::string abc("\0\0\0\0\x01\0\0\0\x03\0\0\0\x01" "a\0b\0c\0", 19);
    ASSERT_TRUE(data.SetData(privateFormat, abc.size(), abc.data()));
    EXPECT_EQ(data.names(), ListedNames{u"abc"});
    EXPECT_EQ(bytesIn(data, privateFormat), abc);
}

} // namespace
