#pragma once
// zarn::gui::wx::Action: one user command that menus, tool bars and
// accelerators show at once. Its label may end in a tab and the keyboard
// shortcut ("&Save\tCtrl+S"). Changes only mark the action and post one
// deferred refresh to the ActionHandler, so a burst of changes costs one pass.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <wx/accel.h>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/event.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/icons/Icon.h"

class wxAuiToolBar;
class wxAuiToolBarEvent;
class wxMenu;
class wxMenuItem;
class wxToolBar;

namespace zarn::gui::wx {

class Action;
class MenuItem;

struct ActionEventArgs {
    // reason: the drop-down arrow of a tool was clicked.
    static constexpr int kReasonDropDownArrow = 2;

    explicit ActionEventArgs(Action* action) : action(action) {}
    ActionEventArgs(Action* action, wxCommandEvent* event) : action(action), event(event) {}
    // The tool event is also the command event.
    ActionEventArgs(Action* action, wxAuiToolBarEvent* toolEvent);

    bool handled = false;
    Action* action = nullptr;
    wxCommandEvent* event = nullptr;
    wxAuiToolBarEvent* toolEvent = nullptr;
    int reason = 0;
};

class Action {
public:
    static constexpr uint32_t kFlagEnabled = 0x1;
    static constexpr uint32_t kFlagChecked = 0x2;
    static constexpr uint32_t kFlagCheckable = 0x4;
    static constexpr uint32_t kFlagDropDown = 0x8;
    // Change bits: the bound items need a full update / a state update.
    static constexpr uint32_t kFlagChanged = 0x10;
    static constexpr uint32_t kFlagChangedState = 0x20;

    using Triggered = Signal<bool, ActionEventArgs&>;

    // id -1 takes a fresh id from wxWidgets. A label given here is read as by
    // set(): a shortcut after the tab becomes the accelerator.
    explicit Action(int id = -1, const String& label = {});
    ~Action();
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;

    int id() const noexcept { return id_; }
    wxWindow* owner() const noexcept { return owner_.get(); }

    // Owner, label (its shortcut becomes the accelerator and the default
    // one), status help and icon in one go.
    void set(wxWindow* owner, const String& label, const String& statusHelp = {}, const Icon& icon = {});

    const String& label() const noexcept { return label_; }
    void setLabel(const String& label);
    const String& statusHelp() const noexcept { return statusHelp_; }
    void setStatusHelp(const String& text);
    const String& title() const noexcept { return title_; }
    void setTitle(const String& text);
    // Replaces toolTipText in short helps when not empty.
    const String& customToolTip() const noexcept { return customToolTip_; }
    void setCustomToolTip(const String& text);

    const wxAcceleratorEntry& accelerator() const noexcept { return accelerator_; }
    const wxAcceleratorEntry& defaultAccelerator() const noexcept { return defaultAccelerator_; }
    void setAccelerator(int flags, int keyCode);
    // The entry itself, for code that edits it in place; the cached texts do
    // not see such edits.
    wxAcceleratorEntry& acceleratorEntry() noexcept { return accelerator_; }

    // The label up to the tab, mnemonic markers removed ("&&" stays one "&").
    const String& displayLabel() const;
    // The shortcut as wxWidgets writes it in the user's language ("Ctrl+S");
    // empty without one.
    String shortcutText() const;
    // "Save (Ctrl+S)"; the display label alone without a shortcut.
    const String& toolTipText() const;
    // customToolTip when set, else toolTipText.
    String shortHelp() const;

    const Icon& icon() const noexcept { return icon_; }
    const Icon& disabledIcon() const noexcept { return disabledIcon_; }
    const Icon& checkedIcon() const noexcept { return checkedIcon_; }
    // Keeps the icon and its disabled form.
    void setIcon(const Icon& icon);
    void setCheckedIcon(const Icon& icon);

    // The help identifier, as text and as the narrow name.
    const String& helpId() const noexcept { return helpId_; }
    const std::string& helpKey() const noexcept { return helpKey_; }
    void setHelpId(const std::string& name);

    bool isEnabled() const noexcept { return (flags_ & kFlagEnabled) != 0; }
    void setEnabled(bool on);
    bool isCheckable() const noexcept { return (flags_ & kFlagCheckable) != 0; }
    // There is no way back.
    void setCheckable();
    bool isChecked() const noexcept { return (flags_ & kFlagChecked) != 0; }
    // A change emits triggered with the new state.
    void setChecked(bool on);
    bool hasDropDown() const noexcept { return (flags_ & kFlagDropDown) != 0; }
    void setHasDropDown(bool on);

    // Toggles a checkable action, then emits triggered.
    void trigger(ActionEventArgs& args);
    const Triggered& triggered() const noexcept { return triggered_; }

    // A new item of the menu showing the action; choosing it triggers the action.
    MenuItem* appendToMenu(wxMenu* menu);
    // appendToMenu, the menu registered under the owner first.
    MenuItem* bindMenu(wxMenu* menu);
    // Only with an owner; false otherwise.
    bool addToAuiToolBar(wxAuiToolBar* bar);

    uint32_t flags() const noexcept { return flags_; }
    void clearChanged() noexcept { flags_ &= ~(kFlagChanged | kFlagChangedState); }

