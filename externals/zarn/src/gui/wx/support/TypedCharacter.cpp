#include "zarn/gui/wx/support/TypedCharacter.h"

#include <wx/weakref.h>
#include <wx/window.h>

#include "zarn/gui/wx/core/NativeKeyPress.h"

namespace zarn::gui::wx {

namespace {

// X key symbols of the keypad's character keys.
constexpr unsigned kKeypadSpace = 0xFF80;
constexpr unsigned kKeypadMultiply = 0xFFAA;
constexpr unsigned kKeypadNine = 0xFFB9;
constexpr unsigned kKeypadEqual = 0xFFBD;
// Key symbols from here on are Unicode code points plus this offset.
constexpr unsigned kUnicodeKeySymOffset = 0x01000000;

char32_t characterOfKeySym(unsigned keySym)
{
    // Latin-1 key symbols are their own code points.
    if ((keySym >= 0x20 && keySym <= 0x7E) || (keySym >= 0xA0 && keySym <= 0xFF))
        return keySym;
    if (keySym > kUnicodeKeySymOffset && keySym <= kUnicodeKeySymOffset + 0x10FFFF)
        return keySym - kUnicodeKeySymOffset;
    if (keySym == kKeypadSpace)
        return U' ';
    if (keySym >= kKeypadMultiply && keySym <= kKeypadNine && keySym != 0xFFAC)
        return U'*' + (keySym - kKeypadMultiply); // * + , - . / 0-9 follow ASCII's order
    if (keySym == kKeypadEqual)
        return U'=';
    return 0;
}

bool isPrintable(char32_t c)
{
    return c >= 0x20 && c != 0x7F && (c < 0x80 || c >= 0xA0) && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

} // namespace

char32_t typedCharacter(const wxKeyEvent& keyPress)
{
    const wxEventType type = keyPress.GetEventType();
    if (type != wxEVT_KEY_DOWN && type != wxEVT_CHAR_HOOK)
        return 0;
#if defined(__WXGTK__)
    // GTK's key symbol tells the case and the layout's character; the
    // key-down's own key code is the upper-case letter.
    const char32_t c = characterOfKeySym(keyPress.GetRawKeyCode());
#else
    const char32_t c = static_cast<char32_t>(keyPress.GetUnicodeKey());
#endif
    return isPrintable(c) ? c : 0;
}

namespace {

// The key-down, then the character event; true when one was handled. Made
// from a char hook, they would climb to the parents as the hook does: the
// toolkit's own stay with the window (a grid around a cell editor would take
// the editor's letters for type-to-find).
bool sendKeyEvents(wxWindow& window, const wxKeyEvent& keyPress)
{
    wxKeyEvent keyDown(keyPress);
    keyDown.SetEventType(wxEVT_KEY_DOWN);
    keyDown.StopPropagation();
    keyDown.SetEventObject(&window);
    if (window.HandleWindowEvent(keyDown))
        return true;
    const char32_t c = typedCharacter(keyPress);
    if (c == 0)
        return false;
    wxKeyEvent character(keyPress);
    character.SetEventType(wxEVT_CHAR);
    character.StopPropagation();
    character.m_uniChar = static_cast<wxChar>(c);
    character.m_keyCode = c <= 0xFF ? static_cast<int>(c) : WXK_NONE;
    character.SetEventObject(&window);
    return window.HandleWindowEvent(character);
}

} // namespace

void deliverKeyPress(wxWindow& window, const wxKeyEvent& keyPress)
{
    sendKeyEvents(window, keyPress);
}

bool typeIntoTextField(wxWindow& field, const wxKeyEvent& keyPress)
{
    if (!nativeKeyPressPending())
        return false;
    const wxWeakRef<wxWindow> alive(&field);
    if (!sendKeyEvents(field, keyPress) && alive)
        handNativeKeyPressTo(field);
    return true;
}

bool keepTextKey(wxWindow& field, const KeyCaptureSet& textKeys, wxKeyEvent& charHook)
{
    if (!textKeys.wantsKey(charHook))
        return false;
    if (!typeIntoTextField(field, charHook)) {
        // A key made by the program: the field gets it on the usual way,
        // and nothing above this window sees the hook.
        charHook.StopPropagation();
        charHook.Skip();
    }
    return true;
}

} // namespace zarn::gui::wx
