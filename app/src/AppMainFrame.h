#pragma once

#include <wx/frame.h>

// The main window of the program.
class AppMainFrame : public wxFrame {
public:
    AppMainFrame();
};
