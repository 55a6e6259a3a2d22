#pragma once
// The program's pictures ("info.png", "warning.png", ...) for the pop-ups,
// filed once for each start of the toolkit (each test suite starts its own).

#include <algorithm>

#include <wx/app.h>

#include "vantic/resources/FileResources.h"
#include "vantic/resources/iconResources.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiWait.h"

namespace zarn::test {

inline void fileNotifyPictures()
{
    static const wxAppConsole* filedFor = nullptr;
    if (wxTheApp == nullptr || wxTheApp == filedFor)
        return;
    filedFor = wxTheApp;
    vantic::resources::fileResources(gui::wx::App::instance()->resourceProvider(),
                                     {vantic::resources::iconResources()});
}

// The pop-up as the X server shows it, once it has been painted there.
inline bool savePopupPng(wxWindow& popup, const wxString& name)
{
    const auto painted = [&] { return isPaintedOnScreen(popup); };
    waitUntil(painted);
    // The children paint after the frame's own background.
    for (int round = 0; round < 10; ++round) {
        drainEvents();
        wxMilliSleep(10);
    }
    return saveControlPng(popup, name);
}

} // namespace zarn::test
