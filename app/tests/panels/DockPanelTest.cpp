// The main window's docking panel in windows: its parts, docking beside and
// into components, pinning away, the layout archive with its tool windows,
// damaged layouts, and that docking touches no setup.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "DockWindowTestSupport.h"
#include "panels/docking/DockAutoHideStrip.h"
#include "panels/docking/DockComponentRegistry.h"
#include "panels/docking/DockWxSizerAdapter.h"
#include "panels/docking/DockWindowSerialization.h"
#include "panels/docking/DummyHudDockComponent.h"
#include "panels/docked/IDragDockSource.h"
#include "setup/document/SetupModel.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/io/ArchiveException.h"
#include "zarn/value/ArchiveXmlDoc.h"

namespace docktest {
namespace {

using S = DockState;

// The fixture's base makes frame_, dock_ and document_ afresh for each test; a test adds tools
// with dockTool and then checks two trees that must agree: the components (parent, content, state)
// and the wx windows that show them (GetParent, GetSize, IsShown).
class DockPanelTest : public DockWindowTest<> {};

TEST_F(DockPanelTest, TheStripsAreMadeHiddenOnTheFourSides)
{
    // Comparing whole vectors fixes the order of the strips as well as their sides: Left, Top,
    // Right, Bottom. Nothing is pinned yet, so none of them may be shown.
    std::vector<DockPosition> sides;
    for (const DockAutoHideStrip* strip : dock_->strips()) {
        sides.push_back(strip->side());
        EXPECT_FALSE(strip->IsShown());
    }
    EXPECT_EQ(sides, (std::vector<DockPosition>{DockPosition::Left, DockPosition::Top, DockPosition::Right,
                                                DockPosition::Bottom}));
    EXPECT_EQ(dock_->mainPanel(), dock_);
    EXPECT_EQ(dock_->window(), dock_->contentWindow());
    EXPECT_EQ(dock_->contentWindow()->GetParent(), dock_->outerContentWindow());
}

TEST_F(DockPanelTest, TheDocumentFillsTheContentWindowAndIsFound)
{
    // A plain child window has no component of its own. The exact lookup must therefore give null
    // for it, while the lookup that climbs the wx parents reaches the document's component.
    auto* child = new wxPanel(document_);
    DockComponent* document = documentComponent();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(dock_->document(), document);
    EXPECT_EQ(document_->GetParent(), dock_->contentWindow());
    EXPECT_EQ(findDockComponent(document_), document);
    EXPECT_EQ(findDockComponent(child), nullptr);
    EXPECT_EQ(findDockComponentAbove(child), document);
    EXPECT_EQ(document->dockLayout().priority, 1);
    showFrame();
    frame_->SetSize(wxSize(720, 520));
    // The new frame size arrives through events, so each poll lays the frame out again. The width
    // check keeps the wait from ending on a moment when both windows still agree on a smaller,
    // older size.
    EXPECT_TRUE(zarn::test::waitUntil([&] {
        frame_->Layout();
        return document_->GetSize() == dock_->contentWindow()->GetClientSize() && document_->GetSize().x > 600;
    }));
}

TEST_F(DockPanelTest, AnEmptyPanelOffersOnlyTheInsideAndHitsNothing)
{
    auto* panel = new DockPanel(frame_);
    EXPECT_TRUE(panel->isEmpty());
    // acceptsDock reports the place of the drop through this rectangle. It has to be passed even
    // with a null source; the test looks at the yes or no alone.
    wxRect rect;
    for (DockPosition position : {DockPosition::None, DockPosition::Top, DockPosition::Left, DockPosition::Right,
                                  DockPosition::Bottom, DockPosition::Insert})
        EXPECT_FALSE(panel->acceptsDock(position, nullptr, rect));
    EXPECT_TRUE(panel->acceptsDock(DockPosition::Inside, nullptr, rect));
    EXPECT_EQ(panel->hitTest(1, 1, nullptr), nullptr);
    EXPECT_EQ(panel->GetName(), "DockPanel");
}

TEST_F(DockPanelTest, LayoutWhileDisabledOnlyMarksItPending)
{
    DockComponent* content = dock_->content();
    ASSERT_NE(content, nullptr);
    showFrame();
    // A copy, not a reference: the component's own layout is overwritten by the later pass, and
    // the comparison at the end needs the old width.
    const DockLayout before = content->dockLayout();
    dock_->setLayoutEnabled(false);
    frame_->SetSize(wxSize(650, 450));
    // With layout switched off, this call must leave the content alone and only raise the pending
    // flag. The same call after switching it on does the work and clears the flag.
    dock_->layout();
    EXPECT_TRUE(dock_->layoutPending());
    dock_->setLayoutEnabled(true);
    dock_->layout();
    EXPECT_FALSE(dock_->layoutPending());
    EXPECT_NE(content->dockLayout().horz.size, before.horz.size);
}

TEST_F(DockPanelTest, TheMinimumSizeTakesBothExtentsOfTheContentWhenSmallerInOne)
{
    auto* panel = new DockPanel(frame_);
    auto* tool = new ToolPanel(panel);
    tool->SetMinSize(wxSize(150, 90));
    panel->setChild(DockComponentPtr(new DockDocument(tool)));
    // The width of 400 exceeds the content's 150, but the height of 20 is below its 90. One extent
    // that is too small is enough to replace both, so the result is 150 by 90 and the larger width
    // is given up.
    panel->SetMinSize(wxSize(400, 20));
    panel->layout();
    EXPECT_EQ(panel->GetMinSize(), wxSize(150, 90));
    // Here both extents are at least the content's, 400 against 150 and 300 against 90, so the
    // panel keeps its own minimum.
    panel->SetMinSize(wxSize(400, 300));
    panel->layout();
    EXPECT_EQ(panel->GetMinSize(), wxSize(400, 300));
}

TEST_F(DockPanelTest, ReplaceChildReplacesTheContentWhateverTheOldOneIs)
{
    auto* panel = new DockPanel(frame_);
    // The local pointers hold references of their own, so the replaced component and the new one
    // both stay alive for the checks, whatever the panel lets go of.
    const DockComponentPtr first(new DockDocument(new ToolPanel(panel)));
    panel->setChild(first);
    // This splitter never belonged to the panel. A panel has one content only, so replaceChild
    // does not compare the old child with it and puts the replacement in anyway.
    const DockComponentPtr stranger(new DockSplitter());
    const DockComponentPtr replacement(new DockDocument(new ToolPanel(panel)));
    panel->replaceChild(stranger.get(), replacement);
    EXPECT_EQ(panel->content(), replacement.get());
    EXPECT_EQ(replacement->parent(), panel);
    EXPECT_EQ(panel->hitTest(0, 0, replacement.get()), nullptr);
}

TEST_F(DockPanelTest, PanelsJoinTheListInOrderAndLeaveIt)
{
    // The fixture's own panel is in the list already, so the counts are taken relative to this
    // start. A new panel joins at the back.
    const std::size_t before = DockPanel::livePanels().size();
    auto* second = new MainDockPanelDocking(frame_);
    ASSERT_EQ(DockPanel::livePanels().size(), before + 1);
    EXPECT_EQ(DockPanel::livePanels().back(), second);
    // wx deletes a child window at once in Destroy and defers only top-level windows, so the list
    // must be shorter on the next line without any events being run.
    second->Destroy();
    EXPECT_EQ(DockPanel::livePanels().size(), before);
}

TEST_F(DockPanelTest, DockingBesideTheDocumentOnEverySide)
{
    // Split 1 stacks the two children and split 2 puts them side by side. toolFirst gives the
    // order: a tool docked at Top or Left has index 0 and the document 1, and at Bottom or Right
    // it is the other way round.
    const struct {
        DockPosition position;
        int split;
        bool toolFirst;
    } cases[] = {
        {DockPosition::Top, 1, true},
        {DockPosition::Bottom, 1, false},
        {DockPosition::Left, 2, true},
        {DockPosition::Right, 2, false},
    };
    showFrame();
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.position));
        DockedWindow* tool = dockTool("Tool", c.position);
        ASSERT_NE(tool, nullptr);
        DockSplitter* splitter = asSplitter(tool->parent());
        ASSERT_NE(splitter, nullptr);
        EXPECT_EQ(splitter->split(), c.split);
        EXPECT_EQ(splitter->indexOf(tool), c.toolFirst ? 0 : 1);
        EXPECT_EQ(splitter->indexOf(documentComponent()), c.toolFirst ? 1 : 0);
        EXPECT_EQ(dock_->content(), splitter) << "the splitter holding only the document is pruned";
        EXPECT_EQ(tool->state(), S::Docked);
        EXPECT_EQ(dock_->dockSideOf(tool), c.position);
        EXPECT_EQ(tool->panel()->GetParent(), dock_->contentWindow());
        ASSERT_NE(splitter->sash(), nullptr);
        // Closing the only tab leaves a docked window without tabs, which the pruning below
        // removes. The document is then alone again, so the next side starts from the same tree as
        // the first.
        tool->closeActiveTab();
        zarn::test::drainEvents();
        dock_->pruneEmpty();
        EXPECT_EQ(dock_->findComponentByWindow(document_), documentComponent());
    }
}

