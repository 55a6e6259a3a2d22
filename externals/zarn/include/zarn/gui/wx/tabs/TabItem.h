#pragma once
// The records of the tab bar: a tab's identity, its description, one entry of
// the bar (a tab or one of its buttons) and a group of tabs.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "zarn/base/String.h"
#include "zarn/crypto/Uuid.h"
#include "zarn/gui/wx/icons/Icon.h"

class wxWindow;

namespace zarn::gui::wx {

// A page window, or an opaque identifier of the owner.
struct TabKey {
    bool isWindow = false;
    const void* value = nullptr;

    static TabKey window(wxWindow* window) { return TabKey{true, window}; }
    wxWindow* asWindow() const noexcept
    {
        return isWindow ? static_cast<wxWindow*>(const_cast<void*>(value)) : nullptr;
    }
    friend bool operator==(const TabKey&, const TabKey&) = default;
};

// What a client says about one tab; the bar keeps a copy per tab.
struct ClientTabInfo {
    String title;
    Icon icon;
    bool iconAtRight = false;
    String tooltip;
    String secondText;
    TabKey key;
    // A tab control closes the tab on request only when set.
    bool closable = true;
    std::function<void()> action;
    bool flag1 = false;
    bool flag2 = true;
    int number = 0;
    String typeText;
    std::shared_ptr<void> userData;

    ClientTabInfo() = default;
    explicit ClientTabInfo(Icon iconIn) : icon(std::move(iconIn)) {}
    explicit ClientTabInfo(String titleIn, Icon iconIn = {}) : title(std::move(titleIn)), icon(std::move(iconIn)) {}
};

struct TabGroup;

struct TabItem {
    wxWindow* page = nullptr;
    ClientTabInfo info;
    bool hidden = false;
    bool enabled = true;
    int x = 0;
    int width = 0;
    int startX = 0;
    int targetX = 0;
    int startWidth = 0;
    int targetWidth = 0;
    float progressX = 1.0f;
    float progressWidth = 1.0f;
    bool hovered = false;
    float hoverProgress = 0.0f;
    bool dragging = false;
    bool pressed = false;
    TabGroup* group = nullptr;
    bool showIcon = true;
    bool isButton = false;
    // Group button only: icon after the label, drawn in the button colours.
    bool groupButtonStyle = false;
    int order = 0;
    std::function<void()> click;

    TabKey key() const { return page != nullptr ? TabKey::window(page) : info.key; }
    bool animating() const noexcept { return progressX < 1.0f || progressWidth < 1.0f; }
};

struct TabGroup {
    String name;
    Uuid id;
    std::vector<TabItem*> tabs;
    TabItem* current = nullptr;
    int firstVisible = 0;

    TabGroup() = default;
    // A fresh random identifier; the OS's answer is not checked.
    explicit TabGroup(String nameIn) : name(std::move(nameIn)) { (void)uuidCreate(id); }

    int indexOf(const TabItem* item) const noexcept
    {
        for (size_t i = 0; i < tabs.size(); ++i)
            if (tabs[i] == item)
                return int(i);
        return -1;
    }
};

} // namespace zarn::gui::wx
