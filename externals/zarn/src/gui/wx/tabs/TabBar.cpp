/*
 * Lays out, paints and drives a strip of tabs with optional group, window list, close and scroll
 * buttons. items_ owns the tabs, while the groups and current_ point into it, so a removal must
 * clear those pointers first. Changes to tabs, groups or scroll position end in layoutTabs, which
 * sets targets through tablayout; ticks of an animation timer then move the tabs there, and
 * updateTimer lets the timer go when nothing moves. Presses go through hitTest to selection,
 * scrolling or a drag session, and a button's click runs when that session ends.
 */
#include "zarn/gui/wx/tabs/TabBar.h"

#include <algorithm>
#include <chrono>

#include <wx/dcclient.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/settings.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/BufferedPaintDC.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/drag/DragEventHandler.h"
#include "zarn/gui/wx/icons/IconSource.h"
#include "zarn/gui/wx/icons/IconSourceFixed.h"
#include "zarn/gui/wx/menu/MenuPopup.h"
#include "zarn/gui/wx/support/SelectGroup.h"

namespace zarn::gui::wx {

namespace {

constexpr const char* kScrollLeftPath = "M 10,12 10,4 6,8 Z";
constexpr const char* kScrollRightPath = "M 6,12 10,8 6,4 Z";
constexpr const char* kWindowListPath = "m 4,6 4,4 4,-4 z";
constexpr const char* kClosePath =
    "M 4.7089844,3.2949219 3.2929688,4.7050781 6.5878906,8 3.2929688,11.291016 4.7089844,12.707031 "
    "8,9.4121094 11.294922,12.707031 12.705078,11.291016 9.4140625,8 12.705078,4.7050781 "
    "11.294922,3.2949219 8,6.5859375 Z";

// The window list marks the current tab with this colour.
const wxColour kCurrentMark(51, 94, 168);

// A steady clock does not jump when the system time is set, so animation steps stay even.
double steadyMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// An empty icon gives an invalid bitmap; callers test IsOk before they reserve room or draw.
wxBitmap iconBitmap(const Icon& icon, const wxWindow* window)
{
    if (icon.isEmpty())
        return wxBitmap();
    return IconSource::bitmapForWindow(*icon.source(), window);
}

wxSize textExtent(const wxWindow* window, const String& text)
{
    wxScreenDC dc;
    dc.SetFont(window->GetFont());
    return dc.GetTextExtent(toWx(text));
}

} // namespace

const Uuid& TabBar::ungroupedId()
{
    static const Uuid id = uuidFromString("00000000-0000-0000-0000-000000000001");
    return id;
}

// Lookups return a reference, so a failed one needs an object that outlives the call.
const ClientTabInfo& TabBar::emptyDescription()
{
    static const ClientTabInfo empty;
    return empty;
}

// The order matters: the style height sets the left margin and the group button's place, and a
// current group must exist before updateMetrics lays anything out. Full repaint on resize is
// needed because the buttons at the right edge move with the width.
TabBar::TabBar(wxWindow* parent) : Panel(parent, wxNO_BORDER | wxFULL_REPAINT_ON_RESIZE)
{
    ungrouped_ = std::make_unique<TabGroup>(translate(u"Ungrouped").str());
    ungrouped_->id = ungroupedId();
    // This group stands for a menu entry. It is not in groups_, and selectGroup recognises it by
    // its id.
    newGroup_ = std::make_unique<TabGroup>(translate(u"New Group...").str());
    clock_ = steadyMs;

    const Rgba text = [] {
        const wxColour c = systemColour(SystemColour::ButtonText);
        return c.IsOk() ? Rgba{c.Red(), c.Green(), c.Blue(), 255} : Rgba{0, 0, 0, 255};
    }();
    auto& windowList = buttons_[Button::WindowList];
    windowList.info.icon = svgIcon(kWindowListPath, text);
    windowList.click = [this] { showWindowList(); };
    auto& close = buttons_[Button::Close];
    close.info.icon = svgIcon(kClosePath, text);
    close.click = [this] { requestClose(); };
    buttons_[Button::ScrollLeft].info.icon = svgIcon(kScrollLeftPath, text);
    buttons_[Button::ScrollRight].info.icon = svgIcon(kScrollRightPath, text);
    auto& group = buttons_[Button::Group];
    group.info.title = translate(u"Group").str();
    group.info.icon = windowList.info.icon;
    group.info.iconAtRight = true;
    group.groupButtonStyle = true;
    group.click = [this] { showGroupMenu(); };
    for (auto& b : buttons_)
        b.isButton = true;

    applyStyleHeight();
    for (Button b : {Button::WindowList, Button::Close, Button::ScrollLeft, Button::ScrollRight}) {
        TabItem& item = buttons_[size_t(b)];
        // Width and target are set together, so the button has its size at once with nothing to
        // animate.
        item.width = item.targetWidth = scaleByDpi(this, 4) + item.info.icon.bitmapSize(this).x;
    }
    // A first value: updateMetrics replaces it with a measured width.
    group.width = group.targetWidth = scaleByDpi(this, 100);
    currentGroup_ = ungrouped_.get();
    maxTabWidth_ = scaleByDpi(this, 190);
    minTabWidth_ = scaleByDpi(this, 10);

    Bind(wxEVT_SIZE, &TabBar::onSize, this);
    Bind(wxEVT_LEFT_DOWN, &TabBar::onMouse, this);
    Bind(wxEVT_LEFT_DCLICK, &TabBar::onMouse, this);
    Bind(wxEVT_RIGHT_DOWN, &TabBar::onMouse, this);
    Bind(wxEVT_MOTION, &TabBar::onMouse, this);
    Bind(wxEVT_LEAVE_WINDOW, &TabBar::onMouse, this);
    updateMetrics();
    // The group is already current; this call sets the group button's title and lays out the row.
    setCurrentGroup(ungrouped_.get());
}

TabBar::~TabBar()
{
    // The timer may tick again before the bar's memory goes.
    timerConnection_.disconnect();
}

void TabBar::applyStyleHeight()
{
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    const int text = dc.GetTextExtent(wxS("Ag")).y;
    // The width is left open and only the height is fixed. At 100 percent scale, text 15 high
    // counts as 16, which gives 16 + 4 + 4 = 24 in style 0 and 22 in the others.
    SetMinSize(wxSize(-1, std::max(text, 16) + scaleByDpi(this, 4) + (tabStyle_ == 0 ? 4 : 2)));
    leftMargin_ = tabStyle_ == 0 ? 2 : 0;
    buttons_[Button::Group].x = leftMargin_;
}

void TabBar::setTabStyle(int style)
{
    tabStyle_ = style;
    applyStyleHeight();
    updateMetrics();
    Refresh();
}

// Like the three methods below, it lays the bar out again at once, so the tabs can take the freed
// space.
void TabBar::hideGroupButton()
{
    showGroupButton_ = false;
    updateMetrics();
}
void TabBar::hideScrollButtons()
{
    showScrollButtons_ = false;
    updateMetrics();
}
void TabBar::hideWindowListButton()
{
    showWindowListButton_ = false;
    updateMetrics();
}
void TabBar::hideCloseButton()
{
    showCloseButton_ = false;
    updateMetrics();
}

bool TabBar::isButtonShown(Button b) const
{
    switch (b) {
    case Button::WindowList:
        return showWindowListButton_;
    case Button::Close:
        return showCloseButton_;
    case Button::Group:
        return showGroupButton_;
    case Button::ScrollLeft:
    case Button::ScrollRight:
        return showScrollButtons_;
    default:
        return false;
    }
}

void TabBar::updateMetrics()
{
    TabItem& group = buttons_[Button::Group];
    // The width comes from a fixed sample text and not from the group's name, so the tabs do not
    // shift when another group is chosen.
    group.width = group.targetWidth = textExtent(this, u"Ungrouped12345").x;
    // Places are handed out from the right edge inwards. With a client width of 400, a margin of 2
    // and buttons 20 wide, close lands at 378, the window list at 358 and the right scroll button
    // at 338.
    int a = GetClientSize().x - leftMargin_;
    if (showCloseButton_) {
        a -= buttons_[Button::Close].width;
        buttons_[Button::Close].x = a;
    }
    if (showWindowListButton_) {
        a -= buttons_[Button::WindowList].width;
        buttons_[Button::WindowList].x = a;
    }
    if (showScrollButtons_) {
        buttons_[Button::ScrollLeft].x = showGroupButton_ ? group.x + group.width : 0;
        buttons_[Button::ScrollRight].x = a - buttons_[Button::ScrollRight].width;
    }
    updateScrollLimit();
    layoutTabs(false);
}

// Reads the button positions that updateMetrics stored, so it is valid after that has run for the
// current size and set of buttons.
tablayout::HitArea TabBar::tabArea() const
{
    tablayout::HitArea area;
    const TabItem& left = buttons_[Button::ScrollLeft];
    const TabItem& group = buttons_[Button::Group];
    if (showScrollButtons_)
        area.left = left.x + left.width;
    else if (showGroupButton_)
        area.left = group.x + group.width;
    else
        area.left = leftMargin_;
    if (showScrollButtons_)
        area.right = buttons_[Button::ScrollRight].x;
    else if (showWindowListButton_)
        area.right = buttons_[Button::WindowList].x;
    else
        area.right = GetClientSize().x;
    return area;
}

String TabBar::tabLabel(const TabItem& item) const
{
    String text = item.info.title;
    if (!item.isButton) {
        // The key transformer goes first and the page transformer works on its result. Buttons
        // keep their plain title.
        if (keyTransformer_ != nullptr)
            text = keyTransformer_->label(item.key(), text);
        if (transformer_ != nullptr && item.page != nullptr)
            text = transformer_->label(item.page, text);
    }
    return text;
}

String TabBar::tabTooltip(const TabItem& item) const
{
    String text = item.info.tooltip;
    if (keyTransformer_ != nullptr)
        text = keyTransformer_->tooltip(item.key(), text);
    if (transformer_ != nullptr && item.page != nullptr)
        text = transformer_->tooltip(item.page, text);
    return text;
}

int TabBar::naturalWidth(const TabItem& item) const
{
    int width = textExtent(this, tabLabel(item)).x;
    const wxBitmap icon = iconBitmap(item.info.icon, this);
    if (icon.IsOk())
        width += icon.GetLogicalWidth() + 2;
    // Padding on both sides plus a border that depends on the style. In style 0 at 100 percent, a
    // label of 60 with an icon of 16 needs 60 + 18 + 8 + 3 = 89.
    width += 2 * scaleByDpi(this, 4) + (tabStyle_ == 0 ? 3 : 2);
    return tablayout::clampWidth(width, minTabWidth_, maxTabWidth_);
}

const std::vector<TabItem*>& TabBar::groupTabs() const
{
    static const std::vector<TabItem*> none;
    return currentGroup_ != nullptr ? currentGroup_->tabs : none;
}

int TabBar::firstVisible() const { return currentGroup_ != nullptr ? currentGroup_->firstVisible : 0; }

// Hidden tabs stay in the list with width 0, so that its indexes match those of groupTabs().
std::vector<int> TabBar::naturalWidths() const
{
    std::vector<int> widths;
    for (const TabItem* tab : groupTabs())
        widths.push_back(tab->hidden ? 0 : naturalWidth(*tab));
    return widths;
}

// Keeps the scroll position in range after a change of width, tabs or position. scrollLeft and
// scrollRight step without a check of their own and rely on this clamp.
void TabBar::updateScrollLimit()
{
    if (currentGroup_ == nullptr)
        return;
    const auto area = tabArea();
    maxFirstVisible_ = tablayout::maxFirstVisible(naturalWidths(), area.right - area.left);
    currentGroup_->firstVisible = tablayout::clampFirstVisible(currentGroup_->firstVisible, maxFirstVisible_);
}

void TabBar::layoutTabs(bool animate)
{
    // With no tabs there is nothing left to move, so the flag is cleared here; otherwise it could
    // keep the timer running.
    if (groupTabs().empty()) {
        layoutAnimating_ = false;
        updateTimer();
        return;
    }
    updateScrollLimit();
    // Only a bar the user has seen moves: the tabs of a bar not drawn yet, or
    // not on the screen, take their places at once, or its first look would
    // show them cut while they grow.
    animate = animate && painted_ && IsShownOnScreen();
    layoutAnimating_ = tablayout::layoutTabs(groupTabs(), naturalWidths(), firstVisible(), tabArea().left, animate);
    updateTimer();
    Refresh();
}

void TabBar::setClock(Clock clock)
{
    clock_ = clock ? std::move(clock) : Clock(steadyMs);
    // The old reading belongs to another clock; a difference between the two would be meaningless
    // as a time step.
    lastTick_ = clock_();
}

// Must be called after a change to anything animating() looks at. It connects or releases the
// timer as needed and does nothing when the state already fits.
void TabBar::updateTimer()
{
    if (!animating()) {
        timerConnection_.disconnect();
        timerConnection_ = SignalConnection();
        timer_ = nullptr;
        return;
    }
    if (timer_)
        return;
    timer_ = AnimTimer::instance();
    timerConnection_ = timer_->tick().connect(this, &TabBar::onAnimationTick);
    // Starting from now keeps the time the bar stood still out of the first step.
    lastTick_ = clock_();
}

void TabBar::onAnimationTick()
{
    const double now = clock_();
    // A clock that goes backwards, as one given to setClock might, counts as no time passed.
    const double dt = std::max(0.0, now - lastTick_);
    lastTick_ = now;
    bool layout = false;
    bool hiddenShrank = false;
    for (TabItem* tab : groupTabs()) {
        const int width = tab->width;
        // The call stands before the flag on purpose: the other way round, || would skip the
        // remaining tabs once one of them was moving. The hover loops below do the same.
        layout = tablayout::advanceLayout(*tab, dt) || layout;
        hiddenShrank = hiddenShrank || (tab->hidden && tab->width != width);
    }
    bool hover = false;
    for (TabItem* tab : groupTabs())
        hover = tablayout::advanceHover(*tab, dt) || hover;
    for (int b = Button::WindowList; b <= Button::ScrollRight; ++b)
        if (isButtonShown(Button(b)))
            hover = tablayout::advanceHover(buttons_[size_t(b)], dt) || hover;
    // Stored before the layout below, which sets layoutAnimating_ itself and must have the last
    // word.
    layoutAnimating_ = layout;
    hoverAnimating_ = hover;
    // A hiding tab's space shrinks each tick; the tabs after it follow, or
    // the row would keep a gap once it is gone.
    if (hiddenShrank)
        layoutTabs(true);
    if (autoScroll_ != 0) {
        autoScrollMs_ += dt;
        if (autoScrollMs_ > tablayout::kAutoScrollMs) {
            // The remainder is kept so that the pace stays even over uneven ticks. After a long
            // stall of three intervals the row scrolls once, two are left over, and the check
            // below drops them instead of racing to catch up.
            autoScrollMs_ -= tablayout::kAutoScrollMs;
            if (autoScroll_ < 0)
                scrollLeft();
            else
                scrollRight();
            if (autoScrollMs_ > tablayout::kAutoScrollMs)
                autoScrollMs_ = 0;
        }
    }
    updateTimer();
    Refresh();
    // Paints at once, so that a busy event queue does not swallow frames.
    Update();
}

void TabBar::scrollLeft()
{
    if (currentGroup_ == nullptr)
        return;
    --currentGroup_->firstVisible;
    updateScrollLimit();
    layoutTabs(true);
}

void TabBar::scrollRight()
{
    if (currentGroup_ == nullptr)
        return;
    ++currentGroup_->firstVisible;
    updateScrollLimit();
    layoutTabs(true);
}

wxRect TabBar::tabRect(const TabItem& item) const
{
    return tablayout::itemRect(item, tabStyle_, GetClientSize().y);
}

// The array is indexed by button value, and a hidden button's slot stays null.
tablayout::Hit TabBar::hitTest(const wxPoint& point) const
{
    std::array<const TabItem*, 6> shown{};
    for (int b = Button::WindowList; b <= Button::ScrollRight; ++b)
        if (isButtonShown(Button(b)))
            shown[size_t(b)] = &buttons_[size_t(b)];
    return tablayout::hitTest(point, groupTabs(), shown, tabArea(), tabStyle_, GetClientSize().y);
}

// Tabs ----------------------------------------------------------------------

void TabBar::resort() { tablayout::reorder(items_, *ungrouped_, groupList_); }

bool TabBar::groupHas(const TabItem* item) const
{
    return currentGroup_ != nullptr && currentGroup_->indexOf(item) >= 0;
}

TabItem* TabBar::findInGroup(const TabKey& key) const
{
    for (TabItem* tab : groupTabs())
        if (tab->key() == key)
            return tab;
    return nullptr;
}

// Searches the tabs of all groups, whereas findInGroup looks at the current group alone.
TabItem* TabBar::findAny(const TabKey& key) const
{
    for (const auto& item : items_)
        if (item->key() == key)
            return item.get();
    return nullptr;
}

// Adds to the current group, and an index out of range appends. The tab is not selected here.
// Signals go out once the tab is in both lists but before its final layout.
void TabBar::insertTab(const TabKey& key, const ClientTabInfo& description, int index)
{
    if (currentGroup_ == nullptr)
        return;
    auto item = std::make_unique<TabItem>();
    item->info = description;
    item->info.key = key;
    item->page = key.asWindow();
    auto& tabs = currentGroup_->tabs;
    if (index < 0 || size_t(index) > tabs.size())
        index = int(tabs.size());
    // A new tab starts where its left neighbour ends, at the minimum width, and grows from there:
    // after a tab at 100 that is 80 wide it starts at 180.
    const int x = index == 0 ? tabArea().left : tabs[size_t(index) - 1]->x + tabs[size_t(index) - 1]->width;
    item->x = item->startX = item->targetX = x;
    item->width = item->startWidth = item->targetWidth = minTabWidth_;
    item->group = currentGroup_;
    // The plain pointer stays valid when items_ grows or is sorted, since just the owning pointers
    // move and not the tabs.
    TabItem* raw = item.get();
    items_.push_back(std::move(item));
    tabs.insert(tabs.begin() + index, raw);
    resort();
    tabInserted.emit(key);
    pageInserted.emit(key.asWindow());
    layoutTabs(true);
}

void TabBar::appendTab(wxWindow* window, const ClientTabInfo& description)
{
    insertTab(TabKey::window(window), description, -1);
}

void TabBar::removeTab(const TabKey& key)
{
    // The index is kept, not the tab. With A, B, C and B selected, removing B leaves index 1,
    // which is now C; if C had been selected and removed, setSelection would fall back to B.
    const int before = selection();
    auto dropFrom = [&key](TabGroup& group) {
        std::erase_if(group.tabs, [&key](const TabItem* t) { return t->key() == key; });
        if (group.current != nullptr && group.current->key() == key)
            group.current = nullptr;
    };
    // groups_ does not contain the ungrouped group, so that one is cleaned in the loop below.
    for (auto& group : groups_)
        dropFrom(*group);
    bool removed = false;
    for (auto it = items_.begin(); it != items_.end();) {
        if ((*it)->key() != key) {
            ++it;
            continue;
        }
        // Every pointer to the tab has to go before erase destroys it.
        std::erase(ungrouped_->tabs, it->get());
        if (ungrouped_->current == it->get())
            ungrouped_->current = nullptr;
        if (current_ == it->get())
            current_ = nullptr;
        it = items_.erase(it);
        removed = true;
    }
    // An unknown key changes no selection and sends no signal.
    if (!removed)
        return;
    resort();
    setSelection(before);
    tabRemoved.emit(key);
    pageRemoved.emit(key.asWindow());
    layoutTabs(true);
}

void TabBar::setSelection(int index)
{
    const auto& tabs = groupTabs();
    // With three tabs, -1 becomes 0 and 7 becomes 2. Without tabs both become -1, and nothing is
    // selected. The sum index + 1 keeps -1 out of the unsigned comparison's way.
    if (index < 0)
        index = tabs.empty() ? -1 : 0;
    if (size_t(index + 1) > tabs.size())
        index = int(tabs.size()) - 1;
    TabItem* chosen = index >= 0 ? tabs[size_t(index)] : nullptr;
    if (chosen != nullptr) {
        chosen->hoverProgress = 0;
        currentGroup_->current = chosen;
    }
    // Choosing the current tab again still updates the group's remembered tab above, but sends no
    // signal.
    if (chosen == current_)
        return;
    current_ = chosen;
    if (chosen != nullptr)
        ensureTabVisible(chosen->key());
    // Listeners get an empty key when no tab is left to select.
    const TabKey key = chosen != nullptr ? chosen->key() : TabKey{};
    currentTabChanged.emit(key);
    currentPageChanged.emit(key.asWindow());
    Refresh();
}

bool TabBar::selectTab(const TabKey& key)
{
    TabItem* tab = findInGroup(key);
    if (tab == nullptr) {
        TabItem* any = findAny(key);
        if (any == nullptr || any->group == nullptr)
            return false;
        // Switching the group first selects the tab that group remembers, so listeners may hear of
        // that one before the tab asked for.
        setCurrentGroup(any->group);
        tab = findInGroup(key);
        if (tab == nullptr)
            return false;
    }
    setSelection(indexOf(tab));
    return true;
}

int TabBar::selection() const { return indexOf(current_); }

int TabBar::indexOf(const TabItem* item) const
{
    return currentGroup_ != nullptr && item != nullptr ? currentGroup_->indexOf(item) : -1;
}

int TabBar::indexOfKey(const TabKey& key) const { return indexOf(findInGroup(key)); }

TabKey TabBar::currentTabKey() const { return current_ != nullptr ? current_->key() : TabKey{}; }

// A master index counts through items_, across all groups. selection(), indexOf() and
// setSelection() count within the current group, so the two kinds must not be mixed.
TabKey TabBar::tabKeyAt(int masterIndex) const
{
    if (masterIndex < 0 || size_t(masterIndex) >= items_.size())
        return {};
    return items_[size_t(masterIndex)]->key();
}

const ClientTabInfo& TabBar::tabDescriptionAt(int masterIndex) const
{
    if (masterIndex < 0 || size_t(masterIndex) >= items_.size())
        return emptyDescription();
    return items_[size_t(masterIndex)]->info;
}

void TabBar::setTabDescriptionAt(int masterIndex, const ClientTabInfo& description)
{
    if (masterIndex < 0 || size_t(masterIndex) >= items_.size())
        return;
    // The fields are copied one by one so that the tab keeps its key, by which it is found.
    ClientTabInfo& info = items_[size_t(masterIndex)]->info;
    info.title = description.title;
    info.tooltip = description.tooltip;
    info.secondText = description.secondText;
    info.icon = description.icon;
    info.iconAtRight = description.iconAtRight;
    layoutTabs(true);
}

const ClientTabInfo& TabBar::tabDescription(const TabKey& key) const
{
    const TabItem* item = findAny(key);
    return item != nullptr ? item->info : emptyDescription();
}

void TabBar::setTabHidden(const TabKey& key, bool hidden)
{
    TabItem* item = findAny(key);
    if (item == nullptr)
        return;
    item->hidden = hidden;
    layoutTabs(true);
}

bool TabBar::isTabHidden(const TabKey& key) const
{
    const TabItem* item = findAny(key);
    // An unknown key counts as hidden.
    return item == nullptr || item->hidden;
}

void TabBar::ensureTabVisible(const TabKey& key)
{
    TabItem* item = findAny(key);
    if (item == nullptr)
        return;
    // Only a tab that lies elsewhere switches the group. setCurrentGroup comes back here through
    // setSelection, and this test ends the circle.
    if (item->group != nullptr && item->group != currentGroup_)
        setCurrentGroup(item->group);
    if (currentGroup_ == nullptr)
        return;
    currentGroup_->firstVisible = tablayout::firstVisibleFor(groupTabs(), naturalWidths(), indexOf(item),
                                                             currentGroup_->firstVisible, tabArea());
    layoutTabs(true);
}

// Groups --------------------------------------------------------------------

TabGroup* TabBar::groupAt(int i) const
{
    // Index 0 is the ungrouped tabs, so index 1 is groups_[0] and the highest valid index equals
    // groups_.size().
    if (i == 0)
        return ungrouped_.get();
    if (i < 0 || size_t(i) > groups_.size())
        return nullptr;
    return groups_[size_t(i) - 1].get();
}

// groupList_ repeats groups_ as plain pointers for the sorting in resort, so the two must be kept
// in step.
TabGroup* TabBar::addGroup(const String& name)
{
    groups_.push_back(std::make_unique<TabGroup>(name));
    groupList_.push_back(groups_.back().get());
    return groups_.back().get();
}

void TabBar::selectGroup(const Uuid& id)
{
    // This entry just asks listeners for a new group and leaves the current one as it is. An id
    // that matches no group is ignored.
    if (id == newGroup_->id) {
        newGroupRequested.emit();
        return;
    }
    if (id == ungrouped_->id) {
        setCurrentGroup(ungrouped_.get());
        return;
    }
    for (auto& group : groups_)
        if (group->id == id) {
            setCurrentGroup(group.get());
            return;
        }
}

void TabBar::setCurrentGroup(TabGroup* group)
{
    if (group == nullptr)
        return;
    currentGroup_ = group;
    buttons_[Button::Group].info.title = group->name;
    // Each group remembers its own selected tab. If it has none, the index is -1 and setSelection
    // picks the first.
    setSelection(group->indexOf(group->current));
    layoutTabs(false);
}

// The menu entry carries an id and looks the group up when clicked, so it holds no pointer that
// could go stale.
void SelectGroup::operator()() const
{
    if (bar != nullptr)
        bar->selectGroup(id);
}

// Buttons and menus ---------------------------------------------------------

void TabBar::requestClose()
{
    if (current_ == nullptr)
        return;
    // The key is copied because a listener may remove the tab while the signal runs.
    const TabKey key = current_->key();
    // Just one of the two signals is sent, and the one with the key goes first. The bar does not
    // remove the tab itself; that is left to the listener.
    if (closeRequested.impl()->liveSlotCount() > 0)
        closeRequested.emit(key);
    else if (pageCloseRequested.impl()->liveSlotCount() > 0)
        pageCloseRequested.emit(key.asWindow());
}

std::unique_ptr<MenuPopup> TabBar::makeWindowList()
{
    auto menu = std::make_unique<MenuPopup>();
    if (showGroupButton_ && currentGroup_ != nullptr)
        menu->setHeading(toWx(currentGroup_->name));
    for (TabItem* tab : groupTabs()) {
        // The handler captures the key and not the tab, which may be gone by the time the entry is
        // chosen.
        const TabKey key = tab->key();
        Icon icon;
        const wxBitmap bitmap = iconBitmap(tab->info.icon, this);
        if (bitmap.IsOk()) {
            // Two pixels around the icon; the current tab's on a half-opaque mark.
            wxImage image = transparentImage(bitmap.GetWidth() + 4, bitmap.GetHeight() + 4);
            const wxRect whole(image.GetSize());
            const bool current = tab == current_;
            if (current)
                fillImageRect(image, whole, wxColour(kCurrentMark.Red(), kCurrentMark.Green(), kCurrentMark.Blue(), 127));
            wxImage iconImage = bitmap.ConvertToImage();
            if (!iconImage.HasAlpha())
                iconImage.InitAlpha();
            for (int y = 0; y < iconImage.GetHeight(); ++y)
                for (int x = 0; x < iconImage.GetWidth(); ++x) {
                    const int a = iconImage.GetAlpha(x, y);
                    const int ba = image.GetAlpha(x + 2, y + 2);
                    // Lays the icon over the mark. An icon alpha of 128 over 127 gives 128 + 127 *
                    // 127 / 255 = 191, and a channel of 200 over 51 becomes 28825 / 191 = 150.
                    // Where both are clear the colour is 0, which avoids a division by zero.
                    const int outA = a + ba * (255 - a) / 255;
                    auto mix = [&](int c, int bc) {
                        return outA == 0 ? 0 : (c * a + bc * ba * (255 - a) / 255) / outA;
                    };
                    image.SetRGB(x + 2, y + 2, mix(iconImage.GetRed(x, y), image.GetRed(x + 2, y + 2)),
                                 mix(iconImage.GetGreen(x, y), image.GetGreen(x + 2, y + 2)),
                                 mix(iconImage.GetBlue(x, y), image.GetBlue(x + 2, y + 2)));
                    image.SetAlpha(x + 2, y + 2, static_cast<unsigned char>(outA));
                }
            if (current)
                outlineImageRect(image, whole, wxColour(kCurrentMark.Red(), kCurrentMark.Green(), kCurrentMark.Blue(), 255));
            icon = Icon(IconSourceFixed::create(wxBitmap(image)));
        }
        menu->appendItem(toWx(tabLabel(*tab)), toWx(tabTooltip(*tab)), icon, [this, key] { selectTab(key); });
    }
    // Submenus appear once there is a group besides the ungrouped one, which is then listed first
    // as index 0.
    if (!groups_.empty()) {
        menu->appendSeparator();
        for (int g = 0; g < groupCount(); ++g) {
            const TabGroup* group = groupAt(g);
            MenuPopup* sub = menu->appendSubMenu(toWx(group->name));
            for (const TabItem* tab : group->tabs) {
                const TabKey key = tab->key();
                sub->appendItem(toWx(tabLabel(*tab)), toWx(tabTooltip(*tab)), tab->info.icon,
                                [this, key] { selectTab(key); });
            }
        }
    }
    return menu;
}

std::unique_ptr<MenuPopup> TabBar::makeGroupMenu()
{
    auto menu = std::make_unique<MenuPopup>();
    bool any = false;
    if (allowNewGroup_) {
        menu->appendItem(toWx(newGroup_->name), SelectGroup{this, newGroup_->id});
        any = true;
    }
    if (allowManageGroups_) {
        menu->appendItem(toWx(translate(u"Manage...").str()), [this] { manageGroupsRequested.emit(); });
        any = true;
    }
    // Without an entry above it, the separator would open the menu.
    if (any)
        menu->appendSeparator();
    for (int g = 0; g < groupCount(); ++g) {
        const TabGroup* group = groupAt(g);
        auto* item = new MenuItem(menu.get(), wxID_ANY, toWx(group->name), {}, wxITEM_CHECK);
        item->setHandler(SelectGroup{this, group->id});
        // Append hands the item over to the menu, which deletes it.
        menu->Append(item);
        item->Check(group == currentGroup_);
    }
    return menu;
}

void TabBar::showWindowList()
{
    if (!showWindowListButton_)
        return;
    auto menu = makeWindowList();
    // PopupMenu returns after the menu has closed, so the menu can be owned by this function.
    PopupMenu(menu.get(), buttons_[Button::WindowList].x, GetClientSize().y);
}

void TabBar::showGroupMenu()
{
    auto menu = makeGroupMenu();
    PopupMenu(menu.get(), buttons_[Button::Group].x, GetClientSize().y);
}

// Pointer -------------------------------------------------------------------

void TabBar::updateHover(const wxPoint& point)
{
    // Refreshes the hover flags, the tooltip and the timer for one pointer position. A point that
    // hits nothing clears them all.
    const auto hit = hitTest(point);
    bool fading = false;
    const auto& tabs = groupTabs();
    for (size_t i = 0; i < tabs.size(); ++i) {
        TabItem& tab = *tabs[i];
        tab.hovered = int(i) == hit.tab;
        if (tab.hovered && &tab == current_)
            tab.hoverProgress = 0;
        // The selected tab shows no hover and its progress is held at 0, so it never reaches its
        // target. Counted as fading, it would keep the timer running as long as the pointer rests
        // on it. Pressed buttons are left out below for the same reason.
        fading = fading || (tab.hoverProgress != tablayout::hoverTarget(tab) && !(tab.hovered && &tab == current_));
    }
    for (int b = Button::WindowList; b <= Button::ScrollRight; ++b) {
        if (!isButtonShown(Button(b)))
            continue;
        TabItem& button = buttons_[size_t(b)];
        button.hovered = b == hit.button;
        if (button.hovered && button.pressed)
            button.hoverProgress = 0;
        fading = fading || (button.hoverProgress != tablayout::hoverTarget(button) && !button.pressed);
    }
    hoverAnimating_ = fading;
    String tip;
    switch (hit.button) {
    case Button::WindowList:
        tip = translate(u"Tabs...").str();
        break;
    case Button::ScrollLeft:
        tip = translate(u"Scroll Left").str();
        break;
    case Button::ScrollRight:
        tip = translate(u"Scroll Right").str();
        break;
    case Button::Close:
        tip = translate(u"Close Selected Tab").str();
        break;
    case Button::None:
        if (hit.tab >= 0)
            tip = tabTooltip(*tabs[size_t(hit.tab)]);
        break;
    default:
        break;
    }
    // An empty text removes the tooltip, or the last one would stay.
    if (tip.empty())
        UnsetToolTip();
    else
        SetToolTip(toWx(tip));
    updateTimer();
}

void TabBar::pointerMoved(const wxPoint& point) { updateHover(point); }

void TabBar::pointerPressed(const wxPoint& point, bool left)
{
    // The hit is taken before the selection changes, as selecting a tab can scroll the row under
    // the pointer.
    const auto hit = hitTest(point);
    if (hit.tab >= 0)
        setSelection(hit.tab);
    autoScroll_ = 0;
    autoScrollMs_ = 0;
    // The first step comes with the press itself; autoScroll_ makes onAnimationTick repeat it
    // while the button is held.
    if (hit.button == Button::ScrollLeft) {
        scrollLeft();
        autoScroll_ = -1;
    } else if (hit.button == Button::ScrollRight) {
        scrollRight();
        autoScroll_ = 1;
    }
    if (left) {
        // At most one button is pressed at a time, and 0 stands for none, so the old one is let go
        // before the new one is marked.
        if (hit.button != pressedButton_) {
            if (pressedButton_ != 0)
                buttons_[size_t(pressedButton_)].pressed = false;
            if (hit.button != 0)
                buttons_[size_t(hit.button)].pressed = true;
            pressedButton_ = hit.button;
            Refresh();
        }
        pressOnTab_ = hit.tab >= 0;
        // Kept in screen coordinates, which the drag callbacks use as well.
        pressPoint_ = ClientToScreen(point);
        // The engine decides when the press becomes a drag; the release of a
        // press that never did reaches dragFinished all the same.
        startDrag(this, wxMOUSE_BTN_LEFT, pressPoint_);
    } else {
        // No release follows a right press: a held scroll stops here.
        autoScroll_ = 0;
    }
    updateHover(point);
}

void TabBar::dragStarted(const wxPoint&)
{
    if (!allowTabDrag_ || current_ == nullptr)
        return;
    dragStartX_ = current_->x;
    // A press on a button or on empty space starts a session too, but must not carry the selected
    // tab along.
    if (pressOnTab_)
        current_->dragging = true;
}

void TabBar::dragMoved(const wxPoint& point)
{
    if (current_ == nullptr || !current_->dragging || currentGroup_ == nullptr)
        return;
    // Works from the starting position and the whole distance moved, so errors do not add up: a
    // press at 300 and a pointer at 340 offer the tab a shift of 40, however many events came
    // between.
    current_->x = tablayout::dragX(dragStartX_, point.x - pressPoint_.x, current_->width, tabArea());
    const int target = tablayout::swapTarget(groupTabs(), *current_);
    const int own = indexOf(current_);
    if (target >= 0 && target != own) {
        // The order changes during the drag, not at the drop. resort then brings the master list
        // in line, and the layout slides the neighbour into its new place.
        std::swap(currentGroup_->tabs[size_t(target)], currentGroup_->tabs[size_t(own)]);
        resort();
        layoutTabs(true);
    }
    Refresh();
}

bool TabBar::drop(bool, const wxPoint&)
{
    // The order is already final, so a drop just lets go of the tab and has the layout bring it to
    // its slot.
    autoScroll_ = 0;
    if (current_ != nullptr)
        current_->dragging = false;
    layoutTabs(true);
    updateTimer();
    return true;
}

void TabBar::dragFinished(bool, const wxPoint& point)
{
    autoScroll_ = 0;
    if (current_ != nullptr)
        current_->dragging = false;
    layoutTabs(true);
    if (pressedButton_ != 0) {
        const TabItem& pressed = buttons_[size_t(pressedButton_)];
        // The handler is copied and the pressed state cleared before the call, since a click may
        // open a menu or close a tab and should find the bar at rest.
        const auto click = pressed.click;
        buttons_[size_t(pressedButton_)].pressed = false;
        // Letting go outside the button cancels the click.
        const bool inside = tabRect(pressed).Contains(ScreenToClient(point));
        pressedButton_ = 0;
        Refresh();
        if (inside && click)
            click();
    }
    updateTimer();
}

void TabBar::onMouse(wxMouseEvent& event)
{
    const wxPoint point = event.GetPosition();
    const wxEventType type = event.GetEventType();
    // The second press of a double click arrives as its own event type; without it, every other
    // quick click on a scroll button would be lost.
    if (type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK || type == wxEVT_RIGHT_DOWN) {
        pointerPressed(point, type != wxEVT_RIGHT_DOWN);
    } else if (type == wxEVT_MOTION) {
        pointerMoved(point);
    } else if (type == wxEVT_LEAVE_WINDOW) {
        // During a drag the pointer may leave the bar, and the hover state is kept. Otherwise the
        // point (-1, 0), left of the client area, clears it.
        if (!DragEventHandler::instance().isDragging(this)) {
            layoutTabs(true);
            updateHover(wxPoint(-1, 0));
        }
    }
    event.Skip();
}

void TabBar::onSize(wxSizeEvent& event)
{
    updateMetrics();
    event.Skip();
}

// Drawing -------------------------------------------------------------------

void TabBar::onEraseBackground(wxEraseEvent& event)
{
    if (GetBackgroundStyle() == wxBG_STYLE_PAINT)
        return;
    if (wxDC* dc = event.GetDC()) {
        dc->SetBackground(wxBrush(GetBackgroundColour()));
        dc->Clear();
        paint(*dc);
    }
    // The first erase paints the bar directly. From then on the toolkit sends no erase events, and
    // the buffered onPaint draws without flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
}

void TabBar::onPaint(wxPaintEvent&)
{
    // From here on layoutTabs is allowed to animate.
    painted_ = true;
    // One buffer for every bar: only one paints at a time. Never freed, so
    // it cannot outlive the toolkit in a static destructor.
    static wxBitmap* const buffer = new wxBitmap;
    BufferedPaintDC dc(*buffer, this);
    paint(dc);
}

void TabBar::paint(wxDC& dc)
{
    dc.SetFont(GetFont());
    // The classic gradient is a light strip: in the dark theme the bar takes
    // the theme's colours instead of drawing light tabs on a dark page.
    if (tabStyle_ == 0 && !isDarkTheme())
        paintClassic(dc);
    else
        paintFlat(dc);
}

void TabBar::paintClassic(wxDC& dc)
{
    const wxSize size = GetClientSize();
    dc.GradientFillLinear(wxRect(size), wxColour(170, 170, 170), wxColour(187, 187, 187), wxNORTH);
    const GradientTabColours colours;
    const auto area = tabArea();
    // On a very narrow bar the right bound can lie left of the left one; the width then stays 0
    // instead of going negative.
    const wxRect clip(area.left, 0, std::max(0, area.right - area.left), size.y);
    auto visible = [&](const TabItem* tab) {
        return tab->width > 0 && tab->x + tab->width > area.left && tab->x < area.right;
    };
    // The order builds the overlap: first the shadows of the other tabs, then those tabs, and last
    // the selected tab with its shadow, so that it lies above its neighbours.
    for (TabItem* tab : groupTabs())
        if (tab != current_ && visible(tab)) {
            wxDCClipper clipper(dc, clip);
            paintTabShadow(dc, *tab, *this, shadows_);
        }
    for (TabItem* tab : groupTabs())
        if (tab != current_ && visible(tab))
            colours.paintTab(dc, *tab, *this, false, clip);
    if (current_ != nullptr && visible(current_)) {
        {
            wxDCClipper clipper(dc, clip);
            paintTabShadow(dc, *current_, *this, shadows_);
        }
        colours.paintTab(dc, *current_, *this, true, clip);
    }
    for (int b = Button::WindowList; b <= Button::ScrollRight; ++b) {
        if (!isButtonShown(Button(b)))
            continue;
        // A scroll button is drawn just when there is something to scroll to on its side.
        if (b == Button::ScrollLeft && firstVisible() <= 0)
            continue;
        if (b == Button::ScrollRight && firstVisible() >= maxFirstVisible_)
            continue;
        colours.paintBarButton(dc, buttons_[size_t(b)], *this);
    }
    dc.SetPen(wxPen(systemColour(SystemColour::ButtonShadow)));
    dc.DrawLine(0, size.y - 1, size.x, size.y - 1);
    dc.SetPen(wxPen(wxColour(170, 170, 170)));
    if (current_ != nullptr && visible(current_)) {
        // The line is broken under the selected tab, which so joins the page below. With a tab
        // area from 20 to 300 and a tab at 280 that is 60 wide, the gap runs from 280 to 300.
        const int left = std::clamp(current_->x, area.left, area.right);
        const int right = std::clamp(current_->x + current_->width, area.left, area.right);
        dc.DrawLine(0, size.y - 2, left, size.y - 2);
        dc.DrawLine(right, size.y - 2, size.x, size.y - 2);
    } else {
        dc.DrawLine(0, size.y - 2, size.x, size.y - 2);
    }
}

void TabBar::paintFlat(wxDC& dc)
{
    const wxSize size = GetClientSize();
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    dc.SetTextForeground(GetForegroundColour());
    const FlatTabColours colours(*this);
    const auto area = tabArea();
    const wxRect clip(area.left, 0, std::max(0, area.right - area.left), size.y);
    for (TabItem* tab : groupTabs())
        if (tab != current_ && tab->width > 0)
            colours.paintTab(dc, *tab, *this, false, clip);
    if (current_ != nullptr && current_->width > 0)
        colours.paintTab(dc, *current_, *this, true, clip);
    // Here the scroll buttons are drawn at the ends of the row as well, unlike in paintClassic.
    for (int b = Button::WindowList; b <= Button::ScrollRight; ++b)
        if (isButtonShown(Button(b)))
            colours.paintBarButton(dc, buttons_[size_t(b)], *this);
    dc.SetPen(wxPen(systemColour(SystemColour::ButtonShadow)));
    dc.DrawLine(0, size.y - 1, size.x, size.y - 1);
}

// Builds three strips as high as the bar, in the order left, right and middle. A height of 0 or
// less gives empty bitmaps.
TabShadowStrips TabBar::makeShadowStrips(int height, int tabHeight)
{
    TabShadowStrips out;
    if (height <= 0)
        return out;
    const int w = TabShadowStrips::kWidth;
    // A bar 24 high with tabs of 20 gives 4, so the shade starts at row 6. Tabs higher than the
    // bar give 0.
    const int top = std::clamp(height - tabHeight, 0, height);
    for (size_t s = 0; s < 3; ++s) {
        wxImage image = transparentImage(w, height);
        unsigned char* alpha = image.GetAlpha();
        for (int c = 0; c < w; ++c) {
            // Darker towards the tab: left strip rises, right strip falls.
            const int step = s == 0 ? c + 1 : s == 1 ? w - c : w;
            // Black at this alpha over nothing leaves alpha * alpha / 255, rounded.
            const int a = std::min(255, step * 14);
            // Adding 128 and folding the high byte back in divides by 255 with rounding, without a
            // division. Step 3 has alpha 42: 42 * 42 + 128 = 1892, and (1892 + 7) >> 8 = 7, where
            // 1764 / 255 is about 6.9.
            const int t = a * a + 128;
            const auto shade = static_cast<unsigned char>((t + (t >> 8)) >> 8);
            // Open above the tab, so the corners stay soft.
            for (int y = std::min(top + 2, height); y < height; ++y)
                alpha[size_t(y) * size_t(w) + size_t(c)] = shade;
        }
        out.strips[s] = wxBitmap(image, 32);
    }
    return out;
}

} // namespace zarn::gui::wx
