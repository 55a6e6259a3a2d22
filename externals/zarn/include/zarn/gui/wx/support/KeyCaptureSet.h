#pragma once
// Key combinations that a window keeps for itself instead of leaving them to
// dialog navigation and the frame's accelerators; keys that type text
// (KeyShortcutFilter) are always kept.

#include <compare>
#include <initializer_list>
#include <set>

class wxKeyEvent;

namespace zarn::gui::wx {

// A key code (wxWidgets' WXK_ codes; Escape is 27) with modifier bits.
struct KeyCombination {
    static constexpr int kAlt = 1;
    static constexpr int kControl = 2;
    static constexpr int kShift = 4;

    int keyCode = 0;
    int modifiers = 0;

    // Modifiers first, then the key code.
    friend constexpr auto operator<=>(const KeyCombination& a, const KeyCombination& b) noexcept
    {
        if (const auto order = a.modifiers <=> b.modifiers; order != 0)
            return order;
        return a.keyCode <=> b.keyCode;
    }
    friend constexpr bool operator==(const KeyCombination&, const KeyCombination&) noexcept = default;
};

// The key and modifier state of a key event.
KeyCombination keyCombination(const wxKeyEvent& event);

class KeyCaptureSet {
public:
    KeyCaptureSet() = default;
    KeyCaptureSet(std::initializer_list<KeyCombination> combinations) : combinations_(combinations) {}

    void add(const KeyCombination& combination) { combinations_.insert(combination); }
    void remove(const KeyCombination& combination) { combinations_.erase(combination); }
    bool contains(const KeyCombination& combination) const { return combinations_.contains(combination); }
    const std::set<KeyCombination>& combinations() const noexcept { return combinations_; }

    // A key press (key down or char hook) that the owner must receive itself:
    // a text key, or a combination in the set. Other events give false.
    bool wantsKey(const wxKeyEvent& event) const;

private:
    std::set<KeyCombination> combinations_;
};

} // namespace zarn::gui::wx