TEST_F(DockPanelTest, TheSideOfAComponentFollowsItsBranchTowardsTheDocument)
{
    DockedWindow* left = dockTool("Left", DockPosition::Left);
    // Inner shares the place of Left, so its nearest splitter stacks the two and does not hold the
    // document. The side is decided further up, at the splitter where the branch of the tool and
    // the branch of the document part.
    DockedWindow* inner = dockTool("Inner", DockPosition::Bottom, left);
    EXPECT_EQ(dock_->dockSideOf(left), DockPosition::Left);
    EXPECT_EQ(dock_->dockSideOf(inner), DockPosition::Left) << "the branch that holds it lies left of the document";
    // A component that hangs in another panel has no branch in this one, so there is no side to
    // give and the answer is None.
    auto* other = new DockPanel(frame_);
    const DockComponentPtr elsewhere(new DockDocument(new ToolPanel(other)));
    other->setChild(elsewhere);
    EXPECT_EQ(dock_->dockSideOf(elsewhere.get()), DockPosition::None);
}

// A source that drops what it is given, for the refusals.
class ListSource : public IDragDockSource {
public:
    // The assignment overwrites whatever the caller had gathered. An empty list or a null entry is
    // handed on as it is, which is how the test below brings both cases to dockSource.
    void collectDragged(std::vector<DockComponentPtr>& out, DockPanel*) override { out = components; }
    // No drag is started here: the tests call dockSource directly, so the source has no window to
    // offer and ignores how the drop ended.
    wxWindow* startDrag(MainDockPanel&) override { return nullptr; }
    void dragLayout(DockLayout&) override {}
    void sourceFinished(bool) override {}
    std::vector<DockComponentPtr> components;
};

