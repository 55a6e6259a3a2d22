#pragma once
// The library's own-drawn tab strip: one row of tabs that animate into place,
// fade a hover highlight, reorder by dragging and scroll when they do not
// fit, with group, scroll, window-list and close buttons around them. It
// knows nothing of pages: it tells its owner which tab became current, and
// it never closes a tab itself, it asks.

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "zarn/base/Signal.h"
#include "zarn/gui/wx/core/AnimTimer.h"
#include "zarn/gui/wx/core/Panel.h"
#include "zarn/gui/wx/drag/IDragHandler.h"
#include "zarn/gui/wx/tabs/TabItem.h"
#include "zarn/gui/wx/tabs/TabLayout.h"
#include "zarn/gui/wx/tabs/TabPainters.h"

namespace zarn::gui::wx {

class MenuPopup;

// Rewrites the label and tooltip shown for a page window.
class TabBarTransformer {
public:
    virtual ~TabBarTransformer() = default;
    virtual String label(wxWindow* page, const String& text) = 0;
    virtual String tooltip(wxWindow* page, const String& text) = 0;
};

// The same for any tab, by key; runs before the page transformer.
class TabKeyTransformer {
public:
    virtual ~TabKeyTransformer() = default;
    virtual String label(const TabKey& key, const String& text) = 0;
    virtual String tooltip(const TabKey& key, const String& text) = 0;
};

class TabBar : public Panel, public IDragHandler {
public:
    using Button = tablayout::Button;
    // Milliseconds of a steady clock; tests inject their own.
    using Clock = std::function<double()>;

    explicit TabBar(wxWindow* parent);
    ~TabBar() override;

    // 0 classic, 1 flat.
    void setTabStyle(int style);
    int tabStyle() const noexcept { return tabStyle_; }
    void hideGroupButton();
    void hideScrollButtons();
    void hideWindowListButton();
    void hideCloseButton();
    void disableTabDrag() { allowTabDrag_ = false; }
    void disableNewGroup() { allowNewGroup_ = false; }
    void disableManageGroups() { allowManageGroups_ = false; }
    void updateMetrics();

    void insertTab(const TabKey& key, const ClientTabInfo& description, int index);
    void appendTab(wxWindow* window, const ClientTabInfo& description);
    void removeTab(const TabKey& key);
    bool selectTab(const TabKey& key);
    void setSelection(int index);
    int selection() const;
    int indexOf(const TabItem* item) const;
    int indexOfKey(const TabKey& key) const;
    TabKey currentTabKey() const;
    int tabCount() const noexcept { return int(items_.size()); }
    TabKey tabKeyAt(int masterIndex) const;
    const ClientTabInfo& tabDescriptionAt(int masterIndex) const;
    void setTabDescriptionAt(int masterIndex, const ClientTabInfo& description);
    const ClientTabInfo& tabDescription(const TabKey& key) const;
    void setTabHidden(const TabKey& key, bool hidden);
    bool isTabHidden(const TabKey& key) const;
    void ensureTabVisible(const TabKey& key);
    // The shared description of a tab the bar does not hold.
    static const ClientTabInfo& emptyDescription();

    int groupCount() const noexcept { return int(groups_.size()) + 1; }
    TabGroup* groupAt(int i) const;
    // The bar has no menu entry that makes a group; owners add them here.
    TabGroup* addGroup(const String& name);
    void selectGroup(const Uuid& id);
    void setCurrentGroup(TabGroup* group);
    TabGroup* currentGroup() const noexcept { return currentGroup_; }
    const TabGroup& ungrouped() const noexcept { return *ungrouped_; }
    const TabGroup& newGroupEntry() const noexcept { return *newGroup_; }
    static const Uuid& ungroupedId();

    void setTransformer(TabBarTransformer* transformer) { transformer_ = transformer; }
    void setKeyTransformer(TabKeyTransformer* transformer) { keyTransformer_ = transformer; }

