/*
 * Holds what a command shows wherever it appears: label, shortcut, icon, tooltip and status text.
 * Setters for these store the value and call changed(), which raises the change flags and has the
 * shared ActionHandler refresh the action. Label texts derived from them are built on demand and
 * cached, so a setter that affects them must drop the cache first.
 */
#include "zarn/gui/wx/widgets/Action.h"

#include "zarn/gui/wx/core/StringWx.h"

namespace zarn::gui::wx {

Action::Action(int id, const String& label) : id_(id), shortcut_(0, 0, id)
{
    setLabel(label);
}

void Action::setLabel(const String& label)
{
    label_ = label;
    displayLabelValid_ = false;
    labelWithShortcutCache.clear();
    // A label may carry its shortcut after a tab: "Open\tCtrl+O" sets Ctrl+O. Without a tab, or
    // when the part after it does not parse, the earlier shortcut stays.
    const size_t tab = label.find(u'\t');
    if (tab != String::npos) {
        wxAcceleratorEntry entry;
        if (entry.FromString(toWx(label.substr(tab))))
            shortcut_.Set(entry.GetFlags(), entry.GetKeyCode(), id_);
    }
    changed();
}

const String& Action::displayLabel() const
{
    if (!displayLabelValid_) {
        displayLabel_ = label_.substr(0, label_.find(u'\t'));
        displayLabelValid_ = true;
    }
    return displayLabel_;
}

void Action::setShortcut(int flags, int keyCode)
{
    shortcut_.Set(flags, keyCode, id_);
    labelWithShortcutCache.clear();
    changed();
}

String Action::shortcutText() const
{
    if (shortcut_.GetKeyCode() == 0)
        return {};
    return fromWx(shortcut_.ToString());
}

const String& Action::labelWithShortcut() const
{
    // An empty cache means not built yet. "Open" with Ctrl+O gives "Open (Ctrl+O)"; an empty label
    // gets no shortcut appended.
    if (labelWithShortcutCache.empty()) {
        labelWithShortcutCache = displayLabel();
        if (!labelWithShortcutCache.empty()) {
            const String shortcut = shortcutText();
            if (!shortcut.empty())
                labelWithShortcutCache += u" (" + shortcut + u")";
        }
    }
    return labelWithShortcutCache;
}

void Action::assignIcon(const Icon& icon)
{
    icon_ = icon;
    disabledIcon_ = icon.disabled();
    labelWithShortcutCache.clear();
    changed();
}

void Action::setTooltipText(const String& text)
{
    if (text == tooltipText_)
        return;
    tooltipText_ = text;
    changed();
}

void Action::setStatusText(const String& text)
{
    if (text == statusText_)
        return;
    statusText_ = text;
    changed();
}

void Action::setHelpId(const std::string& name)
{
    helpIdName_ = name;
    helpId_ = fromUtf8(name);
}

void Action::changed()
{
    flags_ |= kFlagChanged | kFlagChangedState;
    ActionHandler::instance().refresh(*this);
}

ActionHandler& ActionHandler::instance()
{
    static ActionHandler handler;
    return handler;
}

} // namespace zarn::gui::wx
