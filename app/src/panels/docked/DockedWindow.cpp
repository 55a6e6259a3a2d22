/*
 * Holds a list of tabs, each with a tool window, and shows the active one in a panel under a
 * caption and above a tab strip. The panel comes late: createPanel() needs a parent, and
 * buildDecorations() then fills it with caption, sizers and strip. Afterwards onActiveTabChanged()
 * swaps the window in the sizer and renews the caption. The panel can go before this object does,
 * so a destroy callback clears the raw pointers and methods check them before use. Methods that
 * may drop this window from its container first take a counted pointer to it.
 */
#include "panels/docked/DockedWindow.h"
#include "panels/docked/DockTabStrip.h"

#include <algorithm>
#include <optional>

#include <wx/app.h>
#include <wx/sizer.h>

#include "panels/AppPanel.h"
#include "panels/docked/DockButton.h"
#include "panels/docked/DockCaption.h"
#include "panels/docking/DockEvents.h"
#include "panels/docking/DockPanel.h"
#include "panels/docking/DockWindowSerialization.h"
#include "panels/docked/DockedWindowPanel.h"
#include "panels/docking/MainDockPanel.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/WindowClassRegistry.h"
#include "zarn/gui/wx/drag/DragEventHandler.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/io/Archive.h"
#include "zarn/value/ArchiveXmlDoc.h"

