// The dock component base without windows: its states, size rules, archive,
// the class registry and the reading of a layout, damaged ones included.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "DockTestComponents.h"
#include "panels/docking/DockLayout.h"
#include "zarn/base/Exception.h"

namespace docktest {
namespace {

using S = DockState;

// One row of the transition table: the state the component is in, the state it is then given, and
// the previous state it must report afterwards. The last field is the expected result, not an
// input.
struct DockStateCase {
    DockState from;
    DockState to;
    DockState previous;
};

class DockStateTest : public ::testing::TestWithParam<DockStateCase> {};

// Each row runs through setState alone. For AutoHide to Docked the component goes Floating,
// AutoHide, Docked and must name Docked as its previous state, although it was Floating before
// AutoHide. For Dragging to Docked it goes Floating, Dragging, Docked and still names Floating.
TEST_P(DockStateTest, LeavingAStateRecordsThePreviousOneByTheRules)
{
    const auto component = make<TestLeaf>();
    // Floating is a starting point that differs from the default of Docked. With it a rule that
    // keeps the older value (Floating stays) can be told from one that records Docked; from a
    // fresh component both would give Docked.
    component->setState(S::Floating);
    component->setState(GetParam().from);
    // The steps that set the scene have recorded changes of their own, so the list is emptied to
    // leave the one transition under test.
    component->changes.clear();
    component->setState(GetParam().to);
    EXPECT_EQ(component->state(), GetParam().to);
    EXPECT_EQ(component->previousState(), GetParam().previous);
    // A fatal check, because front() on an empty vector is undefined. Each recorded pair holds the
    // new state first and the old one second.
    ASSERT_EQ(component->changes.size(), 1u);
    EXPECT_EQ(component->changes.front(), std::make_pair(GetParam().to, GetParam().from));
}

// From Floating first: leaving AutoHide records Docked, leaving Dragging or
// Hidden keeps Floating.
INSTANTIATE_TEST_SUITE_P(States, DockStateTest,
                         ::testing::Values(DockStateCase{S::AutoHide, S::Docked, S::Docked},
                                           DockStateCase{S::AutoHide, S::Floating, S::Docked},
                                           DockStateCase{S::Dragging, S::Docked, S::Floating},
                                           DockStateCase{S::Hidden, S::Docked, S::Floating},
                                           DockStateCase{S::Docked, S::AutoHide, S::Docked},
                                           DockStateCase{S::Floating, S::Dragging, S::Floating}));

TEST(DockStateRulesTest, TheSameStateChangesNothing)
{
    const auto component = make<TestLeaf>();
    component->setState(S::AutoHide);
    component->changes.clear();
    component->setState(S::AutoHide);
    // The empty list is the check that counts here. Leaving AutoHide records Docked too, so the
    // previous state below would look the same even if the repeated call had been handled as a
    // real change.
    EXPECT_TRUE(component->changes.empty());
    EXPECT_EQ(component->previousState(), S::Docked);
}

// lastState() gives the latest state other than Dragging: Hidden then Dragging still answers
// Hidden, while AutoHide after that replaces it.
TEST(DockStateRulesTest, TheLastStateSkipsDragging)
{
    const auto component = make<TestLeaf>();
    component->setState(S::Hidden);
    component->setState(S::Dragging);
    EXPECT_EQ(component->lastState(), S::Hidden);
    component->setState(S::AutoHide);
    EXPECT_EQ(component->lastState(), S::AutoHide);
}

TEST(DockStateRulesTest, HidingAndShowingReturnsToTheStateBefore)
{
    // Hiding makes the state left behind the previous one, and showing goes back to it. AutoHide
    // is the exception that follows from the transition rules: leaving it records Docked, so a
    // component hidden from AutoHide comes back Docked.
    const struct {
        DockState before;
        DockState after;
    } cases[] = {{S::Docked, S::Docked}, {S::Floating, S::Floating}, {S::AutoHide, S::Docked}};
    for (const auto& c : cases) {
        const auto component = make<TestLeaf>();
        component->setState(c.before);
        component->hideComponent();
        EXPECT_EQ(component->state(), S::Hidden);
        EXPECT_FALSE(component->shown);
        component->showComponent(true);
        EXPECT_TRUE(component->shown);
        EXPECT_EQ(component->state(), c.after) << static_cast<int>(c.before);
    }
}

// The link to the parent is a guarded pointer, not an owner. The test looks at the count of such
// pointers in the parent's control word to see that setting the same parent again leaves no
// further handle behind.
TEST(DockComponentTest, TheParentLinkKeepsTheSameParentAndLapsesWithIt)
{
    const auto parent = make<TestLeaf>();
    const auto other = make<TestLeaf>();
    const auto child = make<TestLeaf>();
    child->setParent(parent.get());
    EXPECT_EQ(child->parent(), parent.get());
    auto* word = zarn::detail::peekControlWord(*parent);
    ASSERT_NE(word, nullptr);
    // The mask takes the handle count out of the control word, so its other bits cannot disturb
    // the comparison after the repeated setParent.
    const uint32_t handles = word->load() & zarn::detail::kGuardCountMask;
    child->setParent(parent.get());
    EXPECT_EQ(word->load() & zarn::detail::kGuardCountMask, handles) << "the first guarded pointer is kept";
    child->setParent(other.get());
    EXPECT_EQ(child->parent(), other.get());
    {
        // This parent dies at the closing brace while the child still refers to it. The child must
        // then answer null; a plain pointer would be left dangling.
        const auto shortLived = make<TestLeaf>();
        child->setParent(shortLived.get());
    }
    EXPECT_EQ(child->parent(), nullptr);
}

// Unlike setState, which ignores a state already held, setHostPanel reports each call: two calls
// with the same host must count two panel changes. Code that reacts to the report has to cope with
// a host that did not change.
TEST(DockComponentTest, MovingToTheSamePanelIsStillReported)
{
    const auto host = make<TestHost>();
    const auto leaf = make<TestLeaf>();
    leaf->setHostPanel(host.get());
    leaf->setHostPanel(host.get());
    EXPECT_EQ(leaf->panelChanges, 2);
    EXPECT_EQ(leaf->hostComponent(), host.get());
    EXPECT_EQ(leaf->host(), static_cast<DockPanelHost*>(host.get()));
}

TEST(DockLayoutTest, ClampSizeRaisesToTheMinimumsAndLowersToTheMaximums)
{
    // The limits apply to both axes, and the position passes through untouched. A size of 1 rises
    // to 2 even with no minimum, 50 by 40 rises to 120 by 120, and 500 falls to 300 while 200
    // stays. A maximum of 0 or of 2 lowers nothing, as the second and last rows show: 900 stays
    // 900.
    const struct {
        int min;
        int max;
        DockRect in;
        DockRect out;
    } cases[] = {
        {0, 0, {3, 4, 1, 1}, {3, 4, 2, 2}},
        {0, 0, {0, 0, 500, 500}, {0, 0, 500, 500}},
        {120, 3000, {0, 0, 50, 40}, {0, 0, 120, 120}},
        {0, 300, {0, 0, 500, 200}, {0, 0, 300, 200}},
        {1, 2, {0, 0, 900, 900}, {0, 0, 900, 900}},
    };
    for (const auto& c : cases) {
        DockLayout layout;
        layout.horz.min = layout.vert.min = c.min;
        layout.horz.max = layout.vert.max = c.max;
        EXPECT_EQ(layout.clampSize(c.in), c.out) << c.min << " " << c.max;
    }
}

TEST(DockLayoutTest, TheAxesAreWrittenInTheirOrderAndReadBack)
{
    DockLayout layout;
    layout.priority = 2;
    // The fields are given in the order of the struct: position, size, both fractions, then min,
    // max, autohide, best and priority. The written attributes come in another order, with the
    // fractions after best, so the two lists must not be matched by place.
    layout.horz = DockAxisLayout{10, 200, 0.25, 0.5, 20, 900, 150, 180, 3};
    layout.vert.size = 77;
    const std::string xml = written([&](zarn::ArchiveXmlDoc& archive) {
        // The caller opens the element and serialize fills it: the priority becomes its attribute
        // and the axes its child elements. Reading works the same way, which is why beginElement
        // comes before serialize further down.
        zarn::ArchiveElementScope size(archive, L"size");
        layout.serialize(archive);
    });
    EXPECT_NE(xml.find("<size priority=\"2\">"), std::string::npos) << xml;
    // The element is matched as one string, so the order of the attributes is held as well as
    // their values. 0.25 and 0.5 are exact in binary and print without a tail of digits.
    EXPECT_NE(xml.find("<horz position=\"10\" size=\"200\" min=\"20\" max=\"900\" autohide=\"150\" best=\"180\" "
                       "frac1=\"0.25\" frac2=\"0.5\" priority=\"3\"/>"),
              std::string::npos)
        << xml;

    zarn::ArchiveXmlDoc reading(1);
    reading.parse(xml);
    ASSERT_TRUE(reading.beginElement(L"size"));
    DockLayout back;
    // A value other than the stored 0.25, so that the comparison fails if reading leaves the
    // fraction alone.
    back.horz.frac1 = 9;
    back.serialize(reading);
    EXPECT_EQ(back, layout);
}

TEST(DockLayoutTest, AbsentAttributesKeepTheirValuesAndAbsentFractionsReadAsZero)
{
    zarn::ArchiveXmlDoc reading(1);
    reading.parse(std::string_view("<size><horz size=\"40\"/></size>"));
    ASSERT_TRUE(reading.beginElement(L"size"));
    DockLayout layout;
    // Values set beforehand show what reading overwrites. The horz element lacks both min and
    // frac1, yet min keeps its 7 while frac1 falls from 0.75 to 0. The fraction on vert survives
    // because that element is absent altogether.
    layout.horz.min = 7;
    layout.horz.frac1 = 0.75;
    layout.vert.frac2 = 0.5;
    layout.serialize(reading);
    EXPECT_EQ(layout.horz.size, 40);
    EXPECT_EQ(layout.horz.min, 7);
    EXPECT_EQ(layout.horz.frac1, 0.0);
    EXPECT_EQ(layout.vert.frac2, 0.5) << "no vert element: nothing of it is read";
}

// Values from a file are held to what a layout can be; before, huge sizes
// were taken as they came and made the splitters' sums overflow.
TEST(DockLayoutTest, HugeOrNonFiniteValuesFromAFileAreHeldToTheLimits)
{
    zarn::ArchiveXmlDoc reading(1);
    // 2147483647 is the largest 32-bit int, so it is still read as a number and then limited. A
    // longer number, or text that is no number, fails the whole component instead, as the test of
    // failing components shows.
    reading.parse(std::string_view("<size><horz position=\"-2000000000\" size=\"2147483647\" min=\"2000000000\" "
                                   "max=\"-5\" autohide=\"-9\" best=\"99999999\" frac1=\"nan\" frac2=\"inf\"/></size>"));
    ASSERT_TRUE(reading.beginElement(L"size"));
    DockLayout layout;
    layout.serialize(reading);
    // A position is limited on both sides, so a large negative one stops at the negative limit.
    // The sizes stop at the upper limit, a max of -5 and an autohide of -9 both become -1, and
    // fractions that are not finite become 0.
    EXPECT_EQ(layout.horz.position, -kDockExtentLimit);
    EXPECT_EQ(layout.horz.size, kDockExtentLimit);
    EXPECT_EQ(layout.horz.min, kDockExtentLimit);
    EXPECT_EQ(layout.horz.max, -1);
    EXPECT_EQ(layout.horz.autohide, -1);
    EXPECT_EQ(layout.horz.best, kDockExtentLimit);
    EXPECT_EQ(layout.horz.frac1, 0.0);
    EXPECT_EQ(layout.horz.frac2, 0.0);
}

// The attributes and the inner text go in as they are, without escaping, so callers pass valid
// XML. For example, name="kept" as the attributes gives a TestLeaf element with that name and no
// children.
std::string componentXml(const std::string& attributes, const std::string& inner = {})
{
    return "<component class=\"TestLeaf\" " + attributes + ">" + inner + "</component>";
}

// One component read from its element, with its warnings.
struct ReadResult {
    // Holds the component after the archive in readOne has gone; null when nothing was read.
    DockComponentPtr component;
    bool ok = false;
    std::vector<zarn::String> warnings;
};

// The classes are registered first, since the reader finds a component by its class name. The
// element is wrapped in a layout element which is entered before reading, so the component is
// looked for among its children, as in a stored layout.
ReadResult readOne(const std::string& xml)
{
    registerTestClasses();
    zarn::ArchiveXmlDoc reading(1);
    reading.parse("<layout>" + xml + "</layout>");
    ReadResult result;
    // Connected before the reading starts, so that each warning it raises is collected.
    reading.warningSignal.connect([&](const zarn::String& text) { result.warnings.push_back(text); });
    EXPECT_TRUE(reading.beginElement(L"layout"));
    result.ok = serializeDockComponent(reading, result.component, nullptr, nullptr);
    return result;
}

TEST(DockArchiveTest, DockedAndNeverHiddenWritesNeitherStateNorUnhidden)
{
    registerTestClasses();
    // Held as a plain, non-const DockComponentPtr because the same function serves both
    // directions: it writes from this pointer here and fills it when reading.
    DockComponentPtr leaf = make<TestLeaf>(u"a");
    const std::string xml = written([&](zarn::ArchiveXmlDoc& archive) { serializeDockComponent(archive, leaf, nullptr, nullptr); });
    EXPECT_EQ(xml.find("state="), std::string::npos) << xml;
    EXPECT_EQ(xml.find("unhidden="), std::string::npos) << xml;
    EXPECT_NE(xml.find("class=\"TestLeaf\""), std::string::npos) << xml;

    leaf->setState(S::Floating);
    // Hiding a floating component leaves Floating as the state to return to, and that is what the
    // unhidden attribute stores. Without it a hidden window would come back docked after a
    // restart.
    leaf->hideComponent();
    const std::string hidden = written([&](zarn::ArchiveXmlDoc& archive) { serializeDockComponent(archive, leaf, nullptr, nullptr); });
    EXPECT_NE(hidden.find("state=\"Hidden\""), std::string::npos) << hidden;
    EXPECT_NE(hidden.find("unhidden=\"Floating\""), std::string::npos) << hidden;
}

TEST(DockArchiveTest, StateTextsReadByTheirNames)
{
    // A missing or unknown state reads as Docked and raises no warning. Case does not matter, as
    // "hidden" shows. The previous state is Docked unless unhidden names another one, and the
    // component is shown in each row but the hidden ones.
    const struct {
        const char* attributes;
        DockState state;
        DockState previous;
        bool shown;
    } cases[] = {
        {"", S::Docked, S::Docked, true},
        {"state=\"Hidden\" unhidden=\"Floating\"", S::Hidden, S::Floating, false},
        {"state=\"Floating\"", S::Floating, S::Docked, true},
        {"state=\"AutoHide\"", S::AutoHide, S::Docked, true},
        {"state=\"Sideways\"", S::Docked, S::Docked, true},
        {"state=\"hidden\"", S::Hidden, S::Docked, false},
        {"state=\"Hidden\" unhidden=\"Nowhere\"", S::Hidden, S::Docked, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        const ReadResult read = readOne(componentXml(c.attributes));
        ASSERT_TRUE(read.ok);
        TestLeaf* leaf = leafOf(read.component.get());
        ASSERT_NE(leaf, nullptr);
        EXPECT_EQ(leaf->state(), c.state);
        EXPECT_EQ(leaf->previousState(), c.previous);
        EXPECT_EQ(leaf->lastState(), c.state);
        EXPECT_EQ(leaf->shown, c.shown);
        EXPECT_TRUE(read.warnings.empty());
    }
}

// A stored drag has nothing to end it: before, the component stayed in
// Dragging, which no splitter lays out, and its tool window was out of sight.
TEST(DockArchiveTest, AStoredDragReadsAsDocked)
{
    const ReadResult read = readOne(componentXml("state=\"Dragging\" unhidden=\"Dragging\""));
    ASSERT_NE(read.component.get(), nullptr);
    EXPECT_EQ(read.component->state(), S::Docked);
    // The previous state needs the same care as the state: showing a hidden component returns to
    // it, so Dragging stored there would bring the drag back later.
    EXPECT_EQ(read.component->previousState(), S::Docked);
}

TEST(DockArchiveTest, HiddenFromFloatingComesBackFloating)
{
    const ReadResult read = readOne(componentXml("state=\"Hidden\" unhidden=\"Floating\""));
    ASSERT_NE(read.component.get(), nullptr);
    read.component->showComponent(true);
    EXPECT_EQ(read.component->state(), S::Floating);
}

// A true result does not promise a component: an empty, unknown or missing class and an element of
// another name all give true with a null pointer. A false result stands for a component that
// failed while being read. Callers therefore test the pointer as well.
TEST(DockArchiveTest, AnEmptyOrUnknownClassGivesNoComponentAndNoError)
{
    for (const char* xml : {"<component class=\"\"/>", "<component class=\"NoSuchPanel\"><size/></component>",
                            "<component/>", "<other class=\"TestLeaf\"/>"}) {
        const ReadResult read = readOne(xml);
        EXPECT_TRUE(read.ok) << xml;
        EXPECT_EQ(read.component.get(), nullptr) << xml;
        EXPECT_TRUE(read.warnings.empty()) << xml;
    }
}

TEST(DockArchiveTest, AComponentThatFailsIsReportedAndLeftOut)
{
    // Three ways to fail: the leaf itself throws, a fraction is not a number, and a size does not
    // fit an int. All end the same way, with a false result, no half-read component and one
    // warning.
    const struct {
        std::string xml;
        const char16_t* text;
    } cases[] = {
        {componentXml("name=\"throw\""), u"Failed to read component: the leaf refuses"},
        {componentXml("", "<size><vert frac1=\"many\"/></size>"), u"Failed to read component: "},
        {componentXml("", "<size><horz size=\"99999999999\"/></size>"), u"Failed to read component: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        const ReadResult read = readOne(c.xml);
        EXPECT_FALSE(read.ok);
        EXPECT_EQ(read.component.get(), nullptr);
        ASSERT_EQ(read.warnings.size(), 1u);
        // Just the beginning is compared, because the last two rows leave the reason after the
        // prefix open.
        EXPECT_EQ(read.warnings.front().substr(0, zarn::String(c.text).size()), zarn::String(c.text));
    }
}

TEST(DockArchiveTest, ReadingGoesOnAtTheSameLevelAfterAFailure)
{
    registerTestClasses();
    // A splitter with two children, the first of which throws. Its failure must not stop the
    // reader from reaching the second.
    const std::string xml = "<layout><component class=\"DockSplitter\">" + componentXml("name=\"throw\"") +
                            componentXml("name=\"kept\"") + "</component></layout>";
    zarn::ArchiveXmlDoc reading(1);
    reading.parse(xml);
    std::vector<zarn::String> warnings;
    reading.warningSignal.connect([&](const zarn::String& text) { warnings.push_back(text); });
    ASSERT_TRUE(reading.beginElement(L"layout"));
    DockComponentPtr root;
    // The result concerns the root: a child that fails is reported by a warning and does not make
    // its parent fail.
    EXPECT_TRUE(serializeDockComponent(reading, root, nullptr, nullptr));
    auto* splitter = dynamic_cast<DockSplitter*>(root.get());
    ASSERT_NE(splitter, nullptr);
    // Laid out, as its panel does once the layout is read, the one child
    // left moves up to first.
    splitter->layout();
    ASSERT_NE(leafOf(splitter->first()), nullptr);
    EXPECT_EQ(leafOf(splitter->first())->name, zarn::String(u"kept"));
    EXPECT_EQ(splitter->second(), nullptr);
    EXPECT_EQ(warnings.size(), 1u);
}

// Nesting is bounded, so that a hostile file cannot run the reader out of
// stack; what lies deeper is left out and reported once.
TEST(DockArchiveTest, ComponentsNestedTooDeeplyAreLeftOut)
{
    registerTestClasses();
    std::string xml = "<layout>";
    // Well past the limit, so that a warning for each level left out would show up as hundreds and
    // not as one.
    const int depth = kDockMaxNesting + 500;
    for (int i = 0; i < depth; ++i)
        xml += "<component class=\"DockSplitter\" split=\"Vertical\">";
    for (int i = 0; i < depth; ++i)
        xml += "</component>";
    xml += "</layout>";
    zarn::ArchiveXmlDoc reading(1);
    reading.parse(xml);
    std::vector<zarn::String> warnings;
    reading.warningSignal.connect([&](const zarn::String& text) { warnings.push_back(text); });
    ASSERT_TRUE(reading.beginElement(L"layout"));
    DockComponentPtr root;
    EXPECT_TRUE(serializeDockComponent(reading, root, nullptr, nullptr));
    int levels = 0;
    // Each splitter holds one child, so following first() counts the depth. The static cast holds
    // because the text above contains no class but DockSplitter.
    for (DockComponent* at = root.get(); at != nullptr; at = static_cast<DockSplitter*>(at)->first())
        ++levels;
    EXPECT_EQ(levels, kDockMaxNesting);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings.front().find(u"Failed to read component: "), zarn::String::npos);
}

TEST(DockRegistryTest, ARegistrationAgainReplacesTheFactoryAndTheName)
{
    // The registry is one object shared by the tests, so whatever is registered here stays after
    // the test unless it is replaced.
    auto& registry = DockComponentRegistry::instance();
    int made = 0;
    // The factories add 1 and 10, so the sum tells which of them ran: 10 means the second alone, 1
    // the first alone and 11 both.
    registry.registerClass(typeid(DockSplitter), u"DockSplitter", [&made] {
        ++made;
        return static_cast<DockComponent*>(new DockSplitter());
    });
    registry.registerClass(typeid(DockSplitter), u"DockSplitter", [&made] {
        made += 10;
        return static_cast<DockComponent*>(new DockSplitter());
    });
    const DockComponentPtr splitter = registry.create(u"DockSplitter");
    ASSERT_NE(splitter.get(), nullptr);
    EXPECT_EQ(made, 10);
    EXPECT_EQ(registry.className(*splitter), zarn::String(u"DockSplitter"));
    EXPECT_EQ(registry.create(u"dockSplitter").get(), nullptr) << "names compare exactly";
    EXPECT_EQ(registry.create(u"Unknown").get(), nullptr);
    // A class that was not registered has an empty name; asking for it is no error.
    EXPECT_TRUE(registry.className(*make<TestHost>()).empty());
    // Puts the ordinary factory back. The ones above hold a reference to the local counter, and a
    // later create would write to it after this test has returned.
    registry.registerClass<DockSplitter>(u"DockSplitter");
}

} // namespace
} // namespace docktest
