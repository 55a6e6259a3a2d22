#include "zarn/gui/wx/tabs/TabControl.h"

#include <vector>

#include <wx/sizer.h>
#include <wx/weakref.h>

#include "zarn/gui/wx/core/DestroyLater.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/tabs/PageContainerSizer.h"
#include "zarn/gui/wx/tabs/TabBar.h"

namespace zarn::gui::wx {

namespace {

// Every window a sizer lays out, nested sizers included.
std::vector<wxWindow*> windowsOf(wxSizer* sizer)
{
    std::vector<wxWindow*> windows;
    std::vector<wxSizer*> pending{sizer};
    while (!pending.empty()) {
        wxSizer* current = pending.back();
        pending.pop_back();
        for (wxSizerItem* item : current->GetChildren()) {
            if (wxWindow* window = item->GetWindow())
                windows.push_back(window);
            else if (wxSizer* nested = item->GetSizer())
                pending.push_back(nested);
        }
    }
    return windows;
}

} // namespace

TabControl::TabControl(wxWindow* parent, int flags)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxS("panel")),
      flags_(flags)
{
    SetBackgroundColour(systemColour(SystemColour::ButtonFace));
    bar_ = new TabBar(this);
    pagePanel_ = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER,
                             wxS("panel"));
    pagePanel_->SetBackgroundColour(systemColour(SystemColour::ButtonFace));

    pageSizer_ = new PageContainerSizer;
    auto* pageBox = new wxBoxSizer(wxVERTICAL);
    pageSizerItem_ = pageBox->Add(pageSizer_, 1, wxEXPAND);
    pagePanel_->SetSizer(pageBox);

    auto* box = new wxBoxSizer(wxVERTICAL);
    box->Add(bar_, 0, wxEXPAND);
    box->Add(pagePanel_, 1, wxEXPAND);
    SetSizer(box);

    if ((flags & kPlainBar) != 0) {
        bar_->disableTabDrag();
        bar_->disableNewGroup();
        bar_->disableManageGroups();
        bar_->hideCloseButton();
        bar_->hideGroupButton();
        bar_->hideScrollButtons();
        bar_->hideWindowListButton();
    }
    setPageBorder((flags & kFlat) != 0);

    bar_->currentTabChanged.connect(this, &TabControl::onTabChanged);
    bar_->closeRequested.connect(this, &TabControl::onCloseRequested);
    bar_->tabInserted.connect(this, [this](TabKey key) {
        GuardedPtr<TabControl> self(this);
        tabNotified.emit(key);
        if (self)
            pageNotified.emit(key.asWindow());
    });
    bar_->newGroupRequested.connect(this, [this] { newGroupRequested.emit(); });
    bar_->manageGroupsRequested.connect(this, [this] { manageGroupsRequested.emit(); });
}

TabControl::~TabControl() = default;

bool TabControl::holds(const TabKey& key) const
{
    return &bar_->tabDescription(key) != &TabBar::emptyDescription();
}

void TabControl::addPage(const TabKey& key, const ClientTabInfo& description, int index)
{
    if (key.value == nullptr || holds(key))
        return;
    bar_->insertTab(key, description, index);
    if (!holds(key))
        return;
    if (wxWindow* window = key.asWindow()) {
        if (wxSizer* sizer = window->GetContainingSizer())
            sizer->Detach(window);
        if (window->GetParent() != pagePanel_)
            window->Reparent(pagePanel_);
        pageSizer_->addPage(window);
    } else {
        auto* sizer = static_cast<wxSizer*>(const_cast<void*>(key.value));
        for (wxWindow* window : windowsOf(sizer))
            if (window != pagePanel_ && !pagePanel_->IsDescendant(window))
                window->Reparent(pagePanel_);
        pageSizer_->addSizerPage(sizer);
    }
    if (bar_->currentTabKey().value == nullptr)
        selectPage(key);
}

void TabControl::addPage(wxWindow* window, const ClientTabInfo& description, int index)
{
    addPage(TabKey::window(window), description, index);
}

void TabControl::appendPage(wxWindow* window, const ClientTabInfo& description)
{
    addPage(TabKey::window(window), description, bar_->tabCount());
}