TEST_F(DockPanelTest, DockingIsRefusedWhereItCannotBe)
{
    DockedWindow* tool = dockTool("Tool", DockPosition::Right);
    // The root splitter, which holds the document and the tool directly. It serves twice: as the
    // content that must not change, and at the end as the parent the tool must still have.
    DockComponent* const before = dock_->content();
    ListSource self;
    // The reference count lives in the component itself, so a second pointer made from the raw one
    // shares ownership with the tree and does not start a count of its own.
    self.components.push_back(DockComponentPtr(tool));
    EXPECT_FALSE(dock_->dockSource(&self, tool, DockPosition::Left)) << "a component onto itself";
    EXPECT_EQ(dock_->content(), before);
    ListSource nothing;
    EXPECT_FALSE(dock_->dockSource(&nothing, documentComponent(), DockPosition::Top));
    ListSource dead;
    // A list with one null pointer is not empty, so it passes a check on the size alone. It must
    // be refused all the same.
    dead.components.push_back(DockComponentPtr());
    EXPECT_FALSE(dock_->dockSource(&dead, documentComponent(), DockPosition::Top));
    EXPECT_FALSE(dock_->dockSource(&self, documentComponent(), DockPosition::Inside)) << "inside only at the panel";
    EXPECT_FALSE(dock_->dockSource(&self, documentComponent(), DockPosition::None));
    EXPECT_FALSE(dock_->dockSource(&self, documentComponent(), DockPosition::Insert));
    wxRect rect;
    // What is offered depends on the target: the document takes drops at its outer sides but not
    // Inside, a docked window takes them Inside, and neither takes Insert. Asking changes nothing
    // in the tree.
    EXPECT_FALSE(documentComponent()->acceptsDock(DockPosition::Inside, &self, rect));
    EXPECT_FALSE(documentComponent()->acceptsDock(DockPosition::Insert, &self, rect));
    EXPECT_TRUE(documentComponent()->acceptsDock(DockPosition::Top, &self, rect));
    EXPECT_FALSE(tool->acceptsDock(DockPosition::Insert, &self, rect));
    EXPECT_TRUE(tool->acceptsDock(DockPosition::Inside, &self, rect));
    EXPECT_EQ(tool->parent(), before) << "nothing moved";
}

