// The "can_ports" section and the CAN identifier text.

#include "ExchangeTestSupport.h"

#include <export/exchange/ExchangeCanId.h>

#include <can/records/CanPortSettings.h>
#include <can/records/CanSetupSignal.h>

#include <setup/document/SetupModel.h>

#include <opalite5/Identifiers.h>

#include "zarn/domain/CanIdText.h"

#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace exchangetest;

// One text and what reading it must give: the identifier with its extended flag, or std::nullopt
// where the text must be refused.
struct IdCase {
    const char* text;
    std::optional<uint32_t> id;
};

class ExchangeCanIdTest : public ::testing::TestWithParam<IdCase> {};

// Reads the text, then writes an accepted identifier and reads that again. The second check
// compares identifiers rather than texts because several spellings read alike: "#1a0" and "#1A0"
// both give 0x1A0, while writing has one form.
TEST_P(ExchangeCanIdTest, TextIsReadOrRefused)
{
    const std::optional<uint32_t> read = parseExchangeCanId(zarn::fromUtf8(GetParam().text));
    EXPECT_EQ(read, GetParam().id) << GetParam().text;
    if (read) {
        EXPECT_EQ(parseExchangeCanId(exchangeCanIdText(*read)), read);
    }
}

// Sets the flag that marks an identifier as extended. ext(0x100) and 0x100 are therefore different
// values, and a case fails if the right number is read with the wrong width.
constexpr uint32_t ext(uint32_t id) { return id | zarn::kCanIdExtended; }

// The count of digits chooses the width, not the value: "#1A0" is standard, while "#01A0" has a
// fourth digit and is extended. Up to three digits must stay within 0x7FF, so "#800" is refused,
// and longer texts must stay within 0x1FFFFFFF, so "#20000000" is refused. Extra leading zeros do
// no harm, as the case with seventeen digits shows.
INSTANTIATE_TEST_SUITE_P(
    Texts, ExchangeCanIdTest,
    ::testing::Values(IdCase{"#1A0", 0x1A0}, IdCase{"#1a0", 0x1A0}, IdCase{"#00000100", ext(0x100)},
                      IdCase{"#01A0", ext(0x1A0)}, IdCase{"#7FF", 0x7FF}, IdCase{"#0", 0},
                      IdCase{"#000000000000001A0", ext(0x1A0)}, IdCase{"#1FFFFFFF", ext(0x1FFFFFFF)},
                      // Wider than the field: refused, never masked.
                      IdCase{"#FFF", std::nullopt}, IdCase{"#800", std::nullopt}, IdCase{"#20000000", std::nullopt},
                      IdCase{"#", std::nullopt}, IdCase{"1A0", std::nullopt}, IdCase{"#1G0", std::nullopt},
                      IdCase{"#-1", std::nullopt}, IdCase{"", std::nullopt}));

// The padding carries meaning, since reading tells the widths apart by the digits: extended 0x100
// written as "#100" would come back as a standard identifier. Eight digits keep it extended, and
// 0x12 is filled up to "#012".
TEST(ExchangeCanIdTextTest, StandardHasThreeDigitsAndExtendedEight)
{
    EXPECT_EQ(zarn::toUtf8(exchangeCanIdText(0x1A0)), "#1A0");
    EXPECT_EQ(zarn::toUtf8(exchangeCanIdText(0x12)), "#012");
    EXPECT_EQ(zarn::toUtf8(exchangeCanIdText(ext(0x100))), "#00000100");
}

// Adds builders for fragments of the document, nested from the inside out: signal() inside a
// can_channels element, that inside port(), that inside ports(), and the whole handed to
// document(). The fragments are joined as plain text without escaping, so names and inner parts
// must already be valid XML.
class SetupXmlCanTest : public ExchangeTest {
protected:
    // The index counts from 0, while the import's messages count ports from 1: index 5 is reported
    // as "CAN Port 6".
    static std::string port(int index, const std::string& inner)
    {
        return "<can_port><index>" + std::to_string(index) + "</index>" + inner + "</can_port>";
    }
    static std::string ports(const std::string& inner) { return "<can_ports>" + inner + "</can_ports>"; }
    static std::string signal(const std::string& name, const std::string& inner)
    {
        return "<can_channel><name>" + name + "</name>" + inner + "</can_channel>";
    }
    // Looks the signal up among the outputs by its name. A name that is not found gives a
    // default-constructed signal instead of ending the test, so where presence itself matters,
    // check isEmpty() or the item as well.
    can::CanSetupSignal signalNamed(SetupModel& setup, const char* name)
    {
        const zarn::RCPtr<SetupItem> item = setup.findItemNamed(TID_OUTPUT, std::string(name));
        return item ? can::CanSetupSignal(item) : can::CanSetupSignal();
    }
};

