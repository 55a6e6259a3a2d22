#include "zarn/gui/wx/core/NativeKeyPress.h"

#include <wx/window.h>

#include "platform/desktop/NativeKeyPress.h"

namespace zarn::gui::wx {

bool nativeKeyPressPending()
{
    return hasNativeKeyPress();
}

bool handNativeKeyPressTo(wxWindow& window)
{
    return passNativeKeyPress(window.GetHandle());
}

} // namespace zarn::gui::wx
