// What the export writes, the import reads back: export, import of that
// text and the export again give the same document (but for the two file
// attributes) and the import files no message, for the setups whose parts
// the document carries in forms of their own.

#include "ExchangeTestSupport.h"

#include <can/records/CanPortSettings.h>
#include <can/records/CanSetupSignal.h>

#include <setup/checks/SetupCheckModel.h>
#include <setup/checks/SetupCheckPredefined.h>

#include <functional>
#include <string>

namespace {

using namespace exchangetest;

struct ComesBackCase {
    const char* name;
    uint16_t type;
    // The setup's own checks make channels of their own.
    bool predefinedCheck;
    std::function<void(SetupModel&)> make;
    // What the first export must hold, so that the case tests what it says.
    const char* written;
};

class SetupXmlComesBackTest : public ExchangeTest, public ::testing::WithParamInterface<ComesBackCase> {
protected:
    void SetUp() override
    {
        ExchangeTest::SetUp();
        if (GetParam().predefinedCheck)
            SetupCheckPredefined::registerCheck();
    }
    void TearDown() override
    {
        SetupCheckModel::unregisterCheck(SetupCheck::Predefined);
        ExchangeTest::TearDown();
    }
};

TEST_P(SetupXmlComesBackTest, TheSameDocumentWithoutAMessage)
{
    const std::shared_ptr<SetupModel> setup = newSetup(GetParam().type);
    GetParam().make(*setup);
    SetupExchangeLog written;
    const std::string first = withoutFileNames(exportText(*setup, &written));
    EXPECT_TRUE(written.empty()) << ::testing::PrintToString(texts(written));
    EXPECT_NE(first.find(GetParam().written), std::string::npos) << first;
    const SetupExchangeLog read = importText(first);
    ASSERT_TRUE(imported);
    EXPECT_TRUE(read.empty()) << ::testing::PrintToString(texts(read));
    EXPECT_EQ(firstDifference(withoutFileNames(exportText(*imported)), first), "");
}

INSTANTIATE_TEST_SUITE_P(
    Setups, SetupXmlComesBackTest,
    ::testing::Values(
        // An older setup's port holds no rate: code 0, written as its number.
        ComesBackCase{"PortWithoutARate", 1, false,
                      [](SetupModel& setup) { can::CanPortSettings::portsOf(setup)[0].setRateCode(0); },
                      "<bitrate>0</bitrate>"},
        ComesBackCase{"PortWithARateCodeOfNoText", 4, false,
                      [](SetupModel& setup) { can::CanPortSettings::portsOf(setup)[1].setRateCode(42); },
                      "<bitrate>42</bitrate>"},
        // Written without `type`.
        ComesBackCase{"ChannelWithoutASensor", 4, false,
                      [](SetupModel& setup) {
                          setup.createOutput(zarn::String(u"Bare"), 1);
                          setup.flushChannelChanges();
                      },
                      "<channel output_type=\"1\">\n\t\t\t<name>Bare</name>\n\t\t</channel>"},
        // Written without `endian`.
        ComesBackCase{"SignalWithoutAByteOrder", 4, false,
                      [](SetupModel& setup) {
                          can::CanSetupSignal signal = can::CanSetupSignal::createNamed(setup, 0, zarn::String(u"Oil"));
                          signal.setCanId(0x1A0);
                          signal.sourceItem()->deleteValue(VID_BOOL);
                      },
                      "<dbc_type>unsigned</dbc_type>\n\t\t\t\t\t<output"},
        // The speed input, odometer, trip and lap-timing channels the checks
        // make, and the channels that read them.
        ComesBackCase{"ChannelsTheChecksMake", 1, true, [](SetupModel&) {},
                      "<name>Speed Input</name>"},
        ComesBackCase{"ChannelsTheChecksMakeOnAnotherModel", 8, true, [](SetupModel&) {},
                      "<name>Distance Trip</name>"}),
    [](const ::testing::TestParamInfo<ComesBackCase>& info) { return std::string(info.param.name); });

} // namespace
