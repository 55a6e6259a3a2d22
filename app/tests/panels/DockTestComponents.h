/*
 * Lets the dock tree run on plain objects, so that tests can compare its results as numbers. The
 * host sits at the root and passes itself down as host and parent through setChild; a splitter
 * below it then gets its sash, its layout requests and its coordinate conversions from the host.
 * Leaves and sashes keep what they are told in public fields and counters, which the tests read
 * afterwards. A test that reads an archive calls registerTestClasses first, since components are
 * created by class name.
 */
#pragma once
// Window-free stand-ins for the dock tree's tests: a leaf that records what
// the tree asks of it, a sash without a window and a panel host that
// records its layouts and places the tree at a screen offset.

#include <functional>
#include <memory>
#include <vector>

#include "panels/docking/DockComponent.h"
#include "panels/docking/DockComponentRegistry.h"
#include "panels/docking/DockPanelHost.h"
#include "panels/docking/DockSplitter.h"
#include "zarn/io/Archive.h"
#include "zarn/value/ArchiveXmlDoc.h"

namespace docktest {

using namespace vantic::panels;

// A leaf with an optional size rule; it archives its common part and "name".
class TestLeaf : public DockComponent {
public:
    TestLeaf() = default;
    // Inside the parentheses the parameter hides the member of the same name, so the argument is
    // moved into the member.
    explicit TestLeaf(zarn::String name) : name(std::move(name)) {}

    void children(std::vector<DockComponent*>& out) override { out.clear(); }
    void serialize(zarn::ArchiveXmlDoc& archive) override
    {
        serializeBase(archive);
        zarn::serializeAttribute(archive, L"name", name);
        // A leaf with this name can be written but not read back, which gives tests a component
        // that fails in the middle of loading.
        if (archive.isReading() && name == u"throw")
            throw zarn::ArchiveException(zarn::String(u"the leaf refuses"));
    }
    void restoreAfterLoad(zarn::ArchiveXmlDoc&) override { ++restores; }
    void updateSizeHints() override { ++hints; }
    void layout() override { ++layouts; }
    void panelChanged(DockPanel*, DockPanel*) override { ++panelChanges; }
    void updateFlags() override {}
    void setChild(const DockComponentPtr&) override {}
    void replaceChild(DockComponent*, const DockComponentPtr&) override {}
    bool acceptsDock(DockPosition, IDragDockSource*, wxRect&) override { return false; }
    bool dock(IDragDockSource*, DockPosition) override { return false; }
    void collectWindowInfos(DockedWindowTabs&) override {}
    void show(bool visible) override { shown = visible; }
    void activate() override {}
    // Each pair holds the new state first and the old one second.
    void stateChanged(DockState newState, DockState oldState) override { changes.emplace_back(newState, oldState); }

    DockRect rect() const
    {
        const DockLayout& own = dockLayout();
        return DockRect{own.horz.position, own.vert.position, own.horz.size, own.vert.size};
    }
    // The minimum along both axes, and the priority.
    TestLeaf& rule(int minWidth, int minHeight, int priority = 0)
    {
        // All three values are overwritten at each call, so rule(0, 0) lifts earlier minimums and
        // also puts the priority back to 0.
        dockLayout().horz.min = minWidth;
        dockLayout().vert.min = minHeight;
        dockLayout().priority = priority;
        return *this;
    }

    zarn::String name;
    int restores = 0;
    int hints = 0;
    int layouts = 0;
    int panelChanges = 0;
    bool shown = true;
    std::vector<std::pair<DockState, DockState>> changes;
};

class TestSash : public DockSplitterSash {
public:
    explicit TestSash(bool horizontal) : horizontal_(horizontal) {}
    bool horizontalBar() const override { return horizontal_; }
    // The bar is 4 thick and asks for nothing along its length. This is the 4 that goes missing
    // from a splitter's extent before its children share the rest.
    int minWidth() const override { return horizontal_ ? 0 : 4; }
    int minHeight() const override { return horizontal_ ? 4 : 0; }
    void place(const DockRect& rect) override { placed = rect; }
    void show(bool visible) override { shown = visible; }
    bool isShown() const override { return shown; }
    void enable(bool on) override { enabled = on; }
    void moveTo(DockComponent&) override {}

