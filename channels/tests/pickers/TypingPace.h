#pragma once
// Keys typed at a person's pace through the X server: each key goes when its
// time comes, whether or not the program has taken the one before, while the
// toolkit runs. The caller then waits for what the keys should have done: a
// pop-up that closes while a key is down can take the key's release along.

#include "TestDesktop.h"

#include <chrono>
#include <optional>
#include <string>

#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include "zarn/testing/GridInput.h"
#include "zarn/testing/UiWait.h"

namespace channeltest {

// The desktop the window is typed into: a window manager started that
// activates the window, or none and the keyboard left to the pointer.
inline void setUpDesktop(Desktop desktop, std::optional<WindowManager>& manager, wxTopLevelWindow& window)
{
    if (desktop == Desktop::WindowManager) {
        manager.emplace();
        ASSERT_TRUE(manager->running()) << manager->error();
        ASSERT_TRUE(zarn::test::activate(window));
    } else {
        ASSERT_TRUE(zarn::test::parkPointer());
        ASSERT_TRUE(focusFollowsPointer());
    }
}

inline constexpr std::chrono::milliseconds kTypingPace{15};

inline void typeAtPace(const std::string& text, std::chrono::milliseconds pace = kTypingPace)
{
    wxUIActionSimulator sim;
    auto next = std::chrono::steady_clock::now();
    for (const char c : text) {
        zarn::test::waitUntil([next] { return std::chrono::steady_clock::now() >= next; });
        const auto [key, shift] = zarn::test::usLayoutKey(c);
        sim.Char(key, shift ? wxMOD_SHIFT : wxMOD_NONE);
        next += pace;
    }
}

} // namespace channeltest
