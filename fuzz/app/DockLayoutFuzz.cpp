// Reads arbitrary bytes as a dock layout: the component tree with its
// splitters and their arithmetic, without windows. Whatever the file holds,
// the reader gives a tree that is sound: every child points at its parent,
// nesting is bounded, lengths laid out are never negative and the tree
// written and read again has the same components in the same states. Only
// zarn::Exception leaves the parser and the root's own part; none leaves
// the reader of a component.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "panels/docking/DockComponent.h"
#include "panels/docking/DockComponentRegistry.h"
#include "panels/docking/DockPanelHost.h"
#include "panels/docking/DockSplitter.h"
#include "panels/docking/DummyHudDockComponent.h"
#include "zarn/base/Exception.h"
#include "zarn/io/Archive.h"
#include "zarn/value/ArchiveXmlDoc.h"

namespace {

using namespace vantic::panels;

class FuzzSash : public DockSplitterSash {
public:
    explicit FuzzSash(bool horizontal) : horizontal_(horizontal) {}
    bool horizontalBar() const override { return horizontal_; }
    int minWidth() const override { return horizontal_ ? 0 : 4; }
    int minHeight() const override { return horizontal_ ? 4 : 0; }
    void place(const DockRect& rect) override
    {
        if (rect.width < 0 || rect.height < 0)
            fuzz::fail("a sash placed with a negative extent");
    }
    void show(bool) override {}
    bool isShown() const override { return true; }
    void enable(bool) override {}
    void moveTo(DockComponent&) override {}

private:
    bool horizontal_;
};

// The panel at the root, with the services a panel gives its tree.
class FuzzHost : public DockComponent, public DockPanelHost {
public:
    FuzzHost() { setHostPanel(this); }
    void children(std::vector<DockComponent*>& out) override
    {
        out.clear();
        if (content)
            out.push_back(content.get());
    }
    void serialize(zarn::ArchiveXmlDoc& archive) override
    {
        serializeBase(archive);
        DockComponentPtr read = content;
        serializeDockComponent(archive, read, this, this);
        if (archive.isReading())
            setChild(read);
    }
    void restoreAfterLoad(zarn::ArchiveXmlDoc&) override {}
    void updateSizeHints() override {}
    void layout() override {}
    void panelChanged(DockPanel*, DockPanel*) override {}
    void updateFlags() override {}
    void setChild(const DockComponentPtr& child) override
    {
        const DockComponentPtr kept = child;
        content = kept;
        if (kept) {
            kept->setHostPanel(this);
            kept->setParent(this);
        }
    }
    void replaceChild(DockComponent*, const DockComponentPtr& replacement) override
    {
        const DockComponentPtr keep = content;
        setChild(replacement);
    }
    bool acceptsDock(DockPosition, IDragDockSource*, wxRect&) override { return false; }
    bool dock(IDragDockSource*, DockPosition) override { return false; }
    void collectWindowInfos(DockedWindowTabs&) override {}
    void show(bool) override {}
    void activate() override {}
    DockPanelHost* panelHost() override { return this; }

    void hostLayoutChanged() override {}
    void hostLayout() override {}
    bool hostDockSource(IDragDockSource*, DockComponent*, DockPosition) override { return false; }
    std::unique_ptr<DockSplitterSash> hostMakeSash(IDockSashHandler&, bool horizontalBar) override
    {
        return std::make_unique<FuzzSash>(horizontalBar);
    }
    bool hostAllowsResize() const override { return true; }
    DockPoint hostScreenToClient(DockPoint point) const override { return point; }
    DockPoint hostClientToScreen(DockPoint point) const override { return point; }

