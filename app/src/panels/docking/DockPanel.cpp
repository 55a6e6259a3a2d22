/*
 * Connects a wxWidgets window to a tree of dock components. Size changes pass from the window
 * through the sizer adapter into the content, whose resulting layout record is copied back to the
 * panel. Replacing the content goes through setChild(), which keeps adapter, parent links and
 * layout in step. Docking, permissions and change notices are referred to the main panel where
 * there is one. The free functions at the end search a shared list of panels, which constructor
 * and destructor keep up to date.
 */
#include "panels/docking/DockPanel.h"

#include <algorithm>

#include "panels/AppPanel.h"
#include "panels/docking/DockComponentRegistry.h"
#include "panels/docking/DockDocument.h"
#include "panels/docking/DockSash.h"
#include "panels/docking/DockSplitter.h"
#include "panels/docking/DockWxSizerAdapter.h"
#include "panels/docked/DockedWindow.h"
#include "panels/docked/DockedWindowTabs.h"
#include "panels/docking/MainDockPanel.h"
#include "zarn/io/Archive.h"
#include "zarn/value/ArchiveXmlDoc.h"

namespace vantic::panels {

namespace {

// A function-local static exists from its first use, whatever order other files' globals are
// initialised in. The raw pointers stay valid because a panel removes itself on destruction.
std::vector<DockPanel*>& panelList()
{
    static std::vector<DockPanel*> panels;
    return panels;
}

// The splitter's sash window: dropping the handle destroys it.
class DockSashHandle : public DockSplitterSash {
public:
    // The reference is weak because the sash is a child window that its parent may destroy first.
    // From then on the queries answer false or 0 and the commands do nothing.
    explicit DockSashHandle(DockSash* sash) : sash_(sash) {}
    ~DockSashHandle() override
    {
        if (DockSash* sash = sash_.get())
            sash->Destroy();
    }

    bool horizontalBar() const override { return sash_ ? sash_->horizontalBar() : false; }
    int minWidth() const override { return sash_ && !sash_->horizontalBar() ? sash_->thickness() : 0; }
    int minHeight() const override { return sash_ && sash_->horizontalBar() ? sash_->thickness() : 0; }
    void place(const DockRect& rect) override
    {
        if (DockSash* sash = sash_.get())
            sash->SetSize(rect.x, rect.y, rect.width, rect.height);
    }
    void show(bool visible) override
    {
        if (DockSash* sash = sash_.get())
            sash->Show(visible);
    }
    bool isShown() const override { return sash_ && sash_->IsShown(); }
    void enable(bool on) override
    {
        if (DockSash* sash = sash_.get())
            sash->Enable(on);
    }
    // A component that is not a dock panel has no window to offer, so the sash stays where it is.
    void moveTo(DockComponent& panel) override
    {
        DockSash* sash = sash_.get();
        DockPanel* target = panel.asDockPanel();
        if (sash != nullptr && target != nullptr)
            moveToParent(sash, target->window());
    }

private:
    wxWeakRef<DockSash> sash_;
};

} // namespace

void registerDockComponentClasses()
{
    DockComponentRegistry& registry = DockComponentRegistry::instance();
    registry.registerClass<DockDocument>(u"DockDocument");
    registry.registerClass<DockedWindow>(u"DockedWindow");
    registry.registerClass<DockSplitter>(u"DockSplitter");
}

DockPanel::DockPanel(wxWindow* parent, const wxString& name)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxNO_BORDER | wxTAB_TRAVERSAL, name)
{
    // The static's initialiser runs once per process, so only the first panel made registers the
    // classes.
    static const bool registered = [] {
        registerDockComponentClasses();
        return true;
    }();
    static_cast<void>(registered);
    // Handles to the panel never delete it: its window's parent does.
    addOwnReference();
    panelList().push_back(this);
    adapter_ = new DockWxSizerAdapter();
    // The window owns its sizer from here on; adapter_ is only a borrowed pointer. SetSizer() also
    // turns on auto layout, which onSize() tests.
    SetSizer(adapter_);
    setHostPanel(this);
    Bind(wxEVT_SIZE, &DockPanel::onSize, this);
}

DockPanel::~DockPanel()
{
    // Leaving the list first keeps searches made during the teardown from reaching a panel that is
    // half gone.
    std::erase(panelList(), this);
    releaseTree();
}

// The adapter lets go first, then content_ is emptied while the local still holds the tree.
// Whatever runs as the components die therefore finds a panel without content. A second call finds
// nothing left to release.
void DockPanel::releaseTree()
{
    if (adapter_ != nullptr)
        adapter_->setComponent(DockComponentPtr());
    const DockComponentPtr content = std::move(content_);
    content_.reset();
}

const std::vector<DockPanel*>& DockPanel::livePanels()
{
    return panelList();
}

wxWindow* DockPanel::window()
{
    return this;
}

