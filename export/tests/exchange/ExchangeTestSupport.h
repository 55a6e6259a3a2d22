#pragma once
// What the exchange tests share: the program's document parts, a scratch
// folder, exports and imports in memory, the log as texts, and small
// documents written by hand around a body.

#include "ExchangeFixtureSetups.h"
#include "SetupXmlText.h"

#include <export/checks/SetupCheckRegistry.h>
#include <export/exchange/SetupXmlDocument.h>

#include <channels/model/UnifiedChannelModel.h>
#include <setup/checks/SetupCheckModel.h>
#include <setup/document/SetupModel.h>

#include "zarn/command/CommandHistory.h"
#include "zarn/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace exchangetest {

inline std::vector<std::string> texts(const SetupExchangeLog& log)
{
    std::vector<std::string> lines;
    for (const SetupExchangeMessage& message : log.messages())
        lines.push_back(setupExchangeLogPrefix(message.severity) + zarn::toUtf8(message.text));
    return lines;
}

inline size_t countText(const SetupExchangeLog& log, const std::string& line)
{
    size_t n = 0;
    for (const std::string& text : texts(log))
        n += text == line ? 1 : 0;
    return n;
}

// The documents are the same apart from the file names.
#define EXPECT_SAME_DOCUMENT(a, b)                                                                                    \
    EXPECT_EQ(exchangetest::firstDifference(exchangetest::withoutFileNames(a), exchangetest::withoutFileNames(b)), "")

inline std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A document of the model around the body, as a person might write one.
inline std::string document(const std::string& type, const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<display_setup type=\"" + type + "\">" + body +
           "</display_setup>\n";
}

class ExchangeTest : public zarn::test::TempDirTest {
protected:
    ExchangeTest() : TempDirTest("export-exchange") {}
    void SetUp() override { setupparts::SetupPartsFactory::install(&factory); }
    void TearDown() override
    {
        imported.reset();
        setupparts::SetupPartsFactory::install(nullptr);
    }

    std::string exportText(SetupModel& setup, SetupExchangeLog* log = nullptr)
    {
        std::string text;
        SetupExchangeLog written = exportDisplaySetupXmlText(setup, u"exchange.xml", text);
        if (log)
            *log = std::move(written);
        return text;
    }
    // The import of the text; the setup lands in `imported`.
    SetupExchangeLog importText(const std::string& xml)
    {
        auto [setup, log] = importDisplaySetupXml(xml.data(), xml.size(), u"exchange.xml");
        imported = std::move(setup);
        return log;
    }
    std::shared_ptr<SetupModel> newSetup(uint16_t type) { return SetupModel::createNew(type); }
    channels::UnifiedChannel* channelNamed(SetupModel& setup, const char* name)
    {
        auto* model = dynamic_cast<channels::UnifiedChannelModel*>(&setup.channelModel());
        return model ? model->findByName(zarn::String(name)) : nullptr;
    }

    screens::ScreenPartsFactory factory;
    std::shared_ptr<SetupModel> imported;
};

// With the checks the program registers, as File > Open and File > New run them.
class CheckedExchangeTest : public ExchangeTest {
protected:
    void SetUp() override
    {
        ExchangeTest::SetUp();
        vantic::checks::registerSetupChecks();
    }
    void TearDown() override
    {
        for (int check = 0; check <= static_cast<int>(SetupCheck::Logging); ++check)
            SetupCheckModel::unregisterCheck(static_cast<SetupCheck>(check));
        ExchangeTest::TearDown();
    }
};

} // namespace exchangetest