// An index past the model's ports costs a warning, not the import: a setup still comes out, and
// the bitrate inside the stray port adds no message of its own.
TEST_F(SetupXmlCanTest, PortOutsideTheModelIsWarnedAbout)
{
    const SetupExchangeLog log = importText(document("VX34", ports(port(5, "<bitrate>500k</bitrate>"))));
    ASSERT_TRUE(imported);
    EXPECT_EQ(texts(log), std::vector<std::string>{"WARNING: CAN Port 6 does not exist"});
}

TEST_F(SetupXmlCanTest, BitRatesAreTheSixTexts)
{
    for (const char* rate : {"1M", "500k", "250k", "160k", "125k", "100k"}) {
        const SetupExchangeLog log =
            importText(document("VX34", ports(port(1, std::string("<bitrate>") + rate + "</bitrate>"))));
        // A failed assertion leaves the test here, before the lines below dereference `imported`.
        // Every importText call puts its own result there, so read what you need from one import
        // before starting the next.
        ASSERT_TRUE(imported);
        EXPECT_TRUE(log.empty()) << rate;
        EXPECT_EQ(can::CanPortSettings::portsOf(*imported)[1].rateText(), rate);
    }
    // An unrecognised rate must leave the port as a fresh import model has it, so the expected
    // text is taken from such a model instead of being spelled out. The temporary model lives only
    // to the end of this statement, which is why the text is kept in a string of its own.
    const std::string kept = can::CanPortSettings::portsOf(*makeImportSetupModel(4))[0].rateText();
    const SetupExchangeLog log = importText(document("VX34", ports(port(0, "<bitrate>333k</bitrate>"))));
    EXPECT_EQ(texts(log), std::vector<std::string>{"WARNING: Unrecognised bitrate on CAN Port 1"});
    EXPECT_EQ(can::CanPortSettings::portsOf(*imported)[0].rateText(), kept);
}

// A rate code without a text of its own is neither dropped nor replaced by a known rate: code 42
// is written as the number 42.
TEST_F(SetupXmlCanTest, UnknownRateCodeIsWrittenAsItsNumber)
{
    const std::shared_ptr<SetupModel> setup = newSetup(4);
    // The port settings write through to the setup they were taken from, so setting a value on
    // this unnamed element is enough for the export below to see it.
    can::CanPortSettings::portsOf(*setup)[0].setRateCode(42);
    const std::string xml = exportText(*setup);
    EXPECT_NE(xml.find("<bitrate>42</bitrate>"), std::string::npos) << xml.substr(0, 600);
}

// A missing element and a 0 mean different things: port 0 has no termination_resistor element and
// reads as terminated, and only the explicit 0 on port 1 turns it off.
TEST_F(SetupXmlCanTest, PortWithoutTerminationElementTerminates)
{
    const SetupExchangeLog log = importText(document(
        "VX34", ports(port(0, "<bitrate>1M</bitrate>") + port(1, "<termination_resistor>0</termination_resistor>"))));
    ASSERT_TRUE(imported);
    const std::vector<can::CanPortSettings> read = can::CanPortSettings::portsOf(*imported);
    EXPECT_TRUE(read[0].termination());
    EXPECT_FALSE(read[1].termination());
}

