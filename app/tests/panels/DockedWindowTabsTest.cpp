// The tabs of a docked window without windows: which tab becomes active,
// handing tabs over, their size rules, attribute texts and the archive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DockTestComponents.h"
#include "panels/docked/DockedWindowInfo.h"
#include "panels/docked/DockedWindowTabs.h"
#include "panels/docked/DockedWindowTarget.h"
#include "zarn/io/Archive.h"
#include "zarn/value/ArchiveXmlDoc.h"

namespace docktest {
namespace {

// A target without a window: fixed size rules and a "name" it archives.
class TestTarget : public DockedWindowTarget {
public:
    TestTarget() = default;
    TestTarget(wxSize min, wxSize max) : min_(min), max_(max) {}

    bool isSame(const DockedWindowTarget& other) const override { return &other == this; }
    void activate() override {}
    wxWindow* window() const override { return nullptr; }
    void handleContextMenu(wxContextMenuEvent&) override {}
    void handleDockQuery(DockQueryEvent&) override {}
    void handleDockInsert(DockInsertEvent&) override {}
    void handleNotify(NotifyDockedWindowEvent&) override {}
    void handleFlags(DockedWindowFlagsEvent&) override {}
    void show(bool) override {}
    wxSize minSize() const override { return min_; }
    wxSize maxSize() const override { return max_; }
    wxPoint position() const override { return wxPoint(0, 0); }
    wxRect rect() const override { return wxRect(); }
    void setRect(const wxRect&) override {}
    void serialize(zarn::ArchiveXmlDoc& archive) override { zarn::serializeAttribute(archive, L"name", name); }