namespace vantic::panels {

namespace gw = zarn::gui::wx;

namespace {

// A window counts as within itself; a null window is within nothing.
bool within(const wxWindow* window, const wxWindow* ancestor)
{
    for (; window != nullptr; window = window->GetParent())
        if (window == ancestor)
            return true;
    return false;
}

} // namespace

DockedWindow::DockedWindow() = default;

DockedWindow::DockedWindow(const DockedWindowInfoPtr& tab)
{
    addTab(tab);
}

DockedWindow::DockedWindow(wxWindow* window, const zarn::String& title, const gw::Icon& icon, uint32_t attributes)
{
    // Without a window the best size is left at the default.
    const wxSize best = window != nullptr ? window->GetBestSize() : wxDefaultSize;
    addTab(DockedWindowInfoPtr(new DockedWindowInfo(window, title, icon, attributes, best)));
}

DockedWindow::~DockedWindow()
{
    if (panel_ != nullptr) {
        // Must come before Destroy(), which takes the panel's remaining children with it.
        rescueSharedWindows();
        DockedWindowPanel* panel = panel_;
        // The callback writes to members of this object, which is being destroyed, so it is
        // removed first.
        panel->setDestroyCallback({});
        panel_ = nullptr;
        panel->Destroy();
    }
}

void DockedWindow::rescueSharedWindows()
{
    // Registered tool windows are single instances that outlive any docked
    // window: they go to the panel's parent, hidden, instead of dying here.
    wxWindow* home = panel_->GetParent();
    if (home == nullptr)
        return;
    // By the panel's children, not the tabs: a cleared layout has taken the
    // tabs away already.
    const auto& registry = gw::WindowClassRegistry::dockComponents();
    // A copy, because moving a window to another parent changes the panel's own list.
    const wxWindowList children = panel_->GetChildren();
    for (wxWindow* window : children) {
        // Windows of no registered class stay and die with the panel.
        if (window == nullptr || !registry.className(*window))
            continue;
        // Hidden before the move, so that it does not show up in its new parent.
        window->Hide();
        moveToParent(window, home);
    }
}

// Tabs are not components: in the component tree a docked window is a leaf, which is also why
// setChild() and replaceChild() do nothing.
void DockedWindow::children(std::vector<DockComponent*>& out)
{
    out.clear();
}

// Prefers the host panel's window, then the present parent of the active tab's window. Null when
// there is neither, and createPanel() then makes nothing.
wxWindow* DockedWindow::panelParent() const
{
    if (DockPanel* host = getHostPanel())
        return host->window();
    const DockedWindowInfoPtr& active = tabs_.active();
    const wxWindow* window = active ? active->window() : nullptr;
    return window != nullptr ? window->GetParent() : nullptr;
}

void DockedWindow::addTab(const DockedWindowInfoPtr& tab)
{
    if (!tab)
        return;
    // Once there is a panel, a tab's window belongs in it even if the tab is not the active one.
    if (panel_ != nullptr)
        if (wxWindow* window = tab->window())
            moveToParent(window, panel_);
    tabs_.addTab(tab);
    tabs_.updateLayout(dockLayout());
    buildWindows();
}

// Can be called again at no cost: the panel and the decorations are made only where they are
// missing.
void DockedWindow::buildWindows()
{
    const DockedWindowInfoPtr active = tabs_.active();
    wxWindow* window = active ? active->window() : nullptr;
    if (window == nullptr)
        return;
    if (panel_ == nullptr)
        createPanel(panelParent());
    if (panel_ == nullptr)
        return;
    moveToParent(window, panel_);
    if (outerSizer_ == nullptr)
        buildDecorations();
}

void DockedWindow::createPanel(wxWindow* parent)
{
    // A window needs a parent: without a place for it the docked window
    // stays without windows (a layout read on its own).
    if (parent == nullptr || panel_ != nullptr)
        return;
    // The flag outlives the panel, so a second panel does not connect the handler twice.
    if (!focusConnected_)
        if (gw::App* app = gw::App::instance()) {
            app->focusChanged().connect(this, &DockedWindow::onFocusChanged);
            focusConnected_ = true;
        }
    panel_ = new DockedWindowPanel(parent, this);
    // The sizers and the two buttons go with the panel, so the pointers to them are cleared
    // together with it.
    panel_->setDestroyCallback([this] {
        panel_ = nullptr;
        outerSizer_ = nullptr;
        contentSizer_ = nullptr;
        closeButton_ = nullptr;
        pinButton_ = nullptr;
    });
}

// Callers check that outerSizer_ is null first; a second call would stack another caption and
// strip in the same panel.
void DockedWindow::buildDecorations()
{
    const DockedWindowInfoPtr active = tabs_.active();
    wxWindow* window = active ? active->window() : nullptr;
    if (panel_ == nullptr || window == nullptr)
        return;
    auto* caption = new DockCaption(panel_, active->title(), this);
    caption->setIcon(active->icon());
    caption_ = caption;
    closeButton_ =
        caption->addButton(zarn::findThemedResource(u"dock_close.png"), [this] { closeActiveTab(); },
                           zarn::translate(u"Close"));
    pinButton_ = caption->addToggleButton(
        zarn::findThemedResource(u"dock_pinned.png"), zarn::findThemedResource(u"dock_autohide.png"),
        [this](bool toggled) { onPinToggled(toggled); }, zarn::translate(u"Pin / Auto Hide"));
    caption->setExtraButtons(active->captionButtons());
    // The host may not allow auto-hiding, and then the pin button must not show from the start.
    updatePinButton();

    contentSizer_ = new wxBoxSizer(wxVERTICAL);
    contentSizer_->Add(caption, 0, wxEXPAND);
    // Only the active tab's window is in the sizer; onActiveTabChanged() exchanges it later.
    contentSizer_->Add(window, 1, wxEXPAND);
    auto* inner = new wxBoxSizer(wxVERTICAL);
    // The one-pixel margin runs round the caption and the content, while the strip lies outside
    // it.
    inner->Add(contentSizer_, 1, wxEXPAND | wxALL, 1);
    auto* strip = new DockTabStrip(panel_, tabs_, this);
    tabStrip_ = strip;
    inner->Add(strip, 0, wxEXPAND);
    outerSizer_ = new wxBoxSizer(wxVERTICAL);
    outerSizer_->Add(inner, 1, wxEXPAND, 0);
    window->Show();
    panel_->SetSizer(outerSizer_);
    panel_->setInnerSizer(inner);
    updateTabStrip();
    // A setting made or read before the caption existed takes effect here.
    if (!showTitleBar_)
        contentSizer_->Hide(caption);
    if (!showBorder_)
        panel_->setShowBorder(false);
    panel_->updateBackground();
    // Connected last, since the handler works on the caption and sizers built above.
    tabs_.activeChanged().connect(this, &DockedWindow::onActiveTabChanged);
    notifyTab(active);
}

void DockedWindow::onActiveTabChanged(DockedWindowInfo* old, DockedWindowInfo* now)
{
    // Without an old tab there is nothing to swap.
    if (old == nullptr)
        return;
    // No tab is active any more: the panel is hidden but kept.
    if (now == nullptr) {
        show(false);
        return;
    }
    // Keeps the tab alive while the calls below run other code.
    const DockedWindowInfoPtr keep(now);
    wxWindow* newWindow = now->window();
    wxWindow* oldWindow = old->window();
    if (newWindow != nullptr) {
        if (panel_ != nullptr)
            moveToParent(newWindow, panel_);
        newWindow->Show();
    }
    if (contentSizer_ != nullptr && newWindow != nullptr && newWindow != oldWindow) {
        // Searches recursively because the window sits in contentSizer_, two levels below
        // outerSizer_.
        const bool replaced = oldWindow != nullptr && outerSizer_->Replace(oldWindow, newWindow, true);
        // Reached when the old window had left the sizer already, as after collectWindowInfos(). A
        // window that some sizer still holds is not added a second time.
        if (!replaced && newWindow->GetContainingSizer() == nullptr)
            contentSizer_->Add(newWindow, 1, wxEXPAND);
    }
    // Hidden only after the new window has taken its place.
    if (oldWindow != nullptr && oldWindow != newWindow)
        oldWindow->Hide();
    if (DockCaption* caption = caption_.get()) {
        caption->setTitle(now->title());
        caption->setIcon(now->icon());
        caption->setExtraButtons(now->captionButtons());
        caption->Refresh();
    }
    // An auto-hidden window changes tabs without taking the focus.
    if (state() != DockState::AutoHide && newWindow != nullptr)
        newWindow->SetFocus();
    updateTabStrip();
    if (DockPanel* host = getHostPanel())
        host->layout();
    if (panel_ != nullptr)
        panel_->Layout();
    notifyLayoutChanged();
}

void DockedWindow::onFocusChanged(wxWindow*, wxWindow* current)
{
    // A null current window leaves the state as it was, so losing the focus to another program
    // does not count as leaving.
    if (panel_ == nullptr || current == nullptr)
        return;
    const bool inside = within(current, panel_);
    if (inside != isActive_) {
        isActive_ = inside;
        panel_->Refresh();
        // An auto-hide popup that loses the focus is not closed here; the main panel's timer is
        // started for it.
        if (!inside)
            if (MainDockPanel* main = getMainDockPanel(); main != nullptr && main->isAutoHidePopupOf(this))
                main->startAutoHideTimer(100);
    }
    // Runs on each focus change inside the panel, not just on the first one.
    if (isActive_)
        panel_->Raise();
}

// Does nothing for a tab this window does not hold or when the host forbids closing. After a
// removal that leaves no tabs, the window leaves the auto-hide list and its container.
void DockedWindow::closeTab(DockedWindowInfo* info)
{
    DockPanel* host = getHostPanel();
    if (info == nullptr || !tabs_.contains(info) || (host != nullptr && !host->allowsClose()))
        return;
    // removeChild() may drop the last other reference. For the same reason the deferred empty
    // function below holds a copy: the window lives at least until the event loop has run it.
    const DockComponentPtr self(this);
    const DockedWindowInfoPtr tab(info);
    // A tab closed this way is hidden and stays in the list, so the branch for an empty list is
    // not taken.
    if ((tab->attributes() & kDockedWindowNonDestructiveClose) != 0)
        tabs_.hideTab(info);
    else
        tabs_.removeTab(info);
    MainDockPanel* main = getMainDockPanel();
    if (tabs_.tabs().empty()) {
        if (main != nullptr)
            main->removeFromAutoHide(this);
        if (panel_ != nullptr)
            panel_->Hide();
        if (DockComponent* container = parent())
            container->removeChild(this);
        // Destroyed once the click that closed it has been handled.
        if (wxTheApp != nullptr)
            wxTheApp->CallAfter([keep = self] {});
    } else {
        // Tabs remain but none can be seen, so the whole component is hidden.
        if (tabs_.allHidden())
            hideComponent();
        if (main != nullptr) {
            main->closeAutoHidePopup(false);
            main->layout();
        }
    }
    notifyLayoutChanged();
}

void DockedWindow::closeActiveTab()
{
    closeTab(tabs_.active().get());
}

// Accepts any window inside a tab's window, such as a button in it. The loop ends right after
// closeTab(), which may have changed the list it runs over.
void DockedWindow::closeWindow(wxWindow* window)
{
    for (const DockedWindowInfoPtr& tab : tabs_.tabs()) {
        const wxWindow* shown = tab->window();
        if (shown != nullptr && within(window, shown)) {
            closeTab(tab.get());
            return;
        }
    }
}

// toggled means auto-hidden, the opposite of pinned. Without a main panel, or where the host
// forbids auto-hiding, nothing happens.
void DockedWindow::onPinToggled(bool toggled)
{
    DockPanel* host = getHostPanel();
    MainDockPanel* main = getMainDockPanel();
    if (main == nullptr || (host != nullptr && !host->allowsAutoHide()))
        return;
    const DockComponentPtr self(this);
    main->setAutoHide(this, toggled, true);
    main->closeAutoHidePopup(true);
}

void DockedWindow::setPinned(bool pinned)
{
    const bool autoHidden = state() == DockState::AutoHide;
    // Pinning an auto-hidden window calls onPinToggled(false). If the state already fits, nothing
    // is done.
    if (autoHidden == pinned)
        onPinToggled(!pinned);
}

// Negative values stay untouched. With a panel and a shown caption 20 high, a height of 100
// becomes 120 and the width stays; without panel or caption both sides grow by 2.
void DockedWindow::addDecorationSize(int& width, int& height) const
{
    const int grow = panel_ == nullptr ? 2 : 0;
    if (width >= 0)
        width += grow;
    if (height >= 0) {
        height += grow;
        const DockCaption* caption = caption_.get();
        if (caption != nullptr && caption->IsShown() && showTitleBar_)
            height += std::max(caption->GetMinSize().y, 0);
    }
}

void DockedWindow::updateSizeHints()
{
    wxSize min = tabs_.largestMin();
    wxSize max = tabs_.smallestMax();
    wxSize best = tabs_.largestBest();
    // A tab without a minimum counts as 16, before the decoration is added: under a caption 20
    // high the least height is 36.
    if (min.x <= 0)
        min.x = 16;
    if (min.y <= 0)
        min.y = 16;
    addDecorationSize(min.x, min.y);
    addDecorationSize(max.x, max.y);
    addDecorationSize(best.x, best.y);
    setSizeRules(dockLayout(), min, max, best);
}

void DockedWindow::layout()
{
    updateTabStrip();
    if (DockCaption* caption = caption_.get())
        caption->updateActive(wxWindow::FindFocus());
    const DockLayout& own = dockLayout();
    // An auto-hidden window has its own pair of sizes and starts at the origin; the others take
    // position and size from the docking layout.
    wxRect rect = state() == DockState::AutoHide
                      ? wxRect(0, 0, own.horz.autohide, own.vert.autohide)
                      : wxRect(own.horz.position, own.vert.position, own.horz.size, own.vert.size);
    // The rectangle is in the host's component coordinates until here.
    if (DockPanel* host = getHostPanel())
        rect = host->componentToWindow(rect);
    if (panel_ != nullptr) {
        const wxRect before = panel_->GetRect();
        panel_->SetSize(rect.x, rect.y, rect.width, rect.height, wxSIZE_AUTO);
        const wxRect after = panel_->GetRect();
        // A pure move needs no new inner layout; a new size is laid out and painted at once.
        if (after.GetSize() != before.GetSize()) {
            panel_->Layout();
            panel_->Refresh();
            panel_->Update();
        }
        // Reported only when the rectangle really changed, so that repeated layouts stay silent.
        if (after != before)
            notifyLayoutChanged();
        return;
    }
    // Without a panel the active tab's target is moved directly.
    if (const DockedWindowInfoPtr& active = tabs_.active(); active && active->moveTarget(rect))
        notifyLayoutChanged();
}

void DockedWindow::panelChanged(DockPanel*, DockPanel* newPanel)
{
    // When the window leaves a panel without entering another, its own panel keeps its present
    // parent.
    if (newPanel != nullptr && panel_ != nullptr) {
        moveToParent(panel_, newPanel->window());
        updatePinButton();
    }
    if (panel_ != nullptr) {
        panel_->updateBackground();
        panel_->Refresh();
    }
}

void DockedWindow::updateFlags()
{
    updatePinButton();
    updateCloseButton();
    const DockComponentPtr self(this);
    // A copy, as a handler may close tabs while the loop runs; self covers the case where it drops
    // this window.
    const std::vector<DockedWindowInfoPtr> tabs = tabs_.tabs();
    for (const DockedWindowInfoPtr& tab : tabs) {
        DockedWindowFlagsEvent event(this);
        tab->handleFlags(event);
    }
}

void DockedWindow::setChild(const DockComponentPtr&) {}

void DockedWindow::replaceChild(DockComponent*, const DockComponentPtr&) {}

bool DockedWindow::acceptsDock(DockPosition position, IDragDockSource*, wxRect&)
{
    // Insert is not accepted here, though dock() handles it by asking the active tab.
    return panel_ != nullptr && position != DockPosition::Insert;
}

// Inside merges the source's tabs into this window, Insert hands the source to the active tab, and
// any other position is left to the main panel, which docks it next to this window.
bool DockedWindow::dock(IDragDockSource* source, DockPosition position)
{
    if (position == DockPosition::Inside) {
        mergeInside(source);
        return true;
    }
    if (position == DockPosition::Insert) {
        const DockedWindowInfoPtr active = tabs_.active();
        if (!active)
            return false;
        DockInsertEvent event(source);
        active->handleDockInsert(event);
        // An event that comes back skipped counts as not docked.
        return !event.GetSkipped();
    }
    MainDockPanel* main = getMainDockPanel();
    return main != nullptr && main->dockSource(source, this, position);
}

void DockedWindow::mergeInside(IDragDockSource* source)
{
    if (source == nullptr)
        return;
    std::vector<DockComponentPtr> dragged;
    source->collectDragged(dragged, getHostPanel());
    for (const DockComponentPtr& component : dragged) {
        DockedWindow* other = component ? component->asDockedWindow() : nullptr;
        // Components that are not docked windows are passed over, and so is this window dropped on
        // itself.
        if (other == nullptr || other == this)
            continue;
        other->activate();
        // The tab may come from this window's own strip. Unless the strip forgets it, its
        // sourceFinished() would remove the tab just merged back in.
        if (DockTabStrip* strip = tabStrip_.get())
            strip->forgetDragged();
        DockedWindowTabs moved;
        other->collectWindowInfos(moved);
        // The windows change panels while the tabs are still in the temporary list, before tabs_
        // takes them over.
        adoptTabWindows(moved);
        // Read before moveAllTo() hands the tabs on, so that the tab that was active in the
        // dragged window can be activated here.
        const DockedWindowInfoPtr remembered = moved.active();
        moved.moveAllTo(tabs_);
        updateTabStrip();
        layout();
        if (DockPanel* host = getHostPanel())
            host->layout();
        if (remembered)
            activateInfo(remembered.get());
    }
}

void DockedWindow::stateChanged(DockState newState, DockState oldState)
{
    const DockComponentPtr self(this);
    if (pinButton_ != nullptr)
        pinButton_->setToggled(newState == DockState::AutoHide);
    // The host may be another one in the new state, so the panel follows it.
    if (panel_ != nullptr)
        if (DockPanel* host = getHostPanel())
            moveToParent(panel_, host->window());
    // Any state but hidden and auto-hidden has to be visible.
    if (newState != DockState::Hidden && newState != DockState::AutoHide)
        showComponent(true);
    updateTabStrip();
    // The main panel is told only when auto-hiding starts or ends, not when a docked window begins
    // to float, for example.
    if ((newState == DockState::AutoHide) != (oldState == DockState::AutoHide))
        if (MainDockPanel* main = getMainDockPanel())
            main->setAutoHide(this, newState == DockState::AutoHide, false);
    if (newState != oldState)
        notifyLayoutChanged();
}

// Does nothing while there are tabs. Otherwise the panel is destroyed and the window leaves its
// container, with self keeping it alive to the end.
void DockedWindow::pruneEmpty()
{
    if (!tabs_.tabs().empty())
        return;
    const DockComponentPtr self(this);
    if (panel_ != nullptr) {
        DockedWindowPanel* panel = panel_;
        // With the callback removed, the pointers it would have cleared are cleared here by hand.
        panel->setDestroyCallback({});
        panel_ = nullptr;
        outerSizer_ = nullptr;
        contentSizer_ = nullptr;
        closeButton_ = nullptr;
        pinButton_ = nullptr;
        panel->Destroy();
    }
    if (DockComponent* container = parent())
        container->removeChild(this);
}

void DockedWindow::collectWindowInfos(DockedWindowTabs& tabs)
{
    // The active window is the one in the sizer. It is detached, which does not destroy it, so
    // this layout no longer manages a window that moves elsewhere.
    if (panel_ != nullptr)
        if (const DockedWindowInfoPtr& active = tabs_.active())
            if (wxWindow* window = active->window())
                if (wxSizer* holder = window->GetContainingSizer())
                    holder->Detach(window);
    tabs_.moveAllTo(tabs);
}

zarn::String DockedWindow::title() const
{
    const DockedWindowInfoPtr& active = tabs_.active();
    return active ? active->title() : zarn::String();
}

// Without an active tab, out keeps the value it came with.
void DockedWindow::icon(gw::Icon& out) const
{
    if (const DockedWindowInfoPtr& active = tabs_.active())
        out = active->icon();
}

void DockedWindow::show(bool visible)
{
    if (panel_ == nullptr)
        return;
    if (const DockedWindowInfoPtr& active = tabs_.active(); active && active->target())
        active->show(visible);
    panel_->Show(visible);
}

void DockedWindow::activate()
{
    // A copy of the pointer, so the tab lives through its own activation.
    if (const DockedWindowInfoPtr active = tabs_.active())
        active->activate();
}

bool DockedWindow::activateWindow(wxWindow* window)
{
    if (!tabs_.activateWindow(window))
        return false;
    // An auto-hidden window gets the new active tab but is not brought into view here.
    if (state() != DockState::AutoHide)
        showComponent(true);
    return true;
}

bool DockedWindow::activateInfo(DockedWindowInfo* info)
{
    if (!tabs_.activate(info))
        return false;
    if (state() != DockState::AutoHide)
        showComponent(true);
    return true;
}

// The caption shows just the active tab's title, but the strip is repainted for any tab, as a
// tab's width follows its title.
void DockedWindow::setInfoTitle(DockedWindowInfo* info, const zarn::String& title)
{
    if (info == nullptr || info->title() == title)
        return;
    info->setTitle(title);
    if (info == tabs_.active().get())
        if (DockCaption* caption = caption_.get())
            caption->setTitle(title);
    if (DockTabStrip* strip = tabStrip_.get())
        strip->Refresh();
    notifyLayoutChanged();
}

// Needs the exact window of a tab's target; a child of it is not found, unlike in closeWindow().
DockedWindowInfo* DockedWindow::findInfoByWindow(const wxWindow* window)
{
    if (window == nullptr)
        return nullptr;
    for (const DockedWindowInfoPtr& tab : tabs_.tabs())
        if (tab->target() && tab->target()->window() == window)
            return tab.get();
    return nullptr;
}

DockComponent* DockedWindow::findComponentByInfo(const DockedWindowInfo* info)
{
    return info != nullptr && tabs_.contains(info) ? this : nullptr;
}

DockComponent* DockedWindow::findComponentByWindow(const wxWindow* window)
{
    return findInfoByWindow(window) != nullptr ? this : nullptr;
}

DockComponent* DockedWindow::findComponentByTarget(const DockedWindowTarget* target)
{
    if (target == nullptr)
        return nullptr;
    for (const DockedWindowInfoPtr& tab : tabs_.tabs())
        if (tab->target().get() == target)
            return this;
    return nullptr;
}

void DockedWindow::setShowTitleBar(bool on)
{
    // Kept even without a caption: buildDecorations() reads it later.
    showTitleBar_ = on;
    if (DockCaption* caption = caption_.get(); caption != nullptr && contentSizer_ != nullptr) {
        contentSizer_->Show(caption, on);
        layout();
    }
}

void DockedWindow::setShowBorder(bool on)
{
    showBorder_ = on;
    if (panel_ != nullptr)
        panel_->setShowBorder(on);
}

void DockedWindow::raise()
{
    if (panel_ != nullptr)
        panel_->Raise();
}

wxWindow* DockedWindow::getPanel()
{
    return panel_;
}

// With equal titles the first tab in the list wins.
DockedWindowInfo* DockedWindow::findInfoByTitle(const zarn::String& title)
{
    for (const DockedWindowInfoPtr& tab : tabs_.tabs())
        if (tab->title() == title)
            return tab.get();
    return nullptr;
}

void DockedWindow::adoptTabWindows(DockedWindowTabs& tabs)
{
    const std::vector<DockedWindowInfoPtr> list = tabs.tabs();
    for (const DockedWindowInfoPtr& tab : list) {
        if (wxWindow* window = tab->window(); window != nullptr && panel_ != nullptr) {
            moveToParent(window, panel_);
            // Compared with this window's own active tab, so a tab that comes in by a merge and is
            // not active here arrives hidden.
            window->Show(tab == tabs_.active());
        }
        notifyTab(tab);
    }
}

void DockedWindow::notifyTab(const DockedWindowInfoPtr& tab)
{
    if (!tab)
        return;
    NotifyDockedWindowEvent event(this, tab);
    // Without a window the event carries no event object from here.
    if (wxWindow* window = tab->window())
        event.SetEventObject(window);
    tab->handleNotify(event);
}

// A window that is in no host yet has no one to tell.
void DockedWindow::notifyLayoutChanged()
{
    if (DockPanelHost* panel = host())
        panel->hostLayoutChanged();
}

bool DockedWindow::wantsTabStrip() const
{
    // Hidden tabs do not count: three tabs with two of them hidden need no strip.
    return state() != DockState::AutoHide && tabs_.visibleCount() > 1;
}

void DockedWindow::updateTabStrip()
{
    if (DockTabStrip* strip = tabStrip_.get()) {
        strip->Show(wantsTabStrip());
        strip->Refresh();
    }
    // Showing or hiding the strip changes the room for the content, so the panel lays out again.
    if (panel_ != nullptr && outerSizer_ != nullptr)
        panel_->Layout();
}

void DockedWindow::updatePinButton()
{
    DockPanel* host = getHostPanel();
    // Without a host nothing forbids auto-hiding, so the button shows.
    if (pinButton_ != nullptr)
        pinButton_->setVisible(host == nullptr || host->allowsAutoHide());
}

void DockedWindow::updateCloseButton()
{
    DockPanel* host = getHostPanel();
    if (closeButton_ != nullptr)
        closeButton_->setVisible(host == nullptr || host->allowsClose());
}

void DockedWindow::sourceFinished(bool notHandled)
{
    DockPanel* host = getHostPanel();
    if (notHandled) {
        // A drag that came to nothing goes back to the state before it, but only if no one has
        // changed the state in the meantime.
        if (state() == DockState::Dragging) {
            setState(lastState());
            if (host != nullptr)
                host->layout();
        }
        return;
    }
    // The drop was taken: the window is no longer auto-hidden, the pin button shows that, and the
    // panel hidden by startDrag() appears again.
    if (MainDockPanel* main = getMainDockPanel())
        main->removeFromAutoHide(this);
    if (pinButton_ != nullptr)
        pinButton_->setToggled(false);
    if (panel_ != nullptr)
        panel_->Show();
}

// Hands out this window itself, so it moves with all its tabs, whereas the tab strip makes a new
// window for one tab.
void DockedWindow::collectDragged(std::vector<DockComponentPtr>& out, DockPanel*)
{
    out.push_back(DockComponentPtr(this));
}

wxWindow* DockedWindow::startDrag(MainDockPanel& panel)
{
    // The popup is closed before the state changes and the panel is hidden; the host then lays out
    // again without the dragged window.
    panel.closeAutoHidePopup(false);
    setState(DockState::Dragging);
    if (panel_ != nullptr)
        panel_->Hide();
    if (DockPanel* host = getHostPanel())
        host->layout();
    gw::Icon shown;
    icon(shown);
    return panel.makeCaptionDragFrame(title(), shown);
}

void DockedWindow::dragLayout(DockLayout& out)
{
    out = dockLayout();
}

void DockedWindow::beginDrag(int button, const wxPoint& screenPosition)
{
    DockPanel* host = getHostPanel();
    MainDockPanel* main = getMainDockPanel();
    if (main == nullptr || (host != nullptr && !host->allowsDrag()))
        return;
    gw::startDrag(main, button, screenPosition, this);
}

void DockedWindow::restoreAfterLoad(zarn::ArchiveXmlDoc& archive)
{
    if (MainDockPanel* main = getMainDockPanel())
        main->restoreAutoHidden(archive, this);
}

void DockedWindow::serialize(zarn::ArchiveXmlDoc& archive)
{
    const bool reading = archive.isReading();
    zarn::serializeAttribute(archive, L"show_title_bar", showTitleBar_);
    zarn::serializeAttribute(archive, L"show_border", showBorder_);
    serializeBase(archive);
    // The panel has to exist before the tabs are read, so that the scope below can name it as the
    // parent.
    if (reading && panel_ == nullptr)
        createPanel(panelParent());
    {
        // Ends right after the tabs, so that the parent it sets does not reach the code that
        // follows.
        std::optional<ParentWindowScope> scope;
        if (panel_ != nullptr)
            scope.emplace(panel_);
        tabs_.serialize(archive);
    }
    if (!reading)
        return;
    adoptTabWindows(tabs_);
    // Called with the values just read, to apply them to a caption and panel that exist already.
    setShowTitleBar(showTitleBar_);
    setShowBorder(showBorder_);
    updateSizeHints();
    // A window read before it had a place may still lack its decorations.
    if (outerSizer_ == nullptr && !tabs_.tabs().empty())
        buildDecorations();
    if (pinButton_ != nullptr)
        pinButton_->setToggled(state() == DockState::AutoHide);
    const DockLayout& own = dockLayout();
    // Checked after updateSizeHints(), which may have raised the minimum. A stored width of 120
    // with a minimum of 200 becomes 200 while the height stays; a negative minimum sets no limit.
    const bool narrow = own.horz.min >= 0 && own.horz.size < own.horz.min;
    const bool low = own.vert.min >= 0 && own.vert.size < own.vert.min;
    if (narrow || low)
        setRect(own.horz.position, own.vert.position, narrow ? own.horz.min : own.horz.size,
                low ? own.vert.min : own.vert.size, 0);
}

} // namespace vantic::panels