// #FFF is 4095, above the 2047 that eleven bits can hold. Masking would turn it into 0x7FF, a
// valid identifier of some other frame, so the import warns and the identifier reads 0. Gear comes
// after it and must still be read in full, since one bad identifier does not end the list.
TEST_F(SetupXmlCanTest, WideIdentifierIsRefusedNotMasked)
{
    const SetupExchangeLog log = importText(document(
        "VX34", ports(port(0, "<bitrate>1M</bitrate><can_channels>" + signal("Speed", "<id>#FFF</id><length>8</length>") +
                                  signal("Gear", "<id>#01A0</id><length>4</length>") + "</can_channels>"))));
    ASSERT_TRUE(imported);
    EXPECT_EQ(texts(log), std::vector<std::string>{"WARNING: Invalid CAN ID #FFF on channel Speed"});
    EXPECT_EQ(signalNamed(*imported, "Speed").canId(), 0u);
    EXPECT_EQ(signalNamed(*imported, "Gear").canId(), ext(0x1A0));
}

TEST_F(SetupXmlCanTest, SignalsRoundTripWithTheirLayout)
{
    const std::shared_ptr<SetupModel> setup = newSetup(4);
    can::CanSetupSignal a = can::CanSetupSignal::createNamed(*setup, 0, zarn::String(u"A"));
    a.setCanId(0x1A0);
    a.setBitOffset(4);
    a.setBitLength(12);
    a.setMultiplier(0.5);
    a.setOffset(3.0);
    // The ampersand and angle brackets have to be escaped in XML. No check below reads the comment
    // back by itself; the comparison of the two documents covers it.
    a.setComment(zarn::String(u"Comment & <more>"));
    a.setInitialValue(-1.5);
    a.setMultiplexMode(1, 0);
    can::CanSetupSignal b = can::CanSetupSignal::createNamed(*setup, 1, zarn::String(u"B"));
    b.setCanId(ext(0x100));
    b.setDataType(2);
    b.setByteOrder(zarn::CanEndian::Intel);
    const std::string xml = exportText(*setup);
    EXPECT_NE(xml.find("<id>#1A0</id>"), std::string::npos);
    EXPECT_NE(xml.find("<id>#00000100</id>"), std::string::npos);
    EXPECT_NE(xml.find("<multiplex_mode>Multiplexor</multiplex_mode>"), std::string::npos);
    EXPECT_NE(xml.find("<dbc_type>float</dbc_type>"), std::string::npos);
    const SetupExchangeLog log = importText(xml);
    ASSERT_TRUE(imported);
    EXPECT_TRUE(log.empty()) << ::testing::PrintToString(texts(log));
    // Exporting the import again compares everything the document carries, including the parts of
    // B that are not read back below. It cannot notice a value the export leaves out both times,
    // so the checks after it compare the imported signal with the numbers set above.
    EXPECT_SAME_DOCUMENT(exportText(*imported), xml);
    const can::CanSetupSignal back = signalNamed(*imported, "A");
    EXPECT_EQ(back.canId(), 0x1A0u);
    EXPECT_EQ(back.bitOffset(), 4);
    EXPECT_EQ(back.bitLength(), 12);
    EXPECT_DOUBLE_EQ(back.multiplier(), 0.5);
    EXPECT_EQ(back.initialValue(), std::optional<double>(-1.5));
}

