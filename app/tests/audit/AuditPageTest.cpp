// The audit page, line by line: every node shape, references listed once,
// an output referenced by another, the source slot, gauges with and without
// a screen page, escaping, and a page that cannot be written.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "audit/AuditPage.h"
#include "opalite5/Identifiers.h"
#include "setup/document/SetupModel.h"
#include "zarn/base/Exception.h"
#include "zarn/testing/MemorySettings.h"
#include "zarn/testing/TestSupport.h"

namespace {

using vantic::audit::AuditPageSources;
using vantic::audit::auditPageText;
using zarn::RCPtr;

constexpr uint16_t kAuditDisplay = 12;

// Fixed addresses let the header be compared as a whole, whatever defaults fromSettings supplies.
const AuditPageSources kSources{u"https://cdn.example/m.css", u"https://cdn.example/m.js", u""};

// Returns the lines strictly between "graph LR;" and "</pre>". A page without the graph line gives
// an empty vector, which no expected graph here equals.
std::vector<std::string> graphLines(const std::string& page)
{
    std::vector<std::string> lines;
    std::istringstream in(page);
    std::string line;
    bool inGraph = false;
    while (std::getline(in, line)) {
        if (line == "</pre>")
            break;
        if (inGraph)
            lines.push_back(line);
        // Set after the push above, so the "graph LR;" line itself is left out and collecting
        // starts with the next one.
        inGraph = inGraph || line == "graph LR;";
    }
    return lines;
}

// Each case works on a new setup whose outputs have been removed, so no default output takes a
// node number or adds a line to the graph.
class AuditPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setup_ = SetupModel::createNew(kAuditDisplay);
        root_ = setup_->rootItem();
        // A null root ends SetUp here, and gtest then skips the case's body.
        ASSERT_TRUE(root_);
        // Only the outputs a case makes.
        while (root_->itemCount(TID_OUTPUT) > 0)
            root_->removeItem(TID_OUTPUT, 0);
    }
    // Adds an output after those already there. Empty units are not written at all, so such an
    // output has no VID_UNITS set by the test.
    RCPtr<SetupItem> output(const char* name, const char* units = "")
    {
        RCPtr<SetupItem> item = root_->insertItem(TID_OUTPUT, -1);
        item->setUtf8(VID_NAME, name);
        if (*units != 0)
            item->setUtf8(VID_UNITS, units);
        return item;
    }
    std::vector<std::string> graph() const { return graphLines(auditPageText(*root_, kSources)); }

    std::shared_ptr<SetupModel> setup_;
    RCPtr<SetupItem> root_;
};

// The page is checked in three parts: everything before the graph line as one text, the graph by
// its lines, and the closing tags by the page's ending.
TEST_F(AuditPageTest, TheHeaderAndAnOutputAlone)
{
    output("Speed", "km/h");
    const std::string page = auditPageText(*root_, kSources);
    EXPECT_EQ(page.substr(0, page.find("graph LR;")),
              "<!DOCTYPE html>\n<html>\n<head>\n"
              "<link rel=\"stylesheet\" type=\"text/css\" href=\"https://cdn.example/m.css\">\n"
              "<script src=\"https://cdn.example/m.js\"></script>\n"
              "<script>mermaid.initialize({\n    startOnLoad:true,\n});</script>\n"
              "</head>\n<body>\n<pre class=\"mermaid\">\n");
    EXPECT_EQ(graph(), (std::vector<std::string>{"_1(\"Speed [km/h]\")"}));
    EXPECT_TRUE(page.ends_with("</pre>\n</body>\n</html>\n"));
}

// A null settings pointer is accepted and still yields a script address. The quote inside the
// value must arrive as &quot;, or it would end the attribute early.
TEST_F(AuditPageTest, TheScriptIsPinnedByItsIntegrityWhenOneIsSet)
{
    zarn::MemorySettings settings;
    EXPECT_EQ(AuditPageSources::fromSettings(&settings).scriptIntegrity, u"");
    EXPECT_NE(AuditPageSources::fromSettings(nullptr).script.find(u"mermaid@11."), zarn::String::npos);
    settings.setValue(u"Audit/mermaid_script_integrity", zarn::Variant(zarn::String(u"sha384-abc\"x")));
    const std::string page = auditPageText(*root_, AuditPageSources::fromSettings(&settings));
    EXPECT_NE(page.find(" integrity=\"sha384-abc&quot;x\" crossorigin=\"anonymous\"></script>"), std::string::npos)
        << page;
}

