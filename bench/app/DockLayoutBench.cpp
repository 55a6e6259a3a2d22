// The dock layout of the main window written and read back through the
// archive: 500 docked windows under nested splitters, about a thousand
// components. Peer: pugixml parsing the same text and building the same
// component records by hand, and writing the same document from them. The
// trees both sides read are checked equal (classes, states, rectangles)
// before any timing.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "PugiStringWriter.h"

#include <cstdio>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "panels/docking/DockComponentRegistry.h"
#include "panels/docking/DockPanel.h"
#include "panels/docking/DockSplitter.h"
#include "panels/docked/DockedWindow.h"
#include "panels/docked/DockedWindowTarget.h"
#include "zarn/domain/EnumNameTables.h"
#include "zarn/io/Archive.h"
#include "zarn/value/ArchiveXmlDoc.h"

namespace {

using namespace vantic::panels;

// A tab's target without a window: what a layout holds for tool windows of
// another kind.
class BenchTarget : public DockedWindowTarget {
public:
    // Two targets are the same only if they are one object, so two targets with equal names still
    // count as different.
    bool isSame(const DockedWindowTarget& other) const override { return &other == this; }
    void activate() override {}
    wxWindow* window() const override { return nullptr; }
    void handleContextMenu(wxContextMenuEvent&) override {}
    void handleDockQuery(DockQueryEvent&) override {}
    void handleDockInsert(DockInsertEvent&) override {}
    void handleNotify(NotifyDockedWindowEvent&) override {}
    void handleFlags(DockedWindowFlagsEvent&) override {}
    void show(bool) override {}
    wxSize minSize() const override { return wxSize(40, 30); }
    wxSize maxSize() const override { return wxSize(-1, -1); }
    wxPoint position() const override { return wxPoint(0, 0); }
    wxRect rect() const override { return wxRect(); }
    void setRect(const wxRect&) override {}
    // One call serves both directions: the archive's mode decides whether the name is stored or
    // filled in. readTab finds it again as the "name" attribute of the "target" element.
    void serialize(zarn::ArchiveXmlDoc& archive) override { zarn::serializeAttribute(archive, L"name", name); }