TEST_F(DockPanelTest, TheDroppedComponentTakesTheTargetsStateUnlessTheTargetIsTheDocument)
{
    DockedWindow* floating = dockTool("Floating", DockPosition::Right);
    // The state is set by hand, without any floating frame. That is enough for the drop, which
    // reads the target's state and gives it to the newcomer beside it.
    floating->setState(S::Floating);
    DockedWindow* beside = dockTool("Beside", DockPosition::Bottom, floating);
    EXPECT_EQ(beside->state(), S::Floating);
    // The document is made to look floating so that the two rules can be told apart: copying the
    // target's state would give Floating, while the exception for the document gives Docked.
    documentComponent()->setState(S::Floating);
    DockedWindow* byDocument = dockTool("ByDocument", DockPosition::Top);
    EXPECT_EQ(byDocument->state(), S::Docked);
    documentComponent()->setState(S::Docked);
}

// The splitter made for the drop holds one child only, so the pruning that
// ends every docking puts the component itself into the panel.
TEST_F(DockPanelTest, DockingOnAnEmptyPanelAtAnOuterSiteFillsThePanelWithTheComponent)
{
    dock_->clear();
    ASSERT_TRUE(dock_->isEmpty());
    auto* tool = new ToolPanel(frame_, "Alone");
    const DockComponentPtr docked(new DockedWindow(tool, u"Alone", gw::Icon(), 0));
    // A state other than the expected one is set beforehand, so that Docked after the drop shows
    // that docking assigned it and that it was not merely left over.
    docked->setState(S::Floating);
    ASSERT_TRUE(dock_->dockComponent(docked, DockPosition::Left));
    EXPECT_EQ(dock_->content(), docked.get());
    EXPECT_EQ(docked->parent(), dock_);
    EXPECT_EQ(docked->state(), S::Docked);
    // The tool was created as a child of the frame. Docking has to move the real window into the
    // docked window's panel too, or the component tree and the wx tree would disagree.
    EXPECT_EQ(tool->GetParent(), docked->getPanel());
}

TEST_F(DockPanelTest, PinningAwayPutsTheWindowOnTheStripOfItsSideAndUnpinningBringsItBack)
{
    showFrame();
    DockedWindow* tool = dockTool("Pinned", DockPosition::Bottom);
    dock_->layout();
    ASSERT_NE(tool->pinButton(), nullptr);
    // Read before pinning, because this is the extent that pinning has to remember. For the bottom
    // strip it is the height, which is expected again in vert.autohide; for a strip at the left or
    // right it would be the width.
    const int height = tool->dockLayout().vert.size;
    ASSERT_TRUE(dock_->setAutoHide(tool, true, true));
    EXPECT_EQ(tool->state(), S::AutoHide);
    EXPECT_TRUE(tool->pinButton()->toggled());
    EXPECT_TRUE(dock_->isAutoHidden(tool));
    DockAutoHideStrip* strip = dock_->stripOf(DockPosition::Bottom);
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->contains(tool));
    EXPECT_TRUE(strip->IsShown());
    EXPECT_TRUE(dock_->isAutoHidePopupOf(tool)) << "pinned, the window first shows in its pop-up";
    EXPECT_TRUE(tool->panel()->IsShown());
    EXPECT_EQ(tool->dockLayout().vert.autohide, height);
    // This closes only the pop-up and does not unpin: the tool's panel is hidden, but the
    // component stays in the AutoHide state and on its strip until setAutoHide is called with
    // false.
    dock_->closeAutoHidePopup(false);
    EXPECT_FALSE(tool->panel()->IsShown());
    EXPECT_FALSE(tool->wantsTabStrip());
    // The tool no longer takes part in the layout, but the document grows into its room only when
    // a layout runs, so one is needed before the sizes are compared.
    dock_->layout();
    EXPECT_EQ(document_->GetSize(), dock_->contentWindow()->GetClientSize()) << "the document takes the room";

    ASSERT_TRUE(dock_->setAutoHide(tool, false, true));
    EXPECT_EQ(tool->state(), S::Docked);
    EXPECT_FALSE(tool->pinButton()->toggled());
    EXPECT_FALSE(dock_->isAutoHidden(tool));
    EXPECT_FALSE(strip->IsShown());
    EXPECT_TRUE(tool->panel()->IsShown());
}