// The inner block matters: the collected tabs are dropped at its closing brace, while the content
// they came from still exists.
void DockPanel::clear()
{
    {
        DockedWindowTabs released;
        if (content_)
            content_->collectWindowInfos(released);
    }
    if (adapter_ != nullptr)
        adapter_->setComponent(DockComponentPtr());
    content_.reset();
    layout();
}

wxRect DockPanel::componentToWindow(const wxRect& rect) const
{
    return rect;
}

wxRect DockPanel::windowToComponent(const wxRect& rect) const
{
    return rect;
}

wxRect DockPanel::toScreen(const wxRect& rect)
{
    wxRect screen = rect;
    screen.SetPosition(window()->ClientToScreen(rect.GetPosition()));
    return screen;
}

// A main panel may be its own mainPanel_; without the second test this call would recurse without
// end.
void DockPanel::notifyLayoutChanged()
{
    if (mainPanel_ != nullptr && mainPanel_ != this)
        mainPanel_->notifyLayoutChanged();
}

void DockPanel::children(std::vector<DockComponent*>& out)
{
    out.clear();
    if (content_)
        out.push_back(content_.get());
}

void DockPanel::serialize(zarn::ArchiveXmlDoc& archive)
{
    serializeBase(archive);
    if (!archive.isReading()) {
        serializeDockComponent(archive, content_, this, this);
        return;
    }
    // A panel is never hidden, dragged or pinned away: whatever a file says,
    // it stays docked and shown.
    if (state() != DockState::Docked) {
        setState(DockState::Docked);
        show(true);
    }
    // The tree is laid out once it is whole.
    const bool enabled = layoutEnabled_;
    // The earlier setting is put back, not simply true: an owner that had already switched layout
    // off keeps it off, and setChild() then only marks the layout as pending. If nothing was read,
    // setChild() receives null and the panel ends empty.
    layoutEnabled_ = false;
    DockComponentPtr read;
    serializeDockComponent(archive, read, this, this);
    layoutEnabled_ = enabled;
    setChild(read);
}

void DockPanel::restoreAfterLoad(zarn::ArchiveXmlDoc& archive)
{
    // The local handle keeps the content alive through the call even if the call makes the panel
    // replace it. The other forwarding methods hold it for the same reason.
    if (const DockComponentPtr content = content_)
        content->restoreAfterLoad(archive);
}

void DockPanel::updateSizeHints() {}

// While layout is off this only records that one is due. The minimum size is touched only when too
// small: with 300x200 set, content needing 250x180 changes nothing. The content's record is copied
// after Layout(), once the sizer has passed the new sizes on.
void DockPanel::layout()
{
    if (!layoutEnabled_ || GetSizer() == nullptr) {
        layoutPending_ = true;
        return;
    }
    const wxSize min = GetSizer()->CalcMin();
    const wxSize current = GetMinSize();
    if (current.x < min.x || current.y < min.y)
        SetMinSize(min);
    Layout();
    copyContentLayout();
    layoutPending_ = false;
    Refresh(true);
}

void DockPanel::copyContentLayout()
{
    if (const DockComponentPtr content = content_)
        dockLayout() = content->dockLayout();
}

// Resizing goes straight to the sizer, so layoutEnabled_ is not consulted here. Skip() lets
// further size handlers run.
void DockPanel::onSize(wxSizeEvent& event)
{
    if (GetAutoLayout())
        Layout();
    event.Skip();
    copyContentLayout();
}

void DockPanel::panelChanged(DockPanel*, DockPanel*) {}

void DockPanel::updateFlags()
{
    if (const DockComponentPtr content = content_)
        content->updateFlags();
}

// The argument may refer to content_ itself or to a handle inside the outgoing tree, so a copy is
// taken before anything changes. The old content's parent is cleared only if it is still this
// panel, since it may already hang under a new parent. Host and parent are set before
// updateFlags(), so the flags are worked out with the component in place. Null is allowed and
// empties the panel.
void DockPanel::setChild(const DockComponentPtr& child)
{
    const DockComponentPtr kept = child;
    // The content that leaves no longer points at the panel.
    if (content_ && content_.get() != kept.get() && content_->parent() == this)
        content_->setParent(nullptr);
    if (adapter_ != nullptr)
        adapter_->setComponent(kept);
    content_ = kept;
    if (kept) {
        kept->setHostPanel(this);
        kept->setParent(this);
        kept->updateFlags();
    }
    layout();
    notifyLayoutChanged();
}

void DockPanel::replaceChild(DockComponent* old, const DockComponentPtr& replacement)
{
    // The old content may be the caller: it lives until this returns.
    const DockComponentPtr keep = content_;
    // With a single content there is nothing to look up, so the argument is not needed.
    static_cast<void>(old);
    setChild(replacement);
}

// Only a drop inside is taken at this level; the rectangle is left as the caller passed it.
bool DockPanel::acceptsDock(DockPosition position, IDragDockSource*, wxRect&)
{
    return position == DockPosition::Inside;
}

bool DockPanel::dock(IDragDockSource* source, DockPosition position)
{
    return mainPanel_ != nullptr && mainPanel_->dockSource(source, this, position);
}

