/*
 * Connects commands with the menus, toolbars and shortcuts that show them. An action holds texts,
 * icons, key and state; a visible change marks it and asks the single handler for a refresh, which
 * is posted as one event and later copies the values into the registered menus and bars. User
 * input travels the other way: the id in an event finds the action, whose signal is then emitted.
 * Containers are held by weak reference, so their windows may go at any time. Nothing here takes a
 * lock, so the code belongs on the GUI thread.
 */
#include "zarn/gui/wx/menu/Action.h"

#include <algorithm>
#include <cmath>

#include <gtk/gtk.h>

#include <wx/app.h>
#include <wx/aui/auibar.h>
#include <wx/aui/framemanager.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

#include "zarn/base/Logger.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/icons/IconSourceBackground.h"
#include "zarn/gui/wx/menu/MenuItem.h"
#include "zarn/gui/wx/menu/MenuPopup.h"

namespace zarn::gui::wx {
namespace {

wxDEFINE_EVENT(EVT_ACTION_REFRESH, wxCommandEvent);

// Items with the id anywhere in the menu's tree, collected first because an
// update takes items out of their menu and puts them back.
void collectItems(wxMenu* menu, int id, std::vector<wxMenuItem*>& out)
{
    // A list of pending menus takes the place of recursion: each menu taken from it adds its
    // submenus, until none is left.
    std::vector<wxMenu*> pending{menu};
    while (!pending.empty()) {
        wxMenu* current = pending.back();
        pending.pop_back();
        for (wxMenuItem* item : current->GetMenuItems()) {
            if (item->GetId() == id)
                out.push_back(item);
            if (wxMenu* sub = item->GetSubMenu())
                pending.push_back(sub);
        }
    }
}

template <class T>
void dropDead(std::vector<wxWeakRef<T>>& refs)
{
    // A weak reference turns null when its object is destroyed, which is how dead entries are
    // recognised.
    std::erase_if(refs, [](const wxWeakRef<T>& ref) { return ref.get() == nullptr; });
}

template <class T>
bool contains(const std::vector<wxWeakRef<T>>& refs, const T* object)
{
    return std::any_of(refs.begin(), refs.end(), [&](const wxWeakRef<T>& ref) { return ref.get() == object; });
}

template <class T>
void removeRefs(std::vector<wxWeakRef<T>>& refs, const void* object)
{
    // The object is compared by address only and is not read, so the pointer may belong to a
    // container that is already gone.
    std::erase_if(refs, [&](const wxWeakRef<T>& ref) {
        return ref.get() == nullptr || static_cast<const void*>(ref.get()) == object;
    });
}

// Menus whose choices go to the handler directly; the windows they propagate
// to afterwards leave those events alone, so a choice runs its action once.
std::vector<wxWeakRef<wxMenu>>& boundMenus()
{
    static std::vector<wxWeakRef<wxMenu>> menus;
    return menus;
}

// Shared by lockWindowUpdate() and unlockWindowUpdate(): the nesting depth, and the window frozen
// by the outermost lock, if it froze one.
int g_lockDepth = 0;
wxWeakRef<wxWindow> g_lockedWindow;

const Icon& shownIcon(const Action& action)
{
    // The checked picture needs all three: a checkable action, the tick, and a checked icon.
    // Otherwise the normal icon is shown.
    if (action.isCheckable() && action.isChecked() && !action.checkedIcon().isEmpty())
        return action.checkedIcon();
    return action.icon();
}

// GTK gives an item with a stock identifier (New, Open, Exit ...) the
// stock's shortcut when its label names none. An action without a key has
// none: its item must neither show nor answer one.
void dropToolkitShortcuts(wxMenuItem& item)
{
    GtkWidget* widget = item.GetMenuItem();
    if (widget == nullptr)
        return;
    struct Installed {
        GtkAccelGroup* group;
        guint key;
        GdkModifierType modifiers;
    };
    // The shortcuts are copied out first, because removing one changes the very set of closures
    // being walked.
    std::vector<Installed> installed;
    GList* closures = gtk_widget_list_accel_closures(widget);
    for (GList* node = closures; node != nullptr; node = node->next) {
        auto* closure = static_cast<GClosure*>(node->data);
        GtkAccelGroup* group = gtk_accel_group_from_accel_closure(closure);
        if (group == nullptr)
            continue;
        const GtkAccelKey* key = gtk_accel_group_find(
            group, [](GtkAccelKey*, GClosure* found, gpointer wanted) -> gboolean { return found == wanted; },
            closure);
        if (key != nullptr)
            installed.push_back({group, key->accel_key, key->accel_mods});
    }
    // Only the list itself is freed; the closures in it are not owned here.
    g_list_free(closures);
    for (const Installed& shortcut : installed)
        gtk_widget_remove_accelerator(widget, shortcut.group, shortcut.key, shortcut.modifiers);
}

} // namespace

ActionEventArgs::ActionEventArgs(Action* action, wxAuiToolBarEvent* toolEvent)
    : action(action), event(toolEvent), toolEvent(toolEvent)
{
}

// --- Action ---

Action::Action(int id, const String& label) : id_(id)
{
    // An id of -1 asks for a fresh one. Only an id reserved here is given back in the destructor;
    // an id passed in stays with the caller.
    if (id_ == -1) {
        id_ = wxWindow::NewControlId();
        ownsId_ = true;
    }
    // Key code 0 means no shortcut, which is what shortcutText() and the refresh test for.
    accelerator_.Set(0, 0, id_);
    if (!label.empty()) {
        label_ = label;
        readShortcutFromLabel();
        defaultAccelerator_ = accelerator_;
    }
    ActionHandler::instance().registerAction(this);
}

Action::~Action()
{
    // The handler must forget the action before the id is given back; otherwise a new owner of
    // that id could still find this action.
    ActionHandler::instance().unregisterAction(this);
    if (ownsId_)
        wxWindow::UnreserveControlId(id_);
}

void Action::readShortcutFromLabel()
{
    const size_t tab = label_.find(u'\t');
    if (tab == String::npos)
        return;
    // "Save\tCtrl+S" is cut at the tab and "Ctrl+S" is parsed. Text that does not parse leaves the
    // accelerator as it was, as does a label without a tab.
    wxAcceleratorEntry entry;
    if (entry.FromString(toWx(label_.substr(tab + 1)))) {
        accelerator_.Set(entry.GetFlags(), entry.GetKeyCode(), id_);
        toolTipCache_.clear();
    }
}

void Action::set(wxWindow* owner, const String& label, const String& statusHelp, const Icon& icon)
{
    owner_ = owner;
    setLabel(label);
    setStatusHelp(statusHelp);
    setIcon(icon);
    // setLabel() does not look at the shortcut part, so it is read here, and the result also
    // becomes the default accelerator.
    readShortcutFromLabel();
    defaultAccelerator_ = accelerator_;
    fullUpdateNeeded();
}

void Action::setLabel(const String& label)
{
    if (label == label_)
        return;
    label_ = label;
    // Both caches derive from the label. An empty string means not computed yet, so clearing them
    // is enough to have them rebuilt on the next request.
    displayLabelCache_.clear();
    toolTipCache_.clear();
    fullUpdateNeeded();
}

void Action::assignText(String& field, const String& text)
{
    if (text == field)
        return;
    field = text;
    fullUpdateNeeded();
}

void Action::setStatusHelp(const String& text)
{
    assignText(statusHelp_, text);
}

void Action::setTitle(const String& text)
{
    assignText(title_, text);
}

void Action::setCustomToolTip(const String& text)
{
    assignText(customToolTip_, text);
}

void Action::setAccelerator(int flags, int keyCode)
{
    accelerator_.Set(flags, keyCode, id_);
    toolTipCache_.clear();
    fullUpdateNeeded();
}

const String& Action::displayLabel() const
{
    if (displayLabelCache_.empty()) {
        // The part from the tab on is cut off; without a tab find() gives npos and the whole label
        // is taken. "&Save\tCtrl+S" shows as "Save", and "Save && &Exit" as "Save & Exit".
        const String shown = label_.substr(0, label_.find(u'\t'));
        // Ampersands are dropped and kept in turn; the characters between
        // them do not reset the turn, so "&A &B" shows as "A &B".
        bool marker = false;
        for (const char16_t c : shown) {
            if (c == u'&' && !marker) {
                marker = true;
                continue;
            }
            if (c == u'&')
                marker = false;
            displayLabelCache_ += c;
        }
    }
    return displayLabelCache_;
}

String Action::shortcutText() const
{
    if (accelerator_.GetKeyCode() == 0)
        return {};
    return fromWx(accelerator_.ToString());
}

const String& Action::toolTipText() const
{
    if (toolTipCache_.empty()) {
        // The display label with the key behind it, as in "Save (Ctrl+S)". An empty label gives an
        // empty text, even when there is a shortcut.
        toolTipCache_ = displayLabel();
        if (!toolTipCache_.empty()) {
            const String shortcut = shortcutText();
            if (!shortcut.empty())
                toolTipCache_ += u" (" + shortcut + u")";
        }
    }
    return toolTipCache_;
}

String Action::shortHelp() const
{
    return customToolTip_.empty() ? toolTipText() : customToolTip_;
}

void Action::setIcon(const Icon& icon)
{
    icon_ = icon;
    disabledIcon_ = icon.disabled();
    toolTipCache_.clear();
    fullUpdateNeeded();
}

void Action::setCheckedIcon(const Icon& icon)
{
    checkedIcon_ = icon;
    fullUpdateNeeded();
}

void Action::setHelpId(const std::string& name)
{
    helpKey_ = name;
    helpId_ = fromUtf8(name);
}

void Action::setEnabled(bool on)
{
    if (on == isEnabled())
        return;
    // Flipping the bit sets the wanted state only because the test above has shown that the two
    // differ.
    flags_ ^= kFlagEnabled;
    stateUpdateNeeded();
}

void Action::setCheckable()
{
    flags_ |= kFlagCheckable;
    fullUpdateNeeded();
}

void Action::setChecked(bool on)
{
    if (on == isChecked())
        return;
    flags_ ^= kFlagChecked;
    fullUpdateNeeded();
    // The signal goes out after the flag has changed, so a slot sees the new state. A slot that
    // sets the same state again returns at the first test and causes no loop.
    ActionEventArgs args(this);
    triggered_.emit(on, args);
}

void Action::setHasDropDown(bool on)
{
    if (on == hasDropDown())
        return;
    flags_ ^= kFlagDropDown;
    fullUpdateNeeded();
}

void Action::trigger(ActionEventArgs& args)
{
    if (isCheckable()) {
        // The tick turns over before the signal, which therefore carries the new state. For an
        // action that is not checkable the flag stays as it is.
        flags_ ^= kFlagChecked;
        fullUpdateNeeded();
    }
    triggered_.emit(isChecked(), args);
}

MenuItem* Action::appendToMenu(wxMenu* menu)
{
    if (auto* popup = dynamic_cast<MenuPopup*>(menu)) {
        // The pop-up runs the item's handler and stops the command there.
        MenuItem* item = popup->appendItem(id_, toWx(label_), toWx(title_), [id = id_] {
            ActionHandler& handler = ActionHandler::instance();
            // The item keeps the id and not a pointer: if the action has been destroyed by the
            // time of the choice, the lookup finds nothing and nothing runs.
            if (Action* action = handler.findAction(id)) {
                ActionEventArgs args(action);
                handler.trigger(args);
            }
        });
        item->setHelpKey(helpKey_);
        ActionHandler::instance().updateMenuItem(*this, *item);
        return item;
    }
    auto* item = new MenuItem(menu, id_, toWx(label_), toWx(title_));
    menu->Append(item);
    item->setHelpKey(helpKey_);
    auto& bound = boundMenus();
    dropDead(bound);
    // One handler serves all items of the menu, since it looks the action up by the event's id. A
    // second binding for a second item would run the action twice.
    if (!contains(bound, menu)) {
        bound.emplace_back(menu);
        menu->Bind(wxEVT_MENU, [](wxCommandEvent& event) {
            ActionHandler& handler = ActionHandler::instance();
            Action* action = handler.findAction(event.GetId());
            if (action == nullptr) {
                // Items that belong to no action are passed on to whoever else handles them.
                event.Skip();
                return;
            }
            ActionEventArgs args(action, &event);
            if (!handler.trigger(args))
                event.Skip();
        });
    }
    ActionHandler::instance().updateMenuItem(*this, *item);
    return item;
}

MenuItem* Action::bindMenu(wxMenu* menu)
{
    // Only a registered menu is reached by later refreshes. Without an owner the item is still
    // added and filled in once, by appendToMenu().
    if (wxWindow* owner = owner_.get())
        ActionHandler::instance().registerMenu(menu, owner);
    return appendToMenu(menu);
}

bool Action::addToAuiToolBar(wxAuiToolBar* bar)
{
    wxWindow* owner = owner_.get();
    if (owner == nullptr)
        return false;
    ActionHandler& handler = ActionHandler::instance();
    handler.registerAuiToolBar(bar, owner);
    bar->AddTool(id_, toWx(toolTipText()), iconBitmapBundle(icon_), toWx(shortHelp()),
                 isCheckable() ? wxITEM_CHECK : wxITEM_NORMAL);
    handler.updateAuiTool(*this, *bar);
    return true;
}

void Action::fullUpdateNeeded()
{
    // A full update covers the state as well, so both flags are set, and fullUpdate() clears both.
    flags_ |= kFlagChanged | kFlagChangedState;
    ActionHandler::instance().requestFullRefresh();
}

void Action::stateUpdateNeeded()
{
    flags_ |= kFlagChangedState;
    ActionHandler::instance().requestStateRefresh();
}

// --- ActionHandler ---

ActionHandler& ActionHandler::instance()
{
    // Lives until the process ends: windows still bound at exit must never
    // reach a destroyed handler.
    static ActionHandler* handler = new ActionHandler;
    return *handler;
}

ActionHandler::ActionHandler()
{
    Bind(EVT_ACTION_REFRESH, &ActionHandler::onRefreshEvent, this);
}

void ActionHandler::registerAction(Action* action)
{
    // The list stays sorted by id because findAction() searches it by halves. The new action goes
    // in front of others with the same id, so of two actions with one id the one registered last
    // is found.
    const auto at = std::lower_bound(actions_.begin(), actions_.end(), action,
                                     [](const Action* a, const Action* b) { return a->id() < b->id(); });
    if (std::find(actions_.begin(), actions_.end(), action) == actions_.end())
        actions_.insert(at, action);
    fullRefreshNeeded_ = true;
}

void ActionHandler::unregisterAction(Action* action)
{
    std::erase(actions_, action);
    // Only marks the work. The next refresh() rebuilds the accelerator tables without this
    // action's key.
    fullRefreshNeeded_ = true;
}

Action* ActionHandler::findAction(int id) const
{
    const auto at =
        std::lower_bound(actions_.begin(), actions_.end(), id, [](const Action* a, int key) { return a->id() < key; });
    return at != actions_.end() && (*at)->id() == id ? *at : nullptr;
}

void ActionHandler::addWindow(wxEvtHandler* window)
{
    // The handlers are bound only on the first call for a window, while every call adds an entry
    // below. A window added twice therefore needs two calls of unbindWindow() before its handlers
    // go.
    if (std::find(windows_.begin(), windows_.end(), window) == windows_.end()) {
        window->Bind(wxEVT_AUITOOLBAR_TOOL_DROPDOWN, &ActionHandler::onToolDropDown, this);
        window->Bind(wxEVT_MENU, &ActionHandler::onCommand, this);
        // A window destroyed while bound is forgotten, so a new window at
        // the same address is bound afresh.
        if (wxWindow* win = dynamic_cast<wxWindow*>(window))
            win->Bind(wxEVT_DESTROY, &ActionHandler::onWindowDestroyed, this);
        refresh();
    }
    windows_.push_back(window);
}

void ActionHandler::unbindWindow(wxEvtHandler* window)
{
    const auto at = std::find(windows_.begin(), windows_.end(), window);
    if (at == windows_.end())
        return;
    windows_.erase(at);
    // Another entry for the same window remains, so its handlers have to stay.
    if (std::find(windows_.begin(), windows_.end(), window) != windows_.end())
        return;
    window->Unbind(wxEVT_AUITOOLBAR_TOOL_DROPDOWN, &ActionHandler::onToolDropDown, this);
    window->Unbind(wxEVT_MENU, &ActionHandler::onCommand, this);
    if (wxWindow* win = dynamic_cast<wxWindow*>(window))
        win->Unbind(wxEVT_DESTROY, &ActionHandler::onWindowDestroyed, this);
    forgetOwner(window);
}

bool ActionHandler::isBound(const wxEvtHandler* window) const
{
    return std::find(windows_.begin(), windows_.end(), window) != windows_.end();
}

void ActionHandler::forgetOwner(wxEvtHandler* window)
{
    const auto owned = containersByOwner_.find(window);
    if (owned == containersByOwner_.end())
        return;
    for (const wxEvtHandler* container : owned->second) {
        // The kind of container is not recorded, so its address is looked for in all three lists;
        // it can match in only one.
        removeRefs(menus_, container);
        removeRefs(toolBars_, container);
        removeRefs(auiToolBars_, container);
    }
    containersByOwner_.erase(owned);
}

void ActionHandler::onWindowDestroyed(wxWindowDestroyEvent& event)
{
    event.Skip();
    // The event also reaches the parents of the window going.
    auto* window = static_cast<wxEvtHandler*>(dynamic_cast<wxWindow*>(event.GetEventObject()));
    if (window == nullptr || std::find(windows_.begin(), windows_.end(), window) == windows_.end())
        return;
    // Drops all entries of the window at once, however often it was added, since no matching
    // unbindWindow() call can be relied on now.
    std::erase(windows_, window);
    forgetOwner(window);
}

template <class T>
bool ActionHandler::registerContainer(std::vector<wxWeakRef<T>>& refs, T* container, wxEvtHandler* owner)
{
    dropDead(refs);
    if (contains(refs, container))
        return false;
    containersByOwner_[owner].push_back(container);
    refs.emplace_back(container);
    fullRefreshNeeded_ = true;
    return true;
}

void ActionHandler::registerMenu(wxMenu* menu, wxEvtHandler* owner)
{
    registerContainer(menus_, menu, owner);
}

void ActionHandler::registerToolBar(wxToolBar* bar, wxEvtHandler* owner)
{
    registerContainer(toolBars_, bar, owner);
}

void ActionHandler::registerAuiToolBar(wxAuiToolBar* bar, wxEvtHandler* owner)
{
    // The bar is bound as a window in its own right, so its tool events reach the handler. This
    // happens once for each registration, and removeWindow() takes it back.
    if (registerContainer(auiToolBars_, bar, owner))
        addWindow(bar);
}

void ActionHandler::removeWindow(wxAuiToolBar* bar)
{
    if (!contains(auiToolBars_, bar))
        return;
    unbindWindow(bar);
    removeRefs(auiToolBars_, bar);
    fullRefreshNeeded_ = true;
}

void ActionHandler::forgetMenu(wxMenu* menu)
{
    // Submenus go first, down to the deepest, so that none of them stays registered after its
    // parent.
    for (wxMenuItem* item : menu->GetMenuItems())
        if (wxMenu* sub = item->GetSubMenu())
            forgetMenu(sub);
    removeRefs(menus_, menu);
    fullRefreshNeeded_ = true;
}

void ActionHandler::postRefresh()
{
    // Without an application wxWidgets drops queued events; marking one as
    // pending then would block every later refresh.
    if (wxTheApp == nullptr)
        return;
    refreshPosted_ = true;
    // The application is remembered with the flag: refreshPosted() counts the event as pending
    // only while that same application is there.
    postedTo_ = wxTheApp;
    QueueEvent(new wxCommandEvent(EVT_ACTION_REFRESH));
}

bool ActionHandler::refreshPosted() const noexcept
{
    // An event posted to an application that has gone since is never delivered.
    return refreshPosted_ && postedTo_ == wxTheApp;
}

void ActionHandler::requestFullRefresh()
{
    fullRefreshNeeded_ = true;
    // While an event is waiting no other is queued, so ten changed labels in a row lead to one
    // refresh.
    if (!refreshPosted())
        postRefresh();
}

void ActionHandler::requestStateRefresh()
{
    if (!refreshPosted())
        postRefresh();
}

void ActionHandler::onRefreshEvent(wxEvent&)
{
    refresh();
}

void ActionHandler::lockWindowUpdate()
{
    // Calls may nest. Only the outermost one freezes the window, and only the matching last unlock
    // thaws it.
    if (g_lockDepth++ != 0)
        return;
    wxWindow* top = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
    // A window frozen by someone else stays theirs to thaw.
    if (top != nullptr && !top->IsFrozen()) {
        top->Freeze();
        g_lockedWindow = top;
    }
}

void ActionHandler::unlockWindowUpdate()
{
    // An unlock without a lock is ignored, so the depth does not fall below 0.
    if (g_lockDepth == 0 || --g_lockDepth != 0)
        return;
    // The weak reference is null when the window has gone meanwhile, or when the lock froze none;
    // there is nothing to thaw then.
    if (wxWindow* top = g_lockedWindow.get())
        top->Thaw();
    g_lockedWindow = nullptr;
}

int ActionHandler::windowLockDepth() noexcept
{
    return g_lockDepth;
}

void ActionHandler::dropDeadReferences()
{
    dropDead(menus_);
    dropDead(toolBars_);
    dropDead(auiToolBars_);
    dropDead(tabledOwners_);
}

void ActionHandler::refresh()
{
    if (fullRefreshNeeded_) {
        ++refreshCount_;
        wxFrame* frame = wxTheApp != nullptr ? dynamic_cast<wxFrame*>(wxTheApp->GetTopWindow()) : nullptr;
        wxMenuBar* menuBar = frame != nullptr ? frame->GetMenuBar() : nullptr;
        // Remembered so that the menu bar is thawed at the end only if it was frozen here.
        const bool frozeMenuBar = menuBar != nullptr && !menuBar->IsFrozen();
        if (frozeMenuBar)
            menuBar->Freeze();
        lockWindowUpdate();
        // Both flags are cleared before the work starts, so a change made during the updates asks
        // for a new refresh and is not lost.
        fullRefreshNeeded_ = false;
        refreshPosted_ = false;
        dropDeadReferences();

        std::vector<std::pair<wxWindow*, std::vector<wxAcceleratorEntry>>> tables;
        // Updates may change the list (an item's slot can make actions), so walk by position.
        for (size_t i = 0; i < actions_.size(); ++i) {
            Action& action = *actions_[i];
            if (action.flags_ & Action::kFlagChanged)
                fullUpdate(action);
            else if (action.flags_ & Action::kFlagChangedState)
                stateUpdate(action);
            wxWindow* owner = action.owner();
            // Keys are gathered from unchanged actions too, because setting a table replaces the
            // owner's old one as a whole.
            if (owner == nullptr || action.accelerator_.GetKeyCode() == 0)
                continue;
            auto at = std::find_if(tables.begin(), tables.end(), [&](const auto& t) { return t.first == owner; });
            if (at == tables.end())
                at = tables.insert(tables.end(), {owner, {}});
            at->second.push_back(action.accelerator_);
        }
        // An owner whose last shortcut went away must lose its old table too,
        // or the removed key would still reach the action.
        for (const auto& ref : tabledOwners_) {
            wxWindow* owner = ref.get();
            if (std::none_of(tables.begin(), tables.end(), [&](const auto& t) { return t.first == owner; }))
                owner->SetAcceleratorTable(wxAcceleratorTable());
        }
        tabledOwners_.clear();
        // The owners that get a table now are recorded, so the next full refresh can tell which of
        // them no longer have any key.
        for (auto& [owner, entries] : tables) {
            owner->SetAcceleratorTable(wxAcceleratorTable(int(entries.size()), entries.data()));
            tabledOwners_.emplace_back(owner);
        }
        // The bars are laid out again once, after all actions have been copied in, and not after
        // every tool.
        for (const auto& bar : toolBars_)
            bar->Realize();
        for (const auto& bar : auiToolBars_)
            bar->Realize();

        unlockWindowUpdate();
        if (frozeMenuBar)
            menuBar->Thaw();
    } else if (refreshPosted_) {
        // Reached when no full refresh is needed but an event is marked as posted; only enabled
        // states and item pictures are then brought up to date.
        stateRefresh();
    }
}

void ActionHandler::stateRefresh()
{
    ++refreshCount_;
    lockWindowUpdate();
    refreshPosted_ = false;
    dropDeadReferences();
    for (size_t i = 0; i < actions_.size(); ++i)
        if (actions_[i]->flags_ & Action::kFlagChangedState)
            stateUpdate(*actions_[i]);
    unlockWindowUpdate();
}

void ActionHandler::refreshIfDirty()
{
    // The refresh event already queued still does a pending full refresh.
    if (refreshPosted_)
        stateRefresh();
}

void ActionHandler::fullUpdate(Action& action)
{
    // Cleared before the containers are touched, so that an update which changes the action again
    // leaves it marked.
    action.flags_ &= ~(Action::kFlagChanged | Action::kFlagChangedState);
    std::vector<wxMenuItem*> items;
    for (const auto& menu : menus_)
        collectItems(menu.get(), action.id(), items);
    for (wxMenuItem* item : items)
        if (auto* own = dynamic_cast<MenuItem*>(item))
            updateMenuItem(action, *own);
    // A bar without a tool for this id is passed over; updateTool() relies on that.
    for (const auto& bar : toolBars_)
        if (bar->FindById(action.id()) != nullptr)
            updateTool(action, *bar);
    for (const auto& bar : auiToolBars_)
        if (bar->FindTool(action.id()) != nullptr)
            updateAuiTool(action, *bar);
}

void ActionHandler::stateUpdate(Action& action)
{
    action.flags_ &= ~Action::kFlagChangedState;
    std::vector<wxMenuItem*> items;
    for (const auto& menu : menus_)
        collectItems(menu.get(), action.id(), items);
    for (wxMenuItem* item : items) {
        // The enabled state is set on plain wxWidgets items too, while the picture exists only on
        // the own item class.
        item->Enable(action.isEnabled());
        if (auto* own = dynamic_cast<MenuItem*>(item))
            own->refreshBitmap();
    }
    for (const auto& bar : toolBars_)
        if (bar->FindById(action.id()) != nullptr)
            bar->EnableTool(action.id(), action.isEnabled());
    for (const auto& bar : auiToolBars_) {
        if (bar->FindTool(action.id()) == nullptr)
            continue;
        bar->EnableTool(action.id(), action.isEnabled());
        bar->Refresh();
    }
}

void ActionHandler::updateMenuItem(Action& action, MenuItem& item)
{
    // Out of the menu and back, so that a change of kind takes effect; the
    // texts change while it is out, so the toolkit is never asked to drop a
    // shortcut that was dropped already.
    wxMenu* menu = item.GetMenu();
    size_t position = 0;
    if (menu != nullptr) {
        // Counts the items in front, so that the item returns to its old place: the third item
        // gives position 2. This has to come before the removal.
        const wxMenuItemList& list = menu->GetMenuItems();
        for (auto node = list.GetFirst(); node != nullptr && node->GetData() != &item; node = node->GetNext())
            ++position;
        menu->Remove(&item);
    }
    item.SetItemLabel(toWx(action.label()));
    wxAcceleratorEntry accelerator = action.accelerator();
    // A null accelerator takes an earlier shortcut away from the item.
    item.SetAccel(accelerator.GetKeyCode() != 0 ? &accelerator : nullptr);
    item.setKind(wxITEM_NORMAL);
    item.SetHelp(toWx(action.statusHelp()));
    if (action.isCheckable()) {
        item.setKind(wxITEM_CHECK);
        // A checkable item uses its own checked icon if it has one. With only a normal icon, the
        // ticked picture is that icon on a background in the highlight colour; with neither, the
        // ticked picture stays empty.
        if (!action.checkedIcon().isEmpty())
            item.setIcons(action.icon(), action.checkedIcon());
        else if (!action.icon().isEmpty())
            item.setIcons(action.icon(), Icon(std::make_shared<IconSourceBackground>(
                                             action.icon().source(), SmartColour(SystemColour::Highlight),
                                             SmartColour(SystemColour::Highlight), 0)));
        else
            item.setIcons(action.icon(), Icon());
    } else {
        item.setIcons(action.icon(), item.checkedIcon());
    }
    // GTK makes an item that can show a picture only when the item has one
    // as it goes in; the pictures are drawn when a menu first shows them.
    item.refreshBitmap();
    if (menu != nullptr)
        menu->Insert(position, &item);
    // Has to follow the insertion, since the toolkit's own shortcut arrives with the widget made
    // there.
    if (accelerator.GetKeyCode() == 0)
        dropToolkitShortcuts(item);
    item.Enable(true);
    item.Enable(action.isEnabled());
    // The item GTK made anew is unticked while wxWidgets still remembers the
    // old tick, and a tick it remembers is not given again.
    if (item.IsCheckable()) {
        // Set to the opposite first, so that the second call is a real change and reaches the new
        // widget.
        item.Check(!action.isChecked());
        item.Check(action.isChecked());
    }
    item.refreshBitmap();
}

void ActionHandler::updateTool(Action& action, wxToolBar& bar)
{
    const int id = action.id();
    // The result is used without a test: the caller must have made sure that the bar holds a tool
    // with this id.
    wxToolBarToolBase* tool = bar.FindById(id);
    tool->SetLabel(toWx(action.toolTipText()));
    bar.SetToolShortHelp(id, toWx(action.shortHelp()));
    bar.SetToolLongHelp(id, toWx(action.statusHelp()));
    tool->SetToggle(action.isCheckable());
    if (action.isCheckable())
        bar.ToggleTool(id, action.isChecked());
    const Icon& icon = shownIcon(action);
    if (!icon.isEmpty()) {
        const wxBitmap normal = IconSource::bitmapForWindow(*icon.source(), &bar);
        // With an empty icon or a bitmap that is not valid, the tool keeps the pictures it had.
        if (normal.IsOk()) {
            bar.SetToolNormalBitmap(id, normal);
            bar.SetToolDisabledBitmap(id, disabledToolBitmap(normal));
        }
    }
    bar.EnableTool(id, action.isEnabled());
}

void ActionHandler::updateAuiTool(Action& action, wxAuiToolBar& bar)
{
    wxAuiToolBarItem* tool = bar.FindTool(action.id());
    if (tool == nullptr)
        return;
    tool->SetLabel(toWx(action.toolTipText()));
    tool->SetShortHelp(toWx(action.shortHelp()));
    tool->SetLongHelp(toWx(action.statusHelp()));
    if (action.isCheckable())
        tool->SetKind(wxITEM_CHECK);
    if (action.hasDropDown() && tool->GetKind() != wxITEM_NORMAL)
        logging::warning("ActionHandler::updateAuiTool: Only normal tools can have drop downs (", action.id(), ")");
    else
        tool->SetHasDropDown(action.hasDropDown());
    // Only the checked and disabled bits are worked out afresh; other bits of the tool's state
    // pass through unchanged.
    int state = tool->GetState() & ~(wxAUI_BUTTON_STATE_CHECKED | wxAUI_BUTTON_STATE_DISABLED);
    if (action.isCheckable() && action.isChecked())
        state |= wxAUI_BUTTON_STATE_CHECKED;
    if (!action.isEnabled())
        state |= wxAUI_BUTTON_STATE_DISABLED;
    tool->SetState(state);
    tool->SetBitmap(iconBitmapBundle(shownIcon(action)));
    tool->SetDisabledBitmap(iconBitmapBundle(action.disabledIcon()));
}

bool ActionHandler::trigger(ActionEventArgs& args)
{
    if (args.action != nullptr) {
        lastTriggeredId = args.action->id();
        // Set before the slots run, so a slot can set it back to false. The callers that hold an
        // event then skip it, and it travels on to other handlers.
        args.handled = true;
        args.action->trigger(args);
    }
    lastHandled = args.handled;
    return args.handled;
}

void ActionHandler::onCommand(wxCommandEvent& event)
{
    // A menu bound by appendToMenu has run the action already.
    if (auto* menu = dynamic_cast<wxMenu*>(event.GetEventObject()); menu != nullptr && contains(boundMenus(), menu)) {
        event.Skip();
        return;
    }
    Action* action = findAction(event.GetId());
    if (action == nullptr) {
        event.Skip();
        return;
    }
    // The drop-down event of the tool has run it.
    if (action->hasDropDown())
        return;
    ActionEventArgs args(action, &event);
    if (!trigger(args))
        event.Skip();
}

void ActionHandler::onToolDropDown(wxAuiToolBarEvent& event)
{
    Action* action = findAction(event.GetId());
    // wxWidgets sends the drop-down event for every tool pressed; only tools
    // with a drop-down run here, the others when their command arrives.
    if (action == nullptr || !action->hasDropDown()) {
        event.Skip();
        return;
    }
    ActionEventArgs args(action, &event);
    // A press on the arrow has a reason of its own; a press on the button part gives 0, so slots
    // can tell the two apart.
    args.reason = event.IsDropDownClicked() ? ActionEventArgs::kReasonDropDownArrow : 0;
    if (!trigger(args))
        event.Skip();
}

// --- disabled tool bitmaps ---

void greyscaleBgra(uint8_t* pixels, int width, int height, int stride)
{
    // A stride shorter than a row of four-byte pixels would make the rows overlap, so such a call
    // changes nothing.
    if (pixels == nullptr || width <= 0 || height <= 0 || stride < width * 4)
        return;
    for (int y = 0; y < height; ++y) {
        uint8_t* p = pixels + std::ptrdiff_t(y) * stride;
        for (int x = 0; x < width; ++x, p += 4) {
            const double a = p[3];
            double blue = p[0], green = p[1], red = p[2];
            // The colours are divided by alpha, weighed, and multiplied by alpha again.
            // Premultiplied red 128 at alpha 128 becomes 255, and 0.299 * 255 * 128 / 255 gives
            // 38. At alpha 0 the division is left out and the product is 0.
            if (a != 0) {
                blue *= 255.0 / a;
                green *= 255.0 / a;
                red *= 255.0 / a;
            }
            const double grey = (0.299 * red + 0.587 * green + 0.114 * blue) * a / 255.0;
            // Premultiplied input keeps grey within a; clamp against rounding.
            const auto value = static_cast<uint8_t>(std::clamp(std::lround(grey), 0L, 255L));
            p[0] = p[1] = p[2] = value;
        }
    }
}

void halveBgra(uint8_t* pixels, int width, int height, int stride)
{
    if (pixels == nullptr || width <= 0 || height <= 0 || stride < width * 4)
        return;
    for (int y = 0; y < height; ++y) {
        uint8_t* p = pixels + std::ptrdiff_t(y) * stride;
        // All four channels are halved, alpha included, so the pixels stay premultiplied: 255
        // becomes (255 * 127 + 1) >> 8 = 126. Padding at the end of a row is not touched.
        for (int i = 0; i < width * 4; ++i)
            p[i] = static_cast<uint8_t>((p[i] * 127 + 1) >> 8);
    }
}

wxBitmap disabledToolBitmap(const wxBitmap& bitmap)
{
    if (!bitmap.IsOk())
        return bitmap;
    wxImage image = bitmap.ConvertToImage();
    wxImage mask;
    // The mask is set aside and taken off the image, so that alpha is not derived from it; it is
    // applied by hand in the last loop.
    if (bitmap.GetMask() != nullptr) {
        mask = bitmap.GetMask()->GetBitmap().ConvertToImage();
        image.SetMask(false);
    }
    if (!image.HasAlpha())
        image.InitAlpha();
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    unsigned char* rgb = image.GetData();
    unsigned char* alpha = image.GetAlpha();
    // wxImage keeps straight alpha; the grey steps work on premultiplied pixels.
    std::vector<uint8_t> bgra(std::size_t(width) * std::size_t(height) * 4);
    for (std::size_t i = 0; i < std::size_t(width) * std::size_t(height); ++i) {
        const int a = alpha[i];
        // Turns RGB into BGRA order, red going to index 2 and blue to 0, and premultiplies with
        // rounding: 200 at alpha 128 gives (25600 + 127) / 255 = 100.
        for (int c = 0; c < 3; ++c)
            bgra[4 * i + 2 - c] = static_cast<uint8_t>((rgb[3 * i + c] * a + 127) / 255);
        bgra[4 * i + 3] = static_cast<uint8_t>(a);
    }
    greyscaleBgra(bgra.data(), width, height, width * 4);
    halveBgra(bgra.data(), width, height, width * 4);
    for (std::size_t i = 0; i < std::size_t(width) * std::size_t(height); ++i) {
        int fadedAlpha = bgra[4 * i + 3];
        // Back to straight alpha. Opaque red 255 has become grey 76 and then 37 at alpha 126, so
        // the stored colour is 37 * 255 / 126, rounded to 75. Alpha 0 gives colour 0 and avoids a
        // division by zero.
        int colour = fadedAlpha != 0 ? std::min(255, int(std::lround(bgra[4 * i] * 255.0 / fadedAlpha))) : 0;
        // Black in the mask means transparent, whatever alpha the pixel had.
        if (mask.IsOk() && mask.GetRed(int(i % width), int(i / width)) == 0) {
            colour = 0;
            fadedAlpha = 0;
        }
        rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = static_cast<unsigned char>(colour);
        alpha[i] = static_cast<unsigned char>(fadedAlpha);
    }
    return wxBitmap(image, 32);
}

} // namespace zarn::gui::wx