// The stand-in for a heads-up display lists no children and lets go of
// whatever it is handed; the components around it stay found.
TEST_F(DockPanelTest, AStandInHudInTheLayoutLeavesTheOtherComponentsAlone)
{
    DockComponent* document = documentComponent();
    const DockComponentPtr hud(new DummyHudDockComponent());
    DockedWindow* tool = dockTool("Tool", DockPosition::Right);
    DockSplitter* splitter = asSplitter(tool->parent());
    ASSERT_NE(splitter, nullptr);
    splitter->replaceChild(tool, hud);
    std::vector<DockComponent*> listed;
    splitter->children(listed);
    EXPECT_EQ(listed, (std::vector<DockComponent*>{document, hud.get()}));

    const DockComponentPtr handed(new DockDocument());
    const zarn::GuardedPtr<DockComponent> watch(handed.get());
    // The list starts with an entry on purpose. If children() only added nothing, the document
    // would still be in it; an empty list shows that it was cleared.
    std::vector<DockComponent*> out{document};
    hud->children(out);
    EXPECT_TRUE(out.empty());
    // Both calls may drop what they get but not keep it. The local pointer is then the only owner
    // left, which the count of 1 confirms further down.
    hud->setChild(handed);
    hud->replaceChild(document, handed);
    EXPECT_EQ(findDockComponent(document_), document);
    EXPECT_EQ(handed->referenceCount(), 1) << "nothing was kept";
    EXPECT_EQ(DockComponentRegistry::instance().className(*hud), zarn::String());
}

// Writes the panel as a layout element and returns the XML. An archive made with 0 writes and one
// made with 1 reads; the same serialize method serves both directions.
std::string writeLayout(MainDockPanel& panel)
{
    zarn::ArchiveXmlDoc archive(0);
    {
        // The block matters: the scopes close in reverse order at its end, first the layout
        // element and then the parent window. Only after that is the document complete and ready
        // to be turned into text.
        const ParentWindowScope parent(panel.contentWindow());
        zarn::ArchiveElementScope layout(archive, L"layout");
        panel.serialize(archive);
    }
    std::string xml;
    archive.toString(xml);
    return xml;
}

// Reads a layout into the panel and returns the warnings that came up. It does not clear the panel
// first, so a caller who wants only what the file holds has to do that.
std::vector<zarn::String> readLayout(MainDockPanel& panel, const std::string& xml)
{
    std::vector<zarn::String> warnings;
    zarn::ArchiveXmlDoc archive(1);
    archive.parse(xml);
    // Connected after the parsing, so only warnings from reading the components are gathered. They
    // go into a local vector by reference; it is declared before the archive and so outlives it.
    archive.warningSignal.connect([&](const zarn::String& text) { warnings.push_back(text); });
    const ParentWindowScope parent(panel.contentWindow());
    EXPECT_TRUE(archive.beginElement(L"layout"));
    panel.serialize(archive);
    // Reading can leave docked windows without tabs and splitters with a single child. Pruning
    // removes them before the layout, so callers see the collapsed tree and not the one spelled
    // out in the file.
    panel.pruneEmpty();
    panel.layout();
    return warnings;
}

