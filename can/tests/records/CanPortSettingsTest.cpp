#include <can/records/CanPortSettings.h>

#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include "zarn/command/CommandHistory.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

using can::CanPortSettings;

class CanPortSettingsTest : public ::testing::Test {
protected:
    void open(uint16_t displayType, int connections)
    {
        setup = SetupModel::createNew(displayType);
        ASSERT_TRUE(setup);
        setup->setUndoHandler(&history);
        root = setup->rootItem();
        root->clearChildGroup(TID_CONNECTION);
        for (int i = 0; i < connections; ++i)
            root->appendChild(TID_CONNECTION);
        history.clear();
    }
    void TearDown() override
    {
        if (setup)
            setup->setUndoHandler(nullptr);
    }
    zarn::RCPtr<SetupItem> port(int n) const { return root->item(TID_CONNECTION, n); }

    zarn::CommandHistory history;
    std::shared_ptr<SetupModel> setup;
    zarn::RCPtr<SetupItem> root;
};

TEST_F(CanPortSettingsTest, RateCodesTextsAndBitRates)
{
    struct Case {
        uint8_t code;
        const char* text;
        uint32_t bitRate;
    };
    const Case cases[] = {{1, "160k", 160000}, {2, "1M", 1000000}, {4, "500k", 500000}, {6, "250k", 250000},
                          {7, "100k", 100000}, {8, "125k", 125000}, {255, "?255", 0},   {3, "?3", 0},
                          {0, "?0", 0}};
    open(8, 1);
    CanPortSettings settings(*setup, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        settings.setRateCode(c.code);
        EXPECT_EQ(CanPortSettings(*setup, 0).rateCode(), c.code);
        EXPECT_EQ(settings.rateText(), c.text);
        EXPECT_EQ(settings.bitRate(), c.bitRate);
    }
    EXPECT_TRUE(settings.setRateFromText("500k"));
    EXPECT_EQ(settings.rateCode(), 4);
    for (const char* refused : {"500K", "1m", "500", " 500k", "500 kbit/s", ""})
        EXPECT_FALSE(settings.setRateFromText(refused)) << refused;
    EXPECT_EQ(settings.rateCode(), 4);

    // An unchanged value writes nothing.
    const auto before = history.position();
    SetupUndoStep::run(*setup, zarn::String(u"same"), [&](SetupUndoScope&) { settings.setRateCode(4); });
    EXPECT_EQ(history.position(), before);
}

TEST_F(CanPortSettingsTest, WithoutAPortReadsDefaultsAndWritesNothing)
{
    open(8, 1);
    CanPortSettings none(*setup, 3);
    EXPECT_FALSE(none.item());
    EXPECT_EQ(none.rateCode(), 0);
    EXPECT_FALSE(none.termination());
    EXPECT_EQ(none.dataBitRate(), 0u);
    EXPECT_EQ(none.statusTxId(), zarn::kCanIdNone);
    EXPECT_EQ(none.m800DataSet(), 0);
    none.setTermination(true);
    none.setM800DataSet(1, 1520);
    EXPECT_EQ(root->itemCount(TID_MOTEC_CAN_SOURCE), 0);
    EXPECT_EQ(history.position(), 0);
}

TEST_F(CanPortSettingsTest, PortsOfCountsTheConnectionsThatAreCanPorts)
{
    open(8, 6);
    const uint8_t codes[] = {4, 0, 255, 5, 2};
    for (int i = 0; i < 5; ++i)
        port(i)->insertValueT<uint8_t>(VID_CONNECTION, codes[i]);
    port(5)->insertValueT<uint8_t>(VID_CAN_LOAD_ENABLED, 0);
    const auto ports = CanPortSettings::portsOf(*setup);
    ASSERT_EQ(ports.size(), 4u);
    const int indices[] = {0, 2, 4, 5};
    for (size_t i = 0; i < ports.size(); ++i)
        EXPECT_EQ(ports[i].index(), indices[i]);
    // By index every connection counts.
    EXPECT_EQ(CanPortSettings(*setup, 3).rateCode(), 5);
}

