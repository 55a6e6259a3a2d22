#pragma once
// A tab bar over a page panel: the page shown is always the one of the
// selected tab. A page is a window or a sizer of windows.

#include <wx/panel.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"
#include "zarn/gui/wx/tabs/TabItem.h"

class wxSizerItem;

namespace zarn::gui::wx {

class PageContainerSizer;
class TabBar;

class TabControl : public wxPanel, public GuardedObject {
public:
    // No dragging, group, close, scroll or window-list buttons.
    static constexpr int kPlainBar = 2;
    // Flat tabs and a one-pixel frame around the pages.
    static constexpr int kFlat = 4;

    explicit TabControl(wxWindow* parent, int flags = 0);
    ~TabControl() override;

    // A window key's window, or a sizer key's sizer, moves into the page panel.
    void addPage(const TabKey& key, const ClientTabInfo& description, int index);
    void addPage(wxWindow* window, const ClientTabInfo& description, int index);
    void appendPage(wxWindow* window, const ClientTabInfo& description);
    bool selectPage(const TabKey& key);
    bool selectPage(wxWindow* window);
    void setSelection(int index);
    int selection() const;
    TabKey currentPageKey() const;
    int pageCount() const;
    TabKey pageKeyAt(int index) const;
    const ClientTabInfo& pageDescription(const TabKey& key) const;
    bool isPageHidden(const TabKey& key) const;
    void setPageHidden(const TabKey& key, bool hidden);
    // Removes the tab and destroys its page; a listener of the closed signals
    // may destroy the control.
    void closePage(const TabKey& key);
    // 0 classic, 1 flat; also the page frame's width in pixels.
    void setStyle(int style);
    // Flat tabs and a one-pixel frame around the pages, or classic tabs and
    // none; the constructor sets it from kFlat.
    void setPageBorder(bool on);

    void hideWindowListButton();
    void hideScrollButtons();
    void hideGroupButton();
    void hideCloseButton();
    void disableTabDrag();
    void disableManageGroups();
    void disableNewGroup();

    TabBar* tabBar() const noexcept { return bar_; }
    wxPanel* pagePanel() const noexcept { return pagePanel_; }
    PageContainerSizer* pageSizer() const noexcept { return pageSizer_; }
    int flags() const noexcept { return flags_; }

    Signal<TabKey> currentTabChanged;
    Signal<wxWindow*> currentPageChanged;
    Signal<TabKey> tabClosed;
    Signal<wxWindow*> pageClosed;
    Signal<TabKey> closeRequested;
    Signal<wxWindow*> pageCloseRequested;
    // The bar's tab insertions, passed on.
    Signal<TabKey> tabNotified;
    Signal<wxWindow*> pageNotified;
    Signal0 newGroupRequested;
    Signal0 manageGroupsRequested;
    Signal0 tabVisibilityChanged;

private:
    bool holds(const TabKey& key) const;
    void onTabChanged(TabKey key);
    void onCloseRequested(TabKey key);

    TabBar* bar_ = nullptr;
    wxPanel* pagePanel_ = nullptr;
    PageContainerSizer* pageSizer_ = nullptr;
    wxSizerItem* pageSizerItem_ = nullptr;
    int flags_ = 0;
};

} // namespace zarn::gui::wx