    zarn::String name;

private:
    wxSize min_{10, 10};
    wxSize max_{-1, -1};
};

DockedWindowInfoPtr tab(const char16_t* title, wxSize min = {10, 10}, wxSize max = {-1, -1}, wxSize best = {-1, -1})
{
    DockedWindowInfoPtr info(new DockedWindowInfo());
    info->setTitle(title);
    info->setTarget(new TestTarget(min, max));
    info->setBestSize(best);
    return info;
}

std::vector<zarn::String> titles(const DockedWindowTabs& tabs)
{
    std::vector<zarn::String> out;
    for (const DockedWindowInfoPtr& info : tabs.tabs())
        out.push_back(info->title());
    return out;
}

zarn::String activeTitle(const DockedWindowTabs& tabs)
{
    return tabs.active() ? tabs.active()->title() : zarn::String(u"(none)");
}

void registerTestTarget()
{
    dockTargetRegistry().add<TestTarget>(u"TestTarget");
}

TEST(DockedWindowTabsTest, HidingATabActivatesTheNextVisibleOne)
{
    DockedWindowTabs tabs;
    for (const char16_t* title : {u"A", u"B", u"C"})
        tabs.addTab(tab(title));
    tabs.activate(tabs.tabs()[1].get());
    tabs.hideTab(tabs.tabs()[1].get());
    EXPECT_EQ(activeTitle(tabs), zarn::String(u"C"));
    tabs.hideTab(tabs.tabs()[2].get());
    EXPECT_EQ(activeTitle(tabs), zarn::String(u"A"));
    tabs.hideTab(tabs.tabs()[0].get());
    EXPECT_EQ(tabs.active(), nullptr);
    EXPECT_TRUE(tabs.allHidden());
    EXPECT_EQ(tabs.tabs().size(), 3u);
    // Activating a hidden tab shows it again.
    EXPECT_TRUE(tabs.activate(tabs.tabs()[1].get()));
    EXPECT_FALSE(tabs.tabs()[1]->hidden());
    EXPECT_EQ(tabs.visibleCount(), 1);
}

TEST(DockedWindowTabsTest, ActiveChangesAreAnnouncedWithTheOldAndTheNewTab)
{
    DockedWindowTabs tabs;
    const zarn::GuardedObject receiver;
    std::vector<std::pair<zarn::String, zarn::String>> told;
    tabs.activeChanged().connect(&receiver, [&](DockedWindowInfo* old, DockedWindowInfo* now) {
        told.emplace_back(old ? old->title() : u"-", now ? now->title() : u"-");
    });
    tabs.addTab(tab(u"A"));
    tabs.addTab(tab(u"B"));
    tabs.activate(tabs.tabs()[1].get());
    const DockedWindowInfoPtr stranger = tab(u"X");
    EXPECT_FALSE(tabs.activate(stranger.get()));
    EXPECT_EQ(told, (std::vector<std::pair<zarn::String, zarn::String>>{{u"-", u"A"}, {u"A", u"B"}}));
}

TEST(DockedWindowTabsTest, RemovingATabKeepsOrMovesTheActiveOne)
{
    DockedWindowTabs tabs;
    for (const char16_t* title : {u"A", u"B", u"C"})
        tabs.addTab(tab(title));
    tabs.removeTab(tabs.tabs()[0].get());
    EXPECT_EQ(activeTitle(tabs), zarn::String(u"C"));
    EXPECT_EQ(titles(tabs), (std::vector<zarn::String>{u"B", u"C"}));
    tabs.removeTab(tabs.tabs()[1].get());
    EXPECT_EQ(activeTitle(tabs), zarn::String(u"B"));
    tabs.removeTab(tabs.tabs()[0].get());
    EXPECT_EQ(tabs.active(), nullptr);
}

TEST(DockedWindowTabsTest, MovingAllTabsKeepsTheOthersActiveTab)
{
    DockedWindowTabs source;
    source.addTab(tab(u"A"));
    source.addTab(tab(u"B"));
    source.activate(source.tabs()[0].get());
    DockedWindowTabs target;
    target.addTab(tab(u"C"));
    source.tabs()[1]->setHidden(true);
    source.moveAllTo(target);
    EXPECT_EQ(titles(target), (std::vector<zarn::String>{u"C", u"A", u"B"}));
    EXPECT_EQ(activeTitle(target), zarn::String(u"C"));
    EXPECT_FALSE(target.tabs()[2]->hidden());
    EXPECT_TRUE(source.tabs().empty());
    EXPECT_EQ(source.active(), nullptr);

    DockedWindowTabs again;
    again.addTab(tab(u"A"));
    again.addTab(tab(u"B"));
    again.activate(again.tabs()[0].get());
    DockedWindowTabs empty;
    again.moveAllTo(empty);
    EXPECT_EQ(titles(empty), (std::vector<zarn::String>{u"A", u"B"}));
    EXPECT_EQ(activeTitle(empty), zarn::String(u"A"));
}

TEST(DockedWindowTabsTest, TheSizeRulesOverTheTabs)
{
    DockedWindowTabs tabs;
    tabs.addTab(tab(u"A", {100, 50}, {800, -1}, {300, 200}));
    tabs.addTab(tab(u"B", {0, 400}, {600, 700}, {-1, 250}));
    tabs.addTab(tab(u"C", {120, 40}, {0, 0}, {250, -1}));
    EXPECT_EQ(tabs.largestMin(), wxSize(120, 50)) << "a tab with a 0 extent counts for nothing";
    EXPECT_EQ(tabs.smallestMax(), wxSize(600, 700));
    EXPECT_EQ(tabs.largestBest(), wxSize(300, 250));
    DockLayout layout;
    tabs.updateLayout(layout);
    EXPECT_EQ(layout.horz.min, 120);
    EXPECT_EQ(layout.vert.max, 700);
    EXPECT_EQ(layout.vert.best, 250);
    DockedWindowTabs none;
    EXPECT_EQ(none.smallestMax(), wxSize(-1, -1));
}

TEST(DockedWindowTabsTest, ATabMakesTheLayoutOfADockedWindowOfItsOwn)
{
    const DockedWindowInfoPtr info = tab(u"A");
    info->setBestSize(wxSize(320, -1));
    const DockLayout layout = info->initialLayout();
    EXPECT_EQ(layout.horz.best, 320);
    EXPECT_EQ(layout.horz.size, 320);
    EXPECT_EQ(layout.horz.autohide, 320);
    EXPECT_EQ(layout.vert.best, -1);
    EXPECT_EQ(layout.vert.size, 0);
    EXPECT_EQ(layout.vert.autohide, -1);
}

std::string tabsXml(DockedWindowTabs& tabs)
{
    return written([&](zarn::ArchiveXmlDoc& archive) {
        zarn::ArchiveElementScope component(archive, L"component");
        tabs.serialize(archive);
    });
}

void readTabs(DockedWindowTabs& tabs, const std::string& xml)
{
    zarn::ArchiveXmlDoc reading(1);
    reading.parse(xml);
    ASSERT_TRUE(reading.beginElement(L"component"));
    tabs.serialize(reading);
}

TEST(DockedWindowTabsTest, OneTabIsWrittenBareAndSeveralUnderWindowsWithTheActiveMarked)
{
    registerTestTarget();
    DockedWindowTabs one;
    one.addTab(tab(u"Only"));
    const std::string single = tabsXml(one);
    EXPECT_EQ(single.find("<windows"), std::string::npos) << single;
    EXPECT_EQ(single.find("active="), std::string::npos) << single;
    EXPECT_NE(single.find("<info title=\"Only\""), std::string::npos) << single;
    DockedWindowTabs back;
    readTabs(back, single);
    EXPECT_EQ(titles(back), (std::vector<zarn::String>{u"Only"}));
    EXPECT_EQ(activeTitle(back), zarn::String(u"Only"));

    DockedWindowTabs two;
    two.addTab(tab(u"A"));
    two.addTab(tab(u"B"));
    const std::string pair = tabsXml(two);
    EXPECT_NE(pair.find("<windows>"), std::string::npos) << pair;
    EXPECT_NE(pair.find("title=\"B\""), std::string::npos);
    DockedWindowTabs pairBack;
    readTabs(pairBack, pair);
    EXPECT_EQ(titles(pairBack), (std::vector<zarn::String>{u"A", u"B"}));
    EXPECT_EQ(activeTitle(pairBack), zarn::String(u"B"));
    DockedWindowTabs none;
    EXPECT_NE(tabsXml(none).find("<component/>"), std::string::npos) << "no tab, nothing inside";
}

TEST(DockedWindowTabsTest, ReadingPicksTheLastActiveTabElseTheFirst)
{
    registerTestTarget();
    const std::string target = "<target class=\"TestTarget\"/>";
    const struct {
        std::string xml;
        std::vector<zarn::String> titles;
        const char16_t* active;
    } cases[] = {
        {"<windows><info title=\"A\">" + target + "</info><info title=\"B\" active=\"1\">" + target +
             "</info></windows>",
         {u"A", u"B"},
         u"B"},
        {"<windows><info title=\"A\">" + target + "</info><info title=\"B\">" + target + "</info></windows>",
         {u"A", u"B"},
         u"A"},
        {"<info title=\"A\">" + target + "</info><info title=\"B\">" + target + "</info>", {u"A"}, u"A"},
        {"<windows><info title=\"Dropped\"><target class=\"NoSuchTarget\"/></info><info title=\"Kept\" active=\"1\">" +
             target + "</info><info title=\"Gone\" active=\"1\"><window class=\"NoSuchPanel\"/></info></windows>",
         {u"Kept"},
         u"Kept"},
        {"", {}, u"(none)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        DockedWindowTabs tabs;
        tabs.addTab(tab(u"Old"));
        readTabs(tabs, "<component>" + c.xml + "</component>");
        EXPECT_EQ(titles(tabs), c.titles);
        EXPECT_EQ(activeTitle(tabs), zarn::String(c.active));
    }
}

TEST(DockedWindowTabsTest, AttributesAreWrittenAndReadByName)
{
    registerTestTarget();
    const struct {
        const char* text;
        uint32_t flags;
    } reads[] = {
        {"DockedWindowNonDestructiveClose", 1},
        {"DockedWindowAttributesNone", 0},
        {"  DockedWindowNonDestructiveClose |Unknown", 1},
        {"", 0},
    };
    for (const auto& c : reads) {
        DockedWindowTabs tabs;
        readTabs(tabs, std::string("<component><info title=\"T\" attributes=\"") + c.text +
                           "\" hidden=\"false\"><target class=\"TestTarget\"/></info></component>");
        ASSERT_EQ(tabs.tabs().size(), 1u) << c.text;
        EXPECT_EQ(tabs.tabs()[0]->attributes(), c.flags) << c.text;
    }
    DockedWindowTabs one;
    one.addTab(tab(u"T"));
    one.tabs()[0]->setAttributes(kDockedWindowNonDestructiveClose);
    one.tabs()[0]->setBestSize(wxSize(300, 150));
    const std::string xml = tabsXml(one);
    EXPECT_NE(xml.find("attributes=\"DockedWindowNonDestructiveClose\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("<best_size width=\"300\" height=\"150\"/>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<target class=\"TestTarget\""), std::string::npos) << xml;
    DockedWindowTabs back;
    readTabs(back, xml);
    ASSERT_EQ(back.tabs().size(), 1u);
    EXPECT_EQ(back.tabs()[0]->bestSize(), wxSize(300, 150));
    EXPECT_EQ(back.tabs()[0]->attributes(), kDockedWindowNonDestructiveClose);
}

TEST(DockedWindowTabsTest, ATargetOfAnUnregisteredTypeCannotBeWritten)
{
    class Unnamed : public TestTarget {};
    DockedWindowTabs tabs;
    DockedWindowInfoPtr info(new DockedWindowInfo());
    info->setTarget(new Unnamed());
    tabs.addTab(info);
    try {
        tabsXml(tabs);
        FAIL() << "written";
    } catch (const zarn::ArchiveException& error) {
        EXPECT_EQ(error.message().substr(0, 31), zarn::String(u"Unrecognized type when writing,"));
    }
}

} // namespace
} // namespace docktest
