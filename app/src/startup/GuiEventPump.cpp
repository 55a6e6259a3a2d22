#include "GuiEventPump.h"

#include <wx/app.h>
#include <wx/evtloop.h>

void pumpGuiEvents()
{
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
        loop->YieldFor(wxEVT_CATEGORY_ALL & ~wxEVT_CATEGORY_USER_INPUT);
    // A yield for some categories only leaves the queued events: the
    // message delegates are among them.
    if (wxTheApp)
        wxTheApp->ProcessPendingEvents();
}