TEST_F(CanPortSettingsTest, TerminationDataRateObdiiAndStatusIdentifier)
{
    open(21, 2);
    CanPortSettings settings(*setup, 1);
    port(1)->insertValueT<uint8_t>(VID_CAN_LOAD_ENABLED, 7);
    EXPECT_TRUE(settings.termination());
    settings.setTermination(false);
    uint8_t stored = 9;
    EXPECT_TRUE(port(1)->getValue(VID_CAN_LOAD_ENABLED, &stored, 1));
    EXPECT_EQ(stored, 0);

    settings.setDataBitRate(2000000);
    EXPECT_EQ(CanPortSettings(*setup, 1).dataBitRate(), 2000000u);

    EXPECT_FALSE(settings.isObdiiMode());
    settings.setObdiiMode(true);
    EXPECT_TRUE(settings.isObdiiMode());
    EXPECT_EQ(port(1)->valueSize(VID_OBDII_PID), 1u);
    settings.setObdiiMode(false);
    EXPECT_FALSE(port(1)->hasValue(VID_OBDII_PID));

    struct Case {
        zarn::CanId id;
        uint32_t word;
    };
    for (const Case& c : {Case{0x123, 0x00000123}, Case{0x18DAF110 | 0x20000000, 0x98DAF110}, Case{0, 0}}) {
        EXPECT_EQ(CanPortSettings::statusWordOf(c.id), c.word);
        EXPECT_EQ(CanPortSettings::statusIdOf(c.word), c.id);
        settings.setStatusTxId(c.id);
        uint32_t word = 0;
        EXPECT_TRUE(port(1)->getValue(VID_CAN_STATUS_TX_ID, &word, 4));
        EXPECT_EQ(word, c.word);
        EXPECT_EQ(CanPortSettings(*setup, 1).statusTxId(), c.id);
    }
    settings.setStatusTxId(zarn::kCanIdNone);
    EXPECT_FALSE(port(1)->hasValue(VID_CAN_STATUS_TX_ID));
    EXPECT_EQ(settings.statusTxId(), zarn::kCanIdNone);
}

TEST_F(CanPortSettingsTest, TypedDataRatesReadInTheCLocaleAndRefuseWhatIsNoRate)
{
    struct Case {
        const char* text;
        bool accepted;
        uint32_t value;
    };
    const Case cases[] = {
        {"2.5 mbit/s", true, 2500000}, {"800 kbit/s", true, 800000}, {"750000 bit/s", true, 750000},
        {"1234", true, 1234},          {"  5mbit/s ", true, 5000000}, {"0", true, 0},
        {"4294967295", true, 4294967295u}, {"1.9", true, 1},
        {"fast", false, 0},            {"", false, 0},              {"-5", false, 0},
        {"1e20", false, 0},            {"4294967296", false, 0},    {"2,5 mbit/s", false, 0},
        {"5 Mbit/s", false, 0},        {"nan", false, 0},           {"inf", false, 0},
    };
    // A locale whose decimal mark is a comma must not change the reading.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto typed = CanPortSettings::parseDataBitRate(c.text);
        EXPECT_EQ(typed.value.has_value(), c.accepted);
        if (c.accepted)
            EXPECT_EQ(*typed.value, c.value);
        else
            EXPECT_FALSE(typed.error.empty());
    }
    std::setlocale(LC_NUMERIC, previous.c_str());
}

TEST_F(CanPortSettingsTest, M800DataSetOnlyOnPlatformCodeEight)
{
    struct Case {
        uint16_t displayType;
        int dataSet;
        int baseId;
        int sources;
    };
    for (const Case& c : {Case{8, 1, 1520, 70}, Case{21, 0, 0, 0}, Case{20, 0, 0, 0}}) {
        SCOPED_TRACE(c.displayType);
        open(c.displayType, 2);
        CanPortSettings settings(*setup, 1);
        settings.setM800DataSet(1, 1520);
        EXPECT_EQ(settings.m800DataSet(), c.dataSet);
        EXPECT_EQ(settings.m800BaseId(), c.baseId);
        EXPECT_EQ(root->itemCount(TID_MOTEC_CAN_SOURCE), c.sources);
        if (c.sources) {
            uint8_t portIndex = 9;
            EXPECT_TRUE(root->item(TID_MOTEC_CAN_SOURCE, 0)->getValue(VID_CAN_PORT, &portIndex, 1));
            EXPECT_EQ(portIndex, 1);
        }
    }
}

} // namespace
