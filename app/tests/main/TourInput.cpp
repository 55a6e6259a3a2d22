// Compiled alone: Xlib's macros (None, Status, Bool) must not reach the tour.
#include "TourInput.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace tour {
namespace {

// Sends input to the X server and reads its screen over one shared connection, which openInput
// sets and closeInput clears. The calls in between need it non-null, so openInput must have
// returned true first. Input calls end in a sync, so a following grab comes after the server has
// processed them.
Display* input = nullptr;

void sync()
{
    // Each event reaches the server before the next step looks for its effect.
    XSync(input, False);
}

} // namespace

bool openInput(std::string& why)
{
    if (input != nullptr)
        return true;
    input = XOpenDisplay(nullptr);
    if (input == nullptr) {
        why = "no X server to talk to (DISPLAY is not set or the server refused)";
        return false;
    }
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(input, &event, &error, &major, &minor)) {
        why = "the X server has no XTEST extension, so no input can be sent";
        XCloseDisplay(input);
        // Null again, so a later openInput tries afresh instead of returning true at once.
        input = nullptr;
        return false;
    }
    return true;
}

void closeInput()
{
    if (input != nullptr)
        XCloseDisplay(input);
    input = nullptr;
}

void movePointer(int x, int y)
{
    // Screen -1 is the one the pointer is on; x and y are absolute there.
    XTestFakeMotionEvent(input, -1, x, y, CurrentTime);
    sync();
}

void pressButton()
{
    XTestFakeButtonEvent(input, 1, True, CurrentTime);
    sync();
}

void releaseButton()
{
    XTestFakeButtonEvent(input, 1, False, CurrentTime);
    sync();
}

void tapKey(const char* keyName)
{
    const KeySym symbol = XStringToKeysym(keyName);
    // Code 0 means no key: an unknown name, or a symbol the keyboard mapping lacks, sends nothing
    // and the caller is not told.
    const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(input, symbol);
    if (code == 0)
        return;
    XTestFakeKeyEvent(input, code, True, CurrentTime);
    XTestFakeKeyEvent(input, code, False, CurrentTime);
    sync();
}

ScreenRect screenArea()
{
    const Screen* screen = DefaultScreenOfDisplay(input);
    return ScreenRect{0, 0, WidthOfScreen(screen), HeightOfScreen(screen)};
}

std::vector<uint8_t> grabScreen(const ScreenRect& area)
{
    std::vector<uint8_t> rgb;
    if (area.width <= 0 || area.height <= 0)
        return rgb;
    XImage* image = XGetImage(input, DefaultRootWindow(input), area.x, area.y, unsigned(area.width),
                              unsigned(area.height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return rgb;
    rgb.reserve(size_t(area.width) * size_t(area.height) * 3);
    for (int y = 0; y < area.height; ++y)
        for (int x = 0; x < area.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            // With masks 0xff0000, 0xff00 and 0xff, pixel 0x336699 is stored as 0x33, 0x66, 0x99.
            rgb.push_back(uint8_t((pixel & image->red_mask) >> 16));
            rgb.push_back(uint8_t((pixel & image->green_mask) >> 8));
            rgb.push_back(uint8_t(pixel & image->blue_mask));
        }
    // Frees the pixel data along with the image structure.
    XDestroyImage(image);
    return rgb;
}

} // namespace tour
