#include "AppMainFrame.h"

#include "App.h"
#include "zarn/gui/wx/StringWx.h"

AppMainFrame::AppMainFrame()
    : wxFrame(nullptr, wxID_ANY, zarn::gui::wx::toWx(App::productName()), wxDefaultPosition, wxSize(1280, 800))
{
    SetName("AppMainFrame");
}
