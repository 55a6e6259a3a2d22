// The logger setup's trigger names in its archive: each referenced trigger
// is written as its channel's name under its own element, an absent trigger
// writes nothing, and reading writes nothing either.

#include <setup/document/LoggerTriggerNames.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include "zarn/value/ArchiveXmlDoc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class LoggerTriggerNamesTest : public ::testing::Test {
protected:
    void SetUp() override { model_ = SetupModel::createNew(1); }

    zarn::RCPtr<SetupItem> output(const char* name)
    {
        zarn::RCPtr<SetupItem> item = model_->rootItem()->insertItem(TID_OUTPUT, -1);
        EXPECT_TRUE(item);
        item->setUtf8(VID_NAME, name);
        return item;
    }
    static std::string written(const SetupItem& logger)
    {
        zarn::ArchiveXmlDoc writer(zarn::archiveflags::kWrite);
        writer.setPrettyPrint(false);
        {
            zarn::ArchiveElementScope root(writer, L"logger");
            serializeLoggerTriggerNames(writer, logger);
        }
        std::string text;
        writer.toString(text);
        return text;
    }

    std::shared_ptr<SetupModel> model_;
};

struct TriggerCase {
    const char* name;
    // Names of the triggers under references 1, 2 and 3; null for none.
    const char* single;
    const char* start;
    const char* stop;
    const char* xml;
};

TEST_F(LoggerTriggerNamesTest, EachPresentTriggerIsWrittenByNameUnderItsElement)
{
    const TriggerCase cases[] = {
        {"all three", "Ignition", "Speed > 10", "Engine Off",
         "<logger><single_trigger>Ignition</single_trigger><start_trigger>Speed &gt; 10</start_trigger>"
         "<stop_trigger>Engine Off</stop_trigger></logger>"},
        {"no start trigger", "Ignition", nullptr, "Engine Off",
         "<logger><single_trigger>Ignition</single_trigger><stop_trigger>Engine Off</stop_trigger></logger>"},
        {"start only", nullptr, "Go", nullptr, "<logger><start_trigger>Go</start_trigger></logger>"},
        {"none", nullptr, nullptr, nullptr, "<logger/>"},
    };
    for (const TriggerCase& c : cases) {
        SCOPED_TRACE(c.name);
        const zarn::RCPtr<SetupItem> logger = output("Logger");
        const char* names[] = {c.single, c.start, c.stop};
        for (uint16_t reference = 1; reference <= 3; ++reference)
            if (const char* name = names[reference - 1]) {
                ASSERT_TRUE(logger->setReference(reference, VID_NAME, output(name)));
            }
        const std::string xml = written(*logger);
        EXPECT_NE(xml.find(c.xml), std::string::npos) << xml;
    }
}

TEST_F(LoggerTriggerNamesTest, ATriggerWithoutANameIsAnEmptyElementAndAnAbsentOneNone)
{
    const zarn::RCPtr<SetupItem> logger = output("Logger");
    const zarn::RCPtr<SetupItem> unnamed = model_->rootItem()->insertItem(TID_OUTPUT, -1);
    ASSERT_TRUE(logger->setReference(2, VID_NAME, output("Go")));
    zarn::ArchiveXmlDoc writer(zarn::archiveflags::kWrite);
    writer.setPrettyPrint(false);
    {
        zarn::ArchiveElementScope root(writer, L"logger");
        writeLoggerTriggerName(writer, L"single_trigger", unnamed);
        writeLoggerTriggerName(writer, L"stop_trigger", nullptr);
    }
    std::string xml;
    writer.toString(xml);
    EXPECT_NE(xml.find("<single_trigger"), std::string::npos) << xml;
    EXPECT_EQ(xml.find("stop_trigger"), std::string::npos) << xml;
}

TEST_F(LoggerTriggerNamesTest, ReadingLeavesTheArchiveAndTheTriggersAlone)
{
    const zarn::RCPtr<SetupItem> logger = output("Logger");
    const zarn::RCPtr<SetupItem> start = output("Go");
    ASSERT_TRUE(logger->setReference(2, VID_NAME, start));
    zarn::ArchiveXmlDoc reader(zarn::archiveflags::kRead);
    reader.parse("<logger><start_trigger>Other</start_trigger></logger>");
    zarn::ArchiveElementScope root(reader, L"logger");
    ASSERT_TRUE(root.entered());
    const uint64_t changes = model_->changeCount();
    serializeLoggerTriggerNames(reader, *logger);
    EXPECT_EQ(model_->changeCount(), changes);
    EXPECT_EQ(logger->getReference(2).get(), start.get());
    std::string name;
    start->getUtf8(VID_NAME, name);
    EXPECT_EQ(name, "Go");
}

} // namespace