    // Drawing and hit-test helpers the painters and tests use.
    wxRect tabRect(const TabItem& item) const;
    String tabLabel(const TabItem& item) const;
    String tabTooltip(const TabItem& item) const;
    int naturalWidth(const TabItem& item) const;
    tablayout::HitArea tabArea() const;
    tablayout::Hit hitTest(const wxPoint& point) const;
    const TabItem& button(Button b) const { return buttons_[size_t(b)]; }
    bool isButtonShown(Button b) const;
    const std::vector<TabItem*>& groupTabs() const;
    TabItem* currentTab() const noexcept { return current_; }
    int maxFirstVisible() const noexcept { return maxFirstVisible_; }
    int firstVisible() const;
    int minTabWidth() const noexcept { return minTabWidth_; }
    int maxTabWidth() const noexcept { return maxTabWidth_; }
    bool animating() const noexcept { return layoutAnimating_ || hoverAnimating_ || autoScroll_ != 0; }
    bool holdsTimer() const noexcept { return bool(timer_); }
    // True once the bar has been drawn on the screen: only then do its tabs animate.
    bool painted() const noexcept { return painted_; }
    int pressedButton() const noexcept { return pressedButton_; }
    TabShadowStrips& shadowStrips() noexcept { return shadows_; }
    static TabShadowStrips makeShadowStrips(int height, int tabHeight);

    void scrollLeft();
    void scrollRight();
    void requestClose();
    // Both menus are built for the caller (tests look inside) and shown by the bar.
    std::unique_ptr<MenuPopup> makeWindowList();
    std::unique_ptr<MenuPopup> makeGroupMenu();
    void showWindowList();
    void showGroupMenu();

    void setClock(Clock clock);
    // One tick of the animation clock.
    void onAnimationTick();
    // Pointer handling, called by the window's events and by tests.
    void pointerMoved(const wxPoint& point);
    void pointerPressed(const wxPoint& point, bool left);

    // IDragHandler, in screen coordinates. The press starts a drag that
    // waits for the delay and the drag distance; dragFinished runs the
    // action of a button released inside it.
    void dragStarted(const wxPoint& point) override;
    void dragMoved(const wxPoint& point) override;
    bool drop(bool cancelled, const wxPoint& point) override;
    void dragFinished(bool failed, const wxPoint& point) override;

    void onEraseBackground(wxEraseEvent& event) override;
    void onPaint(wxPaintEvent& event) override;
    void paint(wxDC& dc);

    Signal<TabKey> currentTabChanged;
    Signal<wxWindow*> currentPageChanged;
    Signal<TabKey> tabInserted;
    Signal<wxWindow*> pageInserted;
    Signal<TabKey> tabRemoved;
    Signal<wxWindow*> pageRemoved;
    Signal<TabKey> closeRequested;
    Signal<wxWindow*> pageCloseRequested;
    Signal0 newGroupRequested;
    Signal0 manageGroupsRequested;

private:
    void applyStyleHeight();
    std::vector<int> naturalWidths() const;
    void updateScrollLimit();
    void layoutTabs(bool animate);
    void updateTimer();
    void updateHover(const wxPoint& point);
    void resort();
    TabItem* findInGroup(const TabKey& key) const;
    TabItem* findAny(const TabKey& key) const;
    bool groupHas(const TabItem* item) const;
    void paintClassic(wxDC& dc);
    void paintFlat(wxDC& dc);

    void onSize(wxSizeEvent& event);
    void onMouse(wxMouseEvent& event);

    std::vector<std::unique_ptr<TabItem>> items_;
    std::unique_ptr<TabGroup> ungrouped_;
    std::unique_ptr<TabGroup> newGroup_;
    std::vector<std::unique_ptr<TabGroup>> groups_;
    std::vector<TabGroup*> groupList_;
    TabGroup* currentGroup_ = nullptr;
    TabItem* current_ = nullptr;
    std::array<TabItem, 6> buttons_;

    bool allowTabDrag_ = true;
    bool showCloseButton_ = true;
    bool allowNewGroup_ = true;
    bool allowManageGroups_ = true;
    bool showGroupButton_ = true;
    bool showScrollButtons_ = true;
    bool showWindowListButton_ = true;
    int tabStyle_ = 0;
    int maxTabWidth_ = 190;
    int minTabWidth_ = 10;
    int leftMargin_ = 2;
    int maxFirstVisible_ = 0;

    int pressedButton_ = 0;
    bool pressOnTab_ = false;
    int dragStartX_ = 0;
    wxPoint pressPoint_;
    int autoScroll_ = 0;
    double autoScrollMs_ = 0;

    bool layoutAnimating_ = false;
    bool painted_ = false;
    bool hoverAnimating_ = false;
    Clock clock_;
    double lastTick_ = 0;
    RefCountedGuardedPtr<AnimTimer> timer_;
    SignalConnection timerConnection_;

    TabBarTransformer* transformer_ = nullptr;
    TabKeyTransformer* keyTransformer_ = nullptr;
    TabShadowStrips shadows_;
};

} // namespace zarn::gui::wx