// Numbers are given at first mention, not in the order of creation: RPM is _1, the pin it refers
// to _2, the gauge that shows it _3, and Gear, met later, _4. Arrows run from the item referred to
// towards its user, so "_2 --> _1" means that RPM uses the pin.
TEST_F(AuditPageTest, ReferencesGroupsSourcesAndGauges)
{
    RCPtr<SetupItem> rpm = output("RPM");
    RCPtr<SetupItem> gear = output("Gear", "n");
    RCPtr<SetupItem> input = root_->insertItem(TID_SOURCE, -1);
    ASSERT_TRUE(input);
    input->setUtf8(VID_NAME, "Pin 1");
    ASSERT_TRUE(rpm->setReference(1, VID_NAME, input));
    ASSERT_TRUE(gear->setReference(1, VID_NAME, rpm));
    ASSERT_TRUE(gear->setReference(2, VID_NAME, input));
    RCPtr<SetupItem> group = gear->insertItem(TID_GROUP, -1);
    ASSERT_TRUE(group);
    ASSERT_TRUE(group->setReference(1, VID_NAME, input));
    // Names the same pin as reference 2 but is drawn apart: reference 2 gives "_2 --> _4", while
    // this slot gives the slanted node and an arrow leaving the output, "_4 --> _2".
    ASSERT_TRUE(gear->setReference(65, VID_NAME, input));
    RCPtr<SetupItem> page = root_->insertItem(TID_SCREEN_PAGES, -1);
    ASSERT_TRUE(page);
    const uint16_t number = 3;
    // The gauge's label takes its screen number from here, so 3 becomes "screen 3".
    page->setValue(VID_IDNUM, &number, sizeof number);
    RCPtr<SetupItem> tacho = page->insertItem(TID_GAUGE, -1);
    tacho->setUtf8(VID_NAME, "Tacho");
    tacho->setUtf8(VID_UNITS, "rpm");
    ASSERT_TRUE(tacho->setReference(1, VID_NAME, rpm));

    EXPECT_EQ(graph(), (std::vector<std::string>{
                           "_1(\"RPM\")",
                           "_2 --> _1",
                           "_1 --> _3",
                           "_4(\"Gear [n]\")",
                           "_1 --> _4",
                           "_2 --> _4",
                           "_5[\"Gear [n]:Group.0\"]",
                           "_4 --> _5",
                           "_2 --> _5",
                           "_2[/\"TID_SOURCE: Pin 1\"/]",
                           "_4 --> _2",
                           "_2[\"Pin 1\"]",
                           "_3{{\"Gauge: Tacho [rpm] - screen 3\"}}",
                       }));
}

// The gauge sits under an output, so it has no parent page to take a number from and the label
// shows -1. Its node line comes after the output's lines, hence lines.back().
TEST_F(AuditPageTest, AGaugeWithoutAScreenPageIsScreenMinusOne)
{
    RCPtr<SetupItem> speed = output("Speed");
    RCPtr<SetupItem> loose = speed->insertItem(TID_GAUGE, -1);
    ASSERT_TRUE(loose);
    loose->setUtf8(VID_NAME, "Loose");
    loose->setReference(1, VID_NAME, speed);
    const std::vector<std::string> lines = graph();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "_2{{\"Gauge: Loose - screen -1\"}}");
}

// Escapes start with # as Mermaid wants them, not with &. A literal # becomes #35; and the # of an
// escape is not escaped again, so "&#c" gives "#amp;#35;c". Units go through the same escaping as
// names.
TEST_F(AuditPageTest, NamesAreEscapedForThePageAndTheGraph)
{
    output("a\"b<i>&#c", "<u>");
    EXPECT_EQ(graph(), (std::vector<std::string>{"_1(\"a#quot;b#lt;i#gt;#amp;#35;c [#lt;u#gt;]\")"}));
}

// Folder and ending are dropped and spaces kept; an empty path falls back to "audit".
TEST(AuditFileNameTest, StemOrAudit)
{
    EXPECT_EQ(vantic::audit::auditFileName(u""), u"audit.htm");
    EXPECT_EQ(vantic::audit::auditFileName(u"/x/My Setup.zvs"), u"My Setup.htm");
}

// The page is rendered before and after the write. Equal texts and an unchanged modified flag show
// that writing only reads the setup.
TEST_F(AuditPageTest, ThePageGoesToAuditAndChangesNothingInTheSetup)
{
    output("Speed");
    const bool modified = setup_->isModified();
    const std::string before = auditPageText(*root_, kSources);
    zarn::test::TempDir docs("audit-docs");
    const zarn::String path = vantic::audit::writeAuditPage(*setup_, docs.root(), kSources);
    EXPECT_EQ(path, docs.at("Audit/audit.htm"));
    EXPECT_EQ(docs.get("Audit/audit.htm"), before);
    EXPECT_EQ(setup_->isModified(), modified);
    EXPECT_EQ(auditPageText(*root_, kSources), before);
}

// A plain file stands where the folder is needed, so the write fails whatever the user's
// permissions. The blocking file must also survive the attempt.
TEST_F(AuditPageTest, APageThatCannotBeWrittenSaysWhereAndWhy)
{
    zarn::test::TempDir docs("audit-docs");
    docs.put("Audit", "a file where the folder should be");
    const std::string text = zarn::test::thrownText([&] { vantic::audit::writeAuditPage(*setup_, docs.root(), kSources); });
    EXPECT_NE(text.find(docs.file("Audit")), std::string::npos) << text;
    EXPECT_NE(text.find("Not a directory"), std::string::npos) << text;
    EXPECT_EQ(docs.get("Audit"), "a file where the folder should be");
}

} // namespace