TEST_F(DockPanelTest, ALayoutIsWrittenWithItsToolWindowsAndReadBack)
{
    showFrame();
    auto* shared = new SharedToolPanel(frame_);
    SharedToolPanel::instance() = shared;
    const DockComponentPtr docked(new DockedWindow(shared, u"Shared", gw::Icon(), kDockedWindowNonDestructiveClose));
    ASSERT_TRUE(dock_->dockComponent(docked, DockPosition::Bottom, documentComponent()));
    DockedWindow* right = dockTool("Right", DockPosition::Right);
    right->setState(S::Floating);
    const std::string xml = writeLayout(*dock_);
    EXPECT_NE(xml.find("<component class=\"DockSplitter\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("<window class=\"SharedToolPanel\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("attributes=\"DockedWindowNonDestructiveClose\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("state=\"Floating\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("<panels/>"), std::string::npos) << xml;
    // The document must not be stored like a tool window under its class; the reading below has to
    // find the window that the fixture has already made.
    EXPECT_EQ(xml.find("<window class=\"Document\""), std::string::npos);

    // wx deletes a top-level window only when events are next processed. Draining them finishes
    // off the old frame and its panel before a new frame is made.
    frame_->Destroy();
    zarn::test::drainEvents();
    makeFrame(wxSize(700, 500));
    showFrame();
    // The new frame comes with its document already docked. Clearing the panel makes sure that
    // whatever is found after the reading came from the XML.
    dock_->clear();
    const std::vector<zarn::String> warnings = readLayout(*dock_, xml);
    EXPECT_TRUE(warnings.empty());
    ASSERT_NE(dock_->document(), nullptr) << "the document comes back as the window it names";
    DockComponent* holder = dock_->findComponentByWindow(SharedToolPanel::instance().get());
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(holder->asDockedWindow(), nullptr);
    EXPECT_EQ(holder->title(), zarn::String(u"Shared"));
    EXPECT_EQ(holder->asDockedWindow()->tabs().active()->attributes(), kDockedWindowNonDestructiveClose);
    EXPECT_EQ(SharedToolPanel::instance()->GetParent(), holder->getPanel());
    EXPECT_EQ(holder->getPanel()->GetParent(), dock_->contentWindow());
    EXPECT_EQ(writeLayout(*dock_).find("<panels/>") != std::string::npos, true);
    SharedToolPanel::instance()->Destroy();
}

TEST_F(DockPanelTest, WindowsThatCannotBeArchivedEndTheWriting)
{
    auto* plain = new PlainWindow(frame_);
    dock_->dockComponent(DockComponentPtr(new DockedWindow(plain, u"Plain", gw::Icon(), 0)), DockPosition::Left);
    try {
        writeLayout(*dock_);
        FAIL() << "written";
    } catch (const zarn::ArchiveException& error) {
        EXPECT_EQ(error.message(), zarn::String(u"Cannot serialize non AppPanel derived windows."));
    }
    // The first window has to go, as the writing would stop at it again and never reach the
    // second. The two cases end with different messages: one for a window that is no AppPanel, one
    // for a type that is not recognized.
    dock_->clear();
    auto* stranger = new wxPanel(frame_);
    dock_->dockComponent(DockComponentPtr(new DockedWindow(stranger, u"Stranger", gw::Icon(), 0)), DockPosition::Left);
    try {
        writeLayout(*dock_);
        FAIL() << "written";
    } catch (const zarn::ArchiveException& error) {
        // Only the fixed beginning is compared, up to and including the opening quote, which is 33
        // characters long. What follows in the quotes depends on the type and is left open.
        EXPECT_EQ(error.message().substr(0, 33), zarn::String(u"Unrecognized type when writing, '"));
    }
}

// A panel that archives a child window of its own.
class NestingPanel : public ToolPanel {
public:
    explicit NestingPanel(wxWindow* parent) : ToolPanel(parent, "NestingPanel") {}
    // One method for both directions: the panel's own part comes first, then the child, so writing
    // and reading agree on the order. On reading, serializeDockWindow fills in child through the
    // reference.
    void serialize(zarn::ArchiveXmlDoc& archive) override
    {
        ToolPanel::serialize(archive);
        serializeDockWindow(archive, child);
    }
    wxWindow* child = nullptr;
};

TEST_F(DockPanelTest, WindowsReadInsideAPanelTakeItAsParentAndTheWorkspacesSetup)
{
    // The class name in the XML is looked up among the registered classes, so this must happen
    // before the reading. The function gets the parent window that is current at that moment.
    gw::registerWindowClass<NestingPanel>(u"NestingPanel",
                                          [](wxWindow* parent) -> wxWindow* { return new NestingPanel(parent); });
    zarn::ArchiveXmlDoc archive(1);
    archive.parse(std::string_view("<holder><window class=\"NestingPanel\"><window class=\"ToolPanel\"/></window></holder>"));
    ASSERT_TRUE(archive.beginElement(L"holder"));
    const std::shared_ptr<::Setup> setup = SetupModel::createNew(8);
    // Panels made during the reading take their setup from the top of this stack. Each push needs
    // its pop; the last checks of the test show that both stacks are empty again.
    workspaceSetupStack().push(setup);
    wxWindow* made = nullptr;
    {
        const ParentWindowScope parent(frame_);
        serializeDockWindow(archive, made);
    }
    workspaceSetupStack().pop();
    auto* nesting = dynamic_cast<NestingPanel*>(made);
    ASSERT_NE(nesting, nullptr);
    EXPECT_EQ(nesting->GetParent(), frame_);
    ASSERT_NE(nesting->child, nullptr);
    // The outer window gets the frame as parent and the inner one gets the outer window. A panel
    // therefore has to be the current parent while its own content is read, and has to be taken
    // off again afterwards.
    EXPECT_EQ(nesting->child->GetParent(), nesting);
    EXPECT_EQ(nesting->setup(), setup);
    EXPECT_EQ(static_cast<AppPanel*>(nesting->child)->setup(), setup);
    EXPECT_EQ(parentWindowStack().size(), 0u);
    EXPECT_EQ(currentWorkspaceSetup(), nullptr);
}

// A damaged or hostile layout gives what it can and loses no tool window:
// before, the shared panel went down with the docked window that failed to
// read, and with it the only instance there was.
TEST_F(DockPanelTest, ADamagedLayoutGivesWhatItCanAndLosesNoToolWindow)
{
    showFrame();
    auto* shared = new SharedToolPanel(frame_);
    SharedToolPanel::instance() = shared;
    const wxWeakRef<SharedToolPanel> watch(shared);
    // A home is a pair of functions: the first names the tool window, the second docks it when the
    // layout has left it without a place. The second captures the fixture, so it must not be
    // called after the test has ended.
    dock_->addToolWindowHome([] { return static_cast<wxWindow*>(SharedToolPanel::instance().get()); },
                             [this](wxWindow& window) {
                                 dock_->dockComponent(
                                     DockComponentPtr(new DockedWindow(&window, u"Shared", gw::Icon(), 0)),
                                     DockPosition::Bottom, documentComponent());
                             });
    // Two hundred splitters inside one another, opened and closed in equal numbers so that the XML
    // stays well formed. The depth is the trouble here, not the syntax.
    std::string deep;
    for (int i = 0; i < 200; ++i)
        deep += "<component class=\"DockSplitter\" split=\"Vertical\">";
    for (int i = 0; i < 200; ++i)
        deep += "</component>";
    // Each part is wrong in its own way: unknown names for split and state, numbers that are not
    // finite or far too large, a class that does not exist, and the one shared panel named twice,
    // in the tree and again under panels.
    const std::string xml =
        "<layout state=\"Hidden\"><component class=\"DockSplitter\" split=\"Sideways\" proportion=\"inf\" size1=\"99999\" "
        "state=\"Nowhere\">"
        "<size><horz size=\"2147483647\" frac1=\"nan\"/></size>"
        "<component class=\"DockedWindow\" state=\"Dragging\"><windows>"
        "<info title=\"Shared\"><window class=\"SharedToolPanel\"/></info>"
        "<info title=\"Plain\"><window class=\"PlainWindow\"/></info></windows></component>" +
        deep + "<component class=\"NoSuchClass\"><size/></component></component>"
               "<panels><component class=\"DockedWindow\"><info><window class=\"SharedToolPanel\"/></info></component>"
               "</panels></layout>";
    const std::vector<zarn::String> warnings = readLayout(*dock_, xml);
    // Both warnings tell of a component that could not be read. The bad names and numbers in the
    // attributes add none of their own.
    ASSERT_EQ(warnings.size(), 2u);
    for (const zarn::String& warning : warnings)
        EXPECT_EQ(warning.substr(0, 26), zarn::String(u"Failed to read component: ")) << zarn::toUtf8(warning);
    ASSERT_TRUE(watch.get() != nullptr) << "the shared tool window lives";
    DockComponent* holder = dock_->findComponentByWindow(watch.get());
    ASSERT_NE(holder, nullptr) << "and is docked again";
    EXPECT_EQ(holder->state(), S::Docked);
    EXPECT_TRUE(watch->IsShown());
    EXPECT_TRUE(dock_->panels().empty());
    EXPECT_EQ(dock_->state(), S::Docked) << "the panel itself is never hidden by a file";
    EXPECT_TRUE(dock_->IsShown());
    watch->Destroy();
}

// The tree as its classes and states in order, children in brackets; every
// component points at its container and at the panel.
std::string treeShape(DockComponent& component, DockComponent* container, MainDockPanel& panel)
{
    // Each node gives class, state, previous state and its children in brackets:
    // "DockedWindow/2/0[]" is a docked window in state 2, formerly 0, without children. The
    // registry gives no name for the panel, so a whole shape begins with "/0/0[".
    std::string out = zarn::toUtf8(DockComponentRegistry::instance().className(component)) + '/' +
                      std::to_string(static_cast<int>(component.state())) + '/' +
                      std::to_string(static_cast<int>(component.previousState())) + '[';
    // The root is passed with a null container and skips these checks, since nothing holds the
    // panel. Every component below it is checked against the one that listed it.
    if (container != nullptr) {
        EXPECT_EQ(component.parent(), container) << out;
        EXPECT_EQ(component.getHostPanel(), &panel) << out;
    }
    std::vector<DockComponent*> children;
    component.children(children);
    for (DockComponent* child : children)
        out += treeShape(*child, &component, panel);
    return out + ']';
}

// Returns the file byte for byte, as binary mode leaves line ends alone. A file that cannot be
// opened is recorded as a failure, but the test goes on with an empty text.
std::string readSeed(const std::string& name)
{
    std::ifstream file(std::string(VANTIC_DOCK_LAYOUT_SEEDS) + "/" + name, std::ios::binary);
    EXPECT_TRUE(file.good()) << name;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// One layout file with the exact number of warnings and the exact tree expected from it. The shape
// is the text made by treeShape after pruning, so it can be much smaller than the tree in the
// file.
struct SeedCase {
    const char* file;
    size_t warnings;
    // Docked windows without tabs are pruned, splitters collapse around them.
    const char* shape;
};

// The same window fixture on top of the parameterized test base, so every seed gets its own frame
// and panel.
class DockLayoutSeedTest : public DockWindowTest<::testing::TestWithParam<SeedCase>> {};

// The layouts the fuzz target starts from, read by the program's own
// components: a sound tree that writes and reads back as itself.
TEST_P(DockLayoutSeedTest, EverySeedReadsIntoASoundTreeThatReadsBackAsItself)
{
    const SeedCase& seed = GetParam();
    showFrame();
    dock_->clear();
    const std::vector<zarn::String> warnings = readLayout(*dock_, readSeed(seed.file));
    EXPECT_EQ(warnings.size(), seed.warnings);
    for (const zarn::String& warning : warnings)
        EXPECT_EQ(warning.substr(0, 26), zarn::String(u"Failed to read component: ")) << zarn::toUtf8(warning);
    EXPECT_EQ(dock_->state(), S::Docked);
    EXPECT_TRUE(dock_->IsShown());
    EXPECT_TRUE(dock_->panels().empty());
    const std::string shape = treeShape(*dock_, nullptr, *dock_);
    EXPECT_EQ(shape, seed.shape);

    // The second half is a round trip. Text written from the panel must read back without a
    // warning, give the same shape and be written identically again; the last check also covers
    // what the shape leaves out, such as sizes.
    const std::string written = writeLayout(*dock_);
    dock_->clear();
    EXPECT_TRUE(readLayout(*dock_, written).empty()) << written;
    EXPECT_EQ(treeShape(*dock_, nullptr, *dock_), shape);
    EXPECT_EQ(writeLayout(*dock_), written);
    // A layout need not contain the shared panel, hence the test for null. Destroying it here
    // keeps it from being found through instance() by a later test.
    if (SharedToolPanel* shared = SharedToolPanel::instance().get())
        shared->Destroy();
}

// Only the first layout keeps a tree of several levels. In the second, pruning leaves just the
// document directly in the panel, and the third ends as an empty panel; all of them without a
// warning.
INSTANTIATE_TEST_SUITE_P(Seeds, DockLayoutSeedTest,
                         ::testing::Values(SeedCase{"written.xml", 0,
                                                    "/0/0[DockSplitter/0/0[DockSplitter/0/0[DockSplitter/3/2["
                                                    "DockedWindow/2/0[]DockedWindow/2/0[]]DockDocument/0/0[]]"
                                                    "DockedWindow/0/0[]]]"},
                                           SeedCase{"nested.xml", 0, "/0/0[DockDocument/0/0[]]"},
                                           SeedCase{"bad-states.xml", 0, "/0/0[]"}),
                         [](const auto& info) {
                             // Test names in gtest may hold only letters, digits and underscores,
                             // so the extension and the hyphens go: "bad-states.xml" becomes
                             // "bad-states" and then "badstates".
                             std::string name = info.param.file;
                             name = name.substr(0, name.find('.'));
                             std::erase(name, '-');
                             return name;
                         });

// Docking is the window's business: the open setup stays unchanged and the
// history gains no step.
TEST_F(DockPanelTest, DockingChangesNoSetupAndMakesNoUndoStep)
{
    const std::shared_ptr<SetupModel> setup = SetupModel::createNew(8);
    zarn::CommandHistory& history = zarn::CommandHistory::instance();
    // The history is shared by the whole program and may already hold steps from earlier tests, so
    // the number is compared with this start and not with zero.
    const std::size_t steps = history.entryCount();
    const bool modified = setup->isModified();
    showFrame();
    DockedWindow* tool = dockTool("Tool", DockPosition::Bottom);
    dock_->setAutoHide(tool, true, true);
    dock_->setAutoHide(tool, false, true);
    if (DockSplitter* splitter = asSplitter(tool->parent()))
        splitter->setSizes(100, 200);
    // Closing comes last because the tool may be gone once its tab is closed; the pointer is not
    // used after this line.
    tool->closeActiveTab();
    zarn::test::drainEvents();
    EXPECT_EQ(history.entryCount(), steps);
    EXPECT_EQ(setup->isModified(), modified);
}

} // namespace
} // namespace docktest