    zarn::String name;
};

// What both sides build for one component.
struct AxisRecord {
    // The defaults matter: readAxis passes the current value as fallback, so a missing "max" reads
    // as 3000 and a missing "best" as -1. The order of the fields matters too, since recordAxis
    // fills them by position.
    int position = 0;
    int size = 0;
    int min = 0;
    int max = 3000;
    int autohide = -1;
    int best = -1;
    double frac1 = 0;
    double frac2 = 0;
    int priority = 0;
};

struct TabRecord {
    std::string title;
    // Kept as the text of the attribute, not decoded. recordOf leaves this, the target, the name
    // and the best size unset, and compare does not look at them.
    std::string attributes;
    bool hidden = false;
    bool active = false;
    std::string target;
    std::string name;
    int bestWidth = -1;
    int bestHeight = -1;
};

// One record type stands for every component class. The split, proportion, sizes and children are
// read for a DockSplitter, the title bar, border and tabs for a DockedWindow; otherwise they keep
// their defaults.
struct ComponentRecord {
    std::string className;
    // The same default stands for a missing attribute in readPeer and for the value writePeer
    // leaves out, so the three must change together.
    std::string state = "Docked";
    std::string unhidden = "Docked";
    int priority = 0;
    AxisRecord horz;
    AxisRecord vert;
    std::string split;
    double proportion = 0.5;
    int size1 = 1;
    int size2 = 1;
    bool showTitleBar = true;
    bool showBorder = true;
    std::vector<TabRecord> tabs;
    std::vector<ComponentRecord> children;
};

// Must not come out as 0, because sampleTree passes the count less one as an unsigned index. Each
// split adds one splitter, so 500 windows make 499 splitters and 999 components in all.
const size_t kDockedWindows = vantic::bench::scaled<size_t>(500, 8);

// Runs its body once, through the static's initialiser. readOurs does not call it, but relies on
// the text coming from sampleText, which builds the tree and so registers the classes first.
void registerClasses()
{
    static const bool done = [] {
        registerDockComponentClasses();
        dockTargetRegistry().add<BenchTarget>(u"BenchTarget");
        return true;
    }();
    static_cast<void>(done);
}

// Leaves first..last under nested splitters, alternately stacked and side by side.
DockComponentPtr buildTree(size_t first, size_t last, int depth)
{
    // The range includes both ends and needs first <= last. A range of one is a leaf: a docked
    // window with a single tab.
    if (first == last) {
        DockedWindowInfoPtr tab(new DockedWindowInfo());
        tab->setTitle(zarn::fromUtf8("Tool window " + std::to_string(first)));
        tab->setAttributes(first % 3 == 0 ? kDockedWindowNonDestructiveClose : 0);
        // Sizes vary with the index, widths from 150 to 199 and heights from 90 to 119. Window 73
        // gets 150 + 23 = 173 by 90 + 13 = 103.
        tab->setBestSize(wxSize(150 + static_cast<int>(first % 50), 90 + static_cast<int>(first % 30)));
        auto* target = new BenchTarget();
        target->name = zarn::fromUtf8("target-" + std::to_string(first));
        tab->setTarget(target);
        DockComponentPtr docked(new DockedWindow(tab));
        // Never smaller than its minimum, also where no splitter lays it out.
        docked->updateSizeHints();
        docked->setRect(0, 0, 200, 120, 0);
        // Windows 5, 16, 27 and so on float, so that compare also meets a state other than the
        // default. Even a tree of 8 windows has one, number 5.
        if (first % 11 == 5)
            docked->setState(DockState::Floating);
        return docked;
    }
    // With first < last the middle is below last, so neither half is empty and the recursion ends.
    // For 0 to 499 it is 249, giving 0 to 249 and 250 to 499.
    const size_t middle = (first + last) / 2;
    DockComponentPtr splitter(new DockSplitter());
    // The pointer is of the base type, hence the cast to reach setChildren. The two subtrees may
    // be built in either order, as each depends only on its own range and depth.
    static_cast<DockSplitter*>(splitter.get())
        ->setChildren(buildTree(first, middle, depth + 1), buildTree(middle + 1, last, depth + 1),
                      depth % 2 == 0 ? DockSplitter::kSplitHorizontal : DockSplitter::kSplitVertical);
    return splitter;
}

// Built on the first call and kept for the whole run. The text, the check and the write benchmark
// all start from this one tree.
const DockComponentPtr& sampleTree()
{
    static const DockComponentPtr tree = [] {
        registerClasses();
        DockComponentPtr root = buildTree(0, kDockedWindows - 1, 0);
        // The rectangle is set before layout, so that layout has an area to divide among the
        // nested splitters.
        root->setRect(0, 0, 3000, 2000, 0);
        root->layout();
        return root;
    }();
    return tree;
}

// The pointer is taken by non-const reference because serializeDockComponent also serves reading,
// where it fills the pointer in.
std::string writeOurs(DockComponentPtr& root)
{
    zarn::ArchiveXmlDoc archive(zarn::archiveflags::kWrite);
    {
        // The inner block ends the element's scope before toString is called, so the text is taken
        // with "layout" closed.
        zarn::ArchiveElementScope layout(archive, L"layout");
        serializeDockComponent(archive, root, nullptr, nullptr);
    }
    std::string text;
    archive.toString(text);
    return text;
}

const std::string& sampleText()
{
    static const std::string text = [] {
        // A local copy of the pointer, since writeOurs cannot take the const one that sampleTree
        // returns.
        DockComponentPtr root = sampleTree();
        return writeOurs(root);
    }();
    return text;
}

// The text must be parsed before the "layout" element is entered. The root starts empty and is
// filled by serializeDockComponent; checkBothSidesOnce requires that it is not null. The scope is
// declared after the archive, so it is destroyed while the archive still exists.
DockComponentPtr readOurs(const std::string& text)
{
    zarn::ArchiveXmlDoc archive(zarn::archiveflags::kRead);
    archive.parse(text);
    DockComponentPtr root;
    zarn::ArchiveElementScope layout(archive, L"layout");
    serializeDockComponent(archive, root, nullptr, nullptr);
    return root;
}

// --- the records of a tree ours read ---

std::string stateText(DockState state)
{
    // Has to give the very text the layout holds, because readPeer keeps the state attributes as
    // plain strings and compare matches them as such.
    return zarn::toUtf8(zarn::dockStateName().textOf(state));
}

void recordAxis(const DockAxisLayout& axis, AxisRecord& out)
{
    // Filled by position, so the values must stay in the order in which AxisRecord declares its
    // fields. Several are ints side by side, and a swap of two would still compile.
    out = AxisRecord{axis.position, axis.size,  axis.min,   axis.max,     axis.autohide,
                     axis.best,     axis.frac1, axis.frac2, axis.priority};
}

// Turns a live tree into the peer's record form, so that one compare serves both. It copies what
// compare looks at along with the full axes; the split, proportion, title bar and border keep
// their defaults. previousState corresponds to the "unhidden" attribute.
ComponentRecord recordOf(DockComponent& component)
{
    ComponentRecord record;
    record.className = zarn::toUtf8(DockComponentRegistry::instance().className(component));
    record.state = stateText(component.state());
    record.unhidden = stateText(component.previousState());
    recordAxis(component.dockLayout().horz, record.horz);
    recordAxis(component.dockLayout().vert, record.vert);
    std::vector<DockComponent*> children;
    component.children(children);
    // Children are recorded in the order the component lists them, and compare pairs them by index
    // with the order of the elements in the text.
    for (DockComponent* child : children)
        record.children.push_back(recordOf(*child));
    if (auto* docked = component.asDockedWindow())
        for (const DockedWindowInfoPtr& tab : docked->tabs().tabs()) {
            TabRecord& out = record.tabs.emplace_back();
            out.title = zarn::toUtf8(tab->title());
            out.hidden = tab->hidden();
            // The active tab is found by comparing pointers, so tabs with equal titles are not
            // confused.
            out.active = tab == docked->tabs().active();
        }
    return record;
}

// --- pugixml: the same text read into records, and written from them ---

void readAxis(const pugi::xml_node& node, AxisRecord& axis)
{
    // The fallback is the value already in the record. pugixml gives null attributes for a null
    // node, so even a missing "horz" or "vert" element is harmless and leaves all the defaults.
    axis.position = node.attribute("position").as_int(axis.position);
    axis.size = node.attribute("size").as_int(axis.size);
    axis.min = node.attribute("min").as_int(axis.min);
    axis.max = node.attribute("max").as_int(axis.max);
    axis.autohide = node.attribute("autohide").as_int(axis.autohide);
    axis.best = node.attribute("best").as_int(axis.best);
    axis.frac1 = node.attribute("frac1").as_double(0);
    axis.frac2 = node.attribute("frac2").as_double(0);
    axis.priority = node.attribute("priority").as_int(axis.priority);
}

void readTab(const pugi::xml_node& info, ComponentRecord& record)
{
    // An info element without a target adds no tab at all, so the number of tabs may be lower than
    // the number of info elements.
    const pugi::xml_node target = info.child("target");
    if (!target)
        return;
    TabRecord tab;
    tab.title = info.attribute("title").as_string();
    tab.attributes = info.attribute("attributes").as_string();
    tab.hidden = info.attribute("hidden").as_bool();
    // Read as a number where any non-zero value counts. A "2" is active here, while as_bool, used
    // for hidden, goes by the first character and would make it false.
    tab.active = info.attribute("active").as_int() != 0;
    tab.target = target.attribute("class").as_string();
    tab.name = target.attribute("name").as_string();
    // A missing "best_size" gives a null node, whose attributes fall back to -1 for both width and
    // height.
    const pugi::xml_node best = info.child("best_size");
    tab.bestWidth = best.attribute("width").as_int(-1);
    tab.bestHeight = best.attribute("height").as_int(-1);
    record.tabs.push_back(std::move(tab));
}

// Reads one component and, for splitters, the components below it in document order. The class
// attribute decides which further fields are read; a class other than the two named here gets only
// its state and size.
ComponentRecord readPeer(const pugi::xml_node& node)
{
    ComponentRecord record;
    record.className = node.attribute("class").as_string();
    record.state = node.attribute("state").as_string("Docked");
    record.unhidden = node.attribute("unhidden").as_string("Docked");
    const pugi::xml_node size = node.child("size");
    record.priority = size.attribute("priority").as_int();
    readAxis(size.child("horz"), record.horz);
    readAxis(size.child("vert"), record.vert);
    if (record.className == "DockSplitter") {
        record.split = node.attribute("split").as_string();
        record.proportion = node.attribute("proportion").as_double(0.5);
        record.size1 = node.attribute("size1").as_int(1);
        record.size2 = node.attribute("size2").as_int(1);
        for (const pugi::xml_node child : node.children("component"))
            record.children.push_back(readPeer(child));
    } else if (record.className == "DockedWindow") {
        record.showTitleBar = node.attribute("show_title_bar").as_bool(true);
        record.showBorder = node.attribute("show_border").as_bool(true);
        // Tabs come in two forms: several info elements inside "windows", or one info directly
        // under the component. When "windows" is present, an info beside it is not read.
        if (const pugi::xml_node windows = node.child("windows"))
            for (const pugi::xml_node info : windows.children("info"))
                readTab(info, record);
        else if (const pugi::xml_node info = node.child("info"))
            readTab(info, record);
        // A sole tab is active whatever its attribute says. With no "active" attribute readTab
        // yields false, and this turns it to true, which the text from writePeer depends on.
        if (record.tabs.size() == 1)
            record.tabs.front().active = true;
    }
    return record;
}

ComponentRecord readWithPugixml(const std::string& text)
{
    pugi::xml_document document;
    // load_buffer parses a copy, so the caller's text stays intact and can be parsed again in the
    // next iteration.
    if (!document.load_buffer(text.data(), text.size()))
        throw vantic::bench::Mismatch("pugixml cannot parse the layout");
    // The records hold their own strings, so they stay valid after the document is destroyed on
    // return.
    return readPeer(document.child("layout").child("component"));
}

// The node is passed by value, but it is only a handle: what is appended goes into the document.
// All nine values are written, including those at their defaults.
void writeAxis(pugi::xml_node node, const AxisRecord& axis)
{
    node.append_attribute("position") = axis.position;
    node.append_attribute("size") = axis.size;
    node.append_attribute("min") = axis.min;
    node.append_attribute("max") = axis.max;
    node.append_attribute("autohide") = axis.autohide;
    node.append_attribute("best") = axis.best;
    node.append_attribute("frac1") = axis.frac1;
    node.append_attribute("frac2") = axis.frac2;
    node.append_attribute("priority") = axis.priority;
}

void writePeer(pugi::xml_node parent, const ComponentRecord& record)
{
    pugi::xml_node node = parent.append_child("component");
    node.append_attribute("class") = record.className.c_str();
    if (record.className == "DockedWindow") {
        node.append_attribute("show_title_bar") = record.showTitleBar;
        node.append_attribute("show_border") = record.showBorder;
    }
    pugi::xml_node size = node.append_child("size");
    size.append_attribute("priority") = record.priority;
    writeAxis(size.append_child("horz"), record.horz);
    writeAxis(size.append_child("vert"), record.vert);
    // Left out when it is the default, which readPeer puts back. Adding attributes after the size
    // child is fine, as they belong to the element's start tag regardless.
    if (record.state != "Docked")
        node.append_attribute("state") = record.state.c_str();
    if (record.unhidden != "Docked")
        node.append_attribute("unhidden") = record.unhidden.c_str();
    if (record.className == "DockSplitter") {
        node.append_attribute("split") = record.split.c_str();
        node.append_attribute("proportion") = record.proportion;
        node.append_attribute("size1") = record.size1;
        node.append_attribute("size2") = record.size2;
        // Depth first, in the order of the vector, so that reading the text back gives each child
        // the same index.
        for (const ComponentRecord& child : record.children)
            writePeer(node, child);
        return;
    }
    // The info elements go directly under the component and carry no "active" attribute. That
    // suits the sample, where every window has one tab and readPeer marks a sole tab active.
    for (const TabRecord& tab : record.tabs) {
        pugi::xml_node info = node.append_child("info");
        info.append_attribute("title") = tab.title.c_str();
        info.append_attribute("attributes") = tab.attributes.c_str();
        info.append_attribute("hidden") = tab.hidden;
        pugi::xml_node target = info.append_child("target");
        target.append_attribute("class") = tab.target.c_str();
        target.append_attribute("name") = tab.name.c_str();
        info.append_child("icon");
        pugi::xml_node best = info.append_child("best_size");
        best.append_attribute("width") = tab.bestWidth;
        best.append_attribute("height") = tab.bestHeight;
    }
}

std::string writeWithPugixml(const ComponentRecord& record)
{
    pugi::xml_document document;
    writePeer(document.append_child("layout"), record);
    vantic::bench::PugiStringWriter out;
    document.save(out, "\t");
    // The move is needed to avoid a copy: out.text is a member of a local, not a local itself, so
    // a plain return would copy the whole document.
    return std::move(out.text);
}

// --- the check both sides pass before they are timed ---

void compare(const ComponentRecord& ours, const ComponentRecord& peer, const std::string& at)
{
    using vantic::bench::require;
    // The message is built on every call, even when the check holds. That is acceptable only
    // because compare runs before the timed loops.
    require(ours.className == peer.className, at + ": class " + ours.className + " / " + peer.className);
    require(ours.state == peer.state && ours.unhidden == peer.unhidden, at + ": state " + ours.state + " / " + peer.state);
    require(ours.horz.position == peer.horz.position && ours.horz.size == peer.horz.size &&
                ours.vert.position == peer.vert.position && ours.vert.size == peer.vert.size,
            at + ": rectangle " + std::to_string(ours.horz.position) + "," + std::to_string(ours.vert.position) + " " +
                std::to_string(ours.horz.size) + "x" + std::to_string(ours.vert.size) + " / " +
                std::to_string(peer.horz.position) + "," + std::to_string(peer.vert.position) + " " +
                std::to_string(peer.horz.size) + "x" + std::to_string(peer.vert.size));
    // The counts are checked before the loop, which indexes both vectors by the size of ours. The
    // children below follow the same order.
    require(ours.tabs.size() == peer.tabs.size(), at + ": tabs");
    for (size_t i = 0; i < ours.tabs.size(); ++i)
        require(ours.tabs[i].title == peer.tabs[i].title && ours.tabs[i].hidden == peer.tabs[i].hidden &&
                    ours.tabs[i].active == peer.tabs[i].active,
                at + ": tab " + std::to_string(i));
    require(ours.children.size() == peer.children.size(), at + ": children");
    // The path grows by one index per level, so "layout/0/1" in a message is the second child of
    // the root's first child.
    for (size_t i = 0; i < ours.children.size(); ++i)
        compare(ours.children[i], peer.children[i], at + "/" + std::to_string(i));
}

// Counts the component itself plus everything below it: a splitter over two windows gives 3.
size_t countComponents(const ComponentRecord& record)
{
    size_t count = 1;
    for (const ComponentRecord& child : record.children)
        count += countComponents(child);
    return count;
}

// Runs the checks once, whichever benchmark comes first. Should one of them throw, the static
// stays uninitialised and the next call runs them all again.
void checkBothSidesOnce()
{
    static const bool checked = [] {
        // Comes first because it also builds the tree and registers the classes that readOurs
        // needs.
        const std::string& text = sampleText();
        const DockComponentPtr ours = readOurs(text);
        vantic::bench::require(ours.get() != nullptr, "our reader made no tree");
        const ComponentRecord peer = readWithPugixml(text);
        compare(recordOf(*ours), peer, "layout");
        // Compares against the tree the text was written from. The check before it cannot notice a
        // value lost in writing, as both readers would then agree on the wrong text.
        compare(recordOf(*sampleTree()), peer, "written");
        // Sends the peer's records through its own writer and reader, so a field that compare
        // covers cannot be dropped by the peer's writer to save time.
        const ComponentRecord rewritten = readWithPugixml(writeWithPugixml(peer));
        compare(rewritten, peer, "pugixml written");
        if (!vantic::bench::smoke())
            std::fprintf(stderr, "dock layout: %zu components, %zu bytes\n", countComponents(peer), text.size());
        return true;
    }();
    static_cast<void>(checked);
}

void BM_DockLayoutRead(benchmark::State& state)
{
    // Called outside the loop, so that building the tree, writing the text and checking are not
    // timed. This holds for all four benchmarks.
    checkBothSidesOnce();
    const std::string& text = sampleText();
    for (auto _ : state) {
        // The tree is destroyed at the end of each iteration, so the time covers parsing, building
        // and freeing.
        DockComponentPtr root = readOurs(text);
        benchmark::DoNotOptimize(root.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_PugixmlDockLayoutRead(benchmark::State& state)
{
    checkBothSidesOnce();
    const std::string& text = sampleText();
    for (auto _ : state) {
        // Includes freeing the pugixml document and the records, to match the other side, which
        // also frees its archive and tree.
        ComponentRecord root = readWithPugixml(text);
        benchmark::DoNotOptimize(root.children.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_DockLayoutWrite(benchmark::State& state)
{
    checkBothSidesOnce();
    DockComponentPtr root = sampleTree();
    // Kept outside the loop because each text is gone when its iteration ends, while the total is
    // worked out afterwards.
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = writeOurs(root);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_PugixmlDockLayoutWrite(benchmark::State& state)
{
    checkBothSidesOnce();
    // Read once before the loop, so only building the document from the records and saving it are
    // timed.
    const ComponentRecord records = readWithPugixml(sampleText());
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = writeWithPugixml(records);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    // Each writer counts the length of its own output, so bytes per second compare fairly only
    // where the two texts are about equally long.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

} // namespace

BENCHMARK(BM_DockLayoutRead)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(BM_PugixmlDockLayoutRead)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(BM_DockLayoutWrite)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(BM_PugixmlDockLayoutWrite)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
// The strings must match the names registered above, so renaming a benchmark means changing them
// here too.
VANTIC_BENCH_RATIO("BM_DockLayoutRead", "BM_PugixmlDockLayoutRead", "dock layout read, 500 docked windows");
VANTIC_BENCH_RATIO("BM_DockLayoutWrite", "BM_PugixmlDockLayoutWrite", "dock layout write, 500 docked windows");