    // Earlier names.
    const String& labelWithShortcut() const { return toolTipText(); }
    void assignIcon(const Icon& icon) { setIcon(icon); }
    const wxAcceleratorEntry& shortcut() const noexcept { return accelerator_; }
    void setShortcut(int flags, int keyCode) { setAccelerator(flags, keyCode); }
    wxAcceleratorEntry& shortcutEntry() noexcept { return accelerator_; }
    const String& statusText() const noexcept { return statusHelp_; }
    void setStatusText(const String& text) { setStatusHelp(text); }
    const std::string& helpIdName() const noexcept { return helpKey_; }

private:
    friend class ActionHandler;

    void fullUpdateNeeded();
    void stateUpdateNeeded();
    void readShortcutFromLabel();
    void assignText(String& field, const String& text);

    wxWeakRef<wxWindow> owner_;
    int id_;
    bool ownsId_ = false;
    Triggered triggered_;
    wxAcceleratorEntry accelerator_;
    wxAcceleratorEntry defaultAccelerator_;
    String helpId_;
    String label_;
    mutable String displayLabelCache_;
    mutable String toolTipCache_;
    String statusHelp_;
    String customToolTip_;
    String title_;
    Icon icon_;
    Icon disabledIcon_;
    Icon checkedIcon_;
    std::string helpKey_;
    uint32_t flags_ = kFlagEnabled | kFlagChanged | kFlagChangedState;
};

// The process-wide handler behind every action: binds the command events of
// the windows that host actions, keeps weak references to their menus and
// tool bars, rebuilds the owners' accelerator tables and brings the bound
// items up to date in one deferred pass.
class ActionHandler : public wxEvtHandler {
public:
    static ActionHandler& instance();

    void registerAction(Action* action);
    void unregisterAction(Action* action);
    Action* findAction(int id) const;

    // Binds the window's menu and drop-down events; counted, so adding twice
    // needs two unbinds.
    void addWindow(wxEvtHandler* window);
    void unbindWindow(wxEvtHandler* window);
    bool isBound(const wxEvtHandler* window) const;
    void registerMenu(wxMenu* menu, wxEvtHandler* owner);
    void registerToolBar(wxToolBar* bar, wxEvtHandler* owner);
    void registerAuiToolBar(wxAuiToolBar* bar, wxEvtHandler* owner);
    void removeWindow(wxAuiToolBar* bar);
    void forgetMenu(wxMenu* menu);

    void requestFullRefresh();
    void requestStateRefresh();
    void refresh();
    // Applies pending state changes now; a pending full refresh stays pending.
    void refreshIfDirty();

    // Runs the action named by args; returns whether a slot handled it.
    bool trigger(ActionEventArgs& args);

    int lastTriggeredId = -1;
    bool lastHandled = false;

    bool refreshPosted() const noexcept;
    bool fullRefreshNeeded() const noexcept { return fullRefreshNeeded_; }
    // How many refresh passes ran; tests check that bursts coalesce.
    unsigned refreshCount() const noexcept { return refreshCount_; }

    // Nested top-window lock; only the outermost freezes and thaws.
    static void lockWindowUpdate();
    static void unlockWindowUpdate();
    static int windowLockDepth() noexcept;

private:
    friend class Action;

    ActionHandler();
    void stateRefresh();

    void onRefreshEvent(wxEvent& event);
    void onCommand(wxCommandEvent& event);
    void onToolDropDown(wxAuiToolBarEvent& event);
    void onWindowDestroyed(wxWindowDestroyEvent& event);
    void forgetOwner(wxEvtHandler* window);
    template <class T>
    bool registerContainer(std::vector<wxWeakRef<T>>& refs, T* container, wxEvtHandler* owner);
    void dropDeadReferences();
    void fullUpdate(Action& action);
    void stateUpdate(Action& action);
    void updateMenuItem(Action& action, MenuItem& item);
    void updateTool(Action& action, wxToolBar& bar);
    void updateAuiTool(Action& action, wxAuiToolBar& bar);
    void postRefresh();

    std::vector<wxEvtHandler*> windows_;
    std::vector<Action*> actions_;
    std::vector<wxWeakRef<wxMenu>> menus_;
    std::vector<wxWeakRef<wxToolBar>> toolBars_;
    std::vector<wxWeakRef<wxAuiToolBar>> auiToolBars_;
    bool fullRefreshNeeded_ = true;
    bool refreshPosted_ = false;
    const wxAppConsole* postedTo_ = nullptr;
    unsigned refreshCount_ = 0;
    // Owners that were given a table, so a table that lost its last entry is cleared.
    std::vector<wxWeakRef<wxWindow>> tabledOwners_;
    std::map<wxEvtHandler*, std::vector<wxEvtHandler*>> containersByOwner_;
};

// Greys a premultiplied blue-green-red-alpha buffer in place (stride in
// bytes); alpha stays.
void greyscaleBgra(uint8_t* pixels, int width, int height, int stride);
// Halves every channel of every pixel: (byte x 127 + 1) / 256.
void halveBgra(uint8_t* pixels, int width, int height, int stride);

// The bitmap of a disabled tool: grey, faded to half, masked pixels cleared.
// An invalid bitmap is returned as it is.
wxBitmap disabledToolBitmap(const wxBitmap& bitmap);

} // namespace zarn::gui::wx