    DockRect placed;
    bool shown = true;
    bool enabled = true;

private:
    bool horizontal_;
};

// The root of a window-free tree: it holds one child and offers the panel's
// services; its client area starts at screen (100, 50).
class TestHost : public DockComponent, public DockPanelHost {
public:
    // The host is component and panel services in one, so it is its own host panel.
    TestHost() { setHostPanel(this); }

    void children(std::vector<DockComponent*>& out) override
    {
        out.clear();
        if (content)
            out.push_back(content.get());
    }
    void serialize(zarn::ArchiveXmlDoc& archive) override
    {
        serializeBase(archive);
        // The serializer works on a copy of the pointer. Writing leaves the content alone, and
        // what was read goes through setChild, which also sets its host and parent.
        DockComponentPtr read = content;
        serializeDockComponent(archive, read, this, this);
        if (archive.isReading())
            setChild(read);
    }
    void restoreAfterLoad(zarn::ArchiveXmlDoc& archive) override
    {
        if (content)
            content->restoreAfterLoad(archive);
    }
    void updateSizeHints() override {}
    void layout() override {}
    void panelChanged(DockPanel*, DockPanel*) override {}
    void updateFlags() override {}
    void setChild(const DockComponentPtr& child) override
    {
        // The argument may refer to a pointer held inside the old content, as when a splitter is
        // replaced by its own child. Assigning content could destroy that pointer, so a reference
        // of its own is taken first.
        const DockComponentPtr kept = child;
        content = kept;
        if (kept) {
            kept->setHostPanel(this);
            kept->setParent(this);
        }
    }
    void replaceChild(DockComponent*, const DockComponentPtr& replacement) override
    {
        // Keeps the old child alive until the new one is in place with its host and parent.
        const DockComponentPtr keep = content;
        setChild(replacement);
    }
    bool acceptsDock(DockPosition, IDragDockSource*, wxRect&) override { return false; }
    bool dock(IDragDockSource*, DockPosition) override { return false; }
    void collectWindowInfos(DockedWindowTabs&) override {}
    void show(bool) override {}
    void activate() override {}
    DockPanelHost* panelHost() override { return this; }

    void hostLayoutChanged() override { ++layoutChanges; }
    void hostLayout() override { ++layouts; }
    bool hostDockSource(IDragDockSource*, DockComponent*, DockPosition) override { return false; }
    std::unique_ptr<DockSplitterSash> hostMakeSash(IDockSashHandler&, bool horizontalBar) override
    {
        auto sash = std::make_unique<TestSash>(horizontalBar);
        ++sashes;
        return sash;
    }
    bool hostAllowsResize() const override { return true; }
    // Screen (150, 110) becomes client (50, 60); hostClientToScreen is the exact inverse.
    DockPoint hostScreenToClient(DockPoint point) const override { return DockPoint{point.x - 100, point.y - 50}; }
    DockPoint hostClientToScreen(DockPoint point) const override { return DockPoint{point.x + 100, point.y + 50}; }

    DockComponentPtr content;
    int layoutChanges = 0;
    int layouts = 0;
    int sashes = 0;
};

template <typename T, typename... Args>
zarn::RefCountedGuardedPtr<T> make(Args&&... args)
{
    return zarn::RefCountedGuardedPtr<T>(new T(std::forward<Args>(args)...));
}

// Gives null for a component of another class and for null itself.
inline TestLeaf* leafOf(DockComponent* component)
{
    return dynamic_cast<TestLeaf*>(component);
}

// The test classes under the names layouts give them.
inline void registerTestClasses()
{
    auto& registry = DockComponentRegistry::instance();
    registry.registerClass<TestLeaf>(u"TestLeaf");
    registry.registerClass<DockSplitter>(u"DockSplitter");
}

inline std::string written(const std::function<void(zarn::ArchiveXmlDoc&)>& write)
{
    // Mode 0 writes; the tests that parse XML open their archive with 1.
    zarn::ArchiveXmlDoc archive(0);
    write(archive);
    std::string xml;
    archive.toString(xml);
    return xml;
}

} // namespace docktest
