#include <gtest/gtest.h>

#include "zarn/resource/AppObject.h"
#include "zarn/base/Exception.h"
#include "zarn/resource/ResourceLookup.h"

#include "zarn/testing/LoggerTestSupport.h"

using namespace zarn;

namespace {

class ResourceLookupTest : public ::testing::Test {
protected:
    void SetUp() override { detail::setResourceReportCount(0); }

    void addSvg(const char* name, const std::string& text)
    {
        texts_.push_back(std::make_unique<std::string>(text));
        const auto& kept = *texts_.back();
        app_.resourceProvider().add(
            ResourceEntry{"svg", name, 100, reinterpret_cast<const uint8_t*>(kept.data()), kept.size()});
    }

    AppObject app_;
    test::ScopedMemoryLogger log_;
    std::vector<std::unique_ptr<std::string>> texts_;
};

bool contains(const std::string& line, const std::string& part) { return line.find(part) != std::string::npos; }

} // namespace

TEST(ResourceLookupNoAppTest, WithoutApplicationObjectTheProviderThrows)
{
    ASSERT_EQ(AppObject::instance(), nullptr);
    try {
        getResourceProvider();
        FAIL() << "no exception";
    } catch (const InternalException& e) {
        EXPECT_EQ(e.message(), u"App pointer invalid");
    }
    EXPECT_THROW(FindSvg(u"gauge.svg"), InternalException);
    EXPECT_EQ(darkThemeFlag(), 0);
}

TEST_F(ResourceLookupTest, FindSvgParsesAResourceAndReportsAMissingOne)
{
    addSvg("gauge.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="12"><path d="M0 0 L1 1"/></svg>)");
    const auto document = FindSvg(u"gauge.svg");
    ASSERT_TRUE(document);
    EXPECT_FALSE(document->isEmpty());
    EXPECT_EQ(document->width(), 24);
    EXPECT_EQ(document->height(), 12);
    EXPECT_TRUE(log_.lines().empty());

    const auto missing = FindSvg(u"nothing.svg");
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->isEmpty());
    const auto lines = log_.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(contains(lines[0], "FindSvg: Resource not found: nothing.svg")) << lines[0];
    EXPECT_TRUE(contains(lines[0], "Warning")) << lines[0];
}

TEST_F(ResourceLookupTest, FindSvgOfBytesThatAreNoSvgGivesAnEmptyDocumentAndOneErrorLine)
{
    addSvg("broken.svg", "<svg><g></svg>");
    addSvg("html.svg", "<html/>");
    for (const char16_t* name : {u"broken.svg", u"html.svg"}) {
        const auto lines0 = log_.lines().size();
        const auto document = FindSvg(name);
        ASSERT_TRUE(document);
        EXPECT_TRUE(document->isEmpty());
        const auto lines = log_.lines();
        ASSERT_EQ(lines.size(), lines0 + 1);
        EXPECT_TRUE(contains(lines.back(), "FindSvg(" + toUtf8(String(name)) + "): ")) << lines.back();
        EXPECT_TRUE(contains(lines.back(), "Error")) << lines.back();
    }
}

TEST_F(ResourceLookupTest, ReportsStopAfterTheCap)
{
    detail::setResourceReportCount(kMaxResourceReports - 1);
    FindSvg(u"a.svg");
    FindSvg(u"b.svg");
    FindSvg(u"c.svg");
    const auto lines = log_.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(contains(lines[0], "a.svg"));
    EXPECT_EQ(resourceReportCount(), kMaxResourceReports);
}

TEST_F(ResourceLookupTest, ReportsAreCountedWithoutALogger)
{
    logging::destroyLogger();
    reportResourceFailure(2, u"x");
    EXPECT_EQ(resourceReportCount(), 1u);
}