// The texts name the byte order: big-endian (Motorola) "msb_first",
// little-endian (Intel) "lsb_first", whichever way the store's flag counts.
TEST_F(SetupXmlCanTest, ByteOrderTextsNameTheOrder)
{
    const std::shared_ptr<SetupModel> setup = newSetup(4);
    can::CanSetupSignal intel = can::CanSetupSignal::createNamed(*setup, 0, zarn::String(u"Intel"));
    intel.setCanId(0x100);
    intel.setByteOrder(zarn::CanEndian::Intel);
    can::CanSetupSignal motorola = can::CanSetupSignal::createNamed(*setup, 0, zarn::String(u"Motorola"));
    motorola.setCanId(0x101);
    motorola.setByteOrder(zarn::CanEndian::Motorola);
    const std::string xml = exportText(*setup);
    // Finds the signal's name, then the first endian element after it, and returns the text from
    // the opening tag up to the closing one, such as "<endian>lsb_first". The tag is part of the
    // result, so expected texts must include it. The search does not stop at the end of the
    // channel, so it relies on each signal writing its own endian element. An empty string means
    // that none followed.
    const auto endianOf = [&xml](const std::string& name) {
        const size_t at = xml.find("<endian>", xml.find("<name>" + name + "</name>"));
        return at == std::string::npos ? std::string() : xml.substr(at, xml.find("</endian>", at) - at);
    };
    EXPECT_EQ(endianOf("Intel"), "<endian>lsb_first");
    EXPECT_EQ(endianOf("Motorola"), "<endian>msb_first");
    const SetupExchangeLog log = importText(xml);
    ASSERT_TRUE(imported);
    EXPECT_TRUE(log.empty()) << ::testing::PrintToString(texts(log));
    EXPECT_EQ(signalNamed(*imported, "Intel").byteOrder(), zarn::CanEndian::Intel);
    EXPECT_EQ(signalNamed(*imported, "Motorola").byteOrder(), zarn::CanEndian::Motorola);

    // A document as a person writes one; an unknown text reads as "lsb_first".
    importText(document("VX34", ports(port(0, "<bitrate>1M</bitrate><can_channels>" +
                                                  signal("Big", "<id>#100</id><endian>msb_first</endian>") +
                                                  signal("Little", "<id>#101</id><endian>lsb_first</endian>") +
                                                  signal("Odd", "<id>#102</id><endian>MSB_FIRST</endian>") +
                                                  "</can_channels>"))));
    ASSERT_TRUE(imported);
    EXPECT_EQ(signalNamed(*imported, "Big").byteOrder(), zarn::CanEndian::Motorola);
    EXPECT_EQ(signalNamed(*imported, "Little").byteOrder(), zarn::CanEndian::Intel);
    // The texts are matched with regard to case: "MSB_FIRST" is not "msb_first", so it falls to
    // the little-endian reading.
    EXPECT_EQ(signalNamed(*imported, "Odd").byteOrder(), zarn::CanEndian::Intel);
}

// A CAN FD port's data rate, and a signal of a CAN FD frame with its layout
// past the classic 64 bits, come back; a model without CAN FD reads neither.
TEST_F(SetupXmlCanTest, CanFdPortKeepsItsDataRateAndItsFramesLayout)
{
    const std::shared_ptr<SetupModel> setup = newSetup(21);
    // The rest of the test only means something on a display with CAN FD, so a change to that
    // type's capabilities stops it here.
    ASSERT_TRUE(setup->displayTypeInfo().hasCANFD);
    can::CanPortSettings::portsOf(*setup)[0].setDataBitRate(2000000);
    can::CanSetupSignal fd = can::CanSetupSignal::createNamed(*setup, 0, zarn::String(u"Wide"));
    fd.setCanId(0x123);
    fd.setCanFdMode(true);
    // Bit 300 lies in byte 37 (37 * 8 = 296), far beyond the 8 bytes of a classic frame, and the
    // field ends at bit 316, within the 512 bits of a 64-byte CAN FD frame.
    fd.setBitOffset(300);
    fd.setBitLength(16);
    const std::string xml = exportText(*setup);
    // The line breaks and tabs in the searched text pin the order and depth of the elements as
    // well as their values: the data rate directly follows the termination, and below, can_fd
    // stands between id and bit. The termination of 0 is the new setup's own, and it has to be
    // written out because a missing element would read as terminated.
    EXPECT_NE(xml.find("<termination_resistor>0</termination_resistor>\n\t\t\t<data_bitrate>2000000</data_bitrate>"),
              std::string::npos)
        << xml.substr(0, 400);
    EXPECT_NE(xml.find("<id>#123</id>\n\t\t\t\t\t<can_fd>1</can_fd>\n\t\t\t\t\t<bit>300</bit>"), std::string::npos);
    const SetupExchangeLog log = importText(xml);
    ASSERT_TRUE(imported);
    EXPECT_TRUE(log.empty()) << ::testing::PrintToString(texts(log));
    EXPECT_EQ(can::CanPortSettings::portsOf(*imported)[0].dataBitRate(), 2000000u);
    const can::CanSetupSignal back = signalNamed(*imported, "Wide");
    EXPECT_TRUE(back.isCanFd());
    EXPECT_EQ(back.bitOffset(), 300);
    EXPECT_EQ(back.bitLength(), 16);
    EXPECT_SAME_DOCUMENT(exportText(*imported), xml);

    // The same elements in a document for a display without CAN FD: the import still succeeds, the
    // data rate stays 0 and the signal is a classic one.
    importText(document("VX34", ports(port(0, "<bitrate>1M</bitrate><data_bitrate>2000000</data_bitrate>"
                                              "<can_channels>" +
                                                  signal("Wide", "<id>#123</id><can_fd>1</can_fd><bit>300</bit>") +
                                                  "</can_channels>"))));
    ASSERT_TRUE(imported);
    EXPECT_EQ(can::CanPortSettings::portsOf(*imported)[0].dataBitRate(), 0u);
    EXPECT_FALSE(signalNamed(*imported, "Wide").isCanFd());
}

