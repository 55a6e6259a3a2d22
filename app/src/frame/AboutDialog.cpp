#include "frame/AboutDialog.h"

#include <wx/aboutdlg.h>

#include "frame/AppMainFrame.h"
#include "zarn/gui/wx/core/StringWx.h"

void showAboutDialog(wxWindow* parent)
{
    wxAboutDialogInfo info;
    info.SetName(zarn::gui::wx::toWx(AppMainFrame::productTitle()));
    wxAboutBox(info, parent);
}
