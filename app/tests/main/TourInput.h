#pragma once
// The tour's hands and eyes on the X server: pointer and keys through XTest,
// as a user's would arrive, and pictures of screen areas. Kept apart from
// the toolkit's headers: Xlib's macros clash with them.

#include <cstdint>
#include <string>
#include <vector>

namespace tour {

struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Opens the connection; false (and why) when there is no X server.
bool openInput(std::string& why);
void closeInput();

void movePointer(int x, int y);
void pressButton();
void releaseButton();
// Named as X names keys ("Escape", "F7", "Right").
void tapKey(const char* keyName);
// Top-left and size of the screen.
ScreenRect screenArea();

// The area's pixels, three bytes per pixel, rows top-down; empty when the
// server refused.
std::vector<uint8_t> grabScreen(const ScreenRect& area);

} // namespace tour