bool TabControl::selectPage(const TabKey& key)
{
    GuardedPtr<TabControl> self(this);
    const bool selected = bar_->selectTab(key);
    if (self)
        Layout();
    return selected;
}

bool TabControl::selectPage(wxWindow* window) { return selectPage(TabKey::window(window)); }

void TabControl::setSelection(int index)
{
    GuardedPtr<TabControl> self(this);
    bar_->setSelection(index);
    if (self)
        Layout();
}

int TabControl::selection() const { return bar_->selection(); }

TabKey TabControl::currentPageKey() const { return bar_->currentTabKey(); }

int TabControl::pageCount() const { return bar_->tabCount(); }

TabKey TabControl::pageKeyAt(int index) const { return bar_->tabKeyAt(index); }

const ClientTabInfo& TabControl::pageDescription(const TabKey& key) const { return bar_->tabDescription(key); }

bool TabControl::isPageHidden(const TabKey& key) const { return bar_->isTabHidden(key); }

void TabControl::setPageHidden(const TabKey& key, bool hidden)
{
    bar_->setTabHidden(key, hidden);
    tabVisibilityChanged.emit();
}

void TabControl::onTabChanged(TabKey key)
{
    wxSizerItem* item = nullptr;
    if (wxWindow* window = key.asWindow())
        item = pageSizer_->GetItem(window);
    else if (key.value != nullptr)
        item = pageSizer_->GetItem(static_cast<wxSizer*>(const_cast<void*>(key.value)));
    pageSizer_->setCurrentItem(item);
    GuardedPtr<TabControl> self(this);
    currentTabChanged.emit(key);
    if (self)
        currentPageChanged.emit(key.asWindow());
}

void TabControl::onCloseRequested(TabKey key)
{
    if (closeRequested.impl()->liveSlotCount() > 0)
        closeRequested.emit(key);
    else if (pageCloseRequested.impl()->liveSlotCount() > 0)
        pageCloseRequested.emit(key.asWindow());
    else if (holds(key) && bar_->tabDescription(key).closable)
        closePage(key);
}

void TabControl::closePage(const TabKey& key)
{
    if (!holds(key))
        return;
    wxWeakRef<wxWindow> page(key.asWindow());
    GuardedPtr<TabControl> self(this);
    // Selects a neighbour, which switches the page shown.
    bar_->removeTab(key);
    if (!self)
        return;
    tabClosed.emit(key);
    if (!self)
        return;
    pageClosed.emit(key.asWindow());
    if (!self)
        return;
    if (key.isWindow) {
        if (wxWindow* window = page.get()) {
            pageSizer_->Detach(window);
            window->Hide();
            // The request may come from inside the page itself.
            destroyLater(window);
        }
    } else if (key.value != nullptr) {
        pageSizer_->Remove(static_cast<wxSizer*>(const_cast<void*>(key.value)));
    }
    pagePanel_->Layout();
}

void TabControl::setStyle(int style)
{
    bar_->setTabStyle(style);
    pageSizerItem_->SetFlag(wxEXPAND | wxALL);
    pageSizerItem_->SetBorder(style);
    pagePanel_->Layout();
}

void TabControl::setPageBorder(bool on)
{
    bar_->setTabStyle(on ? 1 : 0);
    pageSizerItem_->SetFlag(on ? wxEXPAND | wxALL : wxEXPAND);
    pageSizerItem_->SetBorder(on ? 1 : 0);
    pagePanel_->Layout();
}

void TabControl::hideWindowListButton() { bar_->hideWindowListButton(); }
void TabControl::hideScrollButtons() { bar_->hideScrollButtons(); }
void TabControl::hideGroupButton() { bar_->hideGroupButton(); }
void TabControl::hideCloseButton() { bar_->hideCloseButton(); }
void TabControl::disableTabDrag() { bar_->disableTabDrag(); }
void TabControl::disableManageGroups() { bar_->disableManageGroups(); }
void TabControl::disableNewGroup() { bar_->disableNewGroup(); }

} // namespace zarn::gui::wx