// Covers both ways a PID is kept, chosen by the mode: mode 1 with a PID too large for one byte,
// and mode 34 with one that needs two.
TEST_F(SetupXmlCanTest, ChannelsOfAnObdiiPortKeepModeRateAndPid)
{
    const SetupExchangeLog log = importText(document(
        "OVK VX7",
        ports(port(1, "<bitrate>500k</bitrate><obdii>1</obdii><can_channels>" +
                          signal("Load", "<mode>1</mode><rate>3</rate><pid>260</pid><size>1</size>") +
                          signal("Odo", "<mode>34</mode><rate>1</rate><pid>4660</pid><size>2</size>") +
                          "</can_channels>"))));
    ASSERT_TRUE(imported);
    EXPECT_TRUE(log.empty()) << ::testing::PrintToString(texts(log));
    EXPECT_TRUE(can::CanPortSettings::portsOf(*imported)[1].isObdiiMode());
    const can::CanSetupSignal load = signalNamed(*imported, "Load");
    EXPECT_EQ(load.obdiiMode(), 1);
    EXPECT_EQ(load.requestRate(), 3);
    // Mode 1 keeps the PID's low byte in its one-byte value.
    EXPECT_EQ(load.obdiiPid(), 4);
    // 260 is 0x104, so its low byte is 4. The wide value must be absent too, or the upper part of
    // the PID would still be in the store beside the one-byte value.
    EXPECT_FALSE(load.sourceItem()->hasValue(VID_EXTENDED_OBDII_PID));
    // 4660 is 0x1234 and would be cut to 0x34 in a single byte. Its return in full shows that mode
    // 34 keeps the PID in a wider value.
    const can::CanSetupSignal odo = signalNamed(*imported, "Odo");
    EXPECT_EQ(odo.obdiiMode(), 34);
    EXPECT_EQ(odo.obdiiPid(), 4660);
    EXPECT_EQ(odo.obdiiSize(), 2);
}

