#pragma once
// zarn::gui::wx::Action: a user command that menus and tool bars show. Its
// label may end in a tab and the keyboard shortcut ("&Save\tCtrl+S").

#include <cstdint>
#include <string>

#include <wx/accel.h>

#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/icons/Icon.h"

namespace zarn::gui::wx {

class Action {
public:
    // Change bits of flags(): set when the action changed since its bound
    // menu items and tools last took its state.
    static constexpr uint8_t kFlagChanged = 0x10;
    static constexpr uint8_t kFlagChangedState = 0x20;

    explicit Action(int id, const String& label = {});
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;

    int id() const noexcept { return id_; }

    const String& label() const noexcept { return label_; }
    // A label with a tab and a shortcut text that wxWidgets reads also sets
    // the shortcut.
    void setLabel(const String& label);
    // The label without the tab and what follows it.
    const String& displayLabel() const;

    const wxAcceleratorEntry& shortcut() const noexcept { return shortcut_; }
    void setShortcut(int flags, int keyCode);
    // The entry itself, for code that edits it in place; the cached label
    // texts do not see such edits.
    wxAcceleratorEntry& shortcutEntry() noexcept { return shortcut_; }
    // The shortcut as wxWidgets writes it in the user's language ("Ctrl+S");
    // empty without one.
    String shortcutText() const;
    // "Save (Ctrl+S)" for tool bars and menus bound to the action; the
    // display label alone without a shortcut, empty for an empty label.
    const String& labelWithShortcut() const;

    const Icon& icon() const noexcept { return icon_; }
    const Icon& disabledIcon() const noexcept { return disabledIcon_; }
    // Keeps the icon and its disabled form and refreshes the bound items.
    void assignIcon(const Icon& icon);

    const String& tooltipText() const noexcept { return tooltipText_; }
    void setTooltipText(const String& text);
    const String& statusText() const noexcept { return statusText_; }
    void setStatusText(const String& text);

    // The help identifier, as text and as the narrow name.
    const String& helpId() const noexcept { return helpId_; }
    const std::string& helpIdName() const noexcept { return helpIdName_; }
    void setHelpId(const std::string& name);

    uint8_t flags() const noexcept { return flags_; }
    void clearChanged() noexcept { flags_ &= uint8_t(~(kFlagChanged | kFlagChangedState)); }

private:
    void changed();

    int id_;
    String label_;
    mutable String displayLabel_;
    mutable bool displayLabelValid_ = false;
    wxAcceleratorEntry shortcut_;
    mutable String labelWithShortcutCache;
    Icon icon_;
    Icon disabledIcon_;
    String tooltipText_;
    String statusText_;
    String helpId_;
    std::string helpIdName_;
    uint8_t flags_ = 0;
};

// Binds actions to menus and tool bars; menus and tools that show an action
// follow actionRefreshed.
class ActionHandler {
public:
    static ActionHandler& instance();

    // Asks the menu items and tools bound to the action to take its state again.
    void refresh(const Action& action) { actionRefreshed.emit(action); }

    Signal<const Action&> actionRefreshed;
};

} // namespace zarn::gui::wx