void DockPanel::pruneEmpty()
{
    if (const DockComponentPtr content = content_)
        content->pruneEmpty();
}

void DockPanel::collectWindowInfos(DockedWindowTabs& tabs)
{
    if (const DockComponentPtr content = content_)
        content->collectWindowInfos(tabs);
}

// The panel never reports itself: a miss, an empty panel or an excluded content all give null.
DockComponent* DockPanel::hitTest(int x, int y, const DockComponent* excluded)
{
    if (!content_ || content_.get() == excluded)
        return nullptr;
    return content_->hitTest(x, y, excluded);
}

void DockPanel::show(bool visible)
{
    Show(visible);
    if (const DockComponentPtr content = content_)
        content->showComponent(visible);
}

void DockPanel::activate()
{
    if (const DockComponentPtr content = content_)
        content->activate();
}

bool DockPanel::isEmpty() const
{
    return !content_;
}

DockComponent* DockPanel::findComponentByInfo(const DockedWindowInfo* info)
{
    return content_ ? content_->findComponentByInfo(info) : nullptr;
}

DockComponent* DockPanel::findComponentByWindow(const wxWindow* window)
{
    return content_ ? content_->findComponentByWindow(window) : nullptr;
}

DockComponent* DockPanel::findComponentByTarget(const DockedWindowTarget* target)
{
    return content_ ? content_->findComponentByTarget(target) : nullptr;
}

// If layout is switched off the repaint is skipped too. Otherwise Update() paints at once instead
// of waiting for the next paint event.
void DockPanel::hostLayout()
{
    layout();
    if (layoutPending_)
        return;
    window()->Refresh();
    window()->Update();
}

bool DockPanel::hostDockSource(IDragDockSource* source, DockComponent* target, DockPosition position)
{
    return mainPanel_ != nullptr && mainPanel_->dockSource(source, target, position);
}

// The sash becomes a child of window(), which is virtual, so a derived panel decides where its
// sashes live.
std::unique_ptr<DockSplitterSash> DockPanel::hostMakeSash(IDockSashHandler& handler, bool horizontalBar)
{
    return std::make_unique<DockSashHandle>(new DockSash(window(), handler, DockSplitter::kSashThickness, horizontalBar));
}

DockPoint DockPanel::hostScreenToClient(DockPoint point) const
{
    const wxPoint client = const_cast<DockPanel*>(this)->window()->ScreenToClient(wxPoint(point.x, point.y));
    return DockPoint{client.x, client.y};
}

DockPoint DockPanel::hostClientToScreen(DockPoint point) const
{
    const wxPoint screen = const_cast<DockPanel*>(this)->window()->ClientToScreen(wxPoint(point.x, point.y));
    return DockPoint{screen.x, screen.y};
}

// The main panel can only restrict: if it forbids dragging, this panel's own true does not help.
// The test against this ends the recursion at the main panel. The three methods below follow the
// same pattern.
bool DockPanel::allowsDrag() const
{
    return allowDrag_ && (mainPanel_ == nullptr || mainPanel_ == this || mainPanel_->allowsDrag());
}

bool DockPanel::allowsResize() const
{
    return allowResize_ && (mainPanel_ == nullptr || mainPanel_ == this || mainPanel_->allowsResize());
}

bool DockPanel::allowsClose() const
{
    return allowClose_ && (mainPanel_ == nullptr || mainPanel_ == this || mainPanel_->allowsClose());
}

bool DockPanel::allowsAutoHide() const
{
    return allowAutoHide_ && (mainPanel_ == nullptr || mainPanel_ == this || mainPanel_->allowsAutoHide());
}

DockComponent* findDockComponent(const wxWindow* window)
{
    if (window == nullptr)
        return nullptr;
    for (DockPanel* panel : panelList())
        if (DockComponent* component = panel->findComponentByWindow(window))
            return component;
    return nullptr;
}

// Climbing from the inside out makes the innermost match win, so a control deep within a docked
// window leads to the component around it.
DockComponent* findDockComponentAbove(const wxWindow* window)
{
    for (; window != nullptr; window = window->GetParent())
        if (DockComponent* component = findDockComponent(window))
            return component;
    return nullptr;
}

// Unlike findDockComponentAbove(), the climb does not stop at the first component found: one that
// is not a DockedWindow, such as a DockDocument, fails the cast and the search goes on with the
// next parent. The panel itself is handed to closeWindow(), not the ancestor that matched.
bool closeDockedPanel(AppPanel& panel)
{
    for (wxWindow* window = &panel; window != nullptr; window = window->GetParent()) {
        if (auto* docked = dynamic_cast<DockedWindow*>(findDockComponent(window))) {
            docked->closeWindow(&panel);
            return true;
        }
    }
    return false;
}

// Defined here because it needs the full DockPanel type. Null means the component has no host
// panel, or its host has no main panel.
MainDockPanel* DockComponent::getMainDockPanel() const
{
    DockPanel* panel = getHostPanel();
    return panel != nullptr ? panel->mainPanel() : nullptr;
}

} // namespace vantic::panels