TEST_F(SetupXmlCanTest, ProtectedChannelTravelsAsItsNameAndIsSkipped)
{
    const std::shared_ptr<SetupModel> setup = newSetup(4);
    can::CanSetupSignal secret = can::CanSetupSignal::createNamed(*setup, 0, zarn::String(u"Secret"));
    const uint8_t code[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The length is the store's own size for this value, not the array's, so the array must hold
    // at least that many bytes.
    ASSERT_TRUE(secret.sourceItem()->setValue(VID_PROTECTED_CANCODE, code,
                                              secret.sourceItem()->vidSize(VID_PROTECTED_CANCODE, 0)));
    const std::string xml = exportText(*setup);
    // The closing tag right after the protected element shows that nothing else of the channel is
    // written: no identifier, no layout and no code. The import therefore has nothing to rebuild
    // it from and skips it with a warning.
    EXPECT_NE(xml.find("<name>Secret</name>\n\t\t\t\t\t<protected>1</protected>\n\t\t\t\t</can_channel>"),
              std::string::npos);
    const SetupExchangeLog log = importText(xml);
    ASSERT_TRUE(imported);
    EXPECT_EQ(texts(log), std::vector<std::string>{"WARNING: Skipped protected CAN channel Secret"});
    EXPECT_FALSE(imported->findItemNamed(TID_OUTPUT, std::string("Secret")));
}

TEST_F(SetupXmlCanTest, M800PortCarriesItsDataSetAndNoChannels)
{
    const std::shared_ptr<SetupModel> setup = newSetup(8);
    can::CanPortSettings::portsOf(*setup)[0].setM800DataSet(1, 0x5F0);
    // Takes the settings afresh from the setup, to be sure the data set was stored there before
    // the export is judged.
    ASSERT_EQ(can::CanPortSettings::portsOf(*setup)[0].m800DataSet(), 1);
    const std::string xml = exportText(*setup);
    // Cuts out the first port alone, without its closing tag. The later ports may have
    // can_channels elements of their own, so the check that there are none must not search the
    // whole document.
    const std::string first = xml.substr(xml.find("<can_port>"), xml.find("</can_port>") - xml.find("<can_port>"));
    EXPECT_NE(first.find("<motec>1</motec>"), std::string::npos) << first;
    EXPECT_NE(first.find("<motec_can_id>#5F0</motec_can_id>"), std::string::npos) << first;
    EXPECT_NE(first.find("<dataset>1</dataset>"), std::string::npos) << first;
    EXPECT_EQ(first.find("can_channels"), std::string::npos) << first;
    const SetupExchangeLog log = importText(xml);
    ASSERT_TRUE(imported);
    EXPECT_EQ(texts(log), std::vector<std::string>{});
    can::CanPortSettings back = can::CanPortSettings::portsOf(*imported)[0];
    EXPECT_EQ(back.m800DataSet(), 1);
    EXPECT_EQ(back.m800BaseId(), 0x5F0);
    EXPECT_SAME_DOCUMENT(exportText(*imported), xml);
}

// The name is used three times, yet the log must hold exactly one error for the two repeats. A
// change that reports both of them, or neither, fails here.
TEST_F(SetupXmlCanTest, SignalNameTakenTwiceIsRefused)
{
    const SetupExchangeLog log = importText(document(
        "VX34", ports(port(0, "<bitrate>1M</bitrate><can_channels>" + signal("Twice", "<id>#100</id>") + signal("Twice", "<id>#101</id>") +
                                  signal("Twice", "<predefined>1</predefined>") + "</can_channels>"))));
    ASSERT_TRUE(imported);
    EXPECT_EQ(texts(log),
              std::vector<std::string>{"ERROR: CAN Signal 'Twice': A channel with the same name already exists"});
}

// The inputs of the document that name no channel the document holds; a
// source (a signal of the display itself) is the new setup's own.
std::vector<std::string> inputsNamingNoChannel(const std::string& xml)
{
    // Collects the text of every name element, whatever element it belongs to. Names and inputs
    // are both compared as they stand in the document, still escaped, so a name with an ampersand
    // matches without decoding.
    static const std::regex name(R"(<name>([^<]*)</name>)");
    // The closing bracket must follow the id directly, so an input with a further attribute does
    // not match and is not counted. The empty first group captures nothing; the input's text is
    // group 2.
    static const std::regex input(R"(<input id="\d+"()>([^<]*)</input>)");
    // All names are gathered before the first input is looked at, because an input may name a
    // channel that comes later in the document.
    std::set<std::string> names;
    for (auto at = std::sregex_iterator(xml.begin(), xml.end(), name); at != std::sregex_iterator(); ++at)
        names.insert((*at)[1]);
    // Keeps document order and repeats: a missing name that two inputs use is listed twice.
    std::vector<std::string> missing;
    for (auto at = std::sregex_iterator(xml.begin(), xml.end(), input); at != std::sregex_iterator(); ++at)
        if (!names.contains((*at)[2]))
            missing.push_back((*at)[2]);
    return missing;
}

// One record that makes no modifier, with the single warning its import must give. `what` becomes
// part of the test's name, so it must be unique and hold only letters, digits and underscores.
struct NoFilterCase {
    const char* what;
    const char* filter;
    const char* warning;
};

// The base fixture is already a test class, so only the parameter interface is added;
// TestWithParam would bring in a second ::testing::Test base.
class SetupXmlCanFilterTest : public SetupXmlCanTest, public ::testing::WithParamInterface<NoFilterCase> {};

// A record in a signal's chain that makes no modifier would read the signal
// in the chain's place, and the signal's channel would read it: the export
// of that setup then named a channel it did not hold.
TEST_P(SetupXmlCanFilterTest, RecordThatIsNoFilterStaysOutOfTheSignalsChain)
{
    // The record under test goes in front of a genuine Minimum filter, so a record wrongly taken
    // into the chain would stand between the signal and that filter.
    const std::string xml = document(
        "VX34", ports(port(0, "<bitrate>500k</bitrate><can_channels>" +
                                  signal("Engine RPM", "<id>#1A0</id><bit>8</bit><length>16</length>"
                                                       "<output type=\"Scalar\" output_type=\"1\"><name>Engine RPM</name>"
                                                       "</output><filters id=\"1\">" +
                                                           std::string(GetParam().filter) +
                                                           "<filter type=\"Minimum\" output_type=\"1\"><name>Engine "
                                                           "RPM Min</name><modifier_type>1</modifier_type></filter>"
                                                           "</filters>") +
                                  "</can_channels>")));
    const std::string first = file("first.xml");
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // the import opens it. Binary mode keeps the line ends as they are in the string.
    std::ofstream(first, std::ios::binary) << xml;
    auto [setup, log] = importDisplaySetupXml(zarn::fromUtf8(first));
    ASSERT_TRUE(setup) << ::testing::PrintToString(texts(log));
    EXPECT_EQ(texts(log), std::vector<std::string>{GetParam().warning});
    const can::CanSetupSignal rpm = signalNamed(*setup, "Engine RPM");
    ASSERT_FALSE(rpm.isEmpty());
    // Only the genuine filter may remain in the chain: the refused record is gone from it, and the
    // filter behind it is not lost.
    EXPECT_EQ(zarn::toUtf8(rpm.filterText()), "Minimum");

    const std::string again = file("again.xml");
    const SetupExchangeLog written = exportDisplaySetupXml(*setup, zarn::fromUtf8(again));
    EXPECT_TRUE(written.empty()) << ::testing::PrintToString(texts(written));
    const std::string exported = readText(again);
    EXPECT_EQ(inputsNamingNoChannel(exported), std::vector<std::string>{});
    // Unlike the first import, this one must be silent: the export has to write the refused record
    // in a form that no longer looks like a broken filter.
    auto [back, backLog] = importDisplaySetupXml(zarn::fromUtf8(again));
    ASSERT_TRUE(back);
    EXPECT_TRUE(backLog.empty()) << ::testing::PrintToString(texts(backLog));
    EXPECT_FALSE(signalNamed(*back, "Engine RPM").isEmpty());
    EXPECT_SAME_DOCUMENT(exportText(*back), exported);
}

// Three ways for a record to be no filter: a modifier type of 0, no modifier type at all, and a
// predefined scalar. Each must give the same warning under the record's own name. The function at
// the end names each test after its case instead of its number.
INSTANTIATE_TEST_SUITE_P(
    Records, SetupXmlCanFilterTest,
    ::testing::Values(
        NoFilterCase{"ModifierTypeZero",
                     "<filter type=\"Maximum\" output_type=\"1\"><name>Engine RPM Max</name>"
                     "<modifier_type>0</modifier_type><sensor type=\"Maximum\" name=\"Engine RPM Max\"/></filter>",
                     "WARNING: Engine RPM Max: Not a filter: read as a channel of its own"},
        NoFilterCase{"NoModifierType",
                     "<filter type=\"Maximum\" output_type=\"1\"><name>Engine RPM Max</name></filter>",
                     "WARNING: Engine RPM Max: Not a filter: read as a channel of its own"},
        NoFilterCase{"Predefined", "<filter type=\"Scalar\" output_type=\"1\" predefined=\"1\"><name>A00 Raw</name></filter>",
                     "WARNING: A00 Raw: Not a filter: read as a channel of its own"}),
    [](const ::testing::TestParamInfo<NoFilterCase>& info) { return std::string(info.param.what); });

} // namespace