    DockComponentPtr content;
};

void registerClasses()
{
    static const bool done = [] {
        auto& registry = DockComponentRegistry::instance();
        registry.registerClass<DockSplitter>(u"DockSplitter");
        // The leaves of the program's layouts are windows: here the window-free
        // leaf stands in for them, reading their common part only.
        const auto leaf = [] { return static_cast<DockComponent*>(new DummyHudDockComponent()); };
        registry.registerClass(typeid(DummyHudDockComponent), u"DockedWindow", leaf);
        registry.registerClass(typeid(DummyHudDockComponent), u"DockDocument", leaf);
        return true;
    }();
    static_cast<void>(done);
}

// Every child points at its container, and the tree is no deeper than a
// layout may be.
void checkTree(DockComponent& root)
{
    struct Level {
        DockComponent* component;
        int depth;
    };
    std::vector<Level> pending{{&root, 0}};
    std::vector<DockComponent*> children;
    while (!pending.empty()) {
        const Level at = pending.back();
        pending.pop_back();
        if (at.depth > kDockMaxNesting + 1)
            fuzz::fail("a layout nested deeper than the limit");
        at.component->children(children);
        for (DockComponent* child : children) {
            if (child->parent() != at.component)
                fuzz::fail("a child that does not point at its container");
            const DockLayout& layout = child->dockLayout();
            if (layout.horz.size < 0 || layout.vert.size < 0)
                fuzz::fail("a component laid out with a negative extent");
            pending.push_back({child, at.depth + 1});
        }
    }
}

// The tree as its classes and states in order, children in brackets.
std::string shape(DockComponent& root)
{
    std::string out;
    std::vector<DockComponent*> children;
    std::vector<std::pair<DockComponent*, bool>> pending{{&root, false}};
    while (!pending.empty()) {
        auto [component, closing] = pending.back();
        pending.pop_back();
        if (closing) {
            out += ']';
            continue;
        }
        out += zarn::toUtf8(DockComponentRegistry::instance().className(*component));
        out += '/' + std::to_string(static_cast<int>(component->state())) + '/' +
               std::to_string(static_cast<int>(component->previousState())) + '[';
        pending.push_back({component, true});
        component->children(children);
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.push_back({*it, false});
    }
    return out;
}

std::string write(FuzzHost& host)
{
    // As the program writes its workspace file: the reader takes a layout
    // only from inside a "workspace" element.
    zarn::ArchiveXmlDoc archive(0);
    {
        zarn::ArchiveElementScope workspace(archive, L"workspace");
        zarn::ArchiveElementScope layout(archive, L"layout");
        host.serialize(archive);
    }
    std::string text;
    archive.toString(text);
    return text;
}

std::unique_ptr<FuzzHost> read(std::string_view bytes, bool& parsed)
{
    auto host = std::make_unique<FuzzHost>();
    zarn::ArchiveXmlDoc archive(1);
    parsed = false;
    try {
        archive.parse(bytes);
    } catch (const zarn::Exception&) {
        return host;
    }
    // The root's own part, read outside any component element, may refuse
    // the whole layout; the workspace then resets it.
    try {
        // A workspace file holds the layout inside its "workspace" element.
        const bool workspace = archive.beginElement(L"workspace");
        if (archive.beginElement(L"layout"))
            host->serialize(archive);
        archive.endElement();
        if (workspace)
            archive.endElement();
    } catch (const zarn::Exception&) {
        return std::make_unique<FuzzHost>();
    }
    parsed = true;
    return host;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    registerClasses();
    bool parsed = false;
    const std::unique_ptr<FuzzHost> host = read(std::string_view(reinterpret_cast<const char*>(data), size), parsed);
    if (!parsed || !host->content)
        return 0;
    checkTree(*host);
    // Laid out in an area of its own, resized both ways and by its sashes.
    const unsigned seed = size > 0 ? data[size - 1] : 0;
    const int width = 40 + static_cast<int>(seed) * 13;
    const int height = 30 + static_cast<int>(seed) * 7;
    DockComponent& content = *host->content;
    content.updateSizeHints();
    content.setRect(0, 0, width, height, 0);
    content.layout();
    content.setRect(0, 0, width / 2 + 3, height * 2, 0);
    if (auto* splitter = dynamic_cast<DockSplitter*>(&content)) {
        splitter->sashMoved(DockPoint{static_cast<int>(seed), static_cast<int>(seed)});
        splitter->setRect(-5, 2, width + 9, height + 1, 2);
    }
    checkTree(*host);

    // What is written reads back as the same layout.
    const std::string once = write(*host);
    bool again = false;
    const std::unique_ptr<FuzzHost> back = read(once, again);
    if (!again)
        fuzz::fail("a written layout that does not parse");
    checkTree(*back);
    if (const std::string first = shape(*host), second = shape(*back); second != first)
        fuzz::fail("a written layout that reads back as another tree: " + first + " read back as " + second);
    return 0;
}
